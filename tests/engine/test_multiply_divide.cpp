/*
 * Checks multiplication and division in their in-place, two-operand and quotient-with-remainder
 * forms, mostly through tables of operands and expected text. In-place calls take the operand
 * first and change the second argument, so NDIN(x, t) leaves t / x in t. The rows pin truncation
 * against half-up rounding, the sign of results, and what the target holds after overflow (81) or
 * division by zero (36). Errors are read from the shared Rt() state, which has to be reset or
 * cleared between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using MultiplyDivideTest = EngineTest;

const Shape kT225{'P', 3, 2, "2.25"};

TEST_F(MultiplyDivideTest, InPlaceForms) {
  // The 1 or 0 before the expected text is the overflow check. With it on, 100 * 10.00 = 1000.00
  // does not fit three integer digits, so t stays 010.00 and 81 is reported; with it off, the
  // leading 1 is dropped and 000.00 remains without an error. The last row drops a digit in the
  // same way: 1 divided by the smallest 37-decimal value is 10 to the 37th, which needs 38 integer
  // digits.
  const InPlaceRow rows[] = {
      {"multiply truncating", NMUN, {'P', 2, 1, "1.5"}, kT225, 1, "003.37", 0},
      {"multiply rounding", NMRN, {'P', 2, 1, "1.5"}, kT225, 1, "003.38", 0},
      {"negative product rounds on magnitude", NMRN, {'P', 2, 1, "-1.5"}, kT225, 1, "-003.38", 0},
      {"two negatives", NMRN, {'P', 2, 1, "-1.5"}, {'P', 3, 2, "-2.25"}, 1, "003.38", 0},
      {"two negatives truncating", NMUN, {'P', 2, 1, "-1.5"}, {'P', 3, 2, "-2.25"}, 1, "003.37", 0},
      {"zero times negative", NMUN, {'P', 2, 1, "-1.5"}, {'P', 3, 2, "0"}, 1, "000.00", 0},
      {"overflow keeps t", NMUN, {'P', 3, 0, "100"}, {'P', 3, 2, "10.00"}, 1, "010.00", 81},
      {"overflow dropped", NMUN, {'P', 3, 0, "100"}, {'P', 3, 2, "10.00"}, 0, "000.00", 0},
      {"dropped negative overflow is +0",
       NMUN,
       {'P', 3, 0, "-100"},
       {'P', 3, 2, "10.00"},
       0,
       "000.00",
       0},
      {"rounds up a tiny product", NMRN, {'P', 2, 3, "-0.5"}, {'P', 3, 2, "0.01"}, 1, "-000.01", 0},
      {"truncates a tiny product", NMUN, {'P', 2, 3, "0.001"}, {'P', 3, 2, "0.01"}, 1, "000.00", 0},
      {"no rounding without decimals", NMRN, {'P', 1, 0, "3"}, {'P', 1, 1, "0.5"}, 1, "1.5", 0},
      {"zoned", NMUN, {'Z', 2, 1, "-1.5"}, {'Z', 3, 2, "2.25"}, 1, "-003.37", 0},
      {"divide truncating", NDIN, {'P', 2, 0, "3"}, {'P', 3, 2, "20.00"}, 1, "006.66", 0},
      {"divide rounding", NDRN, {'P', 2, 0, "3"}, {'P', 3, 2, "20.00"}, 1, "006.67", 0},
      {"negative quotient", NDRN, {'P', 2, 0, "-3"}, {'P', 3, 2, "20.00"}, 1, "-006.67", 0},
      {"thirds", NDIN, {'P', 2, 0, "3"}, {'P', 3, 2, "10.00"}, 1, "003.33", 0},
      {"by zero", NDIN, {'P', 2, 0, "0"}, {'P', 3, 2, "20.00"}, 1, "020.00", 36},
      {"zero dividend", NDIN, {'P', 2, 0, "5"}, {'P', 3, 2, "0"}, 1, "000.00", 0},
      {"by a hundredth", NDIN, {'P', 0, 2, "0.01"}, {'P', 3, 0, "9"}, 1, "900", 0},
      {"by a hundredth overflows", NDIN, {'P', 0, 2, "0.01"}, {'P', 2, 0, "9"}, 1, "09", 81},
      {"by a hundredth overflows again", NDIN, {'P', 0, 2, "0.01"}, {'P', 1, 0, "9"}, 1, "9", 81},
      {"sevenths truncated", NDIN, {'P', 1, 0, "7"}, {'P', 1, 5, "1"}, 1, "0.14285", 0},
      {"sevenths rounded", NDRN, {'P', 1, 0, "7"}, {'P', 1, 5, "1"}, 1, "0.14286", 0},
      {"just below one truncated", NDIN, {'P', 3, 0, "999"}, {'P', 3, 0, "998"}, 1, "000", 0},
      {"just below one rounded", NDRN, {'P', 3, 0, "999"}, {'P', 3, 0, "998"}, 1, "001", 0},
      {"full width quotient",
       NDIN,
       {'P', 0, 37, "0.0000000000000000000000000000000000001"},
       {'P', 37, 37, "1"},
       0,
       "0000000000000000000000000000000000000.0000000000000000000000000000000000000",
       0},
  };
  RunInPlaceRows(rows);
}

// Compares the stored bytes, because the point is the sign nibble: negative zero times 2.25 must
// end in F and not in D.
TEST_F(MultiplyDivideTest, ZeroProductsArePositive) {
  Num negZero = Num::FromHex('P', 2, 1, "000D");
  Num t('P', 3, 2, "2.25");
  NMUN(negZero, t);
  EXPECT_EQ(t.Hex(), "00000F");
}

// A zero divisor is recognised whatever its sign nibble, and t keeps its old value. A negative
// zero dividend divides normally and comes out as positive zero.
TEST_F(MultiplyDivideTest, DivideByNegativeZeroAndNegativeZeroDividend) {
  Num negZero = Num::FromHex('P', 2, 0, "000D");
  Num t('P', 3, 2, "20.00");
  NDIN(negZero, t);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::DivideByZero));
  EXPECT_EQ(Message(), "KVR error - Divide-By-Zero! Operation: NDIN");
  EXPECT_EQ(t.Text(), "020.00");
  Num dividend = Num::FromHex('P', 3, 2, "00000D");
  Num five('P', 2, 0, "5");
  NDIN(five, dividend);
  EXPECT_EQ(dividend.Hex(), "00000F");
}

TEST_F(MultiplyDivideTest, EveryFormatMixDivides) {
  // Runs the four packed and zoned pairings: 10.00 / -2.5 is -4.00 in each, and the target keeps
  // its own format whatever the divisor uses.
  for (char tf : {'P', 'Z'}) {
    for (char xf : {'P', 'Z'}) {
      ResetEngine();
      Num t(tf, 3, 2, "10.00"), x(xf, 2, 1, "-2.5");
      NDIN(x, t);
      EXPECT_EQ(t.Text(), "-004.00") << tf << xf;
      EXPECT_EQ(IsZoned(t), tf == 'Z');
      EXPECT_EQ(Rt().LastError, 0);
    }
  }
}

TEST_F(MultiplyDivideTest, TwoOperandForms) {
  // The operation is rounded in a temporary before the result is stored in the target, so two
  // roundings can add up: 0.45 * 0.99 = 0.4455 becomes 0.45 and then 0.5, where a single rounding
  // to one decimal would give 0.4. When the operation fails, the target receives the first operand
  // and not its old content: 99 * 99 = 9801 does not fit three digits and leaves 099, and 20.00 /
  // 0 leaves 020.00 over the earlier 1.
  const TwoOperandRow rows[] = {
      {"double rounding",
       NMRNN,
       {'P', 1, 2, "0.45"},
       {'P', 1, 2, "0.99"},
       {'P', 1, 1, "0"},
       1,
       "0.5",
       0},
      {"truncating",
       NMUNN,
       {'P', 1, 2, "0.45"},
       {'P', 1, 2, "0.99"},
       {'P', 1, 1, "0"},
       1,
       "0.4",
       0},
      {"product fits", NMRNN, {'P', 2, 0, "99"}, {'P', 2, 0, "99"}, {'P', 4, 0, "0"}, 1, "9801", 0},
      {"temporary overflow gives a",
       NMRNN,
       {'P', 2, 0, "99"},
       {'P', 2, 0, "99"},
       {'P', 3, 0, "0"},
       1,
       "099",
       81},
      {"divide", NDINN, {'P', 2, 2, "20.00"}, {'P', 1, 0, "3"}, {'P', 3, 2, "0"}, 1, "006.66", 0},
      {"divide rounding",
       NDRNN,
       {'P', 2, 2, "20.00"},
       {'P', 1, 0, "3"},
       {'P', 3, 2, "0"},
       1,
       "006.67",
       0},
      {"divide by zero gives a",
       NDINN,
       {'P', 2, 2, "20.00"},
       {'P', 1, 0, "0"},
       {'P', 3, 2, "1"},
       1,
       "020.00",
       36},
  };
  RunTwoOperandRows(rows);
}

// The quotient and the remainder each have their own shape, since the quotient's precision decides
// how much is left over for the remainder.
struct RemainderRow {
  const char* name;
  Shape a, b;
  int qIntLen, qPrecision, rIntLen, rPrecision;
  const char* wantQ;
  const char* wantR;
  int lastError;
};

TEST_F(MultiplyDivideTest, DivideWithRemainder) {
  // The remainder is a - q * b, using the quotient as truncated to its own precision, so it takes
  // the sign of the dividend. For 17.25 / 0.4 with one decimal the quotient is 43.1, 43.1 * 0.4 =
  // 17.24, and 0.01 is left. A remainder too fine for its target is cut: 2.000 - 1.001 = 0.999 is
  // stored as 00. Division by zero puts the dividend in both results.
  const RemainderRow rows[] = {
      {"17 / 5", {'P', 2, 0, "17"}, {'P', 1, 0, "5"}, 3, 0, 2, 0, "003", "02", 0},
      {"-17 / 5", {'P', 2, 0, "-17"}, {'P', 1, 0, "5"}, 3, 0, 2, 0, "-003", "-02", 0},
      {"17 / -5", {'P', 2, 0, "17"}, {'P', 1, 0, "-5"}, 3, 0, 2, 0, "-003", "02", 0},
      {"by a half", {'P', 2, 2, "17.25"}, {'P', 1, 1, "0.5"}, 3, 0, 2, 2, "034", "00.25", 0},
      {"decimal quotient",
       {'P', 2, 2, "17.25"},
       {'P', 1, 1, "0.4"},
       3,
       1,
       2,
       2,
       "043.1",
       "00.01",
       0},
      {"thirds", {'P', 2, 2, "10.00"}, {'P', 1, 0, "3"}, 3, 2, 2, 4, "003.33", "00.0100", 0},
      {"by zero", {'P', 1, 0, "9"}, {'P', 1, 0, "0"}, 3, 0, 2, 0, "009", "09", 36},
      {"divisor wider than the remainder",
       {'P', 1, 3, "2.000"},
       {'P', 1, 3, "1.001"},
       3,
       0,
       2,
       0,
       "001",
       "00",
       0},
      {"zoned", {'Z', 2, 0, "-17"}, {'Z', 1, 0, "5"}, 3, 0, 2, 0, "-003", "-02", 0},
  };
  for (const RemainderRow& r : rows) {
    ResetEngine();
    // Rounding is switched on to show that the quotient ignores it: 17.25 / 0.5 = 34.5 must give
    // 034, not 035. The check after the call shows that the caller's mode survives.
    Rt().RoundMode = 1;
    Num a = Make(r.a);
    Num b = Make(r.b);
    Num q('P', r.qIntLen, r.qPrecision), rem('P', r.rIntLen, r.rPrecision);
    // The remainder comes before the quotient in the arguments, and the returned pointer is the
    // quotient's.
    EXPECT_EQ(NDMNNN(a, b, rem, q), q.get()) << r.name;
    EXPECT_EQ(q.Text(), r.wantQ) << r.name;
    EXPECT_EQ(rem.Text(), r.wantR) << r.name;
    EXPECT_EQ(Rt().LastError, r.lastError) << r.name;
    EXPECT_EQ(Rt().RoundMode, 1) << r.name;
    EXPECT_EQ(Rt().Depth, 0) << r.name;
  }
}

TEST_F(MultiplyDivideTest, MissingStorageLeavesTheTarget) {
  RtObject none{0, 3, 0, nullptr};
  Num x('P', 3, 0, "5"), t('P', 3, 0, "7");
  for (InPlace f : {NMPN, NMUN, NMRN, NDPN, NDIN, NDRN}) {
    // Cleared for each routine, so that an error left by the previous one cannot satisfy the
    // check.
    Rt().LastError = 0;
    f(&none, t);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  }
  for (TwoOperand f : {NMUNN, NMRNN, NDINN, NDRNN}) {
    Rt().LastError = 0;
    f(x, &none, t);
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  }
  Rt().LastError = 0;
  NDMNNN(x, x, &none, t);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  // One check stands for the calls above: x is 5 and t is 7, so a routine that had copied its
  // first operand into t, as happens on division by zero, would show 005.
  EXPECT_EQ(t.Text(), "007");
}

TEST_F(MultiplyDivideTest, WidestOperandsStayExact) {
  const std::string nines37(37, '9');
  Num a('P', 37, 37, nines37 + "." + nines37), one('P', 1, 0, "1");
  Num t('P', 37, 37);
  NMUNN(a, one, t);
  EXPECT_EQ(t.Text(), a.Text());
  NDINN(a, one, t);
  EXPECT_EQ(t.Text(), a.Text());
  EXPECT_EQ(Rt().LastError, 0);
  // The divisor is just below 10 to the 37th, so the quotient is just above 10 to the minus 37th
  // and truncation leaves a single 1 in the last of the 37 decimals.
  NDINN(one, a, t);  // 1 / 9..9.9..9: a long tail of tiny digits
  EXPECT_EQ(Rt().LastError, 0);
  EXPECT_EQ(t.Text(), std::string(37, '0') + "." + std::string(36, '0') + "1");
}

}  // namespace
}  // namespace tarvex::testing
