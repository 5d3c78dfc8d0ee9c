// Lines put together from the calculator's own words, well and badly formed, on a seeded
// stream: each must give one well-formed output line (the fuzz target's properties).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/calc_invariants.hpp"
#include "tools/calc/calc_line.hpp"

namespace tarvex::fuzzcheck {
namespace {

// Must not be zero: the xorshift steps below turn zero into zero, so the stream would stay there
// and every generated line would be the same.
constexpr std::uint64_t kSeed = 0xCA1C0DE5ULL;
constexpr int kLines = 20000;

// One xorshift step over 64 bits. Each shift-and-xor can be undone, so a nonzero state never
// becomes zero.
std::uint64_t NextState(std::uint64_t state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// Names, arguments and fragments come from one list, so a name can land in an argument's place and
// the reverse. Some entries are broken by themselves, such as the quote that opens and never
// closes, so even a one-word line can be badly formed.
const char* const kWords[] = {
    "NADNN",     "NARN",
    "NDMNNN",    "NCOCII",
    "NCOCC",     "NCON",
    "NTII",      "NVZP",
    "NVPP",      "NEQN",
    "NumIsZero", "NOUCP",
    "NOUPH",     "NPVCP",
    "NPWCP",     "ScanNumberText",
    "ACOCIII",   "AIXI",
    "ATDI",      "AADAA",
    "AKHNPPI",   "ASAC",
    "NXRA",      "ArrayAllZero",
    "_A",        "AP3.2@1:1.5,-2",
    "AZ2.0@0#3", "AP1.0@20000=0F1D",
    "AP3.0@1:",  "AP3.0@1#10001",
    "AP3.0@1=0", "ovf=0",
    "round=1",   "deffmt=Z",
    "deffmt=",   "_",
    "P3.2:1.5",  "Z2.1:-9.9",
    "P37.37:1",  "P0.1:.5",
    "P3.0=001D", "Z2.0=F0D0",
    "P2.0@null", "P38.0:1",
    "P3.x",      "P",
    "127",       "-128",
    "32767",     "99999",
    ".",         ",",
    "\"1,234\"", "\"[NB(][NA)]\"",
    "\"\\\"\"",  "\"\\\\\"",
    "\"open",    "@null",
    "#",         "\"\"",
    "x",
};

TEST(CalcLines, WordSoup) {
  std::uint64_t state = kSeed;
  // The same step as NextState, but it hands out bits 11 to 42 of the state instead of the lowest
  // ones.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 11);
  };
  for (int i = 0; i < kLines; ++i) {
    std::string line;
    const int words = static_cast<int>(next() % 7);
    for (int w = 0; w < words; ++w) {
      if (w > 0) line += next() % 8 == 0 ? "\t" : " ";
      line += kWords[next() % (sizeof kWords / sizeof kWords[0])];
      // About one word in twenty gets a stray byte of any value stuck to it, zero and line feed
      // included. The string keeps its own length, so a zero byte does not cut the line short.
      if (next() % 20 == 0) line += static_cast<char>(next() % 256);
    }
    const std::string failure = CheckCalcLine(line);
    // The first failure ends the test. Line i depends on all the draws before it, so it is reached
    // again by running from the seed, not by starting at i.
    ASSERT_EQ(failure, "") << "seed " << kSeed << ", line " << i << ": " << line;
  }
}

// Lines for routines of the table with arguments of their kinds, built from seeded bytes the way
// the fuzz target builds them.
TEST(CalcLines, BuiltLines) {
  std::uint64_t state = kSeed;
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < kLines; ++i) {
    state = NextState(state);
    bytes.resize(8 + state % 120);
    for (std::uint8_t& b : bytes) {
      state = NextState(state);
      b = static_cast<std::uint8_t>(state >> 24);
    }
    const std::string line = BuildCalcLine(bytes.data(), bytes.size());
    const std::string failure = CheckCalcLine(line);
    ASSERT_EQ(failure, "") << "seed " << kSeed << ", line " << i << ": " << line;
  }
}

// Every line of the calculator's end-to-end cases keeps the properties, texts with blanks
// among their output (out="-12 AP") included.
TEST(CalcLines, EveryCaseLine) {
  int lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TARVEX_CALC_CASES_DIR)) {
    if (entry.path().extension() != ".in") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      ++lines;
      const std::string failure = CheckCalcLine(line);
      EXPECT_EQ(failure, "") << entry.path().filename().string() << ": " << line;
    }
  }
  // Without this count the test would pass with nothing checked if the directory held no .in files
  // or they could not be opened.
  EXPECT_GT(lines, 300);
}

