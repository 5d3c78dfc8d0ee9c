// ScanNumberText, NPVCP and NPWCP on any text, with NOUCP round trips.
#include <cstdio>
#include <cstdlib>

#include "fuzz/text_invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = tarvex::fuzzcheck::CheckNumberText(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "number text: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
