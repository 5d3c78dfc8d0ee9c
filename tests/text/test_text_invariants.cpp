// The fuzz targets' properties on a seeded stream of inputs, so that every test run (and the
// sanitizer build) checks them too. A failure prints the seed and the case number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/text_invariants.hpp"

namespace tarvex::fuzzcheck {
namespace {

constexpr std::uint64_t kSeed = 0x7A12E5C0FFEEULL;
constexpr int kCases = 20000;

class Stream {
 public:
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 11);
  }
  // Bytes drawn mostly from `alphabet`, now and then any byte at all.
  std::vector<std::uint8_t> Bytes(std::size_t header, const std::string& alphabet,
                                  std::size_t maxText) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < header; ++i)
      out.push_back(static_cast<std::uint8_t>(Next()));
    const std::size_t length = Next() % (maxText + 1);
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint32_t r = Next();
      out.push_back(r % 16 == 0 ? static_cast<std::uint8_t>(r >> 8)
                                : static_cast<std::uint8_t>(alphabet[(r >> 8) % alphabet.size()]));
    }
    return out;
  }

 private:
  std::uint64_t state_;
};

TEST(TextInvariants, NumberTexts) {
  Stream s(kSeed);
  for (int i = 0; i < kCases; ++i) {
    // Short texts mostly; every 50th long enough to reach the 99-character bound.
    const std::vector<std::uint8_t> input =
        s.Bytes(4, "0000123456789.,'-+ \t", i % 50 == 0 ? 140 : 24);
    const std::string failure = CheckNumberText(input.data(), input.size());
    ASSERT_EQ(failure, "") << "seed " << kSeed << ", case " << i;
  }
}

TEST(TextInvariants, AttributeTexts) {
  Stream s(kSeed + 1);
  for (int i = 0; i < kCases; ++i) {
    const std::vector<std::uint8_t> input =
        s.Bytes(10, "[[]]NAPBDIV34SZLO-+.,'$ *0", i % 50 == 0 ? 600 : 40);
    const std::string failure = CheckAttributeText(input.data(), input.size());
    ASSERT_EQ(failure, "") << "seed " << kSeed + 1 << ", case " << i;
  }
}

// Inputs worth keeping: each once broke a property or sits on a bound.
struct KeptInput {
  const char* name;
  std::string bytes;
};

const KeptInput kNumberInputs[] = {
    {"negative value that is no negative zero", std::string("\x04\x04\xcb\xef", 4) + "8-"},
    {"carry into the guard digit", std::string("\x00\x02\x00\x02", 4) + "99.5"},
    {"99 significant digits", std::string("\x00\x25\x25\x00", 4) + std::string(99, '7')},
    {"normalized text of 99 characters",
     std::string("\x00\x25\x25\x02", 4) + "-." + std::string(97, '3')},
};

const KeptInput kAttributeInputs[] = {
    {"allocation failure in the middle",
     std::string("\x81\x05\x12\x34\x56\x78\x9a\xbc\xde\xf0", 10) + "[OB$][ZL*][NA-][NB]"},
    {"long fill and separators", std::string("\x00\x24\x00\x00\x00\x00\x00\x00\x00\x01", 10) +
                                     "[ZL" + std::string(40, '*') + "][3S" + std::string(40, '_') +
                                     "][4S" + std::string(40, '~') + "]"},
};

TEST(TextInvariants, KeptInputs) {
  for (const KeptInput& k : kNumberInputs) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(k.bytes.data());
    EXPECT_EQ(CheckNumberText(data, k.bytes.size()), "") << k.name;
  }
  for (const KeptInput& k : kAttributeInputs) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(k.bytes.data());
    EXPECT_EQ(CheckAttributeText(data, k.bytes.size()), "") << k.name;
  }
}

}  // namespace
}  // namespace tarvex::fuzzcheck
