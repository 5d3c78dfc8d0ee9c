// The randomised tests' one reader of seeds and case counts from the environment.
#include "tests/seed_from_environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tarvex::testing {
namespace {

constexpr const char* kName = "TARVEX_TEST_SEED_READER";

// Each test sets one environment variable and reads it back through Read, which turns the failure
// FromEnvironment reports into a text the test can check.
class SeedFromEnvironment : public ::testing::Test {
 protected:
  // Removes the variable after each test, since the environment belongs to the whole process and
  // would carry over to the next one.
  ~SeedFromEnvironment() override { unsetenv(kName); }
  static void Set(const char* text) { setenv(kName, text, 1); }

  // What FromEnvironment gives, and the texts of the failures it reported.
  template <typename T>
  static std::pair<T, std::string> Read(T fallback) {
    ::testing::TestPartResultArray failures;
    T value{};
    {
      // While this reporter lives, a failure raised on this thread goes into the array instead of
      // failing the running test. The inner block ends its life before the texts are read.
      const ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      value = FromEnvironment<T>(kName, fallback);
    }
    std::string reported;
    for (int i = 0; i < failures.size(); ++i)
      reported += failures.GetTestPartResult(i).message();
    return {value, reported};
  }
};

TEST_F(SeedFromEnvironment, UnsetOrEmptyGivesTheDefault) {
  unsetenv(kName);
  EXPECT_EQ(Read<unsigned>(20261222u), std::make_pair(20261222u, std::string()));
  Set("");
  EXPECT_EQ(Read<unsigned>(7u), std::make_pair(7u, std::string()));
}

TEST_F(SeedFromEnvironment, ReadsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},  // decimal, not octal
      {"0x7a5e20261222", 0x7a5e20261222ULL},
      {"0XFF", 255},
      {"18446744073709551615", UINT64_MAX},
  };
  for (const Case& c : cases) {
    Set(c.text);
    EXPECT_EQ(Read<std::uint64_t>(1), std::make_pair(c.value, std::string())) << c.text;
  }
}

TEST_F(SeedFromEnvironment, ANonNumberFailsTheTestAndGivesTheDefault) {
  // "0x" has no digit after its prefix, 18446744073709551616 overflows strtoull, and 4294967296
  // parses but is one above the largest 32-bit unsigned value.
  const char* const texts[] = {
      "abc", "12x", " 12", "-1", "+3", "0x", "1.5", "18446744073709551616", "4294967296"};
  for (const char* text : texts) {
    Set(text);
    const auto [value, reported] = Read<unsigned>(99u);
    EXPECT_EQ(value, 99u) << text;
    EXPECT_THAT(reported, ::testing::HasSubstr("is not a whole number")) << text;
  }
}

TEST_F(SeedFromEnvironment, TheRangeIsTheType) {
  Set("255");
  EXPECT_EQ(Read<std::uint8_t>(1), std::make_pair(std::uint8_t{255}, std::string()));
  Set("256");
  // 256 parses but exceeds the type's 255, so the fallback 1 comes back. The message must print
  // the bound as a number although the type is a character type.
  const auto [value, reported] = Read<std::uint8_t>(1);
  EXPECT_EQ(value, 1);
  EXPECT_THAT(reported, ::testing::HasSubstr("from 0 to 255"));
}

}  // namespace
}  // namespace tarvex::testing
