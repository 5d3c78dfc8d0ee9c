/*
 * Checks how attribute texts such as "[NA)][NB(]" become a stored block of 14 zero-terminated
 * values, and which values are refused. The fixture gives a test a fresh list of defaults; the
 * tests change it through ParseAttributeText or SetAttribute and read it back with GetAttribute or
 * as the raw block. Both ways of writing follow the same rules, which the table of parse cases
 * spells out. Further tests force allocation failures and look at the error left in the engine's
 * state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/rt_state.hpp"
#include "tests/text/text_test_support.hpp"
#include "text/attributes.hpp"

namespace tarvex::texttest {
namespace {

// Entry n - 1 holds the default of attribute n, since attributes are numbered from 1.
const char* const kDefaults[kAttributeCount] = {"",  "-", "", "", ".", ".", ".",
                                                ",", "",  "", "", "",  "",  ""};

class AttributesTest : public TextTest {
 protected:
  void SetUp() override {
    // The base resets the engine and text state first, so an error left by an earlier test cannot
    // show up in this one.
    TextTest::SetUp();
    list_ = NewAttributeList();
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    FreeAttributeList(list_);
    TextTest::TearDown();
  }
  // The block as it stands, each terminator shown as "|".
  std::string Block() const {
    // The length comes from BlockSize because every value ends in a terminator; read as a C
    // string, the block would stop at its first empty value.
    std::string out(list_->Block, static_cast<std::size_t>(list_->BlockSize));
    for (char& ch : out)
      if (ch == '\0') ch = '|';
    return out;
  }
  AttributeList* list_ = nullptr;
};

TEST_F(AttributesTest, NewListHoldsTheDefaultBlock) {
  EXPECT_EQ(list_->BlockSize, kDefaultAttributeBlockSize);
  EXPECT_EQ(Block(), "|-|||.|.|.|,|||||||");
  for (int n = 1; n <= kAttributeCount; ++n)
    EXPECT_STREQ(GetAttribute(list_, n), kDefaults[n - 1]) << "attribute " << n;
}

// A number below 1 reads the first attribute and one above 14 reads an empty text, while writes
// outside the range or to a null list change nothing. The block therefore differs from the default
// only by the ")" parsed at the start.
TEST_F(AttributesTest, NumbersOutsideTheRangeAreSafe) {
  ParseAttributeText(list_, "[NA)]");
  EXPECT_STREQ(GetAttribute(list_, 0), ")");
  EXPECT_STREQ(GetAttribute(list_, -300), ")");
  EXPECT_STREQ(GetAttribute(list_, 15), "");
  EXPECT_STREQ(GetAttribute(nullptr, 2), "");
  SetAttribute(list_, 0, "x");
  SetAttribute(list_, 15, "x");
  SetAttribute(nullptr, 2, "x");
  ParseAttributeText(nullptr, "[NB(]");
  EXPECT_EQ(Block(), ")|-|||.|.|.|,|||||||");
}

struct ParseCase {
  const char* name;
  const char* text;
  std::vector<std::pair<Attribute, std::string>> changed;  // every other attribute is default
};

// Items apply from left to right, each judged against the values stored so far: [NB] is refused
// while NA is empty but accepted after [NA-]. Digits and opening brackets are removed before a
// value is judged, so [PB-5] becomes "-", equals the default NB and is refused. The cut to 31
// characters comes before that removal: 26 letters and the digits 0 to 4 fill the 31, then the
// digits go and the letters remain. DV and DI keep a single character, the first acceptable one.
const ParseCase kParseCases[] = {
    {"null-like empty text", "", {}},
    {"text outside brackets", "NB( PA)", {}},
    {"empty NB refused while the others are empty", "[NB][NA-]", {{Attribute::NA, "-"}}},
    {"empty NB accepted once NA is set", "[NA-][NB]", {{Attribute::NA, "-"}, {Attribute::NB, ""}}},
    {"PB equal to its partner NB", "[PB-]", {}},
    {"PB differing from NB", "[PB+]", {{Attribute::PB, "+"}}},
    {"PA equal to its partner NA", "[NA CR][PA CR]", {{Attribute::NA, " CR"}}},
    {"empty DP refused", "[DP]", {}},
    {"empty DV refused", "[DV]", {}},
    {"DV takes its first acceptable character", "[DV,.]", {{Attribute::DV, ","}}},
    {"DV skips a digit", "[DV5x]", {{Attribute::DV, "x"}}},
    {"DI refuses a minus", "[DI-]", {}},
    {"DI refuses plus, blank and digits", "[DI+ 7]", {}},
    {"DI takes a letter after refused characters", "[DI- +9,]", {{Attribute::DI, ","}}},
    {"DP takes a whole text", "[DP<>]", {{Attribute::DP, "<>"}}},
    {"3S empty switches grouping off", "[3S]", {{Attribute::Group3, ""}}},
    {"3S of a blank", "[3S ]", {{Attribute::Group3, " "}}},
    {"grouping by four", "[4S'][3S]", {{Attribute::Group4, "'"}, {Attribute::Group3, ""}}},
    {"ZL fill", "[ZL*]", {{Attribute::ZL, "*"}}},
    {"ZL drops digits", "[ZL0]", {}},
    {"OA drops digits but keeps the rest", "[OA 10%]", {{Attribute::OA, " %"}}},
    {"unclosed bracket ends the parse", "[OB$", {}},
    {"unclosed bracket after an item", "[OB$][OA", {{Attribute::OB, "$"}}},
    {"text between items", "[OB$]x[OA]", {{Attribute::OB, "$"}}},
    {"lower-case key ignored", "[nb-][Nb(][nB(]", {}},
    {"bracket of one character", "[N][NB(]", {{Attribute::NB, "("}}},
    {"empty bracket", "[][ZB=]", {{Attribute::ZB, "="}}},
    {"unknown key", "[XX1][ZA=]", {{Attribute::ZA, "="}}},
    {"opening bracket inside a value is dropped", "[OB[$]", {{Attribute::OB, "$"}}},
    {"a short key bracket swallows nothing", "[N]A-]", {}},
    {"every key",
     "[NA)][NB(][PA+][PB ][DP,][DI,][DV;][3S.][4S_][ZL~][OA>][OB<][ZB z][ZA Z]",
     {{Attribute::NA, ")"},
      {Attribute::NB, "("},
      {Attribute::PA, "+"},
      {Attribute::PB, " "},
      {Attribute::DP, ","},
      {Attribute::DI, ","},
      {Attribute::DV, ";"},
      {Attribute::Group3, "."},
      {Attribute::Group4, "_"},
      {Attribute::ZL, "~"},
      {Attribute::OA, ">"},
      {Attribute::OB, "<"},
      {Attribute::ZB, " z"},
      {Attribute::ZA, " Z"}}},
    {"later items win", "[OB a][OB b]", {{Attribute::OB, " b"}}},
    {"only the first 31 characters count",
     "[OBabcdefghijklmnopqrstuvwxyz0123456789ABCDEF]",
     {{Attribute::OB, "abcdefghijklmnopqrstuvwxyz"}}},
    {"a long value is cut at 31",
     "[OAabcdefghijklmnopqrstuvwxyzABCDEFGHIJ]",
     {{Attribute::OA, "abcdefghijklmnopqrstuvwxyzABCDE"}}},
    // A value is judged as it would be stored: otherwise the invariants could break.
    {"NB that stores empty while the others are empty", "[NB12]", {}},
    {"PB that stores its partner's text", "[PB-5]", {}},
    {"DP of digits only", "[DP123]", {}},
};

TEST_F(AttributesTest, ParseTable) {
  for (const ParseCase& c : kParseCases) {
    FreeAttributeList(list_);
    list_ = NewAttributeList();
    ASSERT_NE(list_, nullptr);
    ParseAttributeText(list_, c.text);
    std::string expected[kAttributeCount];
    for (int i = 0; i < kAttributeCount; ++i)
      expected[i] = kDefaults[i];
    for (const auto& [a, value] : c.changed)
      expected[static_cast<int>(a) - 1] = value;
    // The block has no gaps: its size is the length of each value plus one terminator. A refused
    // item leaves no error behind.
    int size = 0;
    for (int n = 1; n <= kAttributeCount; ++n) {
      EXPECT_EQ(GetAttribute(list_, n), expected[n - 1]) << c.name << ": attribute " << n;
      size += static_cast<int>(expected[n - 1].size()) + 1;
    }
    EXPECT_EQ(list_->BlockSize, size) << c.name;
    EXPECT_EQ(Rt().LastError, 0) << c.name;
  }
}

// OB is attribute 11 and 4S is 14, so they are stored in that order whatever order the text names
// them in.
TEST_F(AttributesTest, FourSIsStoredLast) {
  ParseAttributeText(list_, "[4S'][OB$]");
  EXPECT_EQ(Block(), "|-|||.|.|.|,|||$|||'|");
}

TEST_F(AttributesTest, SetAttributeUsesTheSameRules) {
  SetAttribute(list_, Attribute::NB, "");
  EXPECT_STREQ(GetAttribute(list_, Attribute::NB), "-");
  // A null value, like the empty one before it, leaves NB as it is.
  SetAttribute(list_, Attribute::NB, nullptr);
  EXPECT_STREQ(GetAttribute(list_, Attribute::NB), "-");
  SetAttribute(list_, Attribute::NB, "((");
  EXPECT_STREQ(GetAttribute(list_, Attribute::NB), "((");
  // A value given directly may hold a closing bracket; it is dropped like in a parsed item.
  SetAttribute(list_, Attribute::OA, "a]b[c");
  EXPECT_STREQ(GetAttribute(list_, Attribute::OA), "abc");
  SetAttribute(list_, Attribute::DV, "]x");
  EXPECT_STREQ(GetAttribute(list_, Attribute::DV), "x");
}

TEST_F(AttributesTest, OutOfMemoryKeepsTheList) {
  ParseAttributeText(list_, "[OB$]");
  // One more allocation succeeds and the following ones fail: OA takes the first, while ZL and PB
  // get none and keep their old values.
  FailTextAllocationsAfterForTesting(1);
  ParseAttributeText(list_, "[OA%][ZL*][PB+]");
  EXPECT_STREQ(GetAttribute(list_, Attribute::OA), "%");  // applied before the failure
  EXPECT_STREQ(GetAttribute(list_, Attribute::ZL), "");
  EXPECT_STREQ(GetAttribute(list_, Attribute::PB), "");
  EXPECT_STREQ(GetAttribute(list_, Attribute::OB), "$");
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::OutOfMemory));
  EXPECT_STREQ(Rt().Message, "KVR error - Out of Memory! Operation: ");
}

TEST_F(AttributesTest, NewListReportsOutOfMemory) {
  // SetUp has already made list_, so the allocation that fails belongs to the new list.
  FailTextAllocationsAfterForTesting(0);
  EXPECT_EQ(NewAttributeList(), nullptr);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::OutOfMemory));
}

TEST_F(AttributesTest, SharedDefaultsMatchANewList) {
  const AttributeList* defaults = DefaultAttributeList();
  ASSERT_EQ(defaults->BlockSize, list_->BlockSize);
  EXPECT_EQ(std::memcmp(defaults->Block, list_->Block, kDefaultAttributeBlockSize), 0);
}

}  // namespace
}  // namespace tarvex::texttest
