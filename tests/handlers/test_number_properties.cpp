// The number properties through the replacement host: creation from saved values, the digit
// and array clamps with their corrections, the array element, the operand slots, and the
// failures of a creation shown in the control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rt_state.hpp"
#include "host/ctl_errors.hpp"
#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using NumberProperties = NumberForm;

// The rows cover how a saved text is cleaned as it is loaded. "1a2.5" loses the a and gains a
// decimal place to give 12.50, "-1234,5" is read with the comma that its own mask names as decimal
// character, and "98765" in three integer digits keeps the low-order 765.
TEST_F(NumberProperties, ASavedControlShowsItsSavedValueThroughItsMask) {
  struct Case {
    const char* name;
    formhost::SavedProperties saved;
    const char* valueString;
    const char* display;
    const char* mask;
  };
  const Case cases[] = {
      {"bad characters dropped one by one",
       {{"ValueString", std::string("1a2.5")},
        {"DigitsBeforeDP", std::int64_t{5}},
        {"DigitsAfterDP", std::int64_t{2}}},
       "12.50",
       "12.50",
       "[DV.]"},
      {"mask with its own decimal character",
       {{"ValueString", std::string("-1234,5")},
        {"DigitsBeforeDP", std::int64_t{7}},
        {"DigitsAfterDP", std::int64_t{2}},
        {"Mask", std::string("[DV,][DP,][3S.][NB(][NA)]")}},
       "-1234,50",
       "(1.234,50)",
       "[DV,][DP,][3S.][NB(][NA)]"},
      {"too many integer digits are dropped",
       {{"ValueString", std::string("98765")}, {"DigitsBeforeDP", std::int64_t{3}}},
       "765",
       "765",
       "[DV.]"},
  };
  for (const Case& c : cases) {
    // The rows are const and AutoRefresh has to be added, so each round extends a copy.
    formhost::SavedProperties saved = c.saved;
    saved.emplace_back("AutoRefresh", std::int64_t{-1});
    Control& control = form.LoadControl(c.name, saved);
    EXPECT_EQ(control.GetString("ValueString"), c.valueString) << c.name;
    // The display adds grouping and sign characters that ValueString leaves out: (1.234,50)
    // against -1234,50. Both use the decimal character of the mask.
    EXPECT_EQ(control.DisplayText(), c.display) << c.name;
    EXPECT_EQ(control.GetString("Mask"), c.mask) << c.name;
    form.RemoveControl(control);
  }
}

// The rows break the creation at different points: the digit counts, the size of the array block,
// or an allocation of digits. The outcome must be the same for all of them: an error text in the
// control, and a slot with neither scalar nor array.
TEST_F(NumberProperties, AFailedCreationShowsItsErrorAndLeavesNoNumber) {
  struct Case {
    const char* name;
    formhost::SavedProperties saved;
    // 0 fails the first digit allocation. 1 lets one succeed and fails the next, so the array row
    // gets as far as its scalar.
    int failAllocationsAfter;  // negative: no failure
    const char* display;
  };
  const Case cases[] = {
      {"integer digits beyond 37", {{"DigitsBeforeDP", std::int64_t{40}}}, -1, "Err:28120"},
      {"no digits at all",
       {{"DigitsBeforeDP", std::int64_t{0}}, {"DigitsAfterDP", std::int64_t{0}}},
       -1,
       "Err:28122"},
      {"an array over 32767 bytes",
       {{"DigitsBeforeDP", std::int64_t{37}},
        {"DigitsAfterDP", std::int64_t{37}},
        {"ArrayDimension", std::int64_t{10000}}},
       -1,
       "Err:28177"},
      {"no memory for the digits", {}, 0, "Err:28177"},
      {"no memory for the array's scalar", {{"ArrayDimension", std::int64_t{3}}}, 1, "Err:28177"},
  };
  for (const Case& c : cases) {
    formhost::SavedProperties saved = {{"DigitsBeforeDP", std::int64_t{9}},
                                       {"DigitsAfterDP", std::int64_t{2}}};
    // The row's entries go after the common 9 and 2, so a property named in both is saved twice
    // and the later entry has to win: DigitsBeforeDP 9 and then 40 must end in Err:28120.
    saved.insert(saved.end(), c.saved.begin(), c.saved.end());
    if (c.failAllocationsAfter >= 0) FailDigitAllocationsAfterForTesting(c.failAllocationsAfter);
    Control& control = form.LoadControl(c.name, saved);
    // Turned off before anything else is created, so that a failure still armed cannot reach the
    // next row or the control added after the loop.
    FailDigitAllocationsAfterForTesting(-1);
    EXPECT_EQ(control.GetNumber("NumID"), 0) << c.name;
    EXPECT_EQ(control.DisplayText(), c.display) << c.name;
    // Slot 1 is the one this control would have taken, because no other control exists. Both
    // pointers are checked, since a creation that fails halfway must not leave the part it had
    // already built.
    EXPECT_EQ(SlotAt(1)->scalar, nullptr) << c.name;
    EXPECT_EQ(SlotAt(1)->array, nullptr) << c.name;
    EXPECT_EQ(Registry().registryFull, 0) << c.name;
    // The failure now lives in the control's text. An error left in the engine state could be
    // taken for that of the next operation.
    EXPECT_EQ(Rt().LastError, 0) << c.name;
    form.RemoveControl(control);
  }
  // The slot is still there for the next control.
  EXPECT_EQ(form.AddControl("After").GetNumber("NumID"), 1);
}

