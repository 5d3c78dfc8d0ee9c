// tarvex-calc's line parser on any line: every line gets one output line or is skipped, and
// the engine is back at depth 0.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/rt_state.hpp"
#include "tools/calc/calc_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  line = line.substr(0, line.find('\n'));
  const tarvex::calc::LineResult r = tarvex::calc::RunCalcLine(line);
  const char* failure = nullptr;
  if (!r.skipped && r.output.empty()) failure = "no output";
  if (r.output.find('\n') != std::string::npos) failure = "output of more than one line";
  if (!r.skipped && !r.inputError && r.output.find("err=") == std::string::npos)
    failure = "output without err=";
  if (tarvex::Rt().Depth != 0) failure = "engine depth not back at 0";
  if (failure != nullptr) {
    std::fprintf(stderr, "calc line: %s\n", failure);
    std::abort();
  }
  return 0;
}
