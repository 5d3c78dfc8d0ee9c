// One calculator command: parse the line, run the routine from the engine's start state, and
// give the one output line.
#pragma once

#include <string>
#include <string_view>

namespace tarvex::calc {

// Lines longer than this are refused as a whole. Room for three arrays of 10000 short values.
inline constexpr std::size_t kMaxLineLength = 262144;

struct LineResult {
  bool skipped = false;     // blank or comment: no output
  bool inputError = false;  // output is "input error: <why>"
  std::string output;       // without the newline
};

LineResult RunCalcLine(std::string_view line);

// The text of --help: the line format and every routine with its arguments.
std::string HelpText();

}  // namespace tarvex::calc