TEST_F(NumberProperties, NumIDOutOfRangeOrZeroShowsTheRegistryError) {
  Control& c = Add();
  // Just below the range 1 to 20, just above it, and negative. From the second round on the
  // control has no number to begin with, so a repeated refusal is covered too.
  for (std::int16_t value : {std::int16_t{0}, std::int16_t{21}, std::int16_t{-4}}) {
    HostSet(c, model::kPropNumID, value);
    EXPECT_EQ(c.GetNumber("NumID"), 0) << value;
    EXPECT_EQ(c.DisplayText(), "Err:28254") << value;
  }
  // A fresh number can be given again.
  HostSet(c, model::kPropNumID, 4);
  // The control gets the slot it asked for, although lower ones are free.
  EXPECT_EQ(c.GetNumber("NumID"), 4);
  EXPECT_EQ(c.DisplayText(), "0.00");
}

// Each digit count is held between 0 and 37, and the two may not both be 0. Lost decimals are cut,
// not rounded: 12.75 becomes 12. A smaller integer count is refused when the value would not fit,
// so 123.4 keeps its 9 digits, while 23.4 goes down to 2.
TEST_F(NumberProperties, DigitCountsAreClampedAndTheNumberFollowsThem) {
  struct Step {
    const char* property;
    std::int64_t value;
  };
  struct Case {
    const char* name;
    const char* start;  // the value before the steps
    std::vector<Step> steps;
    std::int64_t before;
    std::int64_t after;
    const char* valueString;
    int error;  // raised by the last step
  };
  const Case cases[] = {
      {"more decimals", "12.5", {{"DigitsAfterDP", 4}}, 9, 4, "12.5000", 0},
      {"decimals above 37",
       "1",
       {{"DigitsAfterDP", 40}},
       9,
       37,
       "1.0000000000000000000000000000000000000",
       0},
      {"negative decimals", "12.75", {{"DigitsAfterDP", -1}}, 9, 0, "12", 0},
      {"no digits at all turns the integer count into 1",
       "0.5",
       {{"DigitsBeforeDP", 0}, {"DigitsAfterDP", 0}},
       1,
       0,
       "0",
       0},
      {"integer digits above 37", "7", {{"DigitsBeforeDP", 50}}, 37, 2, "7.00", 0},
      {"integer digits that no longer hold the value",
       "123.4",
       {{"DigitsBeforeDP", 2}},
       9,
       2,
       "123.40",
       EngineErrorNumber(RtError::NumericOverflow)},
      {"integer digits that still hold it", "23.4", {{"DigitsBeforeDP", 2}}, 2, 2, "23.40", 0},
  };
  for (const Case& c : cases) {
    Control& control = Add(c.name);
    control.Set("ValueString", std::string(c.start));
    // Each step overwrites the error of the one before, so the row's number speaks for its last
    // step alone.
    int error = 0;
    for (const Step& s : c.steps)
      error = RaisedError([&] { control.Set(s.property, s.value); });
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(control.GetNumber("DigitsBeforeDP"), c.before) << c.name;
    EXPECT_EQ(control.GetNumber("DigitsAfterDP"), c.after) << c.name;
    EXPECT_EQ(control.GetString("ValueString"), c.valueString) << c.name;
    // The properties could be right while the engine's number kept its old shape, so the lengths
    // are read from the scalar in the slot as well.
    const NumberSlot& slot = *SlotAt(static_cast<int>(control.GetNumber("NumID")));
    EXPECT_EQ(slot.scalar->IntLen, c.before) << c.name;
    EXPECT_EQ(slot.scalar->Precision, c.after) << c.name;
    form.RemoveControl(control);
  }
}

