// The selection properties and the clipboard through the replacement host: reads and sets of
// SelStart, SelLength and SelText, copy, cut and paste with their round trips and refusals,
// pasted texts that are empty, huge, not numbers or hold NUL bytes, and EditProtect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "tests/editfield/typing_form.hpp"

namespace tarvex::testing {
namespace {

using Strings = std::vector<std::string>;
using SelectionClipboard = TypingForm;

// Positions in these tests count displayed characters, the separator included: 2 to 5 covers
// "234", 5 is the caret in front of the point, and 8 is the end.
const Shape kValue{5, 2, "", "1234.5"};  // 1,234.50
// The order matters to the comparisons: the value is reported before the display.
const Strings kChanged = {"ValueChange", "TextChange"};

TEST_F(SelectionClipboard, ReadsFollowTheWindowsSelection) {
  Control& c = Shown(kValue);
  Select(c, 2, 5);
  EXPECT_EQ(c.GetNumber("SelStart"), 2);
  EXPECT_EQ(c.GetNumber("SelLength"), 3);
  EXPECT_EQ(c.GetString("SelText"), "234");
  Select(c, 8, 8);
  EXPECT_EQ(c.GetString("SelText"), "");
  EXPECT_EQ(c.GetNumber("SelLength"), 0);
}

// Values past the end are cut to the 8 displayed characters. Start 100 gives an empty selection at
// 8; start 1 with length 100 ends at 8, so SelLength reads back as 7.
TEST_F(SelectionClipboard, SetsClampToTheDisplay) {
  Control& c = Shown(kValue);
  c.Set("SelStart", std::int64_t{2});
  c.Set("SelLength", std::int64_t{3});
  EXPECT_EQ(c.Selection(), std::make_pair(2, 5));
  c.Set("SelStart", std::int64_t{2});  // the same start keeps the selection
  EXPECT_EQ(c.Selection(), std::make_pair(2, 5));
  c.Set("SelStart", std::int64_t{100});
  EXPECT_EQ(c.Selection(), std::make_pair(8, 8));
  c.Set("SelStart", std::int64_t{1});
  c.Set("SelLength", std::int64_t{100});
  EXPECT_EQ(c.Selection(), std::make_pair(1, 8));
  EXPECT_EQ(c.GetNumber("SelLength"), 7);

  // Negative values are refused, not clamped, and the selection set before must survive both
  // refusals.
  for (const char* property : {"SelStart", "SelLength"}) {
    std::string text;
    EXPECT_EQ(RaisedError([&] { c.Set(property, std::int64_t{-1}); }, &text),
              kInvalidPropertyValueError)
        << property;
    EXPECT_EQ(text, "Invalid property value") << property;
  }
  EXPECT_EQ(c.Selection(), std::make_pair(1, 8));
}

TEST_F(SelectionClipboard, SelTextReplacesTheSelectionByItsDigits) {
  struct Case {
    const char* name;
    int start;
    int end;
    const char* text;
    const char* display;
    int caret;
    Strings events;
  };
  // Characters that are not digits are dropped: "7x7" over "234" leaves 1, 7, 7 and shows
  // "177.50". A text such as "-." has no digits left but still replaces the selection, while the
  // truly empty text leaves even the selected digits in place.
  const Case cases[] = {
      {"digits and a letter", 2, 5, "7x7", "177.50", 3, kChanged},
      {"inserted at the caret", 5, 5, "6", "12,346.50", 6, kChanged},
      {"the empty text changes nothing", 2, 5, "", "1,234.50", 2, {}},
      {"a text without digits deletes the selection", 2, 5, "-.", "1.50", 1, kChanged},
  };
  for (const Case& k : cases) {
    Control& c = Shown(kValue);
    Select(c, k.start, k.end);
    c.Set("SelText", std::string(k.text));
    EXPECT_EQ(c.DisplayText(), k.display) << k.name;
    EXPECT_EQ(c.Selection().first, k.caret) << k.name;
    EXPECT_EQ(log.Take(), k.events) << k.name;
    form.RemoveControl(c);
  }
}

TEST_F(SelectionClipboard, SelTextIsAKeyboardEdit) {
  // All five integer digits are in use, so one more digit must overflow.
  Control& c = Shown({5, 2, "", "91234.5"});
  c.Set("OverflowKey", std::int64_t{4});
  // Set to a different value than OverflowKey, so that the log tells which of the two properties
  // answered.
  c.Set("OverflowCode", std::int64_t{1});
  Restart();
  Select(c, 6, 6);
  c.Set("SelText", std::string("7"));
  // The 7 goes in at position 6, in front of the point, and makes the six integer digits of
  // 912347.5. The OverflowKey event reports that attempt; the display stays as it was, so no
  // TextChange follows.
  EXPECT_EQ(log.Take(), (Strings{"OverflowKey(912347.5)", "ValueChange"}));
  EXPECT_EQ(c.DisplayText(), "91,234.50");
}

TEST_F(SelectionClipboard, CopyCutAndPaste) {
  struct Case {
    const char* name;
    Shape shape;
    const char* clipboard;  // before the keys
    int start;
    int end;
    Strings keys;
    const char* display;
    const char* clipboardAfter;
    Strings events;
  };
  // A full value of 37 and 37 digits, its integer part replaced by a paste of 30 digits.
  const std::string nines(37, '9');
  // Fills every digit the shape {37, 37} allows, so the paste fits only if the selected digits are
  // removed before the new ones are counted.
  const std::string full = nines + "." + nines;
  const std::string pastedDigits = "123456789012345678901234567890";
  // The 30 pasted digits are grouped anew, and the fraction outside the selection is untouched.
  const std::string pastedDisplay = "123,456,789,012,345,678,901,234,567,890." + nines;
  // A paste takes digits only and, on overflow, keeps the last ones: "9.9" in front of 1,234.50
  // makes 991234.50, of which 91,234.50 remains, and "12abc" behind the 4 makes 123412.50, so
  // 23,412.50. A cut copies the text as displayed, separator included, so ",23" reaches the
  // clipboard and pastes back as 23. The pending minus logs no event of its own: the minus and the
  // pasted 5 together give one ValueChange and one TextChange.
  const Case cases[] = {
      {"copy all", kValue, "x", 0, 8, {"Ctrl+C"}, "1,234.50", "1,234.50", {}},
      {"copy with Ctrl+Insert", kValue, "x", 2, 5, {"Ctrl+Insert"}, "1,234.50", "234", {}},
      {"copy nothing", kValue, "x", 3, 3, {"Ctrl+C"}, "1,234.50", "x", {}},
      {"cut a separator and two digits", kValue, "x", 1, 4, {"Ctrl+X"}, "14.50", ",23", kChanged},
      {"cut with Shift+Delete", kValue, "x", 0, 5, {"Shift+Delete"}, "0.50", "1,234", kChanged},
      {"paste digits only, the overflow truncated",
       kValue,
       "9.9",
       0,
       0,
       {"Ctrl+V"},
       "91,234.50",
       "9.9",
       kChanged},
      {"paste with Shift+Insert", kValue, "7", 5, 5, {"Shift+Insert"}, "12,347.50", "7", kChanged},
      {"paste over the selection", kValue, "8", 2, 5, {"Ctrl+V"}, "18.50", "8", kChanged},
      {"paste a text that is not a number",
       kValue,
       "12abc",
       5,
       5,
       {"Ctrl+V"},
       "23,412.50",
       "12abc",
       kChanged},
      // The commit compares the normalized text with the old value text, as for any commit.
      {"paste an empty text at the caret",
       kValue,
       "",
       5,
       5,
       {"Ctrl+V"},
       "1,234.50",
       "",
       {"ValueChange"}},
      {"paste an empty text over the selection",
       kValue,
       "",
       2,
       5,
       {"Ctrl+V"},
       "1.50",
       "",
       kChanged},
      {"a pasted digit completes a pending minus",
       {5, 2, "", "0"},
       "5",
       1,
       1,
       {"-", "Ctrl+V"},
       "-5.00",
       "5",
       kChanged},
      {"cut and paste back",
       kValue,
       "x",
       1,
       4,
       {"Ctrl+X", "Ctrl+V"},
       "1,234.50",
       ",23",
       {"ValueChange", "TextChange", "ValueChange", "TextChange"}},
      {"copy and paste in front of the point",
       {9, 2, "", "1234.5"},
       "x",
       2,
       5,
       {"Ctrl+C", "End", "Left", "Left", "Left", "Ctrl+V"},
       "1,234,234.50",
       "234",
       kChanged},
      {"a paste over a long selection keeps every digit that fits",
       {37, 37, "", full.c_str()},
       pastedDigits.c_str(),
       0,
       49,  // the 37 integer digits and their 12 separators
       {"Ctrl+V"},
       pastedDisplay.c_str(),
       pastedDigits.c_str(),
       kChanged},
  };
  for (const Case& k : cases) {
    Control& c = Shown(k.shape);
    // This setting makes an overflowing paste drop digits instead of firing the OverflowKey event.
    c.Set("OverflowKey", std::int64_t{1});
    host.Windows().SetClipboardText(k.clipboard);
    Restart();
    Select(c, k.start, k.end);
    Keys(c, k.keys);
    EXPECT_EQ(c.DisplayText(), k.display) << k.name;
    EXPECT_EQ(host.Windows().ClipboardText(), k.clipboardAfter) << k.name;
    EXPECT_EQ(log.Take(), k.events) << k.name;
    form.RemoveControl(c);
  }
}

TEST_F(SelectionClipboard, APasteTakesABoundedCopyOfTheClipboardText) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, since one case has to carry a NUL inside its text.
    std::string clipboard;
    const char* display;
  };
  // The literal is split after the NUL because "\05" would be read as one octal escape; the
  // explicit length 3 keeps the 5 behind the NUL.
  const Case cases[] = {
      {"a NUL byte ends the text",
       std::string("4\0"
                   "5",
                   3),
       "14.00"},
      {"a huge text of digits", std::string((1u << 20) - 1, '9'), "99,999.00"},
      {"a huge text of letters", std::string((1u << 20) - 1, 'z'), "1.00"},
  };
  for (const Case& k : cases) {
    Control& c = Shown({5, 2, "", "1"});
    // Truncation lets the huge run of digits end as a full field, 99,999.00, with no event or
    // error in between.
    c.Set("OverflowKey", std::int64_t{1});
    host.Windows().SetClipboardText(k.clipboard);
    // Shows that the clipboard really holds the huge texts, so any bound is applied by the paste.
    // With the NUL, the clipboard itself already gives back just the "4".
    ASSERT_EQ(host.Windows().ClipboardText().size(), k.clipboard.find('\0') == std::string::npos
                                                         ? k.clipboard.size()
                                                         : k.clipboard.find('\0'))
        << k.name;
    Select(c, 1, 1);
    Keys(c, {"Ctrl+V"});
    EXPECT_EQ(c.DisplayText(), k.display) << k.name;
    EXPECT_EQ(c.GetString("Text"), c.DisplayText()) << k.name;
    form.RemoveControl(c);
  }
}

