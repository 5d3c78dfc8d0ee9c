// Every routine of the calculator with each allocation of its line failing in turn: the line
// still gives one well-formed output line, a failure shows as the engine's Out of Memory
// (err=77, or the Null Internal Pointer a subtraction stops with after it) or as an input error
// for want of memory, every argument is either as it was before the call or as a run without
// failure leaves it (no target half-written), and every block is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/allocation.hpp"
#include "fuzz/calc_invariants.hpp"
#include "tools/calc/calc_args.hpp"
#include "tools/calc/calc_line.hpp"
#include "tools/calc/calc_routines.hpp"

namespace tarvex::calc {
namespace {

// Blank-separated words; a word that starts with a quote runs to its closing quote.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i == line.size()) break;
    const std::size_t from = i;
    if (line[i] == '"') {
      i = fuzzcheck::QuotedTextEnd(line, i);
      if (i == std::string_view::npos) i = line.size();
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        ++i;
    }
    words.emplace_back(line.substr(from, i - from));
  }
  return words;
}

struct Sample {
  std::string line;
  const Routine* routine = nullptr;
  std::vector<std::string> arguments;
};

// The first line of the calculator's cases that runs each routine without an input error.
std::map<std::string, Sample> SampleLines() {
  std::map<std::string, Sample> samples;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TARVEX_CALC_CASES_DIR)) {
    if (entry.path().extension() == ".in") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> words = Words(line);
      std::size_t t = 0;
      while (t < words.size() && (words[t].starts_with("ovf=") || words[t].starts_with("round=") ||
                                  words[t].starts_with("deffmt=")))
        ++t;
      if (t >= words.size()) continue;
      const Routine* routine = FindRoutine(words[t]);
      if (routine == nullptr || samples.contains(routine->name)) continue;
      if (RunCalcLine(line).inputError) continue;
      samples[routine->name] =
          Sample{line, routine,
                 std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(t) + 1,
                                          words.end())};
    }
  }
  return samples;
}

// A line for a routine that the cases do not run: arguments of its kinds, numbers and arrays
// of different shapes and signs (and no zero divisor), a format or point character.
// Wide ones (up to 37 digits) take the engine's paths for long numbers.
std::optional<Sample> BuiltSample(const Routine& routine, bool wide) {
  static const char* const kNumbers[] = {"P3.1:12.5", "P2.1:-2.5", "Z4.2:7.25", "P5.2:0"};
  static const char* const kArrays[] = {"AP2.1@1:1.5,-2.5,3.5", "AZ3.0@1:4,5,-6", "AP3.2@0:0,0,0"};
  static const char* const kWideNumbers[] = {"P30.7:123456789012345678901234567890.1234567",
                                             "P20.17:-2.5", "Z37.0:7", "P37.0:0"};
  static const char* const kWideArrays[] = {"AP30.7@1:1.5,-2.5", "AZ37.0@1:4,5", "AP20.17@0:0,0"};
  for (const char* character : {"P", "."}) {
    Sample s{routine.name, &routine, {}};
    int numbers = 0;
    int arrays = 0;
    for (int i = 0; i < routine.argCount; ++i) {
      std::string word;
      switch (routine.args[i]) {
        case ArgKind::Number:
          word = (wide ? kWideNumbers : kNumbers)[numbers++ % 4];
          break;
        case ArgKind::Array:
          word = (wide ? kWideArrays : kArrays)[arrays++ % 3];
          break;
        case ArgKind::Header:
          word = "_";
          break;
        case ArgKind::ArrayHeader:
          word = "_A";
          break;
        case ArgKind::Flag:
          word = "0";
          break;
        case ArgKind::Int8:
        case ArgKind::Int16:
          word = "2";
          break;
        case ArgKind::Char:
          word = character;
          break;
        case ArgKind::Text:
          word = "\"[NB(][NA)]\"";
          break;
      }
      s.line += " " + word;
      s.arguments.push_back(word);
    }
    if (!RunCalcLine(s.line).inputError) return s;
  }
  return std::nullopt;
}