TEST_F(NumberProperties, MoreDecimalsKeepTheCaretOnItsDigitAndFireValueChangeOnce) {
  Control& c = Add();
  c.Set("ValueString", std::string("1234.5"));
  // Empties the log of what setting the value wrote, so the last line sees the events of the new
  // decimal count alone.
  log.Take();
  // The caret before the 5 of 1,234.50.
  host.Windows().SendMessage(c.window(), EM_SETSEL, 0, MakeLong(6, 6));
  c.Set("DigitsAfterDP", std::int64_t{3});
  EXPECT_EQ(c.DisplayText(), "1,234.500");
  // "1,234." is six characters long, so offset 6 is still just before the 5 after the text has
  // grown to 1,234.500.
  EXPECT_EQ(c.Selection(), (std::pair<int, int>{6, 6}));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"ValueChange", "TextChange"}));
}

// A dimension is 0 or between 2 and 10000: 1 is raised to 2, and a negative one means no array.
// The base stays between 0 and 20000 and can be set without an array.
TEST_F(NumberProperties, ArrayShapesAreClamped) {
  struct Case {
    const char* property;
    std::int64_t value;
    std::int64_t dimension;
    std::int64_t base;
  };
  const Case cases[] = {
      {"ArrayDimension", 1, 2, 0},    {"ArrayDimension", 20000, 10000, 0},
      {"ArrayDimension", -5, 0, 0},   {"ArrayBase", -3, 0, -3},
      {"ArrayBase", 25000, 0, 20000}, {"ArrayDimension", 7, 7, 0},
  };
  for (const Case& c : cases) {
    Control& control = Add("Tarvex");
    // Small elements, so that ten thousand of them fit in an array's block.
    control.Set("DigitsBeforeDP", std::int64_t{3});
    // 32767 bytes over 10000 elements leave 3 bytes for each, which the usual 9 + 2 digits exceed.
    control.Set("DigitsAfterDP", std::int64_t{0});
    control.Set(c.property, c.value);
    EXPECT_EQ(control.GetNumber("ArrayDimension"), c.dimension) << c.property << " " << c.value;
    // The row with base -3 holds the value that was asked for; the base expected back from the
    // control is 0.
    const std::int64_t base = c.base < 0 ? 0 : c.base;
    EXPECT_EQ(control.GetNumber("ArrayBase"), base) << c.property << " " << c.value;
    const RtArray* array = SlotAt(1)->array;
    EXPECT_EQ(array != nullptr, c.dimension > 0) << c.property << " " << c.value;
    if (array != nullptr) {
      EXPECT_EQ(array->Dimension, c.dimension) << c.property << " " << c.value;
    }
    form.RemoveControl(control);
  }
}

// The dimension is first clamped from 20000 to 10000, and the array of that size then fails. The
// control must fall back to dimension 0 with its scalar and value intact, not stay at the clamped
// dimension without an array behind it.
TEST_F(NumberProperties, AnArrayThatCannotBeBuiltLeavesAScalar) {
  Control& c = Add();
  c.Set("ValueString", std::string("4.5"));
  std::string text;
  // Ten thousand elements of 9 + 2 digits need more than 32767 bytes.
  EXPECT_EQ(RaisedError([&] { c.Set("ArrayDimension", std::int64_t{20000}); }, &text),
            EngineErrorNumber(RtError::OutOfMemory));
  EXPECT_EQ(text, "TARVEX Error (28177):  Out of Memory! Operation: ACOIII");
  EXPECT_EQ(c.GetNumber("ArrayDimension"), 0);
  EXPECT_EQ(SlotAt(1)->array, nullptr);
  EXPECT_EQ(c.GetString("ValueString"), "4.50");
}

