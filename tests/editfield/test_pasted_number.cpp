// A pasted text read as one number: which texts are one number under a control's mask, the
// default attributes and the other masks of the module, and what number they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editfield/clipboard_number.hpp"
#include "text/attributes.hpp"

namespace tarvex {
namespace {

using ListPtr = std::unique_ptr<AttributeList, decltype(&FreeAttributeList)>;

ListPtr List(const char* mask) {
  ListPtr list(NewAttributeList(), &FreeAttributeList);
  ParseAttributeText(list.get(), mask);
  return list;
}

// What a text reads as: "-1234.5" style (a sign, the integer digits without leading zeros, "."
// and the fraction digits when the text had a point), a "+" first when the text carries a sign of
// its own and the number is not negative; "none" when it is not one number.
std::string Reading(const std::string& text, const char* own,
                    const std::vector<const char*>& others = {}) {
  const ListPtr ownList = List(own);
  std::vector<ListPtr> otherLists;
  std::vector<const AttributeList*> otherPointers;
  for (const char* mask : others) {
    otherLists.push_back(List(mask));
    otherPointers.push_back(otherLists.back().get());
  }
  PastedNumber number;
  if (!ReadPastedNumber(text, ownList.get(), otherPointers, &number)) return "none";
  std::string reading = number.negative ? "-" : number.signedText ? "+" : "";
  reading += number.integer;
  if (number.point) reading += std::string(".") + number.fraction;
  return reading;
}

struct Case {
  const char* text;
  const char* own;
  std::vector<const char*> others;
  const char* reading;
};

TEST(PastedNumber, ReadsTheDisplayOfEveryMaskFeatureUnderItsOwnMask) {
  const Case cases[] = {
      {"-1,234,567.50", "", {}, "-1234567.50"},
      {"1,234,567.50", "", {}, "1234567.50"},
      {"$ -3,013.50", "[OB$ ]", {}, "-3013.50"},
      {"$ 3,013.50", "[OB$ ]", {}, "3013.50"},
      {"-1,234.50 EUR", "[OA EUR]", {}, "-1234.50"},
      {"(1,234.50)", "[NB(][NA)]", {}, "-1234.50"},
      {"1,234.50-", "[NA-][NB]", {}, "-1234.50"},
      {"-1,234.50-", "[NB][NA-]", {}, "-1234.50"},
      {"1,234.50 CR", "[NA CR][NB]", {}, "-1234.50"},
      {"+1,234.50", "[PB+]", {}, "+1234.50"},
      {"1,234.50+", "[PA+]", {}, "+1234.50"},
      {"1,234.50 CR", "[PA CR]", {}, "+1234.50"},
      {"-**1,234.50", "[ZL*]", {}, "-1234.50"},
      {"*****0.00", "[ZL*]", {}, ".00"},
      {"-1 234 567.50", "[3S ]", {}, "-1234567.50"},
      {"-123'4567.50", "[4S'][3S]", {}, "-1234567.50"},
      {"12,34'5,678", "[4S']", {}, "12345678"},
      {"-1234567.50", "[3S]", {}, "-1234567.50"},
      {"-1.234.567,50", "[DP,][3S.]", {}, "-1234567.50"},
      {"(zero 0.00)", "[ZB(zero ][ZA)]", {}, ".00"},
      {"$ (3,013.50)", "[OB$ ][NB(][NA)]", {}, "-3013.50"},
      {"12dot50", "[DPdot]", {}, "12.50"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reading(c.text, c.own, c.others), c.reading) << c.text << " under " << c.own;
  }
}

TEST(PastedNumber, FixedTextsComeFromThisMaskTheDefaultsOrTheOtherMasks) {
  const Case cases[] = {
      // The signs every control knows, with blanks around them.
      {"-12", "", {}, "-12"},
      {"12-", "", {}, "-12"},
      {"+12", "", {}, "+12"},
      {"12+", "", {}, "+12"},
      {"(12)", "", {}, "-12"},
      {"- 12", "", {}, "-12"},
      {"( 12 )", "", {}, "-12"},
      {"  -7.125\r\n", "", {}, "-7.125"},
      {"\t42\t", "", {}, "42"},
      // A fixed text of no mask of the module is no number.
      {"$ 12", "", {}, "none"},
      {"12 EUR", "", {}, "none"},
      {"$ 12 CR", "", {}, "none"},
      // Another control's mask lends its texts, in either order with the sign.
      {"$ 12", "", {"[OB$ ]"}, "12"},
      {"-$12", "", {"[OB$ ]"}, "-12"},
      {"$-12", "", {"[OB$ ]"}, "-12"},
      {"($12)", "", {"[OB$ ]"}, "-12"},
      {"12 CR", "", {"[NA CR][NB]"}, "-12"},
      {"12 CR", "", {"[PA CR]"}, "+12"},
      {"12 EUR", "[OB$ ]", {"[OA EUR]"}, "12"},
      // Two masks that read it differently: no number.
      {"12 CR", "", {"[NA CR][NB]", "[PA CR]"}, "none"},
      {"12 CR", "", {"[NA CR][NB]", "[OB$ ][NA CR][NB]"}, "-12"},
      // This control's own meaning of a sign text comes first.
      {"(12)", "[PB(][PA)][NB-]", {}, "+12"},
      // Signs that are not one sign.
      {"-12-", "", {}, "none"},
      {"--12", "", {}, "none"},
      {"+-12", "", {}, "none"},
      {"(12", "", {}, "none"},
      {"-", "", {}, "none"},
      {"", "", {}, "none"},
      {"abc", "", {}, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reading(c.text, c.own, c.others), c.reading) << "[" << c.text << "] under " << c.own;
  }
}

TEST(PastedNumber, SeparatorsAreThisControlsTheDefaultsOrAConventionTheTextShows) {
  const char* comma = "[DP,][3S.]";
  const Case cases[] = {
      // This control's separators first, then the defaults.
      {"1,234.5", "", {}, "1234.5"},
      {"1.234", "", {}, "1.234"},
      {"1,234", "", {}, "1234"},
      {"1.234", comma, {}, "1234"},
      {"1,234", comma, {}, "1.234"},
      {"1.5", comma, {}, "1.5"},
      {"1,234.5", comma, {}, "1234.5"},
      {".5", "", {}, ".5"},
      {"5.", "", {}, "5."},
      {".5", comma, {}, ".5"},
      {"00012.50", "", {}, "12.50"},
      {"0.00", "", {}, ".00"},
      // Grouped another way: the grouping tells the point.
      {"1.234,56", "", {}, "1234.56"},
      {"1.234.567", "", {}, "1234567"},
      {"1 234,56", "", {}, "1234.56"},
      {"1 234.56", "", {}, "1234.56"},
      {"1'234.56", "", {}, "1234.56"},
      {"-1.234,56 EUR", "[OA EUR]", {}, "-1234.56"},
      // A lone comma that cannot group: a point only where another mask has a decimal comma.
      {"12,5", "", {}, "none"},
      {"0,25", "", {}, "none"},
      {"1,23", "", {}, "none"},
      {"12,5", "", {comma}, "12.5"},
      {"0,25", "", {comma}, ".25"},
      {"123'4567.50", "", {"[4S'][3S]"}, "1234567.50"},
      // Separators out of place, two points, other characters among the digits.
      {"12,34,567", "", {}, "none"},
      {"1,,234", "", {}, "none"},
      {"1,234,", "", {}, "none"},
      {",5", "", {}, "none"},
      {"1,.5", "", {}, "none"},
      {"1.2.3", "", {}, "none"},
      {"1.234,567.8", "", {}, "none"},
      {"1e5", "", {}, "none"},
      {"12 of 15", "", {}, "none"},
      {"2027-01-04", "", {}, "none"},
      {"+1 (555) 123-4567", "", {}, "none"},
      // A point that is also a separator of the mask cannot be told from it: the defaults read.
      {"1,5", "[DP,]", {}, "none"},
      {"1.5", "[DP,]", {}, "1.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reading(c.text, c.own, c.others), c.reading) << "[" << c.text << "] under " << c.own;
  }
}

TEST(PastedNumber, ALongerTextThanADisplayIsNoNumber) {
  EXPECT_EQ(Reading(std::string(kPastedNumberTextMax, '9'), ""),
            std::string(kPastedNumberTextMax, '9'));
  EXPECT_EQ(Reading(std::string(kPastedNumberTextMax + 1, '9'), ""), "none");
  // Blanks around it do not count.
  EXPECT_EQ(Reading("  " + std::string(kPastedNumberTextMax, '1') + "  ", ""),
            std::string(kPastedNumberTextMax, '1'));
}

}  // namespace
}  // namespace tarvex
