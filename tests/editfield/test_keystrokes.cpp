// Typing into a control through the replacement host's keyboard: digits, signs, the typed
// decimal point, Backspace, Delete and the caret keys, each overflow policy on a full integer
// part, EditProtect, and event code that changes or drops a key or removes its control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editfield/keystrokes.hpp"
#include "registry/number_registry.hpp"
#include "tests/editfield/typing_form.hpp"

namespace tarvex::testing {
namespace {

using Strings = std::vector<std::string>;
using Keystrokes = TypingForm;

// The usual result of a successful edit, in this order. An edit that leaves the displayed text as
// it was raises at most the first of the two.
const Strings kChanged = {"ValueChange", "TextChange"};

// A row holds its name, the shape, the selection's start and end and the keys, followed by the
// expected display, caret, ValueString, number of beeps and events. Equal start and end mean a
// caret without a selection.
TEST_F(Keystrokes, EditTheValueAndKeepTheCaretOnItsDigit) {
  // Five integer digits, two fraction digits, no format codes and the value. Positions count
  // displayed characters, separators included: 0 is before the 1, 2 after the comma, 6 after the
  // point and 8 at the end.
  const Shape v{5, 2, "", "1234.5"};  // 1,234.50
  // Zero cannot show a sign, so a minus typed here changes nothing visible and raises no event. It
  // is remembered until a nonzero digit takes it or a plus cancels it.
  const Shape zero{5, 2, "", "0"};    // 0.00
  // At position 6 the typed 7 pushes the 5 to the right and the last 0 falls off, so .50 becomes
  // .75. A point typed at 3 splits the digits into 12 and 3450, of which two fraction digits are
  // kept: 12.34. At 7 the split is 12345 and 0, which gives 12,345.00. The caret follows its digit
  // and not its index, so a minus moves it from 3 to 4.
  RunRows({
      {"a digit in the fraction overwrites", v, 6, 6, {"7"}, "1,234.75", 7, "1234.75", 0, kChanged},
      {"a full fraction cannot grow at its end", v, 8, 8, {"9"}, "1,234.50", 8, "1234.50", 1, {}},
      {"a digit before the first", v, 0, 0, {"9"}, "91,234.50", 1, "91234.50", 0, kChanged},
      {"a digit replaces the selection", v, 2, 5, {"9"}, "19.50", 2, "19.50", 0, kChanged},
      {"Backspace after a separator only steps over it",
       v,
       2,
       2,
       {"Backspace"},
       "1,234.50",
       1,
       "1234.50",
       0,
       {}},
      {"Backspace deletes the digit before the caret",
       v,
       3,
       3,
       {"Backspace"},
       "134.50",
       1,
       "134.50",
       0,
       kChanged},
      {"Backspace deletes the selection", v, 0, 5, {"Backspace"}, "0.50", 1, "0.50", 0, kChanged},
      {"Backspace at the start does nothing",
       v,
       0,
       0,
       {"Backspace"},
       "1,234.50",
       0,
       "1234.50",
       0,
       {}},
      {"the typed point moves the point to the caret",
       v,
       3,
       3,
       {"."},
       "12.34",
       3,
       "12.34",
       0,
       kChanged},
      {"the typed point in the fraction", v, 7, 7, {"."}, "12,345.00", 7, "12345.00", 0, kChanged},
      {"a minus on zero waits for a digit", zero, 1, 1, {"-"}, "0.00", 1, "0.00", 0, {}},
      {"the pending minus and a digit", zero, 1, 1, {"-", "5"}, "-5.00", 2, "-5.00", 0, kChanged},
      {"a zero digit does not take the pending minus",
       zero,
       1,
       1,
       {"-", "0"},
       "0.00",
       1,
       "0.00",
       0,
       {"ValueChange"}},
      {"a plus forgets the pending minus",
       zero,
       1,
       1,
       {"-", "+", "5"},
       "5.00",
       1,
       "5.00",
       0,
       kChanged},
      {"a minus makes a positive value negative",
       v,
       3,
       3,
       {"-"},
       "-1,234.50",
       4,
       "-1234.50",
       0,
       kChanged},
      {"a minus on a negative value changes nothing",
       {5, 2, "", "-12"},
       2,
       2,
       {"-"},
       "-12.00",
       2,
       "-12.00",
       0,
       {}},
      {"a plus makes a negative value positive",
       {5, 2, "", "-12"},
       2,
       2,
       {"+"},
       "12.00",
       1,
       "12.00",
       0,
       kChanged},
      {"a plus on a positive value changes nothing",
       v,
       3,
       3,
       {"+"},
       "1,234.50",
       3,
       "1234.50",
       0,
       {}},
      {"Enter beeps", v, 3, 3, {"Enter"}, "1,234.50", 3, "1234.50", 1, {}},
      {"a letter is dropped", v, 3, 3, {"x"}, "1,234.50", 3, "1234.50", 0, {}},
      {"a digit in a fixed text beeps and the caret snaps to a digit",
       {5, 2, "[OB$ ]", "12"},
       0,
       0,
       {"7"},
       "$ 12.00",
       2,
       "12.00",
       1,
       {}},
      {"an integer number grows at its end",
       {5, 0, "", "12"},
       2,
       2,
       {"3"},
       "123",
       3,
       "123",
       0,
       kChanged},
      {"the typed point on an integer number beeps",
       {5, 0, "", "12"},
       1,
       1,
       {"."},
       "12",
       1,
       "12",
       1,
       {}},
      {"another typed point",
       {5, 2, "[DI,]", "1234.5"},
       3,
       3,
       {","},
       "12.34",
       3,
       "12.34",
       0,
       kChanged},
  });
}

// A character is refused with a beep only where an edit is refused (Enter, a digit at a refused
// position or into a full fraction, the point on an integer number, Backspace in a fixed
// text); a character that names no edit at all is dropped without one, wherever the caret is.
TEST_F(Keystrokes, CharactersThatNameNoEditAreDroppedWithoutABeep) {
  const Shape v{5, 2, "", "1234.5"};            // 1,234.50
  const Shape comma{5, 2, "[DI,]", "1234.5"};   // the point is typed as a comma
  // With a leading text the reaction also differs in the caret: the dropped letter leaves it at 0,
  // while the refused digit moves it to 2, in front of the first number digit.
  const Shape texts{5, 2, "[OB$ ]", "1234.5"};  // $ 1,234.50
  // All 52 letters go into a single row. Its expected beep count of 0 therefore covers the whole
  // run, and one beep anywhere would fail it.
  Strings letters;
  for (char ch = 'a'; ch <= 'z'; ++ch) {
    letters.emplace_back(1, ch);
    letters.emplace_back(1, static_cast<char>(ch - 'a' + 'A'));
  }
  // clang-format off
  RunRows({
      {"every letter, inside the digits",     v,     3, 3, letters,                                 "1,234.50",   3, "1234.50", 0, {}},
      {"a letter in a fixed text",            texts, 0, 0, {"x"},                                   "$ 1,234.50", 0, "1234.50", 0, {}},
      {"a letter after the last digit",       v,     8, 8, {"x"},                                   "1,234.50",   8, "1234.50", 0, {}},
      {"space and punctuation",               v,     3, 3, {" ", "*", "/", "=", "#", "%", "(", "$"}, "1,234.50",   3, "1234.50", 0, {}},
      {"the separator",                       v,     3, 3, {","},                                   "1,234.50",   3, "1234.50", 0, {}},
      {"the value's point, typed as a comma", comma, 3, 3, {"."},                                   "1,234.50",   3, "1234.50", 0, {}},
      {"control characters",                  v,     3, 3, {"\x01", "\x1b", "\x7f"},                "1,234.50",   3, "1234.50", 0, {}},
      {"a character above 127",               v,     3, 3, {"\xe9"},                                "1,234.50",   3, "1234.50", 0, {}},
      {"Enter, at the same caret, beeps",     v,     3, 3, {"Enter"},                               "1,234.50",   3, "1234.50", 1, {}},
      {"a digit in a fixed text beeps",       texts, 0, 0, {"7"},                                   "$ 1,234.50", 2, "1234.50", 1, {}},
  });
  // clang-format on
}

TEST_F(Keystrokes, CaretKeysSkipSeparatorsAndFixedTexts) {
  const Shape v{5, 2, "", "1234.5"};
  // The digits start at 3, behind the fill characters. Home goes from 5 to 3 and then to 0, and
  // from 0 it returns to 3, so repeated presses alternate between the two places.
  const Shape fill{5, 2, "[ZL*]", "12.5"};           // ***12.50
  // The digits occupy positions 2 to 7 and the text is 10 characters long, so the first End stops
  // at 7 and the second at 10.
  const Shape texts{5, 2, "[OB$ ][OA CR]", "12.5"};  // $ 12.50 CR
  // Caret keys must leave the value alone, so each row expects no beep and no event. Down acts as
  // Right and Up as Left: from 5 the keys Down, Down, Up pass 6 and 7 and end at 6. Right at the
  // end of the text stays where it is.
  RunRows({
      {"Left over the point", v, 6, 6, {"Left"}, "1,234.50", 5, "1234.50", 0, {}},
      {"Left over a separator", v, 2, 2, {"Left"}, "1,234.50", 1, "1234.50", 0, {}},
      {"Right over a separator", v, 1, 1, {"Right"}, "1,234.50", 2, "1234.50", 0, {}},
      {"Right to the end", v, 7, 7, {"Right", "Right"}, "1,234.50", 8, "1234.50", 0, {}},
      {"Up and Down are Left and Right",
       v,
       5,
       5,
       {"Down", "Down", "Up"},
       "1,234.50",
       6,
       "1234.50",
       0,
       {}},
      {"Home goes to the first digit, then to the start",
       fill,
       5,
       5,
       {"Home"},
       "***12.50",
       3,
       "12.50",
       0,
       {}},
      {"Home twice", fill, 5, 5, {"Home", "Home"}, "***12.50", 0, "12.50", 0, {}},
      {"Home from the start goes to the first digit",
       fill,
       0,
       0,
       {"Home"},
       "***12.50",
       3,
       "12.50",
       0,
       {}},
      {"End goes after the last digit, then to the end",
       texts,
       2,
       2,
       {"End"},
       "$ 12.50 CR",
       7,
       "12.50",
       0,
       {}},
      {"End twice", texts, 2, 2, {"End", "End"}, "$ 12.50 CR", 10, "12.50", 0, {}},
      {"Left moves one character in a fixed text",
       texts,
       9,
       9,
       {"Left"},
       "$ 12.50 CR",
       8,
       "12.50",
       0,
       {}},
      {"Right in the leading text", texts, 0, 0, {"Right"}, "$ 12.50 CR", 1, "12.50", 0, {}},
  });
}

TEST_F(Keystrokes, DeleteGoesThroughTheValue) {
  const Shape v{5, 2, "", "1234.5"};
  // Deleting the 2 at position 2 leaves 134.50, and since the separator disappears the caret ends
  // at 1. Selecting 2 to 7 covers the point as well, but only digits are removed: 1 remains in
  // front and 0 behind, which gives 1.00. At position 1 the next character is a separator, so the
  // caret just moves to 2. With two edits in one row, the pair of events is expected twice.
  RunRows({
      {"the digit after the caret", v, 2, 2, {"Delete"}, "134.50", 1, "134.50", 0, kChanged},
      {"a fraction digit", v, 6, 6, {"Delete"}, "1,234.00", 6, "1234.00", 0, kChanged},
      {"a separator is stepped over", v, 1, 1, {"Delete"}, "1,234.50", 2, "1234.50", 0, {}},
      {"the selection keeps the point", v, 2, 7, {"Delete"}, "1.00", 1, "1.00", 0, kChanged},
      {"nothing after the caret", v, 8, 8, {"Delete"}, "1,234.50", 8, "1234.50", 0, {}},
      {"a fixed text beeps",
       {5, 2, "[OB$ ]", "12"},
       0,
       0,
       {"Delete"},
       "$ 12.00",
       2,
       "12.00",
       1,
       {}},
      {"a deleted digit never comes back",
       v,
       2,
       2,
       {"Delete", "9"},
       "1,934.50",
       3,
       "1934.50",
       0,
       {"ValueChange", "TextChange", "ValueChange", "TextChange"}},
      {"Shift+Delete cuts", v, 2, 5, {"Shift+Delete"}, "1.50", 1, "1.50", 0, kChanged},
      {"Ctrl+Delete leaves the text alone",
       v,
       2,
       2,
       {"Ctrl+Delete"},
       "1,234.50",
       2,
       "1234.50",
       0,
       {}},
  });
}

TEST_F(Keystrokes, EveryOverflowKeyPolicyOnAFullIntegerPart) {
  struct Case {
    const char* name;
    std::int64_t policy;
    const char* display;
    int caret;
    const char* value;
    int beeps;
    Strings events;
  };
  // Typing 7 before the point of 91,234.50 would make the integer part 912347, six digits where
  // five fit. Policies 0 and 1 drop the leading 9, policies 2 to 4 keep the old value, and 5 lets
  // the part grow. A kept value still raises ValueChange but no TextChange. Policy 4 first reports
  // the number that did not fit, 912347.5.
  const Case cases[] = {
      {"truncate with a beep", 0, "12,347.50", 6, "12347.50", 1, kChanged},
      {"truncate", 1, "12,347.50", 6, "12347.50", 0, kChanged},
      {"ignore with a beep", 2, "91,234.50", 6, "91234.50", 1, {"ValueChange"}},
      {"ignore", 3, "91,234.50", 6, "91234.50", 0, {"ValueChange"}},
      {"an event", 4, "91,234.50", 6, "91234.50", 0, {"OverflowKey(912347.5)", "ValueChange"}},
      {"one more integer digit", 5, "912,347.50", 7, "912347.50", 0, kChanged},
  };
  for (const Case& k : cases) {
    Control& c = Shown({5, 2, "", "91234.5"});
    c.Set("OverflowKey", k.policy);
    // Placed after the setup so that the beeps and events compared below belong to the typed 7.
    Restart();
    Select(c, 6, 6);  // just before the point
    c.Type("7");
    EXPECT_EQ(c.DisplayText(), k.display) << k.name;
    EXPECT_EQ(c.Selection(), std::make_pair(k.caret, k.caret)) << k.name;
    EXPECT_EQ(c.GetString("ValueString"), k.value) << k.name;
    EXPECT_EQ(Beeps(), k.beeps) << k.name;
    EXPECT_EQ(log.Take(), k.events) << k.name;
    // Each policy gets a fresh control; removing the old one keeps the passes from affecting each
    // other.
    form.RemoveControl(c);
  }

  // In front of a full integer part the new digit is the one dropped.
  Control& c = Shown({5, 2, "", "91234.5"});
  // The truncating policy drops the leading digit of 791234, which here is the typed 7 itself, so
  // the old value comes back.
  c.Set("OverflowKey", std::int64_t{1});
  Select(c, 0, 0);
  c.Type("7");
  EXPECT_EQ(c.DisplayText(), "91,234.50");
  EXPECT_EQ(c.GetString("ValueString"), "91234.50");
}

TEST_F(Keystrokes, KeyEventsComeFirstWithTheirCodes) {
  Control& c = Shown({5, 2, "", "1234.5"});
  Select(c, 6, 6);
  // A character key such as 7 or Backspace logs KeyDown and then KeyPress, while Left and Delete
  // make no character and log KeyDown alone. Shift+End adds no entry, and Tab adds just its
  // KeyPress.
  Keys(c, {"7", "Left", "Backspace", "Delete", "Shift+End", "Tab"});
  EXPECT_EQ(keyLog, (Strings{"KeyDown(55,0)", "KeyPress(55)", "KeyDown(37,0)", "KeyDown(8,0)",
                             "KeyPress(8)", "KeyDown(46,0)", "KeyPress(9)"}));
}

TEST_F(Keystrokes, EditProtectRefusesEveryEditButNotTheCaretKeys) {
  Control& c = Shown({5, 2, "", "1234.5"});
  c.Set("EditProtect", true);
  // The clipboard must hold a digit that could be pasted, otherwise Ctrl+V would change nothing
  // even without the protection.
  host.Windows().SetClipboardText("9");
  Select(c, 3, 3);
  Restart();
  // The five refused edits leave the caret at 3, and the two Left keys then take it to 2 and 1.
  Keys(c, {"7", "-", "Backspace", "Delete", "Ctrl+V", "Left", "Left"});
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(c.GetString("ValueString"), "1234.50");
  EXPECT_EQ(c.Selection(), std::make_pair(1, 1));  // the caret keys still move
  // Each character beeps, Delete too, and the paste once: the character that Ctrl+V makes
  // after its key is no typing.
  EXPECT_EQ(Beeps(), 5);
  EXPECT_TRUE(log.Take().empty());
  c.Set("ValueString", std::string("5"));  // a program's own value still goes in
  EXPECT_EQ(c.DisplayText(), "5.00");
}

TEST_F(Keystrokes, KeyPressCodeZeroDropsTheCharacterAnotherCodeDoesNot) {
  Control& c = Shown({5, 2, "", "12"});
  Select(c, 2, 2);
  // The handler turns 1 into code 0 and any other character into 9. The 1 is dropped, but the 3
  // goes in as typed and not as 9, so 12 becomes 123: only code 0 has an effect on the edit.
  c.On("KeyPress", [](EventArgs& args) { args.SetInteger(0, args.Integer(0) == '1' ? 0 : '9'); });
  c.Type("13");
  EXPECT_EQ(c.DisplayText(), "123.00");
}

TEST_F(Keystrokes, AControlWithoutANumberDropsEveryKey) {
  Control& c = Shown({});
  // The number is taken away directly in the record and not through the property, so the text set
  // next is plain text with no value behind it.
  host.Record(c)->NumID = 0;
  c.Set("Text", std::string("abc"));
  Select(c, 1, 1);
  Keys(c, {"7", "Left", "Delete", "Backspace", "Shift+Delete", "Ctrl+V"});
  EXPECT_EQ(c.DisplayText(), "abc");
  EXPECT_EQ(c.Selection(), std::make_pair(1, 1));
  // Unlike a protected control, one without a number refuses silently.
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(Keystrokes, EventCodeThatRemovesItsControlEndsTheKey) {
  // The four events are raised at different stages of one keystroke, so the control disappears at
  // a different point of the processing in each pass.
  for (const char* event : {"KeyDown", "KeyPress", "ValueChange", "TextChange"}) {
    // The reference is dead once the handler has run, so after the typing the control is looked up
    // by name and c is not used again.
    Control& c = Shown({5, 2, "", "12"}, "Removed");
    Select(c, 2, 2);
    c.On(event, [this](EventArgs& args) { form.RemoveControl(args.control()); });
    // Two characters are typed although the first can already remove the control, so the rest of
    // the text meets a control that is gone. RaisedError wraps the call, and whatever it reports
    // is not compared.
    RaisedError([&] { c.Type("34"); });
    EXPECT_EQ(form.Find("Removed"), nullptr) << event;
    // Removal in the middle of a key must still give back the host's strings and, as the loop
    // below checks, the number in each slot. NumIDs run from 1 up to and including kMaxNumID.
    EXPECT_EQ(host.LiveStrings(), 0u) << event;
    for (int id = 1; id <= kMaxNumID; ++id)
      EXPECT_EQ(SlotAt(id)->scalar, nullptr) << event;
  }
}

TEST_F(Keystrokes, EventCodeThatMovesTheFocusSendsTheNextKeysThere) {
  Control& a = Shown({5, 2, "", "0"}, "A");
  Control& b = Shown({5, 2, "", "0"}, "B");
  a.Focus();
  // The handler runs while the 1 is still being processed. That key is finished in A, and only the
  // next one follows the focus.
  a.On("ValueChange", [&](EventArgs&) { b.Focus(); });
  // Type is called on A for both characters, yet the 2 arrives in B: the focus is looked up again
  // for each key.
  a.Type("12");
  EXPECT_EQ(a.DisplayText(), "1.00");
  EXPECT_EQ(b.DisplayText(), "2.00");
}

TEST_F(Keystrokes, AStaleDisplayCannotOverrunTheValueText) {
  // With AutoRefresh False the display keeps the digits of an older, longer value.
  Control& c = Shown({9, 2, "", "1234567.89"});
  // Refresh has to be off before the new value is set, or the display would change to 1.00 and the
  // stale text would be lost.
  c.Set("AutoRefresh", false);
  c.Set("ValueString", std::string("1"));
  ASSERT_EQ(c.DisplayText(), "1,234,567.89");
  Select(c, 11, 11);  // before the last 9
  c.Type(".");
  // The integer part is built from the displayed digits before the caret, 12345678, and not from
  // the stored 1. These eight digits fit the nine that the shape allows.
  EXPECT_EQ(c.GetString("ValueString"), "12345678.00");
  // Position 12 is the end of the stale display, while the value's own text without separators has
  // only 11 characters. Edits at such a position must cope with the difference.
  Select(c, 12, 12);
  Keys(c, {"5", "Backspace", "Delete"});
  EXPECT_EQ(c.DisplayText(), "1,234,567.89");
  // A refresh shows the value the edits made.
  c.Set("AutoRefresh", true);
  std::string plain = c.DisplayText();
  // ValueString has no separators, so they are removed from the display before the two are
  // compared. The test asks for agreement and does not fix the number.
  std::erase(plain, ',');
  EXPECT_EQ(plain, c.GetString("ValueString"));
}

TEST(DigitTests, NoDigitBeforeAndFrom) {
  struct Case {
    const char* text;
    int pos;
    bool before;
    bool from;
  };
  // In "$ 12.50" the first digit is at 2, so nothing before 2 counts as a digit, while at 3 there
  // is one on each side. Position 7 is the end, and 9, beyond the text, gives the same answers.
  // The empty text answers false to the first question and true to the second.
  const Case cases[] = {
      {"$ 12.50", 0, true, false}, {"$ 12.50", 2, true, false}, {"$ 12.50", 3, false, false},
      {"$ 12.50", 7, false, true}, {"$ 12.50", 9, false, true}, {"12 CR", 2, false, true},
      {"", 0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoDigitBefore(c.text, c.pos), c.before) << c.text << " at " << c.pos;
    EXPECT_EQ(NoDigitFrom(c.text, c.pos), c.from) << c.text << " at " << c.pos;
  }
}

}  // namespace
}  // namespace tarvex::testing
