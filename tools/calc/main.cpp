// tarvex-calc: see HelpText() or run tarvex-calc --help.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/calc/calc_line.hpp"
#include "tools/common/tool_options.hpp"

namespace {

// Reads one line into *line (without its newline); a line past the bound is kept only up to one
// character over it, which is enough to refuse it. False at the end of the input.
bool ReadLine(std::FILE* in, std::string* line) {
  line->clear();
  int ch = std::fgetc(in);
  if (ch == EOF) return false;
  while (ch != EOF && ch != '\n') {
    if (line->size() <= tarvex::calc::kMaxLineLength) line->push_back(static_cast<char>(ch));
    ch = std::fgetc(in);
  }
  return true;
}

// Runs every line of `in`, named `name` in messages; true when any line was an input error. An
// input error's line ends with its line number (the start stays "input error: " for scripts
// that compare it), and standard error has it as NAME:LINE: why.
bool RunStream(std::FILE* in, const char* name) {
  bool anyInputError = false;
  std::string line;
  for (long number = 1; ReadLine(in, &line); ++number) {
    const tarvex::calc::LineResult r = tarvex::calc::RunCalcLine(line);
    if (r.skipped) continue;
    std::fwrite(r.output.data(), 1, r.output.size(), stdout);
    if (r.inputError) {
      anyInputError = true;
      std::fprintf(stdout, " (line %ld)", number);
      std::fflush(stdout);
      std::fprintf(stderr, "tarvex-calc: %s:%ld: %s\n", name, number, r.why.c_str());
    }
    std::fputc('\n', stdout);
  }
  return anyInputError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string help = tarvex::calc::HelpText();
  const tarvex::tools::Tool tool{"tarvex-calc", help};
  tarvex::tools::CommandLine args(tool, argc, argv);
  if (args.NextOption()) return args.UnknownOption();
  if (args.finished()) return args.status();

  const auto files = args.Operands();
  if (files.empty()) return RunStream(stdin, "standard input") ? 1 : 0;
  bool anyInputError = false;
  for (const char* path : files) {
    if (std::strcmp(path, "-") == 0) {
      anyInputError = RunStream(stdin, "standard input") || anyInputError;
      continue;
    }
    std::string why;
    std::FILE* in = tarvex::tools::OpenForReading(path, &why);
    if (in == nullptr) return tarvex::tools::CannotRead(tool, path, why);
    anyInputError = RunStream(in, path) || anyInputError;
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (failed) return tarvex::tools::CannotRead(tool, path, std::strerror(error));
  }
  return anyInputError ? 1 : 0;
}
