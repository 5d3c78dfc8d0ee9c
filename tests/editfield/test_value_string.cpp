// The value cycle through the replacement host: ValueString commits under the ValueError,
// Round and OverflowCode policies, the events and their order, AutoRefresh and the Refresh
// method, a program writing Text, and event code that writes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ctl_errors.hpp"
#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using Strings = std::vector<std::string>;
using ValueString = NumberForm;

// Each row primes a fresh control with 5, which reads back as 5.00, so a refused text shows up as
// that value left standing. Policies 0, 1 and 2 keep it on a bad character. Policy 3 drops the bad
// characters and commits the rest, so 1x2y3 becomes 123.00.
TEST_F(ValueString, BadCharactersFollowTheValueErrorPolicy) {
  struct Case {
    // Doubles as the control's name and the label of a failed check.
    const char* name;
    std::int64_t policy;
    const char* text;
    const char* valueString;
    Strings events;
    int error;
    // The position in the message counts from 1: in 12a the letter is character 3, the same number
    // that the ValueError event carries.
    const char* errorText;
  };
  const Case cases[] = {
      {"message",
       0,
       "12a",
       "5.00",
       {},
       CtlErrorNumber(CtlError::BadValueStringChar),
       "TARVEX Error (28274): Bad ValueString character at position 3."},
      {"event", 1, "12a", "5.00", {"ValueError(12a,3)"}, 0, ""},
      {"ignore the value", 2, "12a", "5.00", {}, 0, ""},
      {"ignore the characters", 3, "1x2y3", "123.00", {"ValueChange", "TextChange"}, 0, ""},
      {"a good text under any policy", 0, " -7.5 ", "-7.50", {"ValueChange", "TextChange"}, 0, ""},
  };
  for (const Case& c : cases) {
    Control& control = Add(c.name);
    control.Set("ValueString", std::string("5"));
    control.Set("ValueError", c.policy);
    // Empties the log, so the events of the priming value are not compared with the row's own.
    log.Take();
    std::string text;
    EXPECT_EQ(RaisedError([&] { control.Set("ValueString", std::string(c.text)); }, &text), c.error)
        << c.name;
    EXPECT_EQ(text, c.errorText) << c.name;
    EXPECT_EQ(control.GetString("ValueString"), c.valueString) << c.name;
    EXPECT_EQ(log.Take(), c.events) << c.name;
    form.RemoveControl(control);
  }
}

TEST_F(ValueString, OverflowFollowsTheOverflowCodePolicy) {
  struct Case {
    const char* name;
    std::int64_t policy;
    std::int64_t digitsBefore;
    const char* text;
    const char* valueString;
    // Differs from digitsBefore only where policy 5 widens the number: 123 raises it from 1 to 3.
    // Otherwise the width must come through the overflow untouched.
    std::int64_t digitsAfterwards;
    int beeps;
    Strings events;
  };
  // One digit more than the 37 its row allows, so policy 5 cannot widen any further and the event
  // fires instead. The string must outlive the table, which holds a pointer into it.
  const std::string wide(38, '9');
  const Case cases[] = {
      {"truncate with a beep", 0, 2, "123", "23.00", 2, 1, {"ValueChange", "TextChange"}},
      {"truncate", 1, 2, "-4567.891", "-67.89", 2, 0, {"ValueChange", "TextChange"}},
      {"ignore with a beep", 2, 2, "123", "5.00", 2, 1, {"ValueChange"}},
      {"ignore", 3, 2, "123", "5.00", 2, 0, {"ValueChange"}},
      {"event", 4, 2, "123.5", "5.00", 2, 0, {"OverflowCode(123.5)", "ValueChange"}},
      {"more integer digits", 5, 1, "123", "123.00", 3, 0, {"ValueChange", "TextChange"}},
      {"more integer digits beyond 37 fires the event",
       5,
       37,
       wide.c_str(),
       "5.00",
       37,
       0,
       {"OverflowCode(" + wide + ")", "ValueChange"}},
  };
  for (const Case& c : cases) {
    Control& control = Add(c.name);
    // The width goes in before the 5, and the policy after it, so the priming value is committed
    // at the row's own width.
    control.Set("DigitsBeforeDP", c.digitsBefore);
    control.Set("ValueString", std::string("5"));
    control.Set("OverflowCode", c.policy);
    log.Take();
    // The host's count runs on across rows, so only the difference belongs to this row.
    const int beeps = host.Windows().BeepCount();
    EXPECT_EQ(RaisedError([&] { control.Set("ValueString", std::string(c.text)); }), 0) << c.name;
    EXPECT_EQ(control.GetString("ValueString"), c.valueString) << c.name;
    EXPECT_EQ(control.GetNumber("DigitsBeforeDP"), c.digitsAfterwards) << c.name;
    EXPECT_EQ(host.Windows().BeepCount() - beeps, c.beeps) << c.name;
    EXPECT_EQ(log.Take(), c.events) << c.name;
    form.RemoveControl(control);
  }
}

