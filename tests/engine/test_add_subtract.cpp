/*
 * Checks in-place and two-operand addition and subtraction on packed and zoned numbers. Two tables
 * of cases go to the shared row runners, which reset the engine and build fresh numbers for each
 * row, so rows do not depend on their order. The other tests build their own numbers for what a
 * table cannot show: exact sign nibbles, a target that is also an operand, operands without
 * storage, failing allocations and nibbles that are no digits. LastError stays set until something
 * clears it, so loops over several routines reset it themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using AddSubtractTest = EngineTest;

TEST_F(AddSubtractTest, InPlaceForms) {
  const Shape t105{'P', 4, 2, "1.05"};
  // The rounding rows pair with truncating ones on the same values: 1.00 + 0.125 = 1.125 gives
  // 1.12 with NADN and 1.13 with NARN, and -1.00 + 0.005 = -0.995 gives -0.99 or -1.00. Overflow
  // is judged on the result, not on the addend: 1000 does not fit three digits, but 1000 - 1 = 999
  // does. With OverflowCheck 1, 999 + 1 leaves t at 001 and sets 81; with 0 the leading 1 of 1000
  // is dropped. A dropped digit keeps the sign, so -1 - 999 ends as -000, while an exact cancel
  // gives +0.
  const InPlaceRow rows[] = {
      {"add", NADN, {'P', 3, 1, "12.3"}, t105, 1, "0013.35", 0},
      {"add negative", NADN, {'P', 3, 1, "-12.3"}, t105, 1, "-0011.25", 0},
      {"negative target", NADN, {'P', 3, 1, "12.3"}, {'P', 4, 2, "-1.05"}, 1, "0011.25", 0},
      {"cancel to +0", NADN, {'P', 3, 1, "12.3"}, {'P', 4, 2, "-12.30"}, 1, "0000.00", 0},
      {"truncate", NADN, {'P', 3, 3, "0.125"}, {'P', 4, 2, "1.00"}, 1, "0001.12", 0},
      {"round", NARN, {'P', 3, 3, "0.125"}, {'P', 4, 2, "1.00"}, 1, "0001.13", 0},
      {"round a difference", NARN, {'P', 3, 3, "-0.125"}, {'P', 4, 2, "1.00"}, 1, "0000.88", 0},
      {"round negatives", NARN, {'P', 3, 3, "-0.125"}, {'P', 4, 2, "-1.00"}, 1, "-0001.13", 0},
      {"truncate toward zero", NADN, {'P', 3, 3, "0.005"}, {'P', 4, 2, "-1.00"}, 1, "-0000.99", 0},
      {"round back up", NARN, {'P', 3, 3, "0.005"}, {'P', 4, 2, "-1.00"}, 1, "-0001.00", 0},
      {"round larger addend", NARN, {'P', 1, 2, "-2.95"}, {'P', 1, 1, "1.0"}, 1, "-2.0", 0},
      {"truncate larger addend", NADN, {'P', 1, 2, "-2.95"}, {'P', 1, 1, "1.0"}, 1, "-1.9", 0},
      {"overflow keeps t", NADN, {'P', 3, 0, "999"}, {'P', 3, 0, "1"}, 1, "001", 81},
      {"overflow dropped", NADN, {'P', 3, 0, "999"}, {'P', 3, 0, "1"}, 0, "000", 0},
      {"negative zero survives", NADN, {'P', 3, 0, "-999"}, {'P', 3, 0, "-1"}, 0, "-000", 0},
      {"wider addend fits", NADN, {'P', 4, 0, "1000"}, {'P', 3, 0, "-1"}, 1, "999", 0},
      {"zoned", NADN, {'Z', 3, 0, "-999"}, {'Z', 3, 2, "998.50"}, 1, "-000.50", 0},
      {"zoned cancel", NADN, {'Z', 3, 0, "999"}, {'Z', 3, 0, "-998"}, 1, "001", 0},
      {"subtract", NSUN, {'P', 3, 1, "12.3"}, t105, 1, "-0011.25", 0},
      {"subtract rounding", NSRN, {'P', 3, 3, "0.125"}, {'P', 4, 2, "1.00"}, 1, "0000.88", 0},
      {"mixed formats", NSUN, {'Z', 2, 2, "0.01"}, {'P', 1, 1, "0.5"}, 1, "0.4", 0},
  };
  RunInPlaceRows(rows);
}

TEST_F(AddSubtractTest, TruncatedDifferenceBelowOneUnitIsNegativeZeroFree) {
  // 0.0 - 0.01 truncated to one decimal: the window is zero, so the sign is positive.
  Num x('P', 1, 2, "0.01"), t('P', 1, 1, "0.0");
  // The two digits take two bytes: a zero pad nibble, digits 0 and 0, then the sign. F is the
  // positive sign here; a D would be a negative zero.
  NSUN(x, t);
  EXPECT_EQ(t.Hex(), "000F");
}

TEST_F(AddSubtractTest, SubtractingNegativeZeroGivesPositiveZero) {
  // Three zero digits and sign D. Subtracting turns the operand's sign round, so the sum is of two
  // positive zeros and must end in F.
  Num negZero = Num::FromHex('P', 1, 2, "000D");
  Num t('P', 1, 2, "0");
  NSUN(negZero, t);
  EXPECT_EQ(t.Hex(), "000F");
}

TEST_F(AddSubtractTest, TwoOperandForms) {
  // The temporary must be wide enough for the target too: 999 + 1 overflows when the target has
  // three digits but gives 1000 when it has four. On a checked overflow the target does not keep
  // its old 5; it receives the first operand, 999, with LastError 81. The rounding pair is 10.5 -
  // 0.25 = 10.25, stored as 010.2 or 010.3.
  const TwoOperandRow rows[] = {
      {"subtract truncating",
       NSUNN,
       {'P', 2, 1, "10.5"},
       {'P', 1, 2, "0.25"},
       {'P', 3, 1, "0"},
       1,
       "010.2",
       0},
      {"subtract rounding",
       NSRNN,
       {'P', 2, 1, "10.5"},
       {'P', 1, 2, "0.25"},
       {'P', 3, 1, "0"},
       1,
       "010.3",
       0},
      {"equal difference",
       NSRNN,
       {'P', 2, 1, "10.5"},
       {'P', 2, 2, "10.50"},
       {'P', 3, 1, "7"},
       1,
       "000.0",
       0},
      {"add rounding",
       NARNN,
       {'P', 1, 2, "-2.95"},
       {'P', 1, 1, "1.0"},
       {'P', 1, 1, "0"},
       1,
       "-2.0",
       0},
      {"add truncating",
       NADNN,
       {'P', 1, 2, "-2.95"},
       {'P', 1, 1, "1.0"},
       {'P', 1, 1, "0"},
       1,
       "-1.9",
       0},
      {"temporary overflow gives a",
       NADNN,
       {'P', 3, 0, "999"},
       {'P', 3, 0, "1"},
       {'P', 3, 0, "5"},
       1,
       "999",
       81},
      {"temporary overflow unchecked",
       NADNN,
       {'P', 3, 0, "999"},
       {'P', 3, 0, "1"},
       {'P', 3, 0, "5"},
       0,
       "000",
       0},
      {"wider target fits the sum",
       NADNN,
       {'P', 3, 0, "999"},
       {'P', 3, 0, "1"},
       {'P', 4, 0, "5"},
       1,
       "1000",
       0},
      {"zoned operands",
       NSUNN,
       {'Z', 2, 1, "10.5"},
       {'Z', 1, 2, "0.25"},
       {'Z', 3, 1, "0"},
       1,
       "010.2",
       0},
  };
  RunTwoOperandRows(rows);
}

TEST_F(AddSubtractTest, TheTargetMayBeAnOperand) {
  // One object is both operands and the target, so both values must be taken before the target is
  // written: 1.5 + 1.5 = 3.0. The second call builds on that result and overwrites its own
  // subtrahend: 3.0 - 2.2 = 0.8.
  Num a('P', 3, 1, "1.5"), b('P', 3, 1, "2.2");
  NADNN(a, a, a);
  EXPECT_EQ(a.Text(), "003.0");
  NSUNN(a, b, b);
  EXPECT_EQ(b.Text(), "000.8");
}

TEST_F(AddSubtractTest, MissingStorageLeavesTheTarget) {
  RtObject none{0, 3, 0, nullptr};
  Num x('P', 3, 0, "5"), t('P', 3, 0, "7");
  const InPlace inPlace[] = {NAPN, NADN, NARN, NSPN, NSUN, NSRN};
  for (InPlace f : inPlace) {
    // Cleared for each routine, so that the first check cannot pass on the error the previous
    // routine left behind.
    Rt().LastError = 0;
    f(&none, t);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
    f(x, &none);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  }
  const TwoOperand two[] = {NADNN, NARNN, NSUNN, NSRNN};
  for (TwoOperand f : two) {
    Rt().LastError = 0;
    f(&none, x, t);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
    f(x, &none, t);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  }
  // The same t was the target of the calls with a missing operand, in both loops, so one look at
  // the end shows that none of them wrote to it.
  EXPECT_EQ(t.Text(), "007");
}

TEST_F(AddSubtractTest, SubtractNeedsNoAllocation) {
  Num x('P', 3, 0, "5"), t('P', 3, 0, "7");
  // Set only after x and t exist, because building them needs digit blocks of their own. The
  // in-place subtraction must then manage without a new block: 7 - 5 = 2 and no error.
  FailDigitAllocationsAfterForTesting(0);
  NSUN(x, t);
  EXPECT_EQ(Rt().LastError, 0);
  EXPECT_EQ(t.Text(), "002");
}

TEST_F(AddSubtractTest, OddNibblesGiveADefinedResult) {
  // Digits are not validated: a nibble above 9 takes part with its value, and every written
  // nibble stays a nibble.
  Num odd = Num::FromHex('P', 2, 0, "0AFF");
  // The operand holds pad 0, digits A and F, and sign F. The resulting digits are not pinned down
  // here, only that no error is raised and that t still takes two bytes for its three digits.
  Num t('P', 3, 0, "1");
  NADN(odd, t);
  EXPECT_EQ(Rt().LastError, 0);
  EXPECT_EQ(NumStorageSize(t), 2);
  Num oddSign = Num::FromHex('P', 1, 0, "5C");
  Num t2('P', 1, 0, "3");
  NSUN(oddSign, t2);  // 0xC is neither sign: the copy keeps it, and it differs from t's
  // Signs C and F differ, so the magnitudes are subtracted, 5 - 3 = 2, and the larger operand
  // gives its sign C. Equal signs would have added to 8.
  EXPECT_EQ(t2.Hex(), "2C");
}

}  // namespace
}  // namespace tarvex::testing
