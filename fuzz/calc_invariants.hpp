// Properties of tarvex-calc's line runner for any line, shared by the fuzz target and a seeded
// test: a line is skipped or gets exactly one output line, a run line ends with err= and msg=,
// and the engine is left at depth 0. Returns an empty string or the broken property.
#pragma once

#include <string>
#include <string_view>

#include "engine/rt_state.hpp"
#include "tools/calc/calc_line.hpp"

namespace tarvex::fuzzcheck {

inline std::string CheckCalcLine(std::string_view line) {
  const calc::LineResult r = calc::RunCalcLine(line);
  if (r.skipped) return r.output.empty() ? "" : "a skipped line has output";
  if (r.output.empty()) return "no output";
  if (r.output.find('\n') != std::string::npos) return "output of more than one line";
  if (r.inputError) {
    if (!r.output.starts_with("input error: ")) return "input error without its prefix";
  } else if (r.output.find("err=") == std::string::npos ||
             r.output.find(" msg=") == std::string::npos) {
    return "output without err= and msg=";
  }
  if (Rt().Depth != 0) return "engine depth not back at 0";
  return "";
}

}  // namespace tarvex::fuzzcheck
