// tarvex-calc's line runner on any line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/calc_invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));
  const std::string failure = tarvex::fuzzcheck::CheckCalcLine(line);
  if (!failure.empty()) {
    std::fprintf(stderr, "calc line: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