// Two failures are tried. A locked clipboard is passed over without an error; a failed allocation
// raises one, for the cut and for the plain copy alike. In both the selected digits must stay,
// because deleting them without a copy would lose them.
TEST_F(SelectionClipboard, ACutThatCannotCopyDeletesNothing) {
  Control& c = Shown(kValue);
  host.Windows().SetClipboardText("kept");
  // The control's text block and the clipboard's.
  const std::size_t blocks = host.Windows().LiveGlobalBlocks();
  Select(c, 2, 5);
  host.Windows().SetClipboardLocked(true);
  EXPECT_EQ(RaisedError([&] { Keys(c, {"Ctrl+X"}); }), 0);
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  host.Windows().SetClipboardLocked(false);
  EXPECT_EQ(host.Windows().ClipboardText(), "kept");

  host.Windows().FailGlobalAlloc(true);
  std::string text;
  EXPECT_EQ(RaisedError([&] { Keys(c, {"Ctrl+X"}); }, &text),
            CtlErrorNumber(CtlError::ClipboardOutOfMemory));
  EXPECT_EQ(text, "TARVEX Error (28275): Out of memory for copy/paste.");
  EXPECT_EQ(RaisedError([&] { Keys(c, {"Ctrl+C"}); }),
            CtlErrorNumber(CtlError::ClipboardOutOfMemory));
  host.Windows().FailGlobalAlloc(false);
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(host.Windows().ClipboardText(), "kept");
  // The failed attempts must leave no global memory block behind.
  EXPECT_EQ(host.Windows().LiveGlobalBlocks(), blocks);
}

