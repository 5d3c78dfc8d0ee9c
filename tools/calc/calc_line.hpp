// One calculator command: parse the line, run the routine from the engine's start state, and
// give the one output line.
#pragma once

#include <string>
#include <string_view>

#include "tools/calc/calc_routines.hpp"

namespace tarvex::calc {

// Lines longer than this are refused as a whole. Room for three arrays of 10000 short values.
inline constexpr std::size_t kMaxLineLength = 262144;

struct LineResult {
  bool skipped = false;     // blank or comment: no output
  bool inputError = false;  // output is "input error: <why>"
  std::string output;       // without the newline
  std::string why;          // an input error's reason
};

LineResult RunCalcLine(std::string_view line);

// The routine of that mnemonic in any case ("nadnn" is NADNN), or null.
const Routine* FindRoutineAnyCase(std::string_view name);
// The mnemonic closest to a name that is none (at most two letters added, left out or changed,
// in any case), or empty when none is that close.
std::string ClosestMnemonic(std::string_view name);

// The text of --help: the line format and every routine with its arguments.
std::string HelpText();

}  // namespace tarvex::calc