// The values of every element, read through ArrayElement.
std::vector<std::string> Elements(Control& c) {
  std::vector<std::string> values;
  const std::int64_t base = c.GetNumber("ArrayBase");
  for (std::int64_t i = 0; i < c.GetNumber("ArrayDimension"); ++i) {
    // Reading moves ArrayElement and leaves it on the last element, so a caller that needs another
    // one sets it again afterwards.
    c.Set("ArrayElement", base + i);
    values.push_back(c.GetString("ValueString"));
  }
  return values;
}

// Follows one value through growing, shrinking and back to a scalar. At each change of shape the
// current element decides which value stays on show.
TEST_F(NumberProperties, AScalarGrownIntoAnArrayKeepsItsValueInTheFirstElement) {
  Control& c = Add();
  c.Set("ArrayBase", std::int64_t{1});
  c.Set("ValueString", std::string("7.25"));
  c.Set("ArrayDimension", std::int64_t{4});
  EXPECT_EQ(c.GetNumber("ArrayElement"), 1);  // the element that holds the value
  EXPECT_EQ(Elements(c), (std::vector<std::string>{"7.25", "0.00", "0.00", "0.00"}));

  // A commit goes into the current element.
  c.Set("ArrayElement", std::int64_t{3});
  c.Set("ValueString", std::string("9"));
  EXPECT_EQ(Elements(c), (std::vector<std::string>{"7.25", "0.00", "9.00", "0.00"}));

  // Shrinking past the current element makes the last one current.
  c.Set("ArrayElement", std::int64_t{4});
  c.Set("ArrayDimension", std::int64_t{3});
  // With base 1 and three elements the last index is 1 + 3 - 1 = 3, so element 4 is gone and the
  // text changes to that of element 3.
  EXPECT_EQ(c.GetNumber("ArrayElement"), 3);
  EXPECT_EQ(c.GetString("ValueString"), "9.00");
  EXPECT_EQ(Elements(c), (std::vector<std::string>{"7.25", "0.00", "9.00"}));

  // Back to a scalar: the value shown stays.
  c.Set("ArrayDimension", std::int64_t{0});
  // Elements() left element 3 current, so the scalar takes over its 9.00 and not the 7.25 of the
  // first element.
  EXPECT_EQ(SlotAt(1)->array, nullptr);
  EXPECT_EQ(c.GetString("ValueString"), "9.00");
}

TEST_F(NumberProperties, ArrayElementIsForcedIntoTheArray) {
  Control& c = Add();
  c.Set("ArrayBase", std::int64_t{1});
  c.Set("ArrayDimension", std::int64_t{5});
  for (int i = 1; i <= 5; ++i) {
    c.Set("ArrayElement", std::int64_t{i});
    // Each element holds eleven times its index, so the value read back tells which element is
    // current.
    c.Set("ValueString", std::to_string(i * 11));
  }
  struct Case {
    std::int64_t element;
    std::int64_t current;
    const char* valueString;
    int error;
    const char* text;
  };
  const Case cases[] = {
      {9, 5, "55.00", CtlErrorNumber(CtlError::ArrayElementTooHigh),
       "TARVEX Error (28259): ArrayElement too high for numeric array - forced to "
       "Base+Dimension-1."},
      {0, 1, "11.00", CtlErrorNumber(CtlError::ArrayElementTooLow),
       "TARVEX Error (28258): ArrayElement too low for numeric array - forced to Base."},
      {3, 3, "33.00", 0, ""},
  };
  // The index is corrected and the error raised as well: 9 becomes 1 + 5 - 1 = 5. The rows share
  // one control, and the last one leaves element 3 current for the change of base below.
  for (const Case& k : cases) {
    std::string text;
    EXPECT_EQ(RaisedError([&] { c.Set("ArrayElement", k.element); }, &text), k.error) << k.element;
    EXPECT_EQ(text, k.text) << k.element;
    EXPECT_EQ(c.GetNumber("ArrayElement"), k.current) << k.element;
    EXPECT_EQ(c.GetString("ValueString"), k.valueString) << k.element;
  }

  // A new base keeps the same element current.
  c.Set("ArrayBase", std::int64_t{10});
  // Element 3 was the third from base 1, and the third from base 10 is 12.
  EXPECT_EQ(c.GetNumber("ArrayElement"), 12);
  EXPECT_EQ(c.GetString("ValueString"), "33.00");
  EXPECT_EQ(SlotAt(1)->array->Base, 10);
}