// The masks put blanks, an escaped quote, backslashes and pieces that look like result fields,
// such as err=1 and msg=, inside the output text. A check that split the line at each blank would
// take them for real fields.
TEST(CalcLines, QuotedOutputTexts) {
  const char* const lines[] = {
      "NOUPH P3.0:-12 \"[NA AP]\"",
      "NOUPH P3.0:5 \"[PB err=1 ][PA msg=]\"",
      "NOUPH P3.0:5 \"[PB\\\" ][PA  \\\\]\"",
  };
  for (const char* line : lines) {
    const calc::LineResult r = calc::RunCalcLine(line);
    EXPECT_FALSE(r.inputError) << line << ": " << r.output;
    EXPECT_NE(r.output.find("out=\""), std::string::npos) << line << ": " << r.output;
    EXPECT_EQ(CheckCalcLine(line), "") << line << ": " << r.output;
  }
}

std::string Repeat(const std::string& piece, int times, const std::string& separator) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += (i > 0 ? separator : "") + piece;
  return out;
}

// The element bound and the line bound, where an array first fits and first does not.
TEST(CalcLines, ArrayAndLineBounds) {
  const std::string sevens = Repeat("7", 10000, ",");
  struct Case {
    const char* name;
    std::string line;
    std::string expected;
  };
  // Each refused case crosses only one bound. 10001 one-byte elements are well under 32767 bytes,
  // so the element count refuses them; 4682 elements are under 10000, but 4682 * 7 = 32774 bytes
  // is too much, while 4681 * 7 = 32767 just fits.
  const Case cases[] = {
      {"10000 values", "ArrayAllEqual P1.0:7 AP1.0@1:" + sevens,
       "P1.0:7F:7 AP1.0@1:" + Repeat("7F", 10000, "") + ":" + sevens + " ret=1 err=0 msg="},
      {"10001 values", "ArrayAllEqual P1.0:7 AP1.0@1:" + sevens + ",7",
       "input error: argument 2: 'AP1.0@1:7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,...': an array holds "
       "at most 10000 elements"},
      {"10001 elements as a block", "ArrayAllZero AP1.0@1=" + Repeat("0F", 10001, ""),
       "input error: argument 1: 'AP1.0@1=0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F...': an array holds "
       "at most 10000 elements"},
      {"32767 bytes: 4681 elements of 7", "ArrayAllZero AP10.2@1#4681", "ret=1 err=0 msg="},
      {"32774 bytes: 4682 elements of 7", "ArrayAllZero AP10.2@1#4682",
       "input error: argument 1: 'AP10.2@1#4682': 4682 elements of 7 bytes exceed the 32767 "
       "bytes an array can hold"},
  };
  for (const Case& c : cases) {
    const calc::LineResult r = calc::RunCalcLine(c.line);
    if (c.expected.starts_with("input error")) {
      EXPECT_EQ(r.output, c.expected) << c.name;
    } else {
      EXPECT_FALSE(r.inputError) << c.name << ": " << r.output.substr(0, 200);
      EXPECT_TRUE(r.output.ends_with(c.expected)) << c.name << ": " << r.output.substr(0, 200);
    }
  }
}

// AADAA on arrays of 10000 elements adds every position and prints every element.
TEST(CalcLines, WholeArraysPrinted) {
  const std::string line = "AADAA AP1.0@1:" + Repeat("1", 10000, ",") +
                           " AP1.0@1:" + Repeat("2", 10000, ",") + " AP1.0@1#10000";
  const calc::LineResult r = calc::RunCalcLine(line);
  const std::string target = "AP1.0@1:" + Repeat("3F", 10000, "") + ":" + Repeat("3", 10000, ",");
  // Each position holds 1 + 2 = 3. The space before the target and err= after it pin both ends, so
  // an array cut short or running on is not found.
  EXPECT_NE(r.output.find(" " + target + " err=0 msg="), std::string::npos)
      << r.output.substr(0, 200);
}

// Mnemonics in any case, and the suggestion for a name that is none: a changed letter before an
// added or lost one, nothing for a name far from every mnemonic or too short to tell.
TEST(CalcLines, MnemonicsInAnyCaseAndTheClosestOne) {
  EXPECT_EQ(calc::FindRoutineAnyCase("ncl"), calc::FindRoutine("NCL"));
  EXPECT_EQ(calc::FindRoutineAnyCase("NaDnN"), calc::FindRoutine("NADNN"));
  EXPECT_EQ(calc::FindRoutineAnyCase("NCLX"), nullptr);
  const struct {
    const char* name;
    const char* closest;
  } cases[] = {
      {"NADDN", "NADNN"}, {"naddn", "NADNN"}, {"nadd", "NADN"},
      {"NCLL", "NCL"},    {"xyzzyq", ""},     {"NA", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(calc::ClosestMnemonic(c.name), c.closest) << c.name;
  const calc::LineResult r = calc::RunCalcLine("NADDN P3.0:1 P3.0:1 P3.0:0");
  EXPECT_TRUE(r.inputError);
  EXPECT_EQ(r.why, "unknown routine 'NADDN' (did you mean NADNN?)");
  EXPECT_EQ(r.output, "input error: " + r.why);
}

}  // namespace
}  // namespace tarvex::fuzzcheck
