// The reference model checked on its own, against results worked out by hand, so that the
// randomized comparison with the engine rests on something shown right independently.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/engine/differential/big_unsigned.hpp"
#include "tests/engine/differential/decimal_model.hpp"

namespace tarvex::decimal_model {
namespace {

// ---- BigUnsigned -------------------------------------------------------------------------

std::string U128ToString(unsigned __int128 v) {
  std::string s;
  // Decimal digits come out lowest first, so each one goes in at the front. The test sits at the
  // end of the loop so that zero still yields one digit, "0", and not an empty string.
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

// Checks each operation against the compiler's own integers, whose results do not depend on
// BigUnsigned. The long-number test below has no such reference and leans on the multiplication
// and addition checked here.
TEST(BigUnsigned, AgreesWithBuiltInArithmeticOnSmallValues) {
  // A constant seed makes the sequence the same on each run, so a failing pair of values comes
  // back when the test is repeated.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 2000; ++i) {
    // The second draw picks a shift of 0 to 63, so the values vary in bit length instead of being
    // nearly all close to 64 bits. A shift of 63 leaves just 0 or 1, which brings zero in as an
    // operand. The shift must stay below 64 to be defined.
    std::uint64_t x = rng() >> (rng() % 64);
    // Setting the lowest bit keeps y from being zero, since y is the divisor below, both for
    // DivMod and for the built-in / and %.
    std::uint64_t y = (rng() >> (rng() % 64)) | 1;
    BigUnsigned bx(x), by(y);
    // The cast widens x before the multiplication. Without it the product would wrap at 64 bits,
    // while two 64-bit factors always fit in 128.
    ASSERT_EQ((bx * by).ToString(), U128ToString(static_cast<unsigned __int128>(x) * y))
        << x << " * " << y;
    // The sum needs the wider type as well, because two 64-bit values can carry into a 65th bit.
    ASSERT_EQ((bx + by).ToString(), U128ToString(static_cast<unsigned __int128>(x) + y))
        << x << " + " << y;
    BigUnsigned q, r;
    DivMod(bx, by, &q, &r);
    ASSERT_EQ(q.ToString(), std::to_string(x / y)) << x << " / " << y;
    ASSERT_EQ(r.ToString(), std::to_string(x % y)) << x << " % " << y;
    // Both sides are unsigned, so the difference is compared only where it is not negative. With x
    // < y the built-in subtraction would wrap around to a huge value.
    if (x >= y) {
      ASSERT_EQ((bx - by).ToString(), std::to_string(x - y)) << x << " - " << y;
    }
  }
}

// Works without a second big-number implementation: for a given a and b > 0, just one pair q, r
// satisfies a = q * b + r with 0 <= r < b. Checking both conditions therefore settles the quotient
// and the remainder together.
TEST(BigUnsigned, DivisionIdentityOnLongNumbers) {
  std::mt19937_64 rng(777);
  // The leading digits may be zero, so the number can be shorter than n digits, and with n = 1 it
  // is zero one time in ten.
  auto randomDigits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += static_cast<char>('0' + rng() % 10);
    return BigUnsigned::FromDigits(s);
  };
  for (int i = 0; i < 500; ++i) {
    BigUnsigned a = randomDigits(1 + static_cast<int>(rng() % 150));
    // The lengths are drawn independently, up to 150 digits for a and 80 for b, so a dividend
    // smaller than its divisor also turns up; then q must be 0 and r must equal a.
    BigUnsigned b = randomDigits(1 + static_cast<int>(rng() % 80));
    // A string made up of zeros would give a zero divisor, for which the identity has no meaning;
    // any nonzero value would serve here.
    if (b.IsZero()) b = BigUnsigned(7);
    BigUnsigned q, r;
    DivMod(a, b, &q, &r);
    // This bound is needed beside the identity: q = 0 and r = a would satisfy q * b + r = a for
    // any divisor.
    ASSERT_LT(Compare(r, b), 0) << a.ToString() << " / " << b.ToString();
    ASSERT_EQ((q * b + r).ToString(), a.ToString()) << a.ToString() << " / " << b.ToString();
  }
}

// The 23-digit n is too long for a 64-bit integer. Its digits run 1 to 9, then 0, and repeat, so
// an error of one position in a shift or a digit lookup shows up as a different digit.
TEST(BigUnsigned, DecimalShiftsAndDigits) {
  BigUnsigned n = BigUnsigned::FromDigits("12345678901234567890123");
  EXPECT_EQ(n.TimesPow10(13).ToString(), "123456789012345678901230000000000000");
  EXPECT_EQ(n.DivPow10(10).ToString(), "1234567890123");
  // Dividing by ten to the number's own digit count removes the whole number, and the result
  // prints as a single "0".
  EXPECT_EQ(n.DivPow10(23).ToString(), "0");
  EXPECT_EQ(n.ModPow10(11).ToString(), "34567890123");
  EXPECT_EQ(n.ModPow10(9).ToString(), "567890123");
  // The remainder is a number, not a fixed-width field: the low nine digits are 000000012, but the
  // zeros in front are not printed. LowDigits below does keep them.
  EXPECT_EQ(BigUnsigned::FromDigits("1000000000012").ModPow10(9).ToString(), "12");
  // Positions count from the lowest digit, starting at 0, so the top digit of n is at 22. A
  // position past the top reads as 0.
  EXPECT_EQ(n.DigitAt(0), 3);
  EXPECT_EQ(n.DigitAt(9), 4);
  EXPECT_EQ(n.DigitAt(22), 1);
  EXPECT_EQ(n.DigitAt(40), 0);
  EXPECT_EQ(n.LowDigits(5), "90123");
  // LowDigits returns exactly the width asked for, filled with zeros, even for a number that has
  // no digits of its own.
  EXPECT_EQ(BigUnsigned().LowDigits(3), "000");
  // The subtraction has to borrow through the whole length of the number, since 10^18 has zeros in
  // its 18 lower places.
  EXPECT_EQ((BigUnsigned::Pow10(18) - BigUnsigned(1)).ToString(), "999999999999999999");
}

// ---- The model against hand-worked results -------------------------------------------------

struct Operand {
  // 'P' for packed or 'Z' for zoned. It can change a result: a negative zero keeps its sign when
  // copied to the same format and shape, but becomes positive going from packed to zoned.
  char format;
  // Digits before the decimal point; precision counts those after it. Either may be 0, as in P(0,
  // 2, "0.01").
  int intLen;
  int precision;
  const char* text;
};
constexpr Operand P(int intLen, int precision, const char* text) {
  return {'P', intLen, precision, text};
}
constexpr Operand Z(int intLen, int precision, const char* text) {
  return {'Z', intLen, precision, text};
}
// Fills a role the routine does not use. It is still a valid one-digit zero because the test
// builds and passes all four operands for every row.
constexpr Operand kNone = {'P', 1, 0, "0"};

struct HandCase {
  const char* name;
  // One-operand arithmetic uses t as its first operand and overwrites it: NSUN with a = 12.3 and t
  // = 1.05 gives t - a = -11.25. Two-operand routines compute from a and b, so NSUNN gives a - b.
  Routine routine;
  Operand a;  // the source or x for one-operand routines
  Operand b;
  // A starting value different from the expected result shows whether the target was written, as
  // with the -7.7 that must survive an overflow.
  Operand t;      // the target with its value before the call (q for NDMNNN)
  Operand r;      // NDMNNN's remainder target
  // NASN follows this value: -123.45 cut to one decimal gives -123.4 under 0 and -123.5 under 1.
  // NZRN rounds even with 0 here.
  int roundMode;  // only for routines that run under the caller's mode
  // With 1, a result too large is reported as an error. With 0 the digits above the target's
  // integer part are dropped silently: 123.45 into (2, 1) becomes 23.4 and no error is set.
  int overflowCheck;
  // Parsed in the shape of t before comparing, so padding may be left out, but the sign counts
  // even on a zero.
  const char* expectT;
  // Read for the division with remainder only; the other rows leave it empty.
  const char* expectR;
  int expectError;
};

ModelNumber Build(const Operand& o) {
  return ParseNumber(o.format, o.intLen, o.precision, o.text);
}

using R = Routine;
constexpr int kOvf = kErrorNumericOverflow;
constexpr int kDiv0 = kErrorDivideByZero;

// Zeros need care. -999.95 rounded to (3, 1) is -1000.0; dropping the top digit leaves -000.0,
// sign kept, yet a product that loses its digits the same way ends as positive zero. Two-operand
// routines go through a temporary that is rounded first: 0.45 * 0.99 = 0.4455 becomes 0.45, then
// 0.5, where rounding once would give 0.4. If that temporary overflows under the check, the target
// receives a: 999 + 1 leaves 999, not the earlier 7.
const HandCase kHandCases[] = {
    // Assignment.
    {"assign -123.45 truncated", R::NASN, P(5, 2, "-123.45"), kNone, P(3, 1, "0"), kNone, 0, 1,
     "-123.4", "", 0},
    {"assign -123.45 rounded", R::NASN, P(5, 2, "-123.45"), kNone, P(3, 1, "0"), kNone, 1, 1,
     "-123.5", "", 0},
    {"assign -123.44 rounded", R::NZRN, P(5, 2, "-123.44"), kNone, P(3, 1, "0"), kNone, 0, 1,
     "-123.4", "", 0},
    {"assign overflow keeps target", R::NASN, P(5, 2, "123.45"), kNone, P(2, 1, "-7.7"), kNone, 0,
     1, "-7.7", "", kOvf},
    {"assign overflow dropped", R::NASN, P(5, 2, "123.45"), kNone, P(2, 1, "-7.7"), kNone, 0, 0,
     "23.4", "", 0},
    {"rounding carry overflows", R::NZRN, P(3, 2, "999.95"), kNone, P(3, 1, "1"), kNone, 0, 1,
     "1.0", "", kOvf},
    {"rounding carry dropped", R::NZRN, P(3, 2, "999.95"), kNone, P(3, 1, "1"), kNone, 0, 0,
     "000.0", "", 0},
    {"negative rounding carry dropped", R::NZRN, P(3, 2, "-999.95"), kNone, P(3, 1, "1"), kNone, 0,
     0, "-000.0", "", 0},
    {"-0.04 truncated is positive", R::NZAN, P(1, 2, "-0.04"), kNone, P(1, 1, "3"), kNone, 0, 1,
     "0.0", "", 0},
    {"-0.04 rounded is positive", R::NZRN, P(1, 2, "-0.04"), kNone, P(1, 1, "3"), kNone, 0, 1,
     "0.0", "", 0},
    {"-0.05 rounded", R::NZRN, P(1, 2, "-0.05"), kNone, P(1, 1, "3"), kNone, 0, 1, "-0.1", "", 0},
    {"-0.95 rounded into no integer digits", R::NZRN, P(1, 2, "-0.95"), kNone, P(0, 1, ".3"), kNone,
     0, 1, ".3", "", kOvf},
    {"1234 into no integer digits", R::NASN, P(4, 0, "1234"), kNone, P(0, 2, "0"), kNone, 0, 1, "0",
     "", kOvf},
    {"packed to zoned widens", R::NASN, P(3, 1, "-12.3"), kNone, Z(5, 3, "0"), kNone, 0, 1,
     "-12.300", "", 0},
    {"negative zero same shape packed", R::NASN, P(2, 1, "-0"), kNone, P(2, 1, "5"), kNone, 0, 1,
     "-0.0", "", 0},
    {"negative zero same shape zoned", R::NASN, Z(2, 1, "-0"), kNone, Z(2, 1, "5"), kNone, 0, 1,
     "-0.0", "", 0},
    {"negative zero packed to zoned", R::NASN, P(2, 1, "-0"), kNone, Z(2, 1, "5"), kNone, 0, 1,
     "0.0", "", 0},
    {"74 digits", R::NASN,
     P(37, 37, "-9876543210987654321098765432109876543.2109876543210987654321098765432109876"),
     kNone, Z(37, 37, "0"), kNone, 1, 1,
     "-9876543210987654321098765432109876543.2109876543210987654321098765432109876", "", 0},

    // Addition and subtraction; t (4, 2), x (3, 1) unless given otherwise.
    {"add", R::NADN, P(3, 1, "12.3"), kNone, P(4, 2, "1.05"), kNone, 0, 1, "13.35", "", 0},
    {"add negative", R::NADN, P(3, 1, "-12.3"), kNone, P(4, 2, "1.05"), kNone, 0, 1, "-11.25", "",
     0},
    {"add to negative", R::NADN, P(3, 1, "12.3"), kNone, P(4, 2, "-1.05"), kNone, 0, 1, "11.25", "",
     0},
    {"cancel to positive zero", R::NADN, P(3, 1, "12.3"), kNone, P(4, 2, "-12.30"), kNone, 0, 1,
     "0.00", "", 0},
    {"add truncates", R::NADN, P(3, 3, "0.125"), kNone, P(4, 2, "1.00"), kNone, 0, 1, "1.12", "",
     0},
    {"add rounds", R::NARN, P(3, 3, "0.125"), kNone, P(4, 2, "1.00"), kNone, 0, 1, "1.13", "", 0},
    {"subtract rounds", R::NARN, P(3, 3, "-0.125"), kNone, P(4, 2, "1.00"), kNone, 0, 1, "0.88", "",
     0},
    {"negative sum rounds", R::NARN, P(3, 3, "-0.125"), kNone, P(4, 2, "-1.00"), kNone, 0, 1,
     "-1.13", "", 0},
    {"negative difference truncates", R::NADN, P(3, 3, "0.005"), kNone, P(4, 2, "-1.00"), kNone, 0,
     1, "-0.99", "", 0},
    {"negative difference rounds", R::NARN, P(3, 3, "0.005"), kNone, P(4, 2, "-1.00"), kNone, 0, 1,
     "-1.00", "", 0},
    {"sign change rounds", R::NARN, P(1, 2, "-2.95"), kNone, P(1, 1, "1.0"), kNone, 0, 1, "-2.0",
     "", 0},
    {"sign change truncates", R::NADN, P(1, 2, "-2.95"), kNone, P(1, 1, "1.0"), kNone, 0, 1, "-1.9",
     "", 0},
    {"sum overflows", R::NAPN, P(3, 0, "999"), kNone, P(3, 0, "1"), kNone, 0, 1, "1", "", kOvf},
    {"sum overflow dropped", R::NAPN, P(3, 0, "999"), kNone, P(3, 0, "1"), kNone, 0, 0, "000", "",
     0},
    {"negative sum overflow dropped", R::NAPN, P(3, 0, "-999"), kNone, P(3, 0, "-1"), kNone, 0, 0,
     "-000", "", 0},
    {"wider addend fits", R::NAPN, P(4, 0, "1000"), kNone, P(3, 0, "-1"), kNone, 0, 1, "999", "",
     0},
    {"zoned sum", R::NAPN, Z(3, 0, "-999"), kNone, Z(3, 2, "998.50"), kNone, 0, 1, "-000.50", "",
     0},
    {"zoned difference", R::NAPN, Z(3, 0, "999"), kNone, Z(3, 0, "-998"), kNone, 0, 1, "001", "",
     0},
    {"subtract", R::NSUN, P(3, 1, "12.3"), kNone, P(4, 2, "1.05"), kNone, 0, 1, "-11.25", "", 0},
    {"subtract rounding", R::NSRN, P(3, 3, "0.125"), kNone, P(4, 2, "1.00"), kNone, 0, 1, "0.88",
     "", 0},
    {"subtract negative zero", R::NSPN, P(3, 1, "-0"), kNone, P(4, 2, "0.00"), kNone, 0, 1, "0.00",
     "", 0},
    {"two-operand subtract truncates", R::NSUNN, P(2, 1, "10.5"), P(1, 2, "0.25"), P(3, 1, "7"),
     kNone, 0, 1, "10.2", "", 0},
    {"two-operand subtract rounds", R::NSRNN, P(2, 1, "10.5"), P(1, 2, "0.25"), P(3, 1, "7"), kNone,
     0, 1, "10.3", "", 0},
    {"two-operand cancel", R::NSRNN, P(2, 1, "10.5"), P(2, 2, "10.50"), P(3, 1, "7"), kNone, 0, 1,
     "000.0", "", 0},
    {"two-operand add rounds", R::NARNN, P(1, 2, "-2.95"), P(1, 1, "1.0"), P(1, 1, "7"), kNone, 0,
     1, "-2.0", "", 0},
    {"two-operand add truncates", R::NADNN, P(1, 2, "-2.95"), P(1, 1, "1.0"), P(1, 1, "7"), kNone,
     0, 1, "-1.9", "", 0},
    {"temporary overflows, target gets a", R::NADNN, P(3, 0, "999"), P(3, 0, "1"), P(3, 0, "7"),
     kNone, 0, 1, "999", "", kOvf},
    {"wider target holds the sum", R::NADNN, P(3, 0, "999"), P(3, 0, "1"), P(4, 0, "7"), kNone, 0,
     1, "1000", "", 0},

    // Multiplication; t (3, 2), x (2, 1) unless given otherwise.
    {"product truncated", R::NMUN, P(2, 1, "1.5"), kNone, P(3, 2, "2.25"), kNone, 0, 1, "3.37", "",
     0},
    {"product rounded", R::NMRN, P(2, 1, "1.5"), kNone, P(3, 2, "2.25"), kNone, 0, 1, "3.38", "",
     0},
    {"negative product rounded", R::NMRN, P(2, 1, "-1.5"), kNone, P(3, 2, "2.25"), kNone, 0, 1,
     "-3.38", "", 0},
    {"two negatives rounded", R::NMRN, P(2, 1, "-1.5"), kNone, P(3, 2, "-2.25"), kNone, 0, 1,
     "3.38", "", 0},
    {"two negatives truncated", R::NMUN, P(2, 1, "-1.5"), kNone, P(3, 2, "-2.25"), kNone, 0, 1,
     "3.37", "", 0},
    {"zero times negative", R::NMPN, P(2, 1, "-1.5"), kNone, P(3, 2, "0.00"), kNone, 0, 1, "0.00",
     "", 0},
    {"times negative zero", R::NMPN, P(2, 1, "-0"), kNone, P(3, 2, "2.25"), kNone, 0, 1, "0.00", "",
     0},
    {"product overflows", R::NMPN, P(3, 0, "100"), kNone, P(3, 2, "10.00"), kNone, 0, 1, "10.00",
     "", kOvf},
    {"product overflow dropped", R::NMPN, P(3, 0, "100"), kNone, P(3, 2, "10.00"), kNone, 0, 0,
     "000.00", "", 0},
    {"negative product overflow is positive zero", R::NMPN, P(3, 0, "-100"), kNone,
     P(3, 2, "10.00"), kNone, 0, 0, "000.00", "", 0},
    {"small product rounds away from zero", R::NMRN, P(2, 3, "-0.5"), kNone, P(3, 2, "0.01"), kNone,
     0, 1, "-0.01", "", 0},
    {"tiny product truncates to zero", R::NMUN, P(2, 3, "0.001"), kNone, P(3, 2, "0.01"), kNone, 0,
     1, "0.00", "", 0},
    {"no rounding without multiplier decimals", R::NMPN, P(2, 0, "3"), kNone, P(1, 1, "0.5"), kNone,
     1, 1, "1.5", "", 0},
    {"temporary rounds, then target rounds", R::NMRNN, P(1, 2, "0.45"), P(1, 2, "0.99"),
     P(1, 1, "7"), kNone, 0, 1, "0.5", "", 0},
    {"temporary and target truncate", R::NMUNN, P(1, 2, "0.45"), P(1, 2, "0.99"), P(1, 1, "7"),
     kNone, 0, 1, "0.4", "", 0},
    {"product fits wide target", R::NMRNN, P(2, 0, "99"), P(2, 0, "99"), P(4, 0, "7"), kNone, 0, 1,
     "9801", "", 0},
    {"product overflows temporary", R::NMRNN, P(2, 0, "99"), P(2, 0, "99"), P(3, 0, "7"), kNone, 0,
     1, "99", "", kOvf},

    // Division; t (3, 2) unless given otherwise.
    {"quotient truncated", R::NDIN, P(2, 0, "3"), kNone, P(3, 2, "20.00"), kNone, 0, 1, "6.66", "",
     0},
    {"quotient rounded", R::NDRN, P(2, 0, "3"), kNone, P(3, 2, "20.00"), kNone, 0, 1, "6.67", "",
     0},
    {"negative quotient rounded", R::NDRN, P(2, 0, "-3"), kNone, P(3, 2, "20.00"), kNone, 0, 1,
     "-6.67", "", 0},
    {"ten by three", R::NDIN, P(2, 0, "3"), kNone, P(3, 2, "10.00"), kNone, 0, 1, "3.33", "", 0},
    {"divide by zero", R::NDPN, P(2, 0, "0"), kNone, P(3, 2, "20.00"), kNone, 0, 1, "20.00", "",
     kDiv0},
    {"divide by negative zero", R::NDPN, P(2, 0, "-0"), kNone, P(3, 2, "20.00"), kNone, 0, 1,
     "20.00", "", kDiv0},
    {"zero dividend", R::NDPN, P(2, 0, "5"), kNone, P(3, 2, "0.00"), kNone, 0, 1, "0.00", "", 0},
    {"negative zero dividend", R::NDPN, P(2, 0, "-5"), kNone, P(3, 2, "-0.00"), kNone, 0, 1, "0.00",
     "", 0},
    {"divide by a hundredth", R::NDPN, P(0, 2, "0.01"), kNone, P(3, 0, "9"), kNone, 0, 1, "900", "",
     0},
    {"quotient overflows", R::NDPN, P(0, 2, "0.01"), kNone, P(2, 0, "9"), kNone, 0, 1, "9", "",
     kOvf},
    {"quotient overflows one digit", R::NDPN, P(0, 2, "0.01"), kNone, P(1, 0, "9"), kNone, 0, 1,
     "9", "", kOvf},
    {"one seventh truncated", R::NDIN, P(1, 0, "7"), kNone, P(1, 5, "1"), kNone, 0, 1, "0.14285",
     "", 0},
    {"one seventh rounded", R::NDRN, P(1, 0, "7"), kNone, P(1, 5, "1"), kNone, 0, 1, "0.14286", "",
     0},
    {"just below one truncated", R::NDIN, P(3, 0, "999"), kNone, P(3, 0, "998"), kNone, 0, 1, "0",
     "", 0},
    {"just below one rounded", R::NDRN, P(3, 0, "999"), kNone, P(3, 0, "998"), kNone, 0, 1, "1", "",
     0},
    {"zoned by packed", R::NDPN, P(1, 1, "-2.5"), kNone, Z(3, 2, "10.00"), kNone, 0, 1, "-4.00", "",
     0},
    {"packed by zoned", R::NDPN, Z(1, 1, "-2.5"), kNone, P(3, 2, "10.00"), kNone, 0, 1, "-4.00", "",
     0},
    {"zoned by zoned", R::NDPN, Z(1, 1, "-2.5"), kNone, Z(3, 2, "10.00"), kNone, 0, 1, "-4.00", "",
     0},

    // Division with remainder: (a, b, r, q).
    {"divrem", R::NDMNNN, P(2, 0, "17"), P(1, 0, "5"), P(3, 0, "0"), P(2, 0, "0"), 0, 1, "3", "2",
     0},
    {"divrem negative dividend", R::NDMNNN, P(2, 0, "-17"), P(1, 0, "5"), P(3, 0, "0"),
     P(2, 0, "0"), 0, 1, "-3", "-2", 0},
    {"divrem negative divisor", R::NDMNNN, P(2, 0, "17"), P(1, 0, "-5"), P(3, 0, "0"), P(2, 0, "0"),
     0, 1, "-3", "2", 0},
    {"divrem decimals", R::NDMNNN, P(2, 2, "17.25"), P(1, 1, "0.5"), P(3, 0, "0"), P(2, 2, "0"), 0,
     1, "34", "0.25", 0},
    {"divrem decimal quotient", R::NDMNNN, P(2, 2, "17.25"), P(1, 1, "0.4"), P(3, 1, "0"),
     P(2, 2, "0"), 0, 1, "43.1", "0.01", 0},
    {"divrem wide remainder", R::NDMNNN, P(2, 2, "10.00"), P(1, 0, "3"), P(3, 2, "0"), P(2, 4, "0"),
     0, 1, "3.33", "0.0100", 0},
    // The product b * q keeps every decimal it has, so the remainder is the true 0.999 cut to
    // r's decimals: 0, not the 1 that a product cut to r's decimals + 2 would leave.
    {"divrem product keeps its decimals", R::NDMNNN, P(1, 3, "2.000"), P(1, 3, "1.001"),
     P(3, 0, "0"), P(2, 0, "0"), 0, 1, "1", "0", 0},
    {"divrem by zero", R::NDMNNN, P(1, 0, "9"), P(1, 0, "0"), P(3, 0, "0"), P(2, 0, "0"), 0, 1, "9",
     "9", kDiv0},
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it, and the row's
// name identifies the failure.
TEST(DecimalModel, HandWorkedCases) {
  for (const HandCase& c : kHandCases) {
    // A new model per row keeps an error or a mode from one case out of the next.
    DecimalModel m;
    m.roundMode = c.roundMode;
    m.overflowCheck = c.overflowCheck;
    ModelNumber a = Build(c.a);
    ModelNumber b = Build(c.b);
    ModelNumber t = Build(c.t);
    ModelNumber r = Build(c.r);
    // Run takes the remainder before the target, whereas HandCase lists t before r.
    m.Run(c.routine, a, b, r, t);
    ModelNumber expectT = ParseNumber(t.format, t.intLen, t.precision, c.expectT);
    // Comparing text and not numeric value makes -0.0 and 0.0 differ, which the negative-zero rows
    // depend on.
    EXPECT_EQ(ToText(t), ToText(expectT)) << c.name;
    // For other routines expectR is an empty string that stands for no number, so it must not
    // reach the parser.
    if (ArityOf(c.routine) == Arity::DivRem) {
      ModelNumber expectR = ParseNumber(r.format, r.intLen, r.precision, c.expectR);
      EXPECT_EQ(ToText(r), ToText(expectR)) << c.name << " (remainder)";
    }
    EXPECT_EQ(m.lastError, c.expectError) << c.name;
    // Routines with rounding of their own must leave the caller's mode as it was, also when they
    // end in an error.
    EXPECT_EQ(m.roundMode, c.roundMode) << c.name << ": RoundMode not restored";
  }
}

// The hand-worked cases both read and compare numbers through ParseNumber and ToText, so this pins
// down the form they rely on: full padding to the shape, a sign on negative zero, no leading 0
// when there are no integer digits, and no point when there are no decimals.
TEST(DecimalModel, TextRoundTrip) {
  struct Row {
    const char* name;
    Operand in;
    const char* text;
  } rows[] = {
      {"pads both sides", P(3, 2, "1.5"), "001.50"},
      {"negative zero shows its sign", P(1, 1, "-0"), "-0.0"},
      {"no integer digits", P(0, 3, ".25"), ".250"},
      {"no decimals", Z(2, 0, "-7"), "-07"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ToText(Build(row.in)), row.text) << row.name;
}

}  // namespace
}  // namespace tarvex::decimal_model