// The two policies are set apart on purpose: OverflowKey 4 fires an event and OverflowCode 3
// ignores in silence, so the log tells which one a commit followed.
TEST_F(ValueString, AKeyboardCommitTakesOverflowKeyAndNeverRounds) {
  Control& c = Add();
  c.Set("DigitsBeforeDP", std::int64_t{2});
  c.Set("OverflowKey", std::int64_t{4});
  c.Set("OverflowCode", std::int64_t{3});
  log.Take();
  struct Case {
    const char* text;
    const char* valueString;
    Strings events;
  };
  const Case cases[] = {
      {"123", "0.00", {"OverflowKey(123)", "ValueChange"}},
      {"1.005", "1.00", {"ValueChange", "TextChange"}},  // Round is True, yet truncated
  };
  for (const Case& k : cases) {
    // The commit clears this flag, as the last check of the loop confirms, so it has to be set
    // again for each text. Without it the text would count as set by the program.
    SetSlotFlag(*SlotAt(1), slotflags::kKeyboardEdit);
    c.Set("ValueString", std::string(k.text));
    EXPECT_EQ(c.GetString("ValueString"), k.valueString) << k.text;
    EXPECT_EQ(log.Take(), k.events) << k.text;
    EXPECT_FALSE(HasSlotFlag(*SlotAt(1), slotflags::kKeyboardEdit)) << k.text;
  }
  // The same overflow set by the program follows OverflowCode.
  c.Set("ValueString", std::string("123"));
  // With the flag gone, 123 in two digits is ignored in silence: no OverflowKey entry, only the
  // ValueChange.
  EXPECT_EQ(log.Take(), Strings{"ValueChange"});
}

TEST_F(ValueString, RoundDecidesHowSurplusDecimalsAreDropped) {
  struct Case {
    std::int64_t round;
    const char* text;
    const char* valueString;
  };
  // Round is -1 for true and 0 for false. With two decimals kept, 1.005 rounds up at the half to
  // 1.01, and -2.499 rounds away from zero to -2.50. Without rounding the third decimal is cut,
  // which moves -2.499 towards zero.
  const Case cases[] = {
      {-1, "1.005", "1.01"}, {0, "1.005", "1.00"}, {-1, "-2.499", "-2.50"}, {0, "-2.499", "-2.49"}};
  Control& c = Add();
  for (const Case& k : cases) {
    c.Set("Round", k.round);
    c.Set("ValueString", std::string(k.text));
    EXPECT_EQ(c.GetString("ValueString"), k.valueString) << k.text << " round " << k.round;
  }
}

TEST_F(ValueString, ValueChangeFiresWhenTheNormalizedTextDiffersFromTheValueText) {
  Control& c = Add();
  c.Set("ValueString", std::string("1.5"));
  log.Take();
  c.Set("ValueString", std::string("1.50"));  // 1.5 against 1.50: the same value, but it fires
  EXPECT_EQ(log.Take(), Strings{"ValueChange"});
  // Without decimals the value text is a plain 2, equal to the normalized input, so setting 2 a
  // second time fires nothing.
  c.Set("DigitsAfterDP", std::int64_t{0});
  c.Set("ValueString", std::string("2"));
  log.Take();
  c.Set("ValueString", std::string("2"));
  EXPECT_EQ(log.Take(), Strings{});
}

// Builds its own host instead of using the fixture, because the version is an option handed to the
// host's constructor. 0x0200 must leave the flag clear and 0x0300 must set it.
TEST(ValueStringHostVersion, AValueChangeMarksTheBoundValueOnAVersionThreeHostOnly) {
  for (std::uint16_t version : {std::uint16_t{0x0200}, std::uint16_t{0x0300}}) {
    HostOptions options = formhost::MovingRecords();
    options.hostVersion = version;
    FormHost host(TarvexModuleImage(), options);
    Control& c = host.CreateForm("F").AddControl("T");
    c.Set("ValueString", std::string("3"));
    const bool marked = (host.ControlFlags(c) & kControlFlagValueChanged) != 0;
    EXPECT_EQ(marked, version >= 0x0300) << std::hex << version;
  }
}

