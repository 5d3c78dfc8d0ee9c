// The Operation property through the replacement host, as a program uses it: one worked case
// for every operation name, worked out by hand from the arithmetic of the operation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "handlers/operation_names.hpp"
#include "host/ctl_errors.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/handlers/operation_form.hpp"

namespace tarvex::testing {
namespace {

// CompareResult is set to -1 (True, as a program stores it) before each case; an operation
// that answers writes exactly 1 or 0.
constexpr std::int64_t kNoAnswer = -1;

// One row of the table. The defaults describe a case with no operand, Round off, no answer and no
// error, so a row names only what differs. Designated initializers must follow the order of
// declaration, so moving a field here breaks the rows that use it. The operation, target and
// valueString have to be set in each row, and elements too when the target is an array, because
// the test reads them without a null check.
struct Worked {
  // Spelled as in OperationNames, since the second test compares the two sets of names. A name may
  // have several rows, as mult12 has one with Round and one without.
  const char* operation;
  // Operands: "5" a scalar, "[5,7]" an array; null when the case has none.
  const char* target;
  // The left operand when the operation takes two: sub12 with 10 and 4 expects 10 - 4 = 6.00. When
  // the operation takes only this one, the target is on the left instead: div1 on 10 with 4
  // expects 10 / 4 = 2.50, and isgt1 on 5 with 3 asks whether 5 > 3.
  const char* first = nullptr;   // NumID1's number
  // May be given without a first operand, for the names that end in 2 alone; the target is then
  // the left side, so isgt2 on 3 with 5 asks whether 3 > 5 and expects 0.
  const char* second = nullptr;  // NumID2's number
  // Set on the target itself as text, so no operand control is made for it. The target is again
  // the left side: div on 1 with "8" is 0.125, shown as 0.12.
  const char* parm = nullptr;    // ParmString
  // Decides what happens to digits beyond the target's decimals: 2.5 * 1.25 = 3.125 is cut to 3.12
  // without it and becomes 3.13 with it. The divrem12 row shows an exception: 8 / 3 keeps the
  // whole quotient 2 although Round is on, where rounding 2.67 to no decimals would give 3.
  bool round = false;
  // Matters most for the lookups, which begin at this element and include it. In lookupeq2 on
  // [5,7,9,7] the search for 7 starts at 3, so the 7 at element 2 is passed over and the one at 4
  // is found. A scalar target ignores this field.
  int start = 1;  // ArrayElement of an array target
  // Sets both how far a result is kept and how ValueString is written: 10 / 4 with one decimal is
  // expected as "2.5", not "2.50". The sum 0.05 + 0.04 = 0.09 at one decimal gives 0.1 with Round
  // and 0.0 without.
  int targetDecimals = 2;
  // One more than the target's default, so that an operand can carry a digit the target has to
  // drop or round: 1.5 + 2.255 = 3.755 ends as 3.75 or 3.76. Comparisons use the finer digit too:
  // iseq2 finds 5 and 5.001 unequal.
  int operandDecimals = 3;
  // The first operand's slot divides these first (its controls have no decimals).
  const char* dividend = nullptr;
  // Read only when dividend is set, so the two go together, and the row needs a first operand as
  // well, because that control does the division. For 7 and 2 the quotient is 3 and the remainder
  // 1, and assnrem1 then expects 1.00 in the target.
  const char* divisor = nullptr;
  // Expected.
  const char* valueString = nullptr;
  // Left at the default, it demands that the operation does not touch CompareResult, as in the
  // arithmetic rows. Mind the zero tests when adding rows: isallnezero on [1,0] expects 1 because
  // not every element is zero, while isallne on [2,3] with 2 expects 0 because one element equals
  // 2.
  std::int64_t compare = kNoAnswer;
  // Written with the target's decimals and no blanks, since it is compared as text. Elements
  // without a partner in a shorter operand array keep their value: multall12 with 2 and
  // [1.5,2.5,3] turns [0,0,0,7] into 3.00, 5.00 and 6.00 and leaves the 7.00.
  const char* elements = nullptr;  // an array target's elements afterwards
  // Elements count from 1 in these rows, so 0 is free to mean unmoved. A lookup that finds nothing
  // also stays put: lookupgt2 on [1,3,5] with 5 expects CompareResult 0 and element 1 still shown.
  int movedTo = 0;                 // ArrayElement afterwards; 0: still start
  // The number the operation must raise, or 0 for none. The other expectations hold after an error
  // too: divall2 on [1,5] with [2,0] stores 1 / 2 = 0.50 first, then fails on the second element,
  // which keeps 5.00, and CompareResult is left unanswered.
  int error = 0;
};

// clang-format off
const Worked kWorked[] = {
    // Two operands: the target := NumID1 op NumID2.
    {.operation = "add12", .target = "0", .first = "10", .second = "4", .valueString = "14.00"},
    {.operation = "sub12", .target = "0", .first = "10", .second = "4", .valueString = "6.00"},
    {.operation = "mult12", .target = "0", .first = "2.5", .second = "1.25", .round = true,
     .valueString = "3.13"},
    {.operation = "mult12", .target = "0", .first = "2.5", .second = "1.25",
     .valueString = "3.12"},
    {.operation = "div12", .target = "0", .first = "10", .second = "4", .targetDecimals = 1,
     .valueString = "2.5"},
    {.operation = "div12", .target = "0", .first = "2", .second = "3", .round = true,
     .valueString = "0.67"},
    {.operation = "divrem12", .target = "0", .first = "8", .second = "3", .round = true,
     .targetDecimals = 0, .valueString = "2"},
    // One operand: NumID1 when the name has a 1, else NumID2.
    {.operation = "assn1", .target = "0", .first = "12.345", .round = true,
     .valueString = "12.35"},
    {.operation = "assn2", .target = "0", .second = "12.345", .valueString = "12.34"},
    {.operation = "add1", .target = "1.5", .first = "2.255", .valueString = "3.75"},
    {.operation = "add2", .target = "1.5", .second = "2.255", .round = true,
     .valueString = "3.76"},
    {.operation = "sub1", .target = "1", .first = "2.5", .valueString = "-1.50"},
    {.operation = "sub2", .target = "10", .second = "0.001", .round = true,
     .valueString = "10.00"},
    {.operation = "mult1", .target = "3", .first = "1.5", .valueString = "4.50"},
    {.operation = "mult2", .target = "-2", .second = "1.111", .valueString = "-2.22"},
    {.operation = "div1", .target = "10", .first = "4", .valueString = "2.50"},
    {.operation = "div2", .target = "2", .second = "3", .valueString = "0.66"},
    {.operation = "iseq1", .target = "5", .first = "5", .valueString = "5.00", .compare = 1},
    {.operation = "iseq2", .target = "5", .second = "5.001", .valueString = "5.00", .compare = 0},
    {.operation = "isne1", .target = "5", .first = "5.001", .valueString = "5.00", .compare = 1},
    {.operation = "isne2", .target = "5", .second = "5", .valueString = "5.00", .compare = 0},
    {.operation = "isgt1", .target = "5", .first = "3", .valueString = "5.00", .compare = 1},
    {.operation = "isgt2", .target = "3", .second = "5", .valueString = "3.00", .compare = 0},
    {.operation = "isle1", .target = "3", .first = "5", .valueString = "3.00", .compare = 1},
    {.operation = "isle2", .target = "5", .second = "5", .valueString = "5.00", .compare = 1},
    {.operation = "islt1", .target = "-1", .first = "0", .valueString = "-1.00", .compare = 1},
    {.operation = "islt2", .target = "0", .second = "-1", .valueString = "0.00", .compare = 0},
    {.operation = "isge1", .target = "5", .first = "5", .valueString = "5.00", .compare = 1},
    {.operation = "isge2", .target = "4.99", .second = "5", .valueString = "4.99", .compare = 0},
    // 7 divided by 2 left the remainder 1 in the first operand's slot.
    {.operation = "assnrem1", .target = "5", .first = "0", .operandDecimals = 0, .dividend = "7",
     .divisor = "2", .valueString = "1.00"},
    // A slot that never divided with remainder has none: the target keeps its value.
    {.operation = "assnrem2", .target = "5", .second = "0", .valueString = "5.00"},
    // The ParmString as the operand.
    {.operation = "add", .target = "1", .parm = "2.345", .valueString = "3.34"},
    {.operation = "assn", .target = "0", .parm = "12.345", .valueString = "12.34"},
    {.operation = "assn", .target = "0", .parm = "12.345", .round = true, .valueString = "12.35"},
    {.operation = "div", .target = "1", .parm = "8", .valueString = "0.12"},
    {.operation = "mult", .target = "3", .parm = "-0.5", .valueString = "-1.50"},
    {.operation = "sub", .target = "3", .parm = "0.004", .round = true, .valueString = "3.00"},
    {.operation = "iseq", .target = "3", .parm = "3", .valueString = "3.00", .compare = 1},
    {.operation = "isne", .target = "3", .parm = "3", .valueString = "3.00", .compare = 0},
    {.operation = "isgt", .target = "3", .parm = "2.99", .valueString = "3.00", .compare = 1},
    {.operation = "islt", .target = "3", .parm = "2.99", .valueString = "3.00", .compare = 0},
    {.operation = "isge", .target = "3", .parm = "3", .valueString = "3.00", .compare = 1},
    {.operation = "isle", .target = "3", .parm = "2.99", .valueString = "3.00", .compare = 0},
    // Zero.
    {.operation = "assnzero", .target = "5", .valueString = "0.00"},
    {.operation = "iseqzero", .target = "0", .valueString = "0.00", .compare = 1},
    {.operation = "isnezero", .target = "0", .valueString = "0.00", .compare = 0},
    {.operation = "isgtzero", .target = "0.01", .valueString = "0.01", .compare = 1},
    {.operation = "islezero", .target = "0.01", .valueString = "0.01", .compare = 0},
    {.operation = "isltzero", .target = "-0.01", .valueString = "-0.01", .compare = 1},
    {.operation = "isgezero", .target = "-0.01", .valueString = "-0.01", .compare = 0},
    // Every element: two operands, scalars or arrays.
    {.operation = "addall12", .target = "[0,0,0]", .first = "1", .second = "2",
     .valueString = "3.00", .elements = "[3.00,3.00,3.00]"},
    {.operation = "suball12", .target = "[0,0]", .first = "[10,20]", .second = "1",
     .valueString = "9.00", .elements = "[9.00,19.00]"},
    {.operation = "multall12", .target = "[0,0,0,7]", .first = "2", .second = "[1.5,2.5,3]",
     .valueString = "3.00", .elements = "[3.00,5.00,6.00,7.00]"},
    {.operation = "divall12", .target = "[0,0]", .first = "[2,1]", .second = "[3,3]",
     .round = true, .valueString = "0.67", .elements = "[0.67,0.33]"},
    // Every element: one operand, a scalar or an array (paired by position).
    {.operation = "assnall1", .target = "[1,2,3]", .first = "7.5", .valueString = "7.50",
     .elements = "[7.50,7.50,7.50]"},
    {.operation = "assnall2", .target = "[9,9,9]", .second = "[1,2]", .valueString = "1.00",
     .elements = "[1.00,2.00,9.00]"},
    {.operation = "addall1", .target = "[1,2,3,4,5]", .first = "2", .valueString = "3.00",
     .elements = "[3.00,4.00,5.00,6.00,7.00]"},
    {.operation = "addall2", .target = "[1,2,3,4,5]", .second = "[1,1,1]",
     .valueString = "2.00", .elements = "[2.00,3.00,4.00,4.00,5.00]"},
    {.operation = "suball1", .target = "[1,2]", .first = "0.5", .valueString = "0.50",
     .elements = "[0.50,1.50]"},
    {.operation = "suball2", .target = "[10,10,10]", .second = "[1,2]", .valueString = "9.00",
     .elements = "[9.00,8.00,10.00]"},
    {.operation = "multall1", .target = "[1,3]", .first = "1.5", .valueString = "1.50",
     .elements = "[1.50,4.50]"},
    {.operation = "multall2", .target = "[1,2]", .second = "[0.335,2]", .round = true,
     .valueString = "0.34", .elements = "[0.34,4.00]"},
    {.operation = "divall1", .target = "[1,2]", .first = "3", .round = true,
     .valueString = "0.33", .elements = "[0.33,0.67]"},
    {.operation = "divall2", .target = "[1,5]", .second = "[2,0]", .valueString = "0.50",
     .elements = "[0.50,5.00]", .error = EngineErrorNumber(RtError::DivideByZero)},
    // Every element against the operand slot's scalar number.
    {.operation = "isalleq1", .target = "[7,7]", .first = "7", .valueString = "7.00",
     .compare = 1, .elements = "[7.00,7.00]"},
    // An array operand shows element 1 (7): its elements are not compared one by one.
    {.operation = "isalleq2", .target = "[7,7]", .second = "[7,8]", .valueString = "7.00",
     .compare = 1, .elements = "[7.00,7.00]"},
    {.operation = "isallne1", .target = "[2,3]", .first = "1", .valueString = "2.00",
     .compare = 1, .elements = "[2.00,3.00]"},
    {.operation = "isallne2", .target = "[2,3]", .second = "2", .valueString = "2.00",
     .compare = 0, .elements = "[2.00,3.00]"},
    {.operation = "isallgt1", .target = "[2,3]", .first = "1", .valueString = "2.00",
     .compare = 1, .elements = "[2.00,3.00]"},
    {.operation = "isallgt2", .target = "[2,3]", .second = "2", .valueString = "2.00",
     .compare = 0, .elements = "[2.00,3.00]"},
    {.operation = "isalllt1", .target = "[2,3]", .first = "4", .valueString = "2.00",
     .compare = 1, .elements = "[2.00,3.00]"},
    {.operation = "isalllt2", .target = "[2,3]", .second = "3", .valueString = "2.00",
     .compare = 0, .elements = "[2.00,3.00]"},
    {.operation = "isallge1", .target = "[2,3]", .first = "2", .valueString = "2.00",
     .compare = 1, .elements = "[2.00,3.00]"},
    {.operation = "isallge2", .target = "[2,3]", .second = "2.001", .valueString = "2.00",
     .compare = 0, .elements = "[2.00,3.00]"},
    {.operation = "isallle1", .target = "[2,3]", .first = "3", .valueString = "2.00",
     .compare = 1, .elements = "[2.00,3.00]"},
    {.operation = "isallle2", .target = "[2,3]", .second = "2.999", .valueString = "2.00",
     .compare = 0, .elements = "[2.00,3.00]"},
    // Every element against zero; the negated tests answer "not every element is ...".
    {.operation = "assnallzero", .target = "[1,2]", .valueString = "0.00",
     .elements = "[0.00,0.00]"},
    {.operation = "isalleqzero", .target = "[0,0]", .valueString = "0.00", .compare = 1,
     .elements = "[0.00,0.00]"},
    {.operation = "isallnezero", .target = "[1,0]", .valueString = "1.00", .compare = 1,
     .elements = "[1.00,0.00]"},
    {.operation = "isallgtzero", .target = "[1,2,0]", .valueString = "1.00", .compare = 0,
     .elements = "[1.00,2.00,0.00]"},
    {.operation = "isalllezero", .target = "[0,-1]", .valueString = "0.00", .compare = 1,
     .elements = "[0.00,-1.00]"},
    {.operation = "isallltzero", .target = "[-1,-2]", .valueString = "-1.00", .compare = 1,
     .elements = "[-1.00,-2.00]"},
    {.operation = "isallgezero", .target = "[1,-2]", .valueString = "1.00", .compare = 1,
     .elements = "[1.00,-2.00]"},
    // Every element with the ParmString.
    {.operation = "addall", .target = "[1,2]", .parm = "1.5", .valueString = "2.50",
     .elements = "[2.50,3.50]"},
    {.operation = "assnall", .target = "[1,2,3]", .parm = "7", .valueString = "7.00",
     .elements = "[7.00,7.00,7.00]"},
    {.operation = "divall", .target = "[1,2]", .parm = "4", .valueString = "0.25",
     .elements = "[0.25,0.50]"},
    {.operation = "multall", .target = "[1,2]", .parm = "-2", .valueString = "-2.00",
     .elements = "[-2.00,-4.00]"},
    {.operation = "suball", .target = "[1,2]", .parm = "0.25", .valueString = "0.75",
     .elements = "[0.75,1.75]"},
    {.operation = "isalleq", .target = "[2,2]", .parm = "2", .valueString = "2.00", .compare = 1,
     .elements = "[2.00,2.00]"},
    {.operation = "isallne", .target = "[2,3]", .parm = "2", .valueString = "2.00", .compare = 0,
     .elements = "[2.00,3.00]"},
    {.operation = "isallgt", .target = "[2,3]", .parm = "1", .valueString = "2.00", .compare = 1,
     .elements = "[2.00,3.00]"},
    {.operation = "isalllt", .target = "[2,3]", .parm = "3", .valueString = "2.00", .compare = 0,
     .elements = "[2.00,3.00]"},
    {.operation = "isallge", .target = "[2,3]", .parm = "2", .valueString = "2.00", .compare = 1,
     .elements = "[2.00,3.00]"},
    {.operation = "isallle", .target = "[2,3]", .parm = "2", .valueString = "2.00", .compare = 0,
     .elements = "[2.00,3.00]"},
    // Searches forward from ArrayElement; a find moves ArrayElement, which shows the element.
    {.operation = "lookupeq1", .target = "[5,7,9,7]", .first = "7", .valueString = "7.00",
     .compare = 1, .elements = "[5.00,7.00,9.00,7.00]", .movedTo = 2},
    {.operation = "lookupeq2", .target = "[5,7,9,7]", .second = "7", .start = 3,
     .valueString = "7.00", .compare = 1, .elements = "[5.00,7.00,9.00,7.00]", .movedTo = 4},
    {.operation = "lookupne1", .target = "[5,7,9]", .first = "5", .valueString = "7.00",
     .compare = 1, .elements = "[5.00,7.00,9.00]", .movedTo = 2},
    {.operation = "lookupne2", .target = "[5,7,9]", .second = "7", .start = 2,
     .valueString = "9.00", .compare = 1, .elements = "[5.00,7.00,9.00]", .movedTo = 3},
    {.operation = "lookupgt1", .target = "[1,3,5]", .first = "3", .valueString = "5.00",
     .compare = 1, .elements = "[1.00,3.00,5.00]", .movedTo = 3},
    {.operation = "lookupgt2", .target = "[1,3,5]", .second = "5", .valueString = "1.00",
     .compare = 0, .elements = "[1.00,3.00,5.00]"},
    // Found where the search starts: ArrayElement is not assigned again.
    {.operation = "lookuplt1", .target = "[5,7,9]", .first = "6", .valueString = "5.00",
     .compare = 1, .elements = "[5.00,7.00,9.00]"},
    {.operation = "lookuplt2", .target = "[9,7,5]", .second = "6", .valueString = "5.00",
     .compare = 1, .elements = "[9.00,7.00,5.00]", .movedTo = 3},
    {.operation = "lookupge1", .target = "[1,3,5]", .first = "3", .valueString = "3.00",
     .compare = 1, .elements = "[1.00,3.00,5.00]", .movedTo = 2},
    {.operation = "lookupge2", .target = "[5,7,9]", .second = "6", .valueString = "7.00",
     .compare = 1, .elements = "[5.00,7.00,9.00]", .movedTo = 2},
    {.operation = "lookuple1", .target = "[9,7,5]", .first = "6", .valueString = "5.00",
     .compare = 1, .elements = "[9.00,7.00,5.00]", .movedTo = 3},
    {.operation = "lookuple2", .target = "[9,7,5]", .second = "7", .valueString = "7.00",
     .compare = 1, .elements = "[9.00,7.00,5.00]", .movedTo = 2},
    {.operation = "lookupeq", .target = "[5,7,9,7]", .parm = "9", .valueString = "9.00",
     .compare = 1, .elements = "[5.00,7.00,9.00,7.00]", .movedTo = 3},
    {.operation = "lookupne", .target = "[5,5,6]", .parm = "5", .valueString = "6.00",
     .compare = 1, .elements = "[5.00,5.00,6.00]", .movedTo = 3},
    {.operation = "lookupgt", .target = "[5,7,9]", .parm = "6", .valueString = "7.00",
     .compare = 1, .elements = "[5.00,7.00,9.00]", .movedTo = 2},
    {.operation = "lookuplt", .target = "[9,7,5]", .parm = "6", .valueString = "5.00",
     .compare = 1, .elements = "[9.00,7.00,5.00]", .movedTo = 3},
    {.operation = "lookupge", .target = "[5,7,9]", .parm = "9", .valueString = "9.00",
     .compare = 1, .elements = "[5.00,7.00,9.00]", .movedTo = 3},
    {.operation = "lookuple", .target = "[5,7,9]", .parm = "4", .valueString = "5.00",
     .compare = 0, .elements = "[5.00,7.00,9.00]"},
    // Sorts: the element now at ArrayElement is shown.
    {.operation = "sorta", .target = "[3,-1,2]", .valueString = "-1.00",
     .elements = "[-1.00,2.00,3.00]"},
    {.operation = "sortd", .target = "[3,-1,2]", .valueString = "3.00",
     .elements = "[3.00,2.00,-1.00]"},
    // Sums of an operand's elements into the target's decimals.
    {.operation = "sumar1", .target = "0", .first = "[1.25,2.5,3.75]", .targetDecimals = 1,
     .valueString = "7.5"},
    {.operation = "sumar2", .target = "0", .second = "[0.05,0.04]", .round = true,
     .targetDecimals = 1, .valueString = "0.1"},
    {.operation = "sumar2", .target = "0", .second = "[0.05,0.04]", .targetDecimals = 1,
     .valueString = "0.0"},
};
// clang-format on

using Operations = OperationForm;

// Each row builds its own operands and target, links them by NumID, runs the operation once and
// compares the target's properties. The checks on the result are EXPECTs, so a wrong row is
// reported and the later rows still run.
TEST_F(Operations, EveryNameRunsItsWorkedCase) {
  for (const Worked& w : kWorked) {
    // Round is part of the trace because some names have two rows that differ only in it, such as
    // assn on 0 with 12.345.
    SCOPED_TRACE(std::string(w.operation) + " on " + w.target + (w.round ? ", Round" : ""));
    // Collects every control of the row, helpers included, for the removal at the end.
    std::vector<Control*> made;
    // Gives null when the row lacks that operand, and the code below tests for this before it
    // links anything. The result is also in made, so the caller need not remove it.
    auto operand = [&](const char* name, const char* values) -> Control* {
      if (values == nullptr) return nullptr;
      made.push_back(&MakeNumber(name, values, w.operandDecimals));
      return made.back();
    };
    Control* first = operand("First", w.first);
    Control* second = operand("Second", w.second);
    // The remainder cannot be written in the table as a value; it has to be left in the first
    // operand's slot by a real division before the target's operation runs.
    if (w.dividend != nullptr) {
      Control& dividend = MakeNumber("Dividend", w.dividend, 0);
      Control& divisor = MakeNumber("Divisor", w.divisor, 0);
      made.push_back(&dividend);
      made.push_back(&divisor);
      // The first operand is the target of this division, so the quotient replaces the number it
      // was made with. Its slot, the one assnrem1 reads through NumID1, is then the slot that
      // holds the remainder.
      first->Set("NumID1", NumIDOf(dividend));
      first->Set("NumID2", NumIDOf(divisor));
      // An ASSERT, unlike the checks below: without the remainder the row would fail for a reason
      // that has nothing to do with its own operation. It ends the whole test, not just this row.
      ASSERT_EQ(Run(*first, "divrem12"), 0);
    }
    Control& target = MakeNumber("Target", w.target, w.targetDecimals, true);
    made.push_back(&target);
    // The link is the operand's number, not its control, so the operand must exist before the
    // target can refer to it. A missing operand leaves the property as it was made.
    if (first != nullptr) target.Set("NumID1", NumIDOf(*first));
    if (second != nullptr) target.Set("NumID2", NumIDOf(*second));
    if (w.parm != nullptr) target.Set("ParmString", std::string(w.parm));
    target.Set("Round", std::int64_t{w.round ? -1 : 0});
    const bool isArray = IsArrayText(w.target);
    // Set before the run, since a lookup starts here and ValueString shows this element. A scalar
    // has no element to choose.
    if (isArray) target.Set("ArrayElement", std::int64_t{w.start});
    // Written last, after all the other properties, so that a -1 found after the run means the
    // operation gave no answer.
    HostSet(target, model::kPropCompareResult, -1);

    std::string text;
    // The message goes into the failure output only, so an unexpected error can be read there; its
    // wording is not checked.
    EXPECT_EQ(Run(target, w.operation, &text), w.error) << text;
    // For an array this is the current element after the run: sorta turns [3,-1,2] into [-1,2,3],
    // so element 1 now shows -1.00, and a successful lookup shows the element it moved to.
    EXPECT_EQ(target.GetString("ValueString"), w.valueString);
    EXPECT_EQ(target.GetNumber("CompareResult"), w.compare);
    if (isArray) {
      // Compares the whole array, so a lookup or a comparison that changed an element fails here
      // even when its answer is right.
      EXPECT_EQ(ElementTexts(target), w.elements);
      EXPECT_EQ(target.GetNumber("ArrayElement"), w.movedTo != 0 ? w.movedTo : w.start);
    }
    // The next row makes controls with the same names, First, Second and Target, so these have to
    // go first.
    for (Control* c : made)
      form.RemoveControl(*c);
    log.Take();
  }
}

// Keeps the table and the list of operations in step in both directions: a new operation without a
// row fails, and so does a row whose name is no longer in the list.
TEST(OperationNames, EveryNameHasAWorkedCase) {
  // A set, so names with two rows, such as div12 or sumar2, count once.
  std::set<std::string> worked;
  for (const Worked& w : kWorked)
    worked.insert(w.operation);
  std::set<std::string> names;
  for (const OperationName& name : OperationNames())
    names.insert(std::string(name.name));
  EXPECT_EQ(worked, names);
  // Equality alone would still pass if both sides shrank together, even to nothing; this demands
  // at least 101 names.
  EXPECT_GT(names.size(), 100u);
}

}  // namespace
}  // namespace tarvex::testing
