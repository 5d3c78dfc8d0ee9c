// Undo and redo: the history of one control's values on its own, then through the host with
// the real module: keys, the program's Undo and Redo, events, EditProtect, errors and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/value_history.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::formhost {
namespace {

// A missing or negative end makes a plain caret: At("5.00", 4) selects 4-4, while At("0.00", 0, 4)
// selects 0-4.
HistoryState At(const char* value, int start, int end = -1) {
  return HistoryState{value, start, end < 0 ? start : end};
}

// Turns a step into text such as "5.00@4-4". A null state becomes "none", so a refused step
// compares the same way as a successful one and is not dereferenced.
std::string Describe(const HistoryState* state) {
  if (state == nullptr) return "none";
  return state->value + "@" + std::to_string(state->selectionStart) + "-" +
         std::to_string(state->selectionEnd);
}

TEST(ValueHistory, StepsBackAndForthWithTheSelectionEachValueLastHad) {
  ValueHistory h;
  EXPECT_TRUE(h.Empty());
  EXPECT_EQ(Describe(h.Undo()), "none");
  // The first value observed is the starting point and not a step, which is why the three distinct
  // values below give two undo steps.
  h.Observe(At("0.00", 1));
  h.Observe(At("0.00", 0, 4));  // the same value: only the selection moves
  h.Observe(At("5.00", 1));
  // Replaces the caret stored for 5.00, so the undo from 57.00 comes back to 4-4 and not to 1-1.
  h.Observe(At("5.00", 4));
  h.Observe(At("57.00", 2));
  EXPECT_EQ(h.UndoSteps(), 2u);
  EXPECT_EQ(Describe(h.Undo()), "5.00@4-4");
  EXPECT_EQ(Describe(h.Undo()), "0.00@0-4");
  EXPECT_EQ(Describe(h.Undo()), "none");
  EXPECT_EQ(h.RedoSteps(), 2u);
  // The value equals the current one, so the two redo steps survive and just the stored selection
  // changes. The last undo of the test therefore gives 3-3 where the earlier one gave 0-4.
  h.Observe(At("0.00", 3));  // the caret moves meanwhile
  EXPECT_EQ(Describe(h.Redo()), "5.00@4-4");
  EXPECT_EQ(Describe(h.Redo()), "57.00@2-2");
  EXPECT_EQ(Describe(h.Redo()), "none");
  EXPECT_EQ(Describe(h.Undo()), "5.00@4-4");
  EXPECT_EQ(Describe(h.Undo()), "0.00@3-3");
}

TEST(ValueHistory, ANewValueDropsTheStepsAhead) {
  ValueHistory h;
  for (const char* v : {"1", "2", "3"})
    h.Observe(At(v, 0));
  h.Undo();
  h.Undo();
  // Two undos have gone back from 3 to 1, with 2 and 3 still ahead. Observing 9 drops both,
  // leaving 1 as the single step behind it.
  h.Observe(At("9", 0));
  EXPECT_EQ(h.RedoSteps(), 0u);
  EXPECT_EQ(Describe(h.Redo()), "none");
  EXPECT_EQ(Describe(h.Undo()), "1@0-0");
  EXPECT_EQ(Describe(h.Undo()), "none");
}

TEST(ValueHistory, KeepsTheLastHundredSteps) {
  ValueHistory h;
  // The values 0 to 150 make 150 steps, of which the newest 100 are kept. The oldest value still
  // reachable is then 150 - 100 = 50, whose caret is 50 % 7 = 1.
  for (int i = 0; i <= 150; ++i)
    h.Observe(At(std::to_string(i).c_str(), i % 7));
  EXPECT_EQ(h.UndoSteps(), ValueHistory::kMaxSteps);
  const HistoryState* oldest = nullptr;
  for (std::size_t i = 0; i < ValueHistory::kMaxSteps; ++i)
    oldest = h.Undo();
  EXPECT_EQ(Describe(oldest), "50@1-1");
  EXPECT_EQ(Describe(h.Undo()), "none");
  EXPECT_EQ(h.RedoSteps(), ValueHistory::kMaxSteps);
}

TEST(ValueHistory, AReplacedStepKeepsWhatTheControlMadeOfIt) {
  ValueHistory h;
  h.Observe(At("1", 0));
  h.Observe(At("2", 0));
  h.Undo();
  // Replace rewrites the current entry from 1 to 1.5 and leaves the step ahead in place. Had 1.5
  // come in through Observe alone, it would have counted as a new value and dropped the redo to 2.
  h.Replace(At("1.5", 2));
  EXPECT_EQ(h.RedoSteps(), 1u);
  h.Observe(At("1.5", 3));  // no new step
  EXPECT_EQ(Describe(h.Redo()), "2@0-0");
  EXPECT_EQ(Describe(h.Undo()), "1.5@3-3");
}

// ---------------------------------------------------------------- through the host

class HostHistory : public ::testing::Test {
 protected:
  HostHistory() : host(TarvexModuleImage(), MovingRecords()), form(host.CreateForm("Form1")) {}

