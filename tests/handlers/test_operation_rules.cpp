// The rules of the Operation property around the operations themselves: which error wins when
// several apply, the text of a result past 37 integer digits under each overflow policy, when
// ValueChange fires, errors reported after the display is refreshed, ParmString operands,
// searches that fail, shared numbers and operations run from event code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editfield/edit_state.hpp"
#include "handlers/operation_dispatch.hpp"
#include "host/ctl_errors.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/handlers/operation_form.hpp"

namespace tarvex::testing {
namespace {

using OperationRules = OperationForm;

// Slot numbers in the record as they stand; kFirst is replaced by the slot of a control
// holding 1, kEmpty by a slot without a number.
constexpr int kFirst = 1000;
// Both markers lie outside the slot range and differ from the numbers that the rows use literally,
// such as 21 and 32767.
constexpr int kEmpty = 1001;
// Within 1 to 20, so it passes the range check and reaches the later check for a missing number.
// It stays empty as long as few controls exist at once, since they take the lowest free slots.
constexpr int kEmptySlot = 19;

// Together the rows fix the order of the checks: the ranges of the slots that the name's digits
// mention, then the array that an "all" name needs, then the name itself, then the array that a
// sum, sort or search needs, then ParmString, and last whether the operand slots hold a number.
// Moving one check changes which error a program sees when several apply.
TEST_F(OperationRules, TheFirstCheckThatFailsIsReported) {
  struct Case {
    const char* what;
    std::string operation;
    const char* target;
    int numId1;
    int numId2;
    // Null leaves ParmString unset, which is what the rows expecting 28277 need.
    const char* parm;
    int error;
  };
  // The long names show that the cut at 99 characters comes before the name is examined. 96
  // letters and "all" make exactly 99, so the name still counts as an "all" name and gives 28264.
  // After 99 letters the "all" or the "12" is lost: the name is merely unknown, and the NumID1 of
  // 0 is not even looked at.
  const Case cases[] = {
      {"NumID1 out of range before anything else", "add12", "0", 0, kFirst, nullptr, 28260},
      {"NumID1 above 20", "add12", "0", 21, kFirst, nullptr, 28261},
      {"the lowest NumID1", "add1", "0", -32768, 0, nullptr, 28260},
      {"the highest NumID2", "add2", "0", 0, 32767, nullptr, 28263},
      {"NumID2 zero", "add12", "0", kFirst, 0, nullptr, 28262},
      {"NumID2 above 20", "add12", "0", kFirst, 21, nullptr, 28263},
      {"a 1 names only NumID1", "add1", "0", 0, kFirst, nullptr, 28260},
      {"a 2 names only NumID2", "add2", "0", 0, kFirst, nullptr, 0},
      {"ranges before the name is known", "xyz12", "0", kFirst, 0, nullptr, 28262},
      {"an unknown name with operands in range", "xyz12", "0", kFirst, kFirst, nullptr, 28255},
      {"no digit: the slots are not looked at", "sorta", "[1,2]", -1, 21, nullptr, 0},
      {"an all name on a scalar", "addall", "0", 0, 0, "1", 28264},
      {"an unknown all name on a scalar", "fooall", "0", 0, 0, "1", 28264},
      {"an unknown all name on an array", "fooall", "[1,2]", 0, 0, "1", 28255},
      {"an unknown all name without ParmString", "fooall", "[1,2]", 0, 0, nullptr, 28255},
      {"ranges before the all check", "addall1", "0", 0, 0, nullptr, 28260},
      {"a sum of a scalar", "sumar1", "0", kFirst, 0, nullptr, 28265},
      {"a sum of a scalar second", "sumar2", "0", 0, kFirst, nullptr, 28266},
      {"a sum of an empty slot", "sumar1", "0", kEmpty, 0, nullptr, 28265},
      {"a sort of a scalar", "sortd", "0", 0, 0, nullptr, 28267},
      {"a search of a scalar", "lookupeq1", "0", kFirst, 0, nullptr, 28268},
      {"the array check before the ParmString check", "lookupeq", "0", 0, 0, nullptr, 28268},
      {"a ParmString search without ParmString", "lookupeq", "[1,2]", 0, 0, nullptr, 28277},
      {"a comparison without ParmString", "iseq", "0", 0, 0, nullptr, 28277},
      {"an all form without ParmString", "assnall", "[1,2]", 0, 0, nullptr, 28277},
      {"a ParmString past 37 integer digits", "add", "0", 0, 0,
       "12345678901234567890123456789012345678", 28255},
      {"an operand slot without a number", "add1", "0", kEmpty, 0, nullptr, 28269},
      {"the second operand slot without a number", "add12", "0", kFirst, kEmpty, nullptr, 28269},
      {"an array operand slot without a number", "addall1", "[1,2]", kEmpty, 0, nullptr, 28269},
      {"a search argument without a number", "lookupgt2", "[1,2]", 0, kEmpty, nullptr, 28269},
      {"a remainder of a slot without a number", "assnrem1", "0", kEmpty, 0, nullptr, 28269},
      {"an empty name", "", "0", 0, 0, nullptr, 0},
      {"capitals", "ADD12", "0", kFirst, kFirst, nullptr, 0},
      {"a long name of no digit", std::string(300, 'x'), "0", 0, 0, nullptr, 28255},
      {"a name is cut at 99 characters", std::string(99, 'x') + "all", "0", 0, 0, nullptr, 28255},
      {"an all within the 99", std::string(96, 'x') + "all", "0", 0, 0, nullptr, 28264},
      {"a 12 past the 99 is not seen", std::string(99, 'x') + "12", "0", 0, 0, nullptr, 28255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control& first = MakeNumber("First", "1", 0);
    Control& target = MakeNumber("Target", c.target, 2);
    if (c.parm != nullptr) target.Set("ParmString", std::string(c.parm));
    // A comparison or search answers 0 or 1 here, so -1 shows whether a refused operation wrote a
    // result.
    HostSet(target, model::kPropCompareResult, -1);
    // Turns the markers into slot numbers. It has to run inside the loop, because First is made
    // anew for each row.
    auto slot = [&](int value) {
      if (value == kFirst) return static_cast<std::int16_t>(NumIDOf(first));
      if (value == kEmpty) return static_cast<std::int16_t>(kEmptySlot);
      return static_cast<std::int16_t>(value);
    };
    // Written straight into the record, because setting the property would force the value into
    // range: 21 would become 20 and the error expected here could not occur.
    host.Record(target)->NumID1 = slot(c.numId1);
    host.Record(target)->NumID2 = slot(c.numId2);
    const std::string before = target.GetString("ValueString");

    std::string text;
    EXPECT_EQ(Run(target, c.operation, &text), c.error) << text;
    if (c.error != 0) {
      // A refused operation changes nothing.
      EXPECT_EQ(target.GetString("ValueString"), before);
      EXPECT_EQ(target.GetNumber("CompareResult"), -1);
    }
    // Each row takes two of the 20 slots. Without the removal, slot 19 would hold a number by the
    // tenth row, and the rows that need it empty would no longer test that.
    form.RemoveControl(target);
    form.RemoveControl(first);
  }
}

// One target serves all rows, because a refused operation leaves it as it was. It is a scalar with
// NumID1 at 0 and no ParmString, which is enough to provoke each of these errors.
TEST_F(OperationRules, ErrorTextsAreTheControlsOwn) {
  Control& target = MakeNumber("Target", "0", 2);
  struct Case {
    const char* operation;
    const char* text;
  };
  const Case cases[] = {
      {"nosuch", "TARVEX Error (28255): Invalid Operation Code."},
      {"addall", "TARVEX Error (28264): Operation with 'all' only valid for numeric array."},
      {"sorta", "TARVEX Error (28267): SortA or SortD operation only valid for numeric array."},
      {"lookupeq",
       "TARVEX Error (28268): LookUp1 or LookUp2 operation only valid for numeric "
       "array."},
      {"assn", "TARVEX Error (28277): ParmString not set for operation."},
      {"add1", "TARVEX Error (28260): NumID1 is zero or negative."},
  };
  for (const Case& c : cases) {
    std::string text;
    Run(target, c.operation, &text);
    EXPECT_EQ(text, c.text) << c.operation;
  }
  // Slot 19 passes the range check that refused 0 in the last row, so the same "add1" now gets as
  // far as the missing number.
  host.Record(target)->NumID1 = kEmptySlot;
  std::string text;
  EXPECT_EQ(Run(target, "add1", &text), CtlErrorNumber(CtlError::NoScalar));
  EXPECT_EQ(text, "TARVEX Error (28269): Internal Pointer is NULL.");
}

TEST_F(OperationRules, ANumberlessControlOrAnEmptyNameDoesNothing) {
  Control& target = Add("Target");
  HostSet(target, model::kPropNumID, 0);  // shows the registry error, keeps no number
  ASSERT_EQ(target.GetNumber("NumID"), 0);
  // -5 would give 28260 on a control with a number. Getting 0 shows that a control without one
  // returns before the operand slots are checked.
  host.Record(target)->NumID1 = -5;
  EXPECT_EQ(Run(target, "add12"), 0);
  EXPECT_EQ(target.DisplayText(), "Err:28254");

  // Made with logging, so that the empty log proves the empty name fired no event as well as
  // leaving the value alone.
  Control& shown = MakeNumber("Shown", "4", 0, true);
  log.Take();
  EXPECT_EQ(Run(shown, ""), 0);
  EXPECT_EQ(shown.GetString("ValueString"), "4");
  EXPECT_TRUE(log.Take().empty());
}

// A result past 37 integer digits: 12.5 (or -12.5) times 10^36. The multiplication leaves the
// result number as it was, so the text is a 9 after the sign and the old value widened to 37
// integer digits, which no number holds: the control's overflow policy decides.
TEST_F(OperationRules, AnOverflowingResultMeetsTheOverflowPolicy) {
  // 10^36 has 37 digits, the most a number holds. Times 12.5 it is 1.25 * 10^37, which has 38.
  const std::string tenTo36 = "1" + std::string(36, '0');
  struct Case {
    std::int64_t policy;
    bool negative;
    std::int64_t digitsBefore;
    bool overflowEvent;
  };
  // Policies 0 to 3 keep the old value without an event, 4 fires the event, and 5 fires it after
  // widening the control to the limit of 37 digits, which is still one too few. The negative rows
  // differ in the sign alone.
  const Case cases[] = {
      {0, false, 5, false}, {1, false, 5, false}, {2, false, 5, false}, {3, false, 5, false},
      {4, false, 5, true},  {5, false, 37, true}, {0, true, 5, false},  {1, true, 5, false},
      {2, true, 5, false},  {3, true, 5, false},  {4, true, 5, true},   {5, true, 37, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("OverflowCode " + std::to_string(c.policy) + (c.negative ? ", negative" : ""));
    const std::string sign = c.negative ? "-" : "";
    Control& big = MakeNumber("Big", tenTo36, 0, false, 37);
    Control& target = MakeNumber("Target", sign + "12.5", 2, true, 5);
    target.Set("OverflowCode", c.policy);
    target.Set("NumID1", NumIDOf(big));
    log.Take();

    // Whatever the handler before left, the operation reports the lost digits.
    Rt().OverflowCheck = 0;
    std::string text;
    EXPECT_EQ(Run(target, "mult1", &text), 0) << text;
    // The target keeps its value under each policy. What differs is the digit count and the event.
    EXPECT_EQ(target.GetString("ValueString"), sign + "12.50");
    EXPECT_EQ(target.GetNumber("DigitsBeforeDP"), c.digitsBefore);
    // The assignment fires ValueChange once: its normalized text differs from the value text.
    std::vector<std::string> expected;
    // 12 widened to 37 integer digits is 35 zeros and the 12. With the 9 in front that makes 1 +
    // 35 + 2 = 38 digits, one more than fit.
    if (c.overflowEvent) {
      expected.push_back("OverflowCode(" + sign + "9" + std::string(35, '0') + "12.5)");
    }
    expected.push_back("ValueChange");
    // The overflow event must come before ValueChange, so the order of the list matters.
    EXPECT_EQ(log.Take(), expected);
    form.RemoveControl(target);
    form.RemoveControl(big);
  }
}

// Two elements of 37 nines add up to 38 digits: the sum leaves the result number at the
// target's 0, and the text is 9 and 0 widened to 37 digits.
TEST_F(OperationRules, ASumPastThirtySevenDigitsMeetsTheOverflowPolicy) {
  const std::string nines(37, '9');
  Control& array = MakeNumber("Array", "[" + nines + "," + nines + "]", 0, false, 37);
  // The target has the full 37 digits, so the overflow comes from the limit of the engine and not
  // from a narrow control.
  Control& target = MakeNumber("Target", "0", 0, true, 37);
  target.Set("OverflowCode", std::int64_t{4});
  target.Set("NumID1", NumIDOf(array));
  log.Take();
  EXPECT_EQ(Run(target, "sumar1"), 0);
  EXPECT_EQ(target.GetString("ValueString"), "0");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"OverflowCode(9" + std::string(37, '0') + ")",
                                                  "ValueChange"}));
}

TEST_F(OperationRules, ValueChangeFiresOnceWhenTheShownTextChanges) {
  struct Case {
    const char* what;
    const char* operation;
    const char* target;
    // Null makes no first control and leaves NumID1 unset, for operations without an operand.
    const char* first;
    int decimals;
    std::vector<std::string> events;
    std::int64_t overflowCode = -1;  // the control's own when negative
  };
  const std::vector<std::string> changed = {"ValueChange", "TextChange"};
  // The shown text decides, not the array behind it. Sorting [1,3,2] swaps the last two elements,
  // but element 1 still shows 1 and nothing fires. The search for more than 2 in [1,3] changes no
  // element, yet it moves to the 3 and so fires both events.
  const Case cases[] = {
      {"a new value", "add1", "2", "1", 0, changed},
      {"the same value", "add1", "2", "0", 0, {}},
      {"the same value with decimals", "add1", "2.25", "0", 2, {}},
      // As for any ValueString a program assigns: "2.5" is not the value text "2.50".
      {"the same value with a trailing zero", "add1", "2.5", "0", 2, {"ValueChange"}},
      {"new elements", "addall1", "[2,5]", "1", 0, changed},
      {"the same elements", "addall1", "[2,5]", "0", 0, {}},
      {"a sort that leaves the shown element", "sorta", "[1,3,2]", nullptr, 0, {}},
      {"a comparison", "iseq1", "2", "2", 0, {}},
      {"a search that moves to another value", "lookupgt1", "[1,3]", "2", 0, changed},
      {"a search that stays", "lookupeq1", "[1,3]", "1", 0, {}},
      // The number widens to 10 digits first; the change fires once, with the new value.
      {"a result past the digits under BumpBeforeDP", "add1", "999999999", "1", 0, changed, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control* first = c.first != nullptr ? &MakeNumber("First", c.first, 0) : nullptr;
    Control& target = MakeNumber("Target", c.target, c.decimals, true);
    if (first != nullptr) target.Set("NumID1", NumIDOf(*first));
    if (c.overflowCode >= 0) target.Set("OverflowCode", c.overflowCode);
    // Making the target and setting its properties may have written events, which do not belong to
    // the operation.
    log.Take();
    EXPECT_EQ(Run(target, c.operation), 0);
    EXPECT_EQ(log.Take(), c.events);
    form.RemoveControl(target);
    if (first != nullptr) form.RemoveControl(*first);
  }
}

// An engine error does not undo what the operation had done up to then. The display has to show
// that state before the error reaches the program.
TEST_F(OperationRules, EngineErrorsAreReportedAfterTheDisplayIsRefreshed) {
  struct Case {
    const char* operation;
    const char* target;
    const char* first;
    const char* second;
    int decimals;
    const char* valueString;
    const char* elements;
    const char* textStart;
  };
  // With two operands the dividend is first copied into the target, and the division then fails on
  // the copy. That is why "div12" turns the 1 into 7.5 and "divall12" turns [1,1] into [6,8]. In
  // "divrem12" the target has no decimals, so 7.5 arrives as 7.
  const Case cases[] = {
      // The number being divided keeps its value.
      {"div1", "6", "0", nullptr, 0, "6", nullptr, "TARVEX Error (28136):  Divide-By-Zero!"},
      {"div12", "1", "7.5", "0", 1, "7.5", nullptr, "TARVEX Error (28136):  Divide-By-Zero!"},
      {"divrem12", "1", "7.5", "0", 0, "7", nullptr, "TARVEX Error (28136):  Divide-By-Zero!"},
      {"divall1", "[6,8]", "0", nullptr, 0, "6", "[6,8]", "TARVEX Error (28136):  Divide-By-Zero!"},
      {"divall12", "[1,1]", "[6,8]", "0", 0, "6", "[6,8]",
       "TARVEX Error (28136):  Divide-By-Zero!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    std::vector<Control*> made;
    Control* first = c.first != nullptr ? &MakeNumber("First", c.first, 1) : nullptr;
    Control* second = c.second != nullptr ? &MakeNumber("Second", c.second, 1) : nullptr;
    Control& target = MakeNumber("Target", c.target, c.decimals, true);
    if (first != nullptr) target.Set("NumID1", NumIDOf(*first));
    if (second != nullptr) target.Set("NumID2", NumIDOf(*second));
    std::string text;
    EXPECT_EQ(Run(target, c.operation, &text), EngineErrorNumber(RtError::DivideByZero));
    // rfind from position 0 tests for a prefix, so the row need not spell out whatever follows in
    // the engine's text.
    EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
    EXPECT_EQ(target.GetString("ValueString"), c.valueString);
    EXPECT_EQ(target.DisplayText(), c.valueString);
    if (c.elements != nullptr) {
      EXPECT_EQ(ElementTexts(target), c.elements);
    }
    // The error was handed to the program, so it must be gone from the engine state before the
    // next operation looks there.
    EXPECT_EQ(Rt().LastError, 0);
    form.RemoveControl(target);
    if (first != nullptr) form.RemoveControl(*first);
    if (second != nullptr) form.RemoveControl(*second);
  }
}

// The remainder is stored with the number that received the quotient, not with the dividend or the
// divisor. A later "assnrem" names that slot to fetch it.
TEST_F(OperationRules, ADivideWithRemainderKeepsTheRemainderInTheTargetsSlot) {
  Control& dividend = MakeNumber("Dividend", "7.5", 1);
  Control& divisor = MakeNumber("Divisor", "2", 0);
  Control& quotient = MakeNumber("Quotient", "0", 0);
  quotient.Set("NumID1", NumIDOf(dividend));
  quotient.Set("NumID2", NumIDOf(divisor));
  EXPECT_EQ(Run(quotient, "divrem12"), 0);
  EXPECT_EQ(quotient.GetString("ValueString"), "3");  // 7.5 / 2 truncated to no decimals
  Control& rest = MakeNumber("Rest", "0", 2);
  // NumID2 is the quotient's slot here, and the 2 in "assnrem2" selects it. Two decimals are
  // needed to hold the 1.50.
  rest.Set("NumID2", NumIDOf(quotient));
  EXPECT_EQ(Run(rest, "assnrem2"), 0);
  EXPECT_EQ(rest.GetString("ValueString"), "1.50");  // 7.5 - 3 * 2

  // Dividing by zero keeps the dividend as the remainder.
  divisor.Set("ValueString", std::string("0"));
  EXPECT_EQ(Run(quotient, "divrem12"), EngineErrorNumber(RtError::DivideByZero));
  // The dividend 7.5 was copied into a number without decimals before the division failed, which
  // leaves 7.
  EXPECT_EQ(quotient.GetString("ValueString"), "7");
  EXPECT_EQ(Run(rest, "assnrem2"), 0);
  // The remainder is the whole 7.5, not the 0.5 that the quotient's missing decimals cut off.
  EXPECT_EQ(rest.GetString("ValueString"), "7.50");
}

// The target gets the shape that each row needs, so a digit that goes missing was lost in reading
// ParmString and not by a target that is too narrow.
TEST_F(OperationRules, ParmStringOperandsHoldThirtySevenAndThirtySevenDigits) {
  const std::string nines = std::string(37, '9') + "." + std::string(37, '9');
  struct Case {
    const char* what;
    const char* operation;
    std::string parm;
    int before;
    int after;
    std::string valueString;
  };
  // The last text has 40 decimals, of which 37 are kept. The dropped ones are 891, so rounding
  // would have turned the final 7 into 8; the expected text shows that they are cut. "sub" takes
  // the largest number from 0 to reach its negative.
  const Case cases[] = {
      {"the largest number", "assn", nines, 37, 37, nines},
      {"its negative", "sub", nines, 37, 37, "-" + nines},
      {"decimals past 37 are dropped", "assn", "0.1234567890123456789012345678901234567891", 1, 37,
       "0.1234567890123456789012345678901234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control& target = MakeNumber("Target", "0", c.after, false, c.before);
    target.Set("ParmString", c.parm);
    EXPECT_EQ(Run(target, c.operation), 0);
    EXPECT_EQ(target.GetString("ValueString"), c.valueString);
    form.RemoveControl(target);
  }
}

TEST_F(OperationRules, AParmStringMustHaveBeenAccepted) {
  Control& target = MakeNumber("Target", "1", 2);
  target.Set("ParmString", std::string("2.5"));
  EXPECT_EQ(Run(target, "add"), 0);
  EXPECT_EQ(target.GetString("ValueString"), "3.50");

  // Refused under ParmError 2 (IgnoreValue): the text stays, but it is not an operand.
  target.Set("ParmError", std::int64_t{2});
  // Assigned outside RaisedError, since policy 2 refuses the text without raising anything. The
  // refusal shows up when an operation wants the operand.
  target.Set("ParmString", std::string("2x"));
  EXPECT_EQ(Run(target, "add"), CtlErrorNumber(CtlError::ParmStringNotSet));
  // The 2.5 accepted earlier must not be used in place of the refused text, which would have given
  // 6.00.
  EXPECT_EQ(target.GetString("ValueString"), "3.50");
  // Refused with a message: the same.
  target.Set("ParmError", std::int64_t{0});
  EXPECT_EQ(RaisedError([&] { target.Set("ParmString", std::string("1;5")); }),
            CtlErrorNumber(CtlError::BadParmStringChar));
  EXPECT_EQ(Run(target, "add"), CtlErrorNumber(CtlError::ParmStringNotSet));

  // The number's own decimal character.
  Control& comma = MakeNumber("Comma", "1", 2);
  // The mask has to come before ParmString, because the text is read with the decimal character in
  // force when it is assigned.
  comma.Set("Mask", std::string("[DV,][DP,]"));
  comma.Set("ParmString", std::string("0,25"));
  EXPECT_EQ(Run(comma, "add"), 0);
  EXPECT_EQ(comma.GetString("ValueString"), "1,25");
}

// A search whose start lies past the array's last element fails in the engine: it answers "not
// found" and leaves ArrayElement, whatever the element it tried.
TEST_F(OperationRules, ASearchThatFailsAnswersNotFound) {
  // The element where a search starts belongs to the control, while the array belongs to the slot.
  // The two can disagree once a second control has rebuilt the number, and that is what is set up
  // here.
  Control& seven = MakeNumber("Seven", "7", 0);
  Control& wide = MakeNumber("Wide", "[7,7,7,7]", 0);
  wide.Set("NumID1", NumIDOf(seven));
  // The last of Wide's four elements. Wide keeps this index when its slot later gets an array of
  // two.
  wide.Set("ArrayElement", std::int64_t{4});
  // Another control takes the same slot with an array of two elements.
  Control& narrow = MakeNumber("Narrow", "7", 0);
  narrow.Set("ArrayDimension", std::int64_t{2});
  narrow.Set("ArrayBase", std::int64_t{1});
  HostSet(narrow, model::kPropNumID, static_cast<std::int16_t>(NumIDOf(wide)));
  // Both elements hold Narrow's 7, so the value searched for is present and the search can fail
  // for no reason but its start.
  ASSERT_EQ(ElementTexts(wide), "[7,7]");

  // With -1 beforehand, the 0 below proves that the search wrote an answer and did not just leave
  // the old one.
  HostSet(wide, model::kPropCompareResult, -1);
  EXPECT_EQ(Run(wide, "lookupeq1"), 0);
  EXPECT_EQ(wide.GetNumber("CompareResult"), 0);
  EXPECT_EQ(wide.GetNumber("ArrayElement"), 4);

  // From an element inside the array the same search finds.
  wide.Set("ArrayElement", std::int64_t{1});
  // The search begins with the current element itself, so element 1 matches at once and stays
  // current.
  EXPECT_EQ(Run(wide, "lookupeq1"), 0);
  EXPECT_EQ(wide.GetNumber("CompareResult"), 1);
  EXPECT_EQ(wide.GetNumber("ArrayElement"), 1);
}

// Whether a search or an "all" operation is allowed depends on the control's own ArrayDimension,
// not on what its slot happens to hold.
TEST_F(OperationRules, ASearchNeedsTheControlsOwnArray) {
  Control& scalar = MakeNumber("Scalar", "7", 0);
  Control& array = MakeNumber("Array", "7", 0);
  array.Set("ArrayDimension", std::int64_t{3});
  // Puts an array into Scalar's slot, while Scalar still has dimension 0.
  HostSet(array, model::kPropNumID, static_cast<std::int16_t>(NumIDOf(scalar)));
  ASSERT_NE(SlotAt(static_cast<int>(NumIDOf(scalar)))->array, nullptr);
  // Scalar's own slot is in range and holds a number, so no earlier check can be the one that
  // refuses.
  scalar.Set("NumID1", NumIDOf(scalar));
  EXPECT_EQ(Run(scalar, "lookupeq1"), CtlErrorNumber(CtlError::LookUpNeedsArray));
  EXPECT_EQ(Run(scalar, "addall1"), CtlErrorNumber(CtlError::AllNeedsArray));
}

TEST_F(OperationRules, OnlyTheControlWhoseOperationRanIsRefreshed) {
  Control& one = MakeNumber("One", "1", 0);
  Control& shown = MakeNumber("Shown", "5", 0);
  Control& other = MakeNumber("Other", "5", 0);
  // Other rebuilds the shared number from its own 5, the same value that Shown has, so the sum
  // below still starts from 5.
  HostSet(other, model::kPropNumID, static_cast<std::int16_t>(NumIDOf(shown)));
  ASSERT_EQ(other.DisplayText(), "5");
  shown.Set("NumID1", NumIDOf(one));
  EXPECT_EQ(Run(shown, "add1"), 0);
  EXPECT_EQ(shown.DisplayText(), "6");
  // The shared number is already 6, but Other keeps its old text until its own refresh.
  EXPECT_EQ(other.DisplayText(), "5");
  EXPECT_EQ(Refresh(other), 0);
  EXPECT_EQ(other.DisplayText(), "6");
}

// Event code that answers every change with another operation stops at the nesting bound.
TEST_F(OperationRules, OperationsFromEventCodeAreBounded) {
  struct Case {
    const char* operation;
    const char* target;
    // How many additions go through before the bound, counting the one that starts the chain.
    int additions;
  };
  // The result of a scalar operation is committed like an assigned value, so nested commits count
  // too and the smaller bound stops the chain. For the array form the operation bound alone
  // decides.
  const Case cases[] = {
      {"add1", "0", std::min(kMaxOperationDepth, kMaxCommitDepth)},
      {"addall1", "[0,0]", kMaxOperationDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    Control& one = MakeNumber("One", "1", 0);
    Control& target = MakeNumber("Target", c.target, 0);
    target.Set("NumID1", NumIDOf(one));
    int changes = 0;
    // The handler runs before the outer operation has returned, so each change goes one level
    // deeper. The operation beyond the bound changes nothing, fires no event and thereby ends the
    // chain.
    target.On("ValueChange", [&](EventArgs&) {
      ++changes;
      target.Set("Operation", std::string(c.operation));
    });
    EXPECT_EQ(Run(target, c.operation), 0);
    // Starting from 0 and adding 1 each time, the value is itself the count of additions. It must
    // equal the number of events, so no addition went unannounced and no event came without one.
    EXPECT_EQ(target.GetString("ValueString"), std::to_string(c.additions));
    EXPECT_EQ(changes, c.additions);
    form.RemoveControl(target);
    form.RemoveControl(one);
  }
}

// Ten thousand elements of three digits from base 20000: the largest dimension and base.
TEST_F(OperationRules, ArraysAtTheirLimits) {
  // Three digits an element, because ten thousand wider ones would not fit in the block of 32767
  // bytes.
  Control& big = MakeNumber("Big", "0", 0, false, 3);
  big.Set("ArrayDimension", std::int64_t{10000});
  big.Set("ArrayBase", std::int64_t{20000});
  ASSERT_EQ(big.GetNumber("ArrayDimension"), 10000);
  ASSERT_EQ(big.GetNumber("ArrayBase"), 20000);
  // Moves ArrayElement as a side effect, and the searches below start from wherever it was left.
  auto element = [&](int index) {
    big.Set("ArrayElement", std::int64_t{index});
    return big.GetString("ValueString");
  };
  auto run = [&](const char* operation, const char* parm) {
    big.Set("ParmString", std::string(parm));
    return Run(big, operation);
  };

  EXPECT_EQ(run("assnall", "998"), 0);
  // 20000 + 10000 - 1 = 29999, the last element.
  big.Set("ArrayElement", std::int64_t{29999});
  big.Set("ValueString", std::string("5"));
  Control& sum = MakeNumber("Sum", "0", 0);
  sum.Set("NumID1", NumIDOf(big));
  EXPECT_EQ(Run(sum, "sumar1"), 0);
  EXPECT_EQ(sum.GetString("ValueString"), "9979007");  // 9999 * 998 + 5

  // Array work drops lost high-order digits without an error: 998 + 2 keeps 000.
  EXPECT_EQ(run("addall", "2"), 0);
  // Element 29999 is still current and went from 5 to 7, the one value that did not overflow. It
  // gives the search below a single match.
  EXPECT_EQ(big.GetString("ValueString"), "7");
  EXPECT_EQ(element(20000), "0");

  // The element(20000) just above made the first element current, so this search passes over 9999
  // zeros before it finds the 7 in the last place.
  EXPECT_EQ(run("lookupeq", "7"), 0);
  EXPECT_EQ(big.GetNumber("CompareResult"), 1);
  EXPECT_EQ(big.GetNumber("ArrayElement"), 29999);

  EXPECT_EQ(Run(big, "sortd"), 0);
  // The sort keeps index 29999 current but puts another value there: in descending order the 7
  // moves to the front and a 0 comes last.
  EXPECT_EQ(big.GetString("ValueString"), "0");
  EXPECT_EQ(element(20000), "7");
  big.Set("ArrayElement", std::int64_t{29999});
  // Element 20000 holds a 7, which is not 0. The search starts at the last element and does not
  // wrap round to the beginning, so it finds nothing and leaves ArrayElement in place.
  EXPECT_EQ(run("lookupne", "0"), 0);
  EXPECT_EQ(big.GetNumber("CompareResult"), 0);
  EXPECT_EQ(big.GetNumber("ArrayElement"), 29999);
}

}  // namespace
}  // namespace tarvex::testing
