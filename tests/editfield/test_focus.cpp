// Focus through the replacement host: where the caret goes on a focus gain, the pending minus
// forgotten, and the swap of BackColor and ActiveBackColor while a control has the focus.
#include <gtest/gtest.h>

#include <string>

#include "host/messages.hpp"
#include "tests/editfield/typing_form.hpp"

namespace tarvex::testing {
namespace {

using Focus = TypingForm;

// Windows colours are 0x00BBGGRR, so red is the lowest byte and yellow is red plus green.
constexpr std::int64_t kYellow = 0x0000FFFF;
constexpr std::int64_t kRed = 0x000000FF;

// On a zero value the caret goes to the units whatever SelStart says; on another value it stays
// where it was, or moves to the nearest digit when it stood in a fixed text. In "$ 12.00" that
// takes 0 to 2.
TEST_F(Focus, TheCaretGoesToTheUnitsOfAZeroOrStaysOnItsDigit) {
  struct Case {
    const char* name;
    Shape shape;
    int selStart;
    int caret;
  };
  const Case cases[] = {
      {"zero: before the point", {5, 2, "", "0"}, 0, 1},
      {"zero without integer digits: after the point", {0, 2, "", "0"}, 0, 2},
      {"zero without fraction digits: after the last digit", {5, 0, "", "0"}, 0, 1},
      {"zero behind a fixed text", {5, 2, "[OB$ ]", "0"}, 6, 3},
      {"after the 2", {5, 2, "", "1234.5"}, 3, 3},
      {"between the 1 and the comma", {5, 2, "", "1234.5"}, 1, 1},
      {"before the 1", {5, 2, "", "1234.5"}, 0, 0},
      {"in a fixed text: the nearest digit", {5, 2, "[OB$ ]", "12"}, 0, 2},
  };
  for (const Case& k : cases) {
    Control& other = Shown({}, "Other");
    Control& c = Shown(k.shape);
    c.Set("SelStart", std::int64_t{k.selStart});
    // A newly shown control already has the focus, so it has to leave c first; otherwise c.Focus()
    // would be no gain and the caret would not be placed.
    other.Focus();
    c.Focus();
    EXPECT_EQ(c.Selection(), std::make_pair(k.caret, k.caret)) << k.name;
    form.RemoveControl(c);
    form.RemoveControl(other);
  }
}

TEST_F(Focus, ASelectionIsKept) {
  Control& other = Shown({}, "Other");
  Control& c = Shown({5, 2, "", "1234.5"});
  c.Set("SelStart", std::int64_t{2});
  c.Set("SelLength", std::int64_t{3});
  other.Focus();
  c.Focus();
  // Selection() gives start and end, not start and length: 2 and 2 + 3. Only an empty selection is
  // moved to a digit.
  EXPECT_EQ(c.Selection(), std::make_pair(2, 5));
}

TEST_F(Focus, TheCaretIsPlacedOnALongDisplay) {
  // A display of more than 127 characters: the caret still goes to SelStart's digit.
  const std::string text(31, 'x');
  Control& other = Shown({}, "Other");
  Control& c = Shown({37, 37, "", "1"});
  c.Set("Mask", "[OB" + text + "][PB" + text + "]");
  c.Set("ValueString", std::string(37, '1') + "." + std::string(37, '2'));
  const std::string display = c.DisplayText();
  // Both texts stand before the number: 62 characters, 37 digits with 12 commas, the point and 37
  // fraction digits make 149. The fraction therefore starts at index 112, and 144 lies inside it.
  ASSERT_EQ(display.size(), 149u);
  const int selStart = 144;  // between fraction digits
  c.Set("SelStart", std::int64_t{selStart});
  other.Focus();
  c.Focus();
  EXPECT_EQ(c.Selection(), std::make_pair(selStart, selStart));
}

// The minus typed on a zero only waits for a digit. Leaving and coming back drops it, so the 5
// gives 5.00 and not -5.00.
TEST_F(Focus, AFocusGainForgetsThePendingMinus) {
  Control& other = Shown({}, "Other");
  Control& c = Shown({5, 2, "", "0"});
  c.Type("-");
  other.Focus();
  c.Type("5");  // focuses the control first
  EXPECT_EQ(c.DisplayText(), "5.00");
}

TEST_F(Focus, ActiveBackColorReplacesBackColorWhileFocused) {
  struct Case {
    const char* name;
    std::int64_t active;
    bool number;
    std::int64_t focused;
  };
  // An ActiveBackColor of 0 means there is none, and BackColor stays red with the focus.
  const Case cases[] = {
      {"yellow", kYellow, true, kYellow},
      {"yellow without a number", kYellow, false, kYellow},
      {"no active colour", 0, true, kRed},
      {"the same colour", kRed, true, kRed},
  };
  for (const Case& k : cases) {
    Control& c = Shown({5, 2, "", "12"});
    Control& other = Shown({}, "Other");
    // Written straight into the record, to show that the colour swap does not depend on a number.
    if (!k.number) host.Record(c)->NumID = 0;
    c.Set("BackColor", kRed);
    c.Set("ActiveBackColor", k.active);
    c.Focus();
    EXPECT_EQ(c.GetNumber("BackColor"), k.focused) << k.name;
    other.Focus();
    EXPECT_EQ(c.GetNumber("BackColor"), kRed) << k.name;
    form.RemoveControl(c);
    form.RemoveControl(other);
  }
}

TEST_F(Focus, TheFocusMovesFromControlToControl) {
  Control& a = Shown({}, "A");
  Control& b = Shown({}, "B");
  a.Set("ActiveBackColor", kYellow);
  b.Set("ActiveBackColor", kRed);
  a.Focus();
  EXPECT_EQ(a.GetNumber("BackColor"), kYellow);
  b.Focus();
  EXPECT_EQ(a.GetNumber("BackColor"), kColorWindow);
  EXPECT_EQ(b.GetNumber("BackColor"), kRed);
  // The second gain shows that the loss put both colours back, so the swap can be repeated.
  a.Focus();
  EXPECT_EQ(a.GetNumber("BackColor"), kYellow);
  EXPECT_EQ(b.GetNumber("BackColor"), kColorWindow);
}

TEST_F(Focus, AFocusLossWithoutAGainLeavesTheColourAlone) {
  Control& c = Shown({}, "A");
  Control& other = Shown({}, "B");  // has the focus
  c.Set("BackColor", kRed);
  // The message reaches a control whose colours were not swapped. Undoing a swap that never
  // happened would put the active colour into BackColor.
  host.Windows().SendMessage(c.window(), WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(c.GetNumber("BackColor"), kRed);
  EXPECT_EQ(other.GetNumber("BackColor"), other.GetNumber("ActiveBackColor"));
}

}  // namespace
}  // namespace tarvex::testing
