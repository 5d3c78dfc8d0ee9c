// The double texts of the field exchange: the shortest plain text of a double and the reading of
// a whole text as one. Built twice, against the C++ library's floating-point charconv and
// against the C library's way that the WebAssembly build takes; both must give the same texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "host/data_access.hpp"

namespace tarvex::testing {
namespace {

// The returned length leaves out the closing zero, which is checked separately before the string
// is built from the length alone.
std::string Shortest(double value) {
  char out[kShortestPlainSize];
  const std::size_t length = WriteShortestPlain(value, out);
  EXPECT_EQ(out[length], '\0');
  return std::string(out, length);
}

struct ShortestCase {
  double value;
  std::string text;
};

class ShortestPlain : public ::testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestPlain, WritesTheShortestDigitsThatReadBack) {
  const std::string text = Shortest(GetParam().value);
  EXPECT_EQ(text, GetParam().text);
  double back = 0;
  ASSERT_TRUE(ReadDoubleText(text, &back)) << text;
  EXPECT_EQ(back, GetParam().value) << text;
  // Needed for -0.0, which compares equal to 0.0: the comparison above would not notice a lost
  // sign.
  EXPECT_EQ(std::signbit(back), std::signbit(GetParam().value)) << text;
}

// Both ends of the range are written without an exponent: 5e-324 takes 326 characters, the largest
// double 309. The literal 9007199254740993 has no double of its own and is already rounded to
// ...992 before it is written. For 123456789012345678, 17 digits are enough to read back, and a
// zero fills the last place.
INSTANTIATE_TEST_SUITE_P(
    Values, ShortestPlain,
    ::testing::Values(ShortestCase{0.0, "0"}, ShortestCase{-0.0, "-0"}, ShortestCase{0.29, "0.29"},
                      ShortestCase{1.5e3, "1500"}, ShortestCase{-12.5, "-12.5"},
                      ShortestCase{0.1 + 0.2, "0.30000000000000004"},
                      ShortestCase{1e-7, "0.0000001"},
                      ShortestCase{123456789012345678.0, "123456789012345680"},
                      ShortestCase{5e-324, "0." + std::string(323, '0') + "5"},
                      ShortestCase{9007199254740993.0, "9007199254740992"},
                      ShortestCase{1.7976931348623157e308,
                                   "17976931348623157" + std::string(292, '0')}));

// The result is length 0 with the closing zero still in place, so a caller can tell this case from
// any number, which has at least one digit.
TEST(ShortestPlainText, NotFiniteWritesNothing) {
  EXPECT_EQ(Shortest(std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(Shortest(std::numeric_limits<double>::quiet_NaN()), "");
}

struct ReadCase {
  const char* text;
  bool read;
  double value;
};

class ReadDouble : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDouble, TakesTheWholeTextAsFromCharsDoes) {
  // A value that no row expects. It must still be there after a refused text, which shows that a
  // failed read leaves the target alone.
  double value = -7;
  EXPECT_EQ(ReadDoubleText(GetParam().text, &value), GetParam().read) << GetParam().text;
  EXPECT_EQ(value, GetParam().read ? GetParam().value : -7) << GetParam().text;
}

// A point may lack digits on one side but not on both, and an exponent needs at least one digit.
// "1e" and "1.2.3" begin with a valid number and are refused because the whole text has to be
// used. A leading plus, blanks, a comma and hexadecimal are refused too.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDouble,
    ::testing::Values(ReadCase{"12.5", true, 12.5}, ReadCase{"-0.25", true, -0.25},
                      ReadCase{"7", true, 7}, ReadCase{".5", true, 0.5}, ReadCase{"5.", true, 5},
                      ReadCase{"1e3", true, 1000}, ReadCase{"2.5E-1", true, 0.25},
                      ReadCase{"1e+2", true, 100}, ReadCase{"", false, 0}, ReadCase{"-", false, 0},
                      ReadCase{".", false, 0}, ReadCase{"+1", false, 0}, ReadCase{" 1", false, 0},
                      ReadCase{"1 ", false, 0}, ReadCase{"1,5", false, 0}, ReadCase{"1e", false, 0},
                      ReadCase{"1e+", false, 0}, ReadCase{"0x10", false, 0},
                      ReadCase{"1.2.3", false, 0}));

// A locale with a decimal comma changes neither way: the texts keep ".".
TEST(FloatTextLocale, CommaLocaleKeepsThePoint) {
  // Which locales exist depends on the system, so several names are tried. A failed setlocale
  // changes nothing, and the first one that succeeds stays in force for the checks below.
  const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  const char* taken = nullptr;
  for (const char* name : names) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      taken = name;
      break;
    }
  }
  if (taken == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(Shortest(-12.5), "-12.5");
  double value = 0;
  EXPECT_TRUE(ReadDoubleText("2.25", &value));
  EXPECT_FALSE(ReadDoubleText("2,25", &value));
  // Still the result of the first read, as the refused "2,25" must not change it.
  EXPECT_EQ(value, 2.25);
  // The locale belongs to the whole process, so it is put back for later tests. The checks above
  // do not leave the test when they fail, so this line is still reached.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace tarvex::testing