// A clipboard that cannot be opened is not the same as an empty text: pasting an empty text over
// this selection would delete it and show "1.50".
TEST_F(SelectionClipboard, APasteWithoutAClipboardChangesNothing) {
  Control& c = Shown(kValue);
  host.Windows().SetClipboardText("9");
  Select(c, 2, 5);
  host.Windows().SetClipboardLocked(true);
  Keys(c, {"Ctrl+V"});
  host.Windows().SetClipboardLocked(false);
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(SelectionClipboard, EditProtectRefusesCutPasteAndSelTextButCopies) {
  Control& c = Shown(kValue);
  c.Set("EditProtect", true);
  host.Windows().SetClipboardText("9");
  Select(c, 2, 5);
  Restart();
  // One beep a refused key: the character Ctrl+X or Ctrl+V makes after its key is no typing.
  int beeps = host.Windows().BeepCount();
  // Both key pairs for cut and paste are tried, and each must be refused by itself.
  Keys(c, {"Ctrl+X", "Ctrl+V", "Shift+Delete", "Shift+Insert"});
  EXPECT_EQ(host.Windows().BeepCount() - beeps, 4);
  // The refusal raises no error in the program: the call returns, and the display, clipboard and
  // event log stay as they were.
  c.Set("SelText", std::string("7"));
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(host.Windows().ClipboardText(), "9");
  EXPECT_TRUE(log.Take().empty());
  // The copy changes nothing, so it is no refused edit: it copies without a beep.
  beeps = host.Windows().BeepCount();
  Keys(c, {"Ctrl+C"});
  EXPECT_EQ(host.Windows().ClipboardText(), "234");
  Keys(c, {"Ctrl+Insert"});
  EXPECT_EQ(host.Windows().BeepCount(), beeps);
  // Typing still beeps at every character.
  Keys(c, {"5", "Backspace"});
  EXPECT_EQ(host.Windows().BeepCount() - beeps, 2);
}

TEST_F(SelectionClipboard, WithoutANumberOnlyTheCopyMessageWorks) {
  Control& c = Shown(kValue);
  // Written straight into the record, with no property message, so the control finds the number
  // gone at its next use.
  host.Record(c)->NumID = 0;
  c.Set("Text", std::string("abc"));
  host.Windows().SetClipboardText("9");
  Select(c, 0, 2);
  Keys(c, {"Ctrl+C", "Ctrl+V", "Ctrl+X"});  // the keys are dropped
  // Messages sent to the window do not pass through the key handling, so cut and paste have to be
  // refused here as well.
  host.Windows().SendMessage(c.window(), WM_PASTE, 0, 0);
  host.Windows().SendMessage(c.window(), WM_CUT, 0, 0);
  c.Set("SelText", std::string("7"));
  EXPECT_EQ(c.DisplayText(), "abc");
  EXPECT_EQ(host.Windows().ClipboardText(), "9");
  // Copying changes no number, so the message still works and puts the two selected characters on
  // the clipboard.
  host.Windows().SendMessage(c.window(), WM_COPY, 0, 0);
  EXPECT_EQ(host.Windows().ClipboardText(), "ab");
}

}  // namespace
}  // namespace tarvex::testing
