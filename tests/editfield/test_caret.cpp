// The caret anchor and the value text that an edit of the display text makes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "editfield/display.hpp"
#include "host/host_texts.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {
namespace {

// The last digit has anchor 0 and each counting position to its left adds one; a position counts
// when a digit stands directly before or after it. At 5 in "1,234.50" the positions 6 and 7
// follow, so the anchor is 2. A caret with no digit to its right gives -1, even when pos lies past
// the end.
TEST(CaretAnchor, CountsThePositionsRightOfTheCaret) {
  struct Case {
    const char* text;
    int pos;
    std::int16_t anchor;
  };
  const Case cases[] = {
      {"1,234.50", 5, 2},                         // before the point
      {"1,234.50", 0, 7},                         // the separator after a digit counts
      {"1,234.50", 7, 0},   {"1,234.50", 8, -1},  // at the end
      {"1,234.50", 40, -1}, {"(12.00)", 6, -1},   // no digit follows
      {"$ 12 CR", 0, 1},                          // blanks after non-digits do not count
      {"", 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaretToAnchor(c.text, c.pos), c.anchor) << '"' << c.text << "\" at " << c.pos;
  }
}

// The digits argument bounds how many digits the walk from the right may pass: with 2 it ends at
// the 5 of "1,234.50", position 6, although anchor 5 lies further left. An anchor too large for
// the text gives 0.
TEST(CaretAnchor, PlacesTheCaretFromAnAnchor) {
  struct Case {
    int digits;
    const char* text;
    int anchor;
    int caret;
  };
  const Case cases[] = {
      {11, "1,234.50", 2, 5}, {11, "1,234.50", -1, 8}, {11, "1,234.50", 0, 7},
      {11, "1,234.50", 7, 0}, {11, "1,234.50", 50, 0}, {2, "1,234.50", 5, 6},  // no digits left
      {11, "abc", 3, 0},      {3, "(12.00)", 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnchorToCaret(c.digits, c.text, c.anchor), c.caret)
        << '"' << c.text << "\" anchor " << c.anchor << " digits " << c.digits;
  }
}

TEST(CaretAnchor, EveryCountingPositionComesBack) {
  for (const char* text : {"1,234.50", "-1'234'567.5", "(0.25)", "$ 12 CR", "***12.50"}) {
    const int length = static_cast<int>(std::strlen(text));
    for (int pos = 0; pos < length; ++pos) {
      const bool counting = std::isdigit(static_cast<unsigned char>(text[pos])) ||
                            (pos > 0 && std::isdigit(static_cast<unsigned char>(text[pos - 1])));
      const std::int16_t anchor = CaretToAnchor(text, pos);
      // An anchor of -1 names no single position, so it cannot be mapped back.
      if (!counting || anchor < 0) continue;
      // 74 is more digits than these texts hold, so the digit bound never ends the walk early.
      EXPECT_EQ(AnchorToCaret(74, text, anchor), pos) << '"' << text << "\" at " << pos;
    }
  }
}

TEST(SpliceValueText, BuildsTheValueOfAnEditedDisplay) {
  struct Case {
    const char* name;
    const char* value;
    const char* display;
    int start;
    int length;
    const char* insertion;
    bool pendingMinus;
    const char* out;
    std::int16_t anchor;
  };
  // The first character of the result is the sign place, '-' or a plain '0', which is why
  // "1234.50" with a 7 before the point becomes "012347.50". The point survives a selection that
  // spans it: deleting "4.5" leaves "0123.0".
  const Case cases[] = {
      {"digit typed before the point", "1234.50", "1,234.50", 5, 0, "7", false, "012347.50", 2},
      {"selection replaced", "1234.50", "1,234.50", 2, 3, "9", false, "019.50", 2},
      {"selection up to the point deleted", "1234.50", "1,234.50", 4, 2, "", false, "0123.50", 1},
      {"selection over the point deleted", "1234.50", "1,234.50", 4, 3, "", false, "0123.0", 2},
      {"digit typed into the fraction", "1234.50", "1,234.50", 6, 0, "8", false, "01234.850", 0},
      {"negative value keeps its sign", "-12.00", "-12.00", 3, 0, "3", false, "-123.00", 2},
      {"pending minus on the first non-zero digit", "0.00", "0.00", 1, 0, "05", true, "-005.00", 2},
      {"non-digits of the insertion are ignored", "5", "5", 1, 0, "a1-", false, "051", -1},
  };
  for (const Case& c : cases) {
    NumberSlot& slot = *SlotAt(3);
    slot.SlotFlags = c.pendingMinus ? slotflags::kPendingMinus : 0;
    char out[kValueStringMax + 1];
    std::int16_t anchor = 99;
    SpliceValueText(3, c.value, c.display, c.start, c.length, c.insertion, out, sizeof out,
                    &anchor);
    EXPECT_STREQ(out, c.out) << c.name;
    EXPECT_EQ(anchor, c.anchor) << c.name;
    // The splice clears the pending minus whether or not it used it.
    EXPECT_FALSE(HasSlotFlag(slot, slotflags::kPendingMinus)) << c.name;
    slot.SlotFlags = 0;
  }
}

TEST(SpliceValueText, KeepsAtMostAValueStringOfText) {
  const std::string digits(300, '4');
  char out[512];
  std::int16_t anchor = 0;
  SpliceValueText(1, "1.00", "1.00", 1, 0, digits.c_str(), out, sizeof out, &anchor);
  EXPECT_EQ(std::strlen(out), kValueStringMax);
  // Seven characters and the terminator fit: the sign place, the 1 and five of the inserted
  // digits.
  char small[8];
  SpliceValueText(1, "1.00", "1.00", 1, 0, digits.c_str(), small, sizeof small, &anchor);
  EXPECT_STREQ(small, "0144444");
}

}  // namespace
}  // namespace tarvex
