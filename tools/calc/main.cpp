// tarvex-calc: see HelpText() or run tarvex-calc --help.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/calc/calc_line.hpp"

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

// Runs every line of `in`; true when any line was an input error.
bool RunStream(std::FILE* in) {
  bool anyInputError = false;
  std::string line;
  while (ReadLine(in, &line)) {
    const tarvex::calc::LineResult r = tarvex::calc::RunCalcLine(line);
    if (r.skipped) continue;
    anyInputError = anyInputError || r.inputError;
    std::fwrite(r.output.data(), 1, r.output.size(), stdout);
    std::fputc('\n', stdout);
  }
  return anyInputError;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(tarvex::calc::HelpText().c_str(), stdout);
      return 0;
    }
  }
  bool anyInputError = false;
  if (argc < 2) return RunStream(stdin) ? 1 : 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-") == 0) {
      anyInputError = RunStream(stdin) || anyInputError;
      continue;
    }
    std::FILE* in = std::fopen(argv[i], "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "tarvex-calc: cannot read %s\n", argv[i]);
      return 2;
    }
    anyInputError = RunStream(in) || anyInputError;
    std::fclose(in);
  }
  return anyInputError ? 1 : 0;
}