TEST_F(NumberProperties, ArrayElementOnAScalarGoesBackToZero) {
  Control& c = Add();
  std::string text;
  EXPECT_EQ(RaisedError([&] { c.Set("ArrayElement", std::int64_t{3}); }, &text),
            CtlErrorNumber(CtlError::ArrayElementNeedsArray));
  EXPECT_EQ(text, "TARVEX Error (28257): Can only set ArrayElement if ArrayDimension is positive.");
  // The refused 3 must not stay behind. 0 is the one index that a scalar accepts without an error.
  EXPECT_EQ(c.GetNumber("ArrayElement"), 0);
  EXPECT_EQ(RaisedError([&] { c.Set("ArrayElement", std::int64_t{0}); }), 0);
}

// Operand slots run from 0 to 20. A value outside is replaced by the nearest end and reported too,
// so the property reads 20 after 25. 0 is accepted here; it is an operation naming that operand
// that refuses it.
TEST_F(NumberProperties, OperandSlotsAreForcedIntoRange) {
  Control& c = Add();
  struct Case {
    const char* property;
    std::int64_t value;
    std::int64_t kept;
    int error;
  };
  const Case cases[] = {
      {"NumID1", 25, 20, CtlErrorNumber(CtlError::NumID1TooHigh)},
      {"NumID1", -1, 0, CtlErrorNumber(CtlError::NumID1NotPositive)},
      {"NumID1", 7, 7, 0},
      {"NumID2", 21, 20, CtlErrorNumber(CtlError::NumID2TooHigh)},
      {"NumID2", -9, 0, CtlErrorNumber(CtlError::NumID2NotPositive)},
      {"NumID2", 0, 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(RaisedError([&] { c.Set(k.property, k.value); }), k.error)
        << k.property << " " << k.value;
    EXPECT_EQ(c.GetNumber(k.property), k.kept) << k.property << " " << k.value;
  }
}

TEST_F(NumberProperties, ShapePropertiesOfAControlWithoutANumberKeepTheElementInRange) {
  Control& c = Add();
  // Takes the number away, so the properties below have nothing in the registry to act on and the
  // control has to keep its shape by itself.
  HostSet(c, model::kPropNumID, 0);
  c.Set("ArrayDimension", std::int64_t{4});
  c.Set("ArrayBase", std::int64_t{6});
  EXPECT_EQ(c.GetNumber("ArrayElement"), 6);
  c.Set("ArrayElement", std::int64_t{9});
  c.Set("ArrayDimension", std::int64_t{2});
  // Element 9 was the last of four from base 6. With two elements the last is 6 + 2 - 1 = 7.
  EXPECT_EQ(c.GetNumber("ArrayElement"), 7);
  // Slot 0 stands for no number, and the shape of a numberless control must not build an array
  // there.
  EXPECT_EQ(SlotAt(0)->array, nullptr);
}

TEST_F(NumberProperties, TwoControlsShowTheSameNumberEachThroughItsOwnRefresh) {
  Control& a = Add("A");
  Control& b = Add("B");
  a.Set("ValueString", std::string("5"));
  // Number 1 is replaced by one holding B's own 0.00, so the 5 set through A is lost. A still
  // refers to slot 1, and its next assignment goes into the new number.
  HostSet(b, model::kPropNumID, 1);  // B now shows number 1, built afresh
  a.Set("ValueString", std::string("8.5"));
  EXPECT_EQ(a.DisplayText(), "8.50");
  EXPECT_EQ(b.GetString("ValueString"), "0.00");  // B's texts follow on its own refresh
  EXPECT_EQ(Refresh(b), 0);
  EXPECT_EQ(b.DisplayText(), "8.50");
}

}  // namespace
}  // namespace tarvex::testing
