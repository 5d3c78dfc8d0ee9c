// ParseAttributeText on any text, then NOUPH with the list it leaves.
#include <cstdio>
#include <cstdlib>

#include "fuzz/text_invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = tarvex::fuzzcheck::CheckAttributeText(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "attribute text: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