  // Adds a control that starts at 0.00 and logs its value at each ValueChange. The handler is
  // attached after the properties are set, so that setup leaves nothing in the log. Its captured c
  // refers to the control itself, not to the local name, so it stays usable after this method
  // returns while the form keeps the control.
  Control& Price() {
    Control& c = form.AddControl("Price");
    c.Set("DigitsBeforeDP", std::int64_t{7});
    c.Set("Mask", std::string("[OB$ ]"));
    c.On("ValueChange", [this, &c](EventArgs&) { events.push_back(c.GetString("ValueString")); });
    return c;
  }
  // Holds Ctrl for the key; the modifiers are given in the order Shift, Ctrl, Alt.
  void Key(Control& c, std::uint16_t key, bool shift = false) {
    c.PressKey(key, Modifiers{shift, true, false});
  }
  // Positions count from the start of the displayed text, mask included: in "$ 132.00" the caret
  // at 4 stands after "13".
  std::string Shown(Control& c) {
    const auto [start, end] = c.Selection();
    return c.DisplayText() + "@" + std::to_string(start) + "-" + std::to_string(end);
  }

  // The host must be declared before the form, because members are initialised in declaration
  // order and the form comes from host.CreateForm.
  FormHost host;
  Form& form;
  std::vector<std::string> events;
};

TEST_F(HostHistory, TheKeysStepThroughTypedValuesWithTheirCarets) {
  Control& c = Price();
  c.Focus();
  c.Type("12");
  c.PressKey(VK_LEFT);
  // Each typed character is a step of its own: 1, 12 and, after the move left, 132. That gives
  // three undos before the start is reached.
  c.Type("3");
  ASSERT_EQ(Shown(c), "$ 132.00@4-4");
  struct Step {
    std::uint16_t key;
    bool shift;
    const char* shown;
  };
  const Step steps[] = {
      {'Z', false, "$ 12.00@3-3"},  // before the 3: where the caret was when it was typed
      {'Z', false, "$ 1.00@3-3"},   // after the 1
      {'Z', false, "$ 0.00@3-3"},   // the caret the focus gave
      {'Z', false, "$ 0.00@3-3"},   // nothing further back: no change
      {'Y', false, "$ 1.00@3-3"},   // Ctrl+Y
      {'Z', true, "$ 12.00@3-3"},   // Ctrl+Shift+Z
      {'Z', true, "$ 132.00@4-4"}, {'Z', true, "$ 132.00@4-4"},  // nothing ahead
  };
  // Discards the events of the typing. The eight keys below then leave six entries, since the two
  // pressed at an end of the history change nothing.
  events.clear();
  for (const Step& s : steps) {
    Key(c, s.key, s.shift);
    EXPECT_EQ(Shown(c), s.shown) << static_cast<char>(s.key) << (s.shift ? " with Shift" : "");
  }
  // ValueChange fires for every step that changes the value, as for any change.
  EXPECT_EQ(events, (std::vector<std::string>{"12.00", "1.00", "0.00", "1.00", "12.00", "132.00"}));
  // Running out of steps is silent, unlike a step refused by EditProtect.
  EXPECT_EQ(host.Windows().BeepCount(), 0);
}

TEST_F(HostHistory, ProgramsStepTooAndTheirAssignmentsAreSteps) {
  Control& c = Price();
  c.Set("ValueString", std::string("-5"));
  c.Set("ValueString", std::string("7.25"));
  c.Set("SelStart", std::int64_t{0});
  // The length is cut to the text: "$ 7.25" has 6 characters, so the selection becomes 0-6. The
  // history keeps it with 7.25, and the second Redo restores it.
  c.Set("SelLength", std::int64_t{100});
  form.AddControl("Other").Set("ValueString", std::string("3"));  // another control's history
  events.clear();
  EXPECT_TRUE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "-5.00");
  EXPECT_TRUE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "0.00");
  EXPECT_FALSE(c.Undo());
  EXPECT_TRUE(c.Redo());
  EXPECT_TRUE(c.Redo());
  EXPECT_EQ(Shown(c), "$ 7.25@0-6");  // with the selection it had
  EXPECT_FALSE(c.Redo());
  // Six calls give four events, because the two that return false leave the value alone.
  EXPECT_EQ(events, (std::vector<std::string>{"-5.00", "0.00", "-5.00", "7.25"}));
  EXPECT_EQ(form.Find("Other")->GetString("ValueString"), "3.00");
}

TEST_F(HostHistory, AForgottenHistoryStartsAtWhatTheControlShows) {
  Control& c = Price();
  c.Set("ValueString", std::string("-5"));
  c.Set("ValueString", std::string("7.25"));
  // The shown value stays and becomes the new starting point, so the assignment of 8 below can be
  // undone back to 7.25 but no further.
  c.ForgetHistory();
  EXPECT_FALSE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "7.25");
  c.Set("ValueString", std::string("8"));
  EXPECT_TRUE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "7.25");
  EXPECT_FALSE(c.Undo());
  EXPECT_TRUE(c.Redo());
  EXPECT_EQ(c.GetString("ValueString"), "8.00");
}