TEST_F(ValueString, WithoutAutoRefreshTheDisplayWaitsForTheRefresh) {
  Control& c = Add();
  c.Set("ValueString", std::string("1"));
  // Switched off only after 1 has been shown, so the display has an old text, 1.00, to hold on to.
  c.Set("AutoRefresh", std::int64_t{0});
  log.Take();
  c.Set("ValueString", std::string("1234.5"));
  EXPECT_EQ(c.GetString("ValueString"), "1234.50");
  EXPECT_EQ(c.DisplayText(), "1.00");
  EXPECT_EQ(log.Take(), Strings{"ValueChange"});

  // Switching AutoRefresh back on brings the display up to date by itself. TextChange fires now,
  // and ValueChange does not fire again because it already came with the commit.
  c.Set("AutoRefresh", std::int64_t{-1});
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(c.Selection(), (std::pair<int, int>{5, 5}));  // just before the point
  EXPECT_EQ(log.Take(), Strings{"TextChange"});

  // The Refresh method writes the display again even when it is unchanged; nothing fires.
  EXPECT_EQ(Refresh(c), 0);
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(log.Take(), Strings{});
}

TEST_F(ValueString, TheRefreshCaretGoesNextToThePointOrToTheEnd) {
  struct Case {
    std::int64_t before;
    std::int64_t after;
    const char* value;
    int caret;
  };
  // 12 with two decimals puts the caret before the point, at 2. Without decimals there is no point
  // and 2 is the end of the text. With no integer digits the caret goes behind the point, which is
  // position 2 in 0.125.
  const Case cases[] = {{9, 2, "12", 2}, {9, 0, "12", 2}, {0, 3, "0.125", 2}};
  for (const Case& k : cases) {
    Control& c = Add("T");
    c.Set("DigitsAfterDP", k.after);
    c.Set("DigitsBeforeDP", k.before);
    c.Set("ValueString", std::string(k.value));
    EXPECT_EQ(Refresh(c), 0);
    EXPECT_EQ(c.Selection(), (std::pair<int, int>{k.caret, k.caret}))
        << c.DisplayText() << " with " << k.before << " and " << k.after;
    form.RemoveControl(c);
  }
}

TEST_F(ValueString, AProgramWritingTextGetsAnErrorAndTheDisplayBack) {
  Control& c = Add();
  c.Set("ValueString", std::string("42"));
  log.Take();
  std::string text;
  // The refused write must leave no trace: display and value still read 42.00 and the log stays
  // empty.
  EXPECT_EQ(RaisedError([&] { c.Set("Text", std::string("hello")); }, &text),
            CtlErrorNumber(CtlError::TextSetDirectly));
  EXPECT_EQ(text, "TARVEX Error (28272): Can not set Text directly (set ValueString instead).");
  EXPECT_EQ(c.DisplayText(), "42.00");
  EXPECT_EQ(c.GetString("ValueString"), "42.00");
  EXPECT_EQ(log.Take(), Strings{});
}

TEST_F(ValueString, AControlWithoutANumberKeepsTheNormalizedText) {
  Control& c = Add();
  HostSet(c, model::kPropNumID, 0);
  log.Take();
  struct Case {
    const char* text;
    const char* kept;
  };
  // Outer zeros go, stray characters are dropped, an empty text becomes 0 and a negative zero
  // loses its sign. The comma in 7,5 counts as a stray character, not a decimal sign, hence 75.
  // Nothing is raised for 1a2, although a control with a number reports such a character under its
  // default ValueError.
  for (const Case k : {Case{"0012.50", "12.5"}, Case{"1a2", "12"}, Case{"", "0"},
                       Case{"-0.000", "0"}, Case{"7,5", "75"}}) {
    EXPECT_EQ(RaisedError([&] { c.Set("ValueString", std::string(k.text)); }), 0) << k.text;
    EXPECT_EQ(c.GetString("ValueString"), k.kept) << k.text;
  }
  EXPECT_EQ(log.Take(), Strings{});
}

TEST_F(ValueString, TextsPastTheirBoundAreCutNotOverrun) {
  Control& c = Add();
  c.Set("DigitsBeforeDP", std::int64_t{37});
  // Only the first 127 characters count; the scan refuses the 99th significant one.
  std::string text;
  // The sevens also exceed the 37 integer digits, but the scan stops first, so the result is a bad
  // character at position 99 and not an overflow.
  EXPECT_EQ(RaisedError([&] { c.Set("ValueString", std::string(5000, '7')); }, &text),
            CtlErrorNumber(CtlError::BadValueStringChar));
  EXPECT_EQ(text, "TARVEX Error (28274): Bad ValueString character at position 99.");
  // Blanks past the bound are never read.
  EXPECT_EQ(RaisedError([&] { c.Set("ValueString", "12" + std::string(300, ' ') + "x"); }), 0);
  EXPECT_EQ(c.GetString("ValueString"), "12.00");
}

