// tarvex-calc's line runner on any line, and on a line built from the same bytes for a routine
// of the table with arguments of its kinds (so that arrays of every form are reached).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/calc_invariants.hpp"

namespace {

void Check(const std::string& line) {
  const std::string failure = tarvex::fuzzcheck::CheckCalcLine(line);
  if (!failure.empty()) {
    std::fprintf(stderr, "calc line: %s\nline: %s\n", failure.c_str(), line.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  Check(line.substr(0, line.find('\n')));
  Check(tarvex::fuzzcheck::BuildCalcLine(data, size));
  return 0;
}
