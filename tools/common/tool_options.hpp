// What every command-line program of the project does the same way: --help and --version, how a
// usage error is reported, and how an input file that cannot be read is named.
//
// Exit statuses: 0 done; 2 a usage error or an input that cannot be read; each program gives 1
// its own meaning (an input line or program that failed).
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvex::tools {

inline constexpr int kExitUsage = 2;

struct Tool {
  std::string_view name;  // "tarvex-calc", the prefix of every message
  std::string_view help;  // the whole --help text, starting with its "usage:" line
};

// "tarvex-calc (Tarvex) 0.1.0": the first line of --version.
std::string VersionLine(std::string_view toolName);

// Walks a command line the same way in every program: options first, then operands. "--help"
// and "-h" print the help to standard output, "--version" the version; both end the walk with
// status 0. A usage error ends it with status 2 and a message on standard error.
class CommandLine {
 public:
  CommandLine(const Tool& tool, int argc, char** argv);

  // The next option, or nothing at the first operand (an argument that does not start with '-',
  // or "-" alone), after "--", at the end, or once the walk has ended (see finished()).
  std::optional<std::string_view> NextOption();
  // The argument after the option just read; nothing, and a usage error, when it is missing.
  std::optional<std::string_view> OptionValue();

  // Ends the walk with a usage error: "NAME: MESSAGE (see NAME --help)" on standard error.
  int UsageError(std::string_view message);
  // The usage error for the option just read when the program does not know it.
  int UnknownOption();

  // True once --help or --version was answered or a usage error reported: main returns status().
  bool finished() const { return status_.has_value(); }
  int status() const { return status_.value_or(0); }

  // The arguments from the first operand on.
  std::span<char* const> Operands() const;

 private:
  Tool tool_;
  std::span<char* const> args_;  // without the program name
  std::size_t next_ = 0;
  std::string_view option_;
  std::optional<int> status_;
};

// Opens a file for reading. A directory counts as unreadable. On failure returns null with the
// reason (the system's text, "Is a directory") in *why.
std::FILE* OpenForReading(const char* path, std::string* why);

// The whole content of a file; false with the reason in *why when it cannot be read.
bool ReadWholeFile(const char* path, std::string* content, std::string* why);

// "NAME: cannot read PATH: WHY" on standard error; returns kExitUsage.
int CannotRead(const Tool& tool, std::string_view path, std::string_view why);

}  // namespace tarvex::tools
