// Runs a form program: Lua code that puts Tarvex controls on a form of the replacement host and
// uses them as an event-driven program of the host would (properties through the host, events
// by handler name, input as a user makes it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::formrunner {

struct RunOptions {
  std::uint16_t hostVersion = 0x0300;
  bool designTime = false;
  std::string intlSettingsFile;  // empty: the locale, then "." and ","
  bool moveRecords = false;      // HostOptions::moveRecords
  // Once the program's main chunk has built the form, hand it to a person in the terminal.
  bool interactive = false;
  std::vector<std::string> arguments;  // the program's arg[1], arg[2], ...
  std::string snapshotFile;            // non-empty: the form is saved there as a PNG at the end
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitProgramError = 1;  // a Lua error or a host error nobody caught
inline constexpr int kExitCannotStart = 2;   // no program, bad options, or the host did not start

// Runs the program on a new host with one form, "Form1"; with options.interactive the form then
// goes to the person at the terminal (the terminal is in use from the start, so that what the
// main chunk prints reaches the form's message area). programName names the program in
// messages ("masks.lua:12: ..."). print() writes to standard output; what stops the program is
// written to errors. Returns the exit status.
int RunFormProgram(std::string_view program, const std::string& programName,
                   const RunOptions& options, std::FILE* errors);

}  // namespace tarvex::formrunner