// The printed form of each printed argument before the call: the token parsed and shown again.
std::vector<std::string> PrintedBefore(const Sample& s) {
  std::vector<std::string> before;
  for (int i = 0; i < s.routine->argCount; ++i) {
    if (!IsPrinted(s.routine->args[i])) continue;
    Arg arg;
    std::string why;
    const bool parsed = ParseArgument(s.routine->args[i], s.arguments[i], &arg, &why);
    before.push_back(parsed ? FormatArgument(arg) : "?");
    ReleaseArgument(&arg);
  }
  return before;
}

// The printed arguments of a run line: its first fields, one per printed argument.
std::vector<std::string> PrintedAfter(const std::string& output, std::size_t count) {
  std::vector<std::string> fields = Words(output);
  fields.resize(std::min(fields.size(), count));
  return fields;
}

TEST(CalcAllocationFailures, EveryRoutineWithEachAllocationFailingInTurn) {
  std::map<std::string, Sample> samples = SampleLines();
  int count = 0;
  const Routine* routines = Routines(&count);
  long failuresTried = 0;
  std::vector<Sample> lines;
  for (int r = 0; r < count; ++r) {
    const auto found = samples.find(routines[r].name);
    const std::optional<Sample> built = BuiltSample(routines[r], false);
    if (found != samples.end()) {
      lines.push_back(found->second);
    } else if (built) {
      lines.push_back(*built);
    } else {
      ADD_FAILURE() << routines[r].name << ": no line runs it";
    }
    if (const std::optional<Sample> wide = BuiltSample(routines[r], true)) lines.push_back(*wide);
  }
  for (const Sample& s : lines) {
    SCOPED_TRACE(s.line);
    const long liveBefore = LiveBlocksForTesting();
    FailAllocationNumberForTesting(0);
    const LineResult clean = RunCalcLine(s.line);
    const long allocations = AllocationsCountedForTesting();
    ASSERT_EQ(LiveBlocksForTesting(), liveBefore);
    const std::vector<std::string> before = PrintedBefore(s);
    const std::vector<std::string> succeeded = PrintedAfter(clean.output, before.size());
    std::vector<bool> headers;
    for (int i = 0; i < s.routine->argCount; ++i) {
      const ArgKind kind = s.routine->args[i];
      if (IsPrinted(kind))
        headers.push_back(kind == ArgKind::Header || kind == ArgKind::ArrayHeader);
    }

    for (long n = 1; n <= allocations; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
      FailAllocationNumberForTesting(n);
      const LineResult r = RunCalcLine(s.line);
      FailAllocationNumberForTesting(0);
      ++failuresTried;
      EXPECT_EQ(LiveBlocksForTesting(), liveBefore) << "a block was not released";
      EXPECT_EQ(fuzzcheck::CheckCalcLine(s.line), "") << "the line no longer runs cleanly";
      if (r.inputError) {
        EXPECT_TRUE(r.output.find("memory") != std::string::npos ||
                    r.output.find("Out of Memory") != std::string::npos)
            << r.output;
        continue;
      }
      // A subtraction whose copy cannot be made stops with Null Internal Pointer after the
      // Out of Memory (NSPN's own rule); then nothing may have been written.
      const std::string op = " Operation: " + std::string(s.routine->name);
      const bool outOfMemory = r.output.ends_with(" msg=KVR error - Out of Memory!" + op);
      const bool stopped = r.output.ends_with(" msg=KVR error - Null Internal Pointer!" + op);
      EXPECT_TRUE(outOfMemory || stopped || r.output == clean.output)
          << "neither Out of Memory nor the clean result: " << r.output;
      const std::vector<std::string> after = PrintedAfter(r.output, before.size());
      ASSERT_EQ(after.size(), before.size()) << r.output;
      for (std::size_t i = 0; i < after.size(); ++i) {
        // A constructor that fails fills its header with the shape and no storage.
        const bool header = headers[i] && after[i].ends_with("@null");
        EXPECT_TRUE(after[i] == before[i] || (after[i] == succeeded[i] && !stopped) || header)
            << "argument " << i + 1 << " half-written: " << after[i] << "\n  before: " << before[i]
            << "\n  clean:  " << succeeded[i];
      }
    }
  }
  EXPECT_GT(failuresTried, count) << "the routines allocate, so failures must have been tried";
  EXPECT_GT(lines.size(), static_cast<std::size_t>(count));
}

}  // namespace
}  // namespace tarvex::calc