TEST_F(HostHistory, APasteAndACutAreStepsAndAMaskOnlyOfTheDecimalPointIsNone) {
  Control& c = Price();
  c.Set("ValueString", std::string("1234.5"));
  host.Windows().SetClipboardText("$ -3,013.50");
  c.Set("SelStart", std::int64_t{0});
  // Selects the whole text so that the paste replaces it. This selection is also what the undo
  // restores: "$ 1,234.50" has 10 characters, hence 0-10.
  c.Set("SelLength", std::int64_t{100});
  c.PressKey('V', Modifiers{false, true, false});
  ASSERT_EQ(c.GetString("ValueString"), "-3013.50");
  // The value is written with a comma from here on. If that counted as a step, the next Undo would
  // stop at the pasted amount instead of going back to 1234,50.
  c.Set("Mask", std::string("[OB$ ][DV,]"));
  ASSERT_EQ(c.GetString("ValueString"), "-3013,50");
  EXPECT_TRUE(c.Undo());  // the value before the paste, written with the new point
  EXPECT_EQ(c.GetString("ValueString"), "1234,50");
  EXPECT_EQ(Shown(c), "$ 1,234.50@0-10");
  EXPECT_TRUE(c.Redo());
  EXPECT_EQ(c.GetString("ValueString"), "-3013,50");
}

TEST_F(HostHistory, EditProtectRefusesTheStepWithABeep) {
  Control& c = Price();
  c.Set("ValueString", std::string("5"));
  c.Set("EditProtect", true);
  c.Focus();
  Key(c, 'Z');
  EXPECT_EQ(c.GetString("ValueString"), "5.00");
  // The key and the call are both refused and beep once each, giving 2. Neither uses up the step,
  // which is still there when protection is switched off.
  EXPECT_FALSE(c.Undo());
  EXPECT_EQ(host.Windows().BeepCount(), 2);
  c.Set("EditProtect", false);
  EXPECT_TRUE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "0.00");
}

TEST_F(HostHistory, AStepLoadsUnderTheControlsPolicyAndKeepsWhatItMade) {
  Control& c = Price();
  c.Set("ValueString", std::string("1234567"));
  c.Set("ValueString", std::string("1"));
  c.Set("OverflowCode", std::int64_t{1});  // Truncate
  c.Set("DigitsBeforeDP", std::int64_t{3});
  ASSERT_TRUE(c.Undo());  // 1234567 no longer fits: its high digits are dropped
  EXPECT_EQ(c.GetString("ValueString"), "567.00");
  // Truncating 1234567 to 567 must not look like a new value to the history, or this Redo would
  // find nothing ahead.
  EXPECT_TRUE(c.Redo());
  EXPECT_EQ(c.GetString("ValueString"), "1.00");
  EXPECT_TRUE(c.Undo());
  EXPECT_EQ(c.GetString("ValueString"), "567.00");
}

TEST_F(HostHistory, AnErrorOfTheStepReachesTheCallThatAskedForIt) {
  Control& c = Price();
  c.Set("ValueString", std::string("5"));
  c.On("ValueChange", [](EventArgs&) { throw HostRuntimeError(5, "Invalid procedure call"); });
  c.Focus();
  try {
    Key(c, 'Z');
    ADD_FAILURE() << "the handler's error was lost";
  } catch (const HostRuntimeError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_EQ(c.GetString("ValueString"), "0.00");
  // The handler still throws, but the step has been taken by then. The same held for the key
  // above, which is why there is a value to redo.
  EXPECT_THROW(c.Redo(), HostRuntimeError);
  EXPECT_EQ(c.GetString("ValueString"), "5.00");
}

TEST_F(HostHistory, EventCodeMayRemoveTheControlWhileItSteps) {
  Control& c = Price();
  c.Set("ValueString", std::string("5"));
  Control& other = form.AddControl("Other");
  // Once this handler has run, c may refer to a control that no longer exists. The checks after
  // the key press therefore look Price up by name and otherwise use the second control.
  c.On("ValueChange", [this, &c](EventArgs&) { form.RemoveControl(c); });
  c.Focus();
  // The commit finds its record gone, as when a program's own assignment removes it.
  try {
    Key(c, 'Z');
    ADD_FAILURE() << "no error";
  } catch (const HostRuntimeError& e) {
    EXPECT_EQ(e.number(), CtlErrorNumber(CtlError::HostPointerNull));
    EXPECT_EQ(e.detail(), "Price.ValueString");
  }
  EXPECT_EQ(form.Find("Price"), nullptr);
  EXPECT_EQ(other.GetString("ValueString"), "0.00");
  EXPECT_FALSE(other.Undo());
}

}  // namespace
}  // namespace tarvex::formhost