TEST_F(ValueString, EventCodeThatWritesBackIsCommittedInFull) {
  Control& a = Add("A");
  Control& b = Add("B");
  // A ValueChange handler that caps the value and copies it to another control.
  a.On("ValueChange", [&](EventArgs&) {
    // The comparison ends the recursion: a ValueChange fired by the inner Set sees 100.00 and goes
    // straight to the copy.
    if (a.GetString("ValueString") == "500.00") a.Set("ValueString", std::string("100"));
    // Reads the value again after the cap, so B receives 100.00 and not the 500.00 that started
    // the event.
    b.Set("ValueString", a.GetString("ValueString"));
  });
  a.Set("ValueString", std::string("500"));
  EXPECT_EQ(a.GetString("ValueString"), "100.00");
  EXPECT_EQ(a.DisplayText(), "100.00");
  EXPECT_EQ(b.GetString("ValueString"), "100.00");
  EXPECT_EQ(b.DisplayText(), "100.00");

  // Event code that answers every change with another one is cut off, and the control goes on
  // working afterwards.
  int calls = 0;
  a.On("ValueChange", [&](EventArgs&) {
    ++calls;
    a.Set("ValueString", std::to_string(calls));
  });
  a.Set("ValueString", std::string("0.5"));
  // A loose bound: the test demands that the recursion ends, not at which depth. It also keeps the
  // values below 1000, where the display has no thousands separator and can be compared directly
  // with the value text.
  EXPECT_LT(calls, 40);
  EXPECT_EQ(a.DisplayText(), a.GetString("ValueString"));
  // Takes the place of the handler that kept writing back, so 77 can stand.
  a.On("ValueChange", [](EventArgs&) {});
  a.Set("ValueString", std::string("77"));
  EXPECT_EQ(a.GetString("ValueString"), "77.00");
  EXPECT_EQ(a.DisplayText(), "77.00");
  // The cut-off cycle must not leave the control marked as still refreshing.
  EXPECT_EQ(SlotAt(1)->SlotFlags & slotflags::kRefreshInProgress, 0);
}

TEST_F(ValueString, EventCodeThatChangesTheDecimalCharacterIsShownWithIt) {
  Control& a = Add("A");
  // The number stays as it is; only the character its value text is written with changes.
  a.On("ValueChange", [&](EventArgs&) { a.Set("Mask", std::string("[DV,][DP,]")); });
  // The handler runs inside this Set, so both texts read afterwards must carry the comma, although
  // the value was given with a point.
  a.Set("ValueString", std::string("12.5"));
  EXPECT_EQ(a.GetString("ValueString"), "12,50");
  EXPECT_EQ(a.DisplayText(), "12,50");
}

TEST_F(ValueString, EventCodeThatRemovesItsControlEndsTheCycle) {
  struct Case {
    const char* event;
    const char* text;
  };
  // Each text is chosen to reach its event: 5 changes value and display, twelve digits overflow
  // the default width, and 5x holds a bad character.
  const Case cases[] = {{"ValueChange", "5"},
                        {"TextChange", "5"},
                        {"OverflowCode", "123456789012"},
                        {"ValueError", "5x"}};
  for (const Case& k : cases) {
    Control& a = form.AddControl("A");
    // Policies 4 and 1 turn an overflow and a bad character into events; otherwise the last two
    // rows would never run their handler.
    a.Set("OverflowCode", std::int64_t{4});
    a.Set("ValueError", std::int64_t{1});
    a.On(k.event, [&](EventArgs& args) { form.RemoveControl(args.control()); });
    // The handler removes the control while its own Set is still running. The reference a is dead
    // after this, so the checks go through the form, the slot and the host.
    RaisedError([&] { a.Set("ValueString", std::string(k.text)); });
    EXPECT_EQ(form.Find("A"), nullptr) << k.event;
    EXPECT_EQ(SlotAt(1)->scalar, nullptr) << k.event;
    // No string may outlive the control, even when the cycle breaks off halfway.
    EXPECT_EQ(host.LiveStrings(), 0u) << k.event;
  }
  // A new control must work normally after the four interrupted cycles.
  Control& next = form.AddControl("B");
  next.Set("ValueString", std::string("6"));
  EXPECT_EQ(next.DisplayText(), "6.00");
}

}  // namespace
}  // namespace tarvex::testing
