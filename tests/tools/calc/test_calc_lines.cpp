// Lines put together from the calculator's own words, well and badly formed, on a seeded
// stream: each must give one well-formed output line (the fuzz target's properties).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fuzz/calc_invariants.hpp"

namespace tarvex::fuzzcheck {
namespace {

constexpr std::uint64_t kSeed = 0xCA1C0DE5ULL;
constexpr int kLines = 20000;

const char* const kWords[] = {
    "NADNN",
    "NARN",
    "NDMNNN",
    "NCOCII",
    "NCOCC",
    "NCON",
    "NTII",
    "NVZP",
    "NVPP",
    "NEQN",
    "NumIsZero",
    "NOUCP",
    "NOUPH",
    "NPVCP",
    "NPWCP",
    "ScanNumberText",
    "ovf=0",
    "round=1",
    "deffmt=Z",
    "deffmt=",
    "_",
    "P3.2:1.5",
    "Z2.1:-9.9",
    "P37.37:1",
    "P0.1:.5",
    "P3.0=001D",
    "Z2.0=F0D0",
    "P2.0@null",
    "P38.0:1",
    "P3.x",
    "P",
    "127",
    "-128",
    "32767",
    "99999",
    ".",
    ",",
    "\"1,234\"",
    "\"[NB(][NA)]\"",
    "\"\\\"\"",
    "\"\\\\\"",
    "\"open",
    "@null",
    "#",
    "\"\"",
    "x",
};

TEST(CalcLines, WordSoup) {
  std::uint64_t state = kSeed;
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
      if (next() % 20 == 0) line += static_cast<char>(next() % 256);
    }
    const std::string failure = CheckCalcLine(line);
    ASSERT_EQ(failure, "") << "seed " << kSeed << ", line " << i << ": " << line;
  }
}

}  // namespace
}  // namespace tarvex::fuzzcheck
