/*
 * Gives the command-line programs one way to walk options, report errors and open input files. A
 * program calls NextOption until it returns nothing, then must look at finished() before it uses
 * Operands(), because an answered --help also ends the walk with nothing. The walk's state is a
 * position in the arguments and an optional status, and setting the status stops further options.
 */
#include "tools/common/tool_options.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#ifndef TARVEX_VERSION
#error "TARVEX_VERSION must be defined by the build"
#endif

namespace tarvex::tools {

std::string VersionLine(std::string_view toolName) {
  return std::string(toolName) + " (Tarvex) " TARVEX_VERSION;
}

// The program name is left out. With an argc of 0 or 1 the span is empty, so argv[1] is not
// touched.
CommandLine::CommandLine(const Tool& tool, int argc, char** argv)
    : tool_(tool), args_(argc > 1 ? argv + 1 : argv, argc > 1 ? argc - 1 : 0) {}

std::optional<std::string_view> CommandLine::NextOption() {
  if (finished() || next_ >= args_.size()) return std::nullopt;
  const std::string_view arg = args_[next_];
  // The marker is stepped over, so Operands() starts behind it and may hold names that begin with
  // '-'.
  if (arg == "--") {
    ++next_;
    return std::nullopt;
  }
  // The length test lets "-" and an empty argument count as operands.
  if (arg.size() < 2 || arg[0] != '-') return std::nullopt;
  ++next_;
  option_ = arg;
  if (arg == "--help" || arg == "-h") {
    std::fwrite(tool_.help.data(), 1, tool_.help.size(), stdout);
    status_ = 0;
    return std::nullopt;
  }
  if (arg == "--version") {
    std::printf("%s\n", VersionLine(tool_.name).c_str());
    status_ = 0;
    return std::nullopt;
  }
  return arg;
}

// The next argument is taken whatever it looks like, even one that starts with '-'.
std::optional<std::string_view> CommandLine::OptionValue() {
  if (next_ >= args_.size()) {
    UsageError(std::string(option_) + " needs a value");
    return std::nullopt;
  }
  return std::string_view(args_[next_++]);
}

int CommandLine::UsageError(std::string_view message) {
  const std::string name(tool_.name);
  std::fprintf(stderr, "%s: %.*s (see %s --help)\n", name.c_str(), static_cast<int>(message.size()),
               message.data(), name.c_str());
  status_ = kExitUsage;
  return kExitUsage;
}

int CommandLine::UnknownOption() {
  return UsageError("unknown option " + std::string(option_));
}

std::span<char* const> CommandLine::Operands() const {
  return args_.subspan(next_);
}

std::FILE* OpenForReading(const char* path, std::string* why) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    *why = std::strerror(errno);
    return nullptr;
  }
  // On POSIX systems fopen can open a directory for reading and only the later read fails, so the
  // type is tested here.
  struct stat info {};
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    *why = std::strerror(EISDIR);
    return nullptr;
  }
  return file;
}

bool ReadWholeFile(const char* path, std::string* content, std::string* why) {
  std::FILE* file = OpenForReading(path, why);
  if (file == nullptr) return false;
  content->clear();
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    content->append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // The reason is taken before fclose, which may change errno.
  if (failed) *why = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

int CannotRead(const Tool& tool, std::string_view path, std::string_view why) {
  std::fprintf(stderr, "%.*s: cannot read %.*s: %.*s\n", static_cast<int>(tool.name.size()),
               tool.name.data(), static_cast<int>(path.size()), path.data(),
               static_cast<int>(why.size()), why.data());
  return kExitUsage;
}

}  // namespace tarvex::tools
