// The word-wide arithmetic at its edges: carries across every 16-digit word, 37, 38 and 74
// digits, rounding exactly at half, the largest quotients, divisors with many decimals; and
// every arithmetic routine computing while every digit-block allocation fails.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

class WordWideTest : public EngineTest {};

using Binary = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

// An operand of a case: format, shape and its value text (owned, as the texts are built).
struct Operand {
  char format;
  int intLen, precision;
  std::string value;
  // Builds a new object on each call, so no case sees storage that another has written. A short
  // text is padded to the shape: "1" in 15.0 is stored as fourteen zeros and a 1.
  Num Make() const { return Num(format, intLen, precision, value); }
};

// One call routine(a, b, t). The value in t is what the target holds beforehand; a 1 there shows
// that a zero result is really written. error is the LastError expected, and want counts only when
// error is 0.
struct Case {
  const char* name;
  Binary routine;
  Operand a, b, t;
  std::string want;
  int error;
};

std::string Nines(int n) {
  return std::string(static_cast<std::size_t>(n), '9');
}

// The target's shape decides which digits are kept. NMRNN and NDRNN round a half away from zero
// while NMUNN and NDINN cut, so a product of -6.125 gives -6.13 or -6.12. Too many integer digits
// set 81. For 15 nines over 1.00000 into 10.5, the dividend is scaled by 10^10 to about 10^25,
// past 64 bits, and the 15 integer digits then overflow the 10.
TEST_F(WordWideTest, Edges) {
  // A packed number of 15 or 31 digits and its sign fill one or two 8-byte words exactly, and 16
  // and 32 digits fill words of digits alone. Adding 1 to each length sends the carry across a
  // word boundary at either alignment: 15 nines become 1 and fifteen zeros, where the 16th digit
  // no longer fits beside the sign.
  const std::string n15 = Nines(15), n16 = Nines(16), n31 = Nines(31), n32 = Nines(32);
  const std::string n37 = Nines(37);
  // 10^-37, the smallest step that 37 decimals can hold. Dividing 37 nines by it gives about
  // 10^74, far past the 37-digit target.
  const std::string unit37 = "0." + std::string(36, '0') + "1";
  // Five units in the 37th decimal: dropping one decimal leaves exactly one half, which NARNN
  // rounds up to 1 in the 36th.
  const std::string half = "0." + std::string(36, '0') + "5";
  // Many shapes sit on both sides of a limit. 47 packed digits and a sign, or 24 zoned digits, are
  // 24 bytes, three 8-byte words; 48 and 25 need more. 99999 * 99999 = 9999800001 has ten integer
  // digits, so a 10.5 target takes it and a 9.5 target overflows. The square of 37 nines after the
  // point is 1 - 2 * 10^-37 and a trace more, so its 37 decimals end in 8. A divisor of 32 with 18
  // decimals is 32 * 10^18, above 2^64, and so takes two limbs.
  const Case cases[] = {
      // A carry running through a whole word into the next, at every word boundary.
      {"carry 15",
       NADNN,
       {'P', 16, 0, n15},
       {'P', 1, 0, "1"},
       {'P', 16, 0, "0"},
       ("1" + std::string(15, '0')),
       0},
      {"carry 16",
       NADNN,
       {'P', 17, 0, n16},
       {'Z', 1, 0, "1"},
       {'P', 17, 0, "0"},
       ("1" + std::string(16, '0')),
       0},
      {"carry 31",
       NADNN,
       {'Z', 32, 0, n31},
       {'P', 1, 0, "1"},
       {'P', 32, 0, "0"},
       ("1" + std::string(31, '0')),
       0},
      {"carry 32",
       NADNN,
       {'P', 33, 0, n32},
       {'P', 1, 0, "1"},
       {'Z', 33, 0, "0"},
       ("1" + std::string(32, '0')),
       0},
      {"borrow 32",
       NSUNN,
       {'P', 33, 0, ("1" + std::string(32, '0'))},
       {'P', 1, 0, "1"},
       {'P', 33, 0, "0"},
       ("0" + n32),
       0},
      {"37 nines and a unit overflow",
       NADNN,
       {'P', 37, 0, n37},
       {'P', 1, 0, "1"},
       {'P', 37, 0, "0"},
       n37,
       81},
      {"74 digits",
       NADNN,
       {'P', 37, 37, (n37 + "." + n37)},
       {'P', 0, 37, unit37},
       {'P', 37, 37, "0"},
       n37,
       81},
      {"74 digits less a unit",
       NSUNN,
       {'P', 37, 37, ("1." + std::string(37, '0'))},
       {'P', 0, 37, unit37},
       {'Z', 37, 37, "0"},
       (std::string(36, '0') + "0." + n37),
       0},
      // Operands and target of one format and shape, added where their digits stand: a carry
      // out of a full top word, into the next word, and out of the top digit.
      {"one shape, 15 digits overflow",
       NADNN,
       {'P', 15, 0, n15},
       {'P', 15, 0, "1"},
       {'P', 15, 0, "0"},
       n15,
       81},
      {"one shape, carry into a second word",
       NADNN,
       {'P', 16, 0, n15},
       {'P', 16, 0, "1"},
       {'P', 16, 0, "0"},
       ("1" + std::string(15, '0')),
       0},
      {"one shape, 31 digits overflow",
       NADNN,
       {'P', 31, 0, n31},
       {'P', 31, 0, "1"},
       {'P', 31, 0, "0"},
       n31,
       81},
      {"one shape, zoned 8 digits overflow",
       NADNN,
       {'Z', 8, 0, Nines(8)},
       {'Z', 8, 0, "1"},
       {'Z', 8, 0, "0"},
       Nines(8),
       81},
      {"one shape, zoned carry into a second word",
       NADNN,
       {'Z', 7, 2, "999999.99"},
       {'Z', 7, 2, "0.01"},
       {'Z', 7, 2, "0"},
       "1000000.00",
       0},
      {"one shape, borrow through three words",
       NSUNN,
       {'P', 20, 18, ("1" + std::string(19, '0'))},
       {'P', 20, 18, ("0." + std::string(17, '0') + "1")},
       {'P', 20, 18, "0"},
       (Nines(19) + "." + Nines(18)),
       0},
      {"one shape, zoned borrow through five words",
       NSUNN,
       {'Z', 20, 18, ("1" + std::string(19, '0'))},
       {'Z', 20, 18, ("0." + std::string(17, '0') + "1")},
       {'Z', 20, 18, "0"},
       (Nines(19) + "." + Nines(18)),
       0},
      // The widest shapes with ways of their own (three words) and the narrowest without.
      {"one shape, 47 digits",
       NSUNN,
       {'P', 37, 10, ("1" + std::string(36, '0'))},
       {'P', 37, 10, "0.0000000001"},
       {'P', 37, 10, "0"},
       (Nines(36) + "." + Nines(10)),
       0},
      {"one shape, 48 digits",
       NADNN,
       {'P', 37, 11, (Nines(36) + "." + Nines(11))},
       {'P', 37, 11, "0.00000000001"},
       {'P', 37, 11, "0"},
       ("1" + std::string(36, '0')),
       0},
      {"one shape, zoned 24 digits",
       NADNN,
       {'Z', 20, 4, (Nines(19) + ".9999")},
       {'Z', 20, 4, "0.0001"},
       {'Z', 20, 4, "0"},
       ("1" + std::string(19, '0')),
       0},
      {"one shape, zoned 25 digits",
       NSUNN,
       {'Z', 20, 5, ("1" + std::string(19, '0'))},
       {'Z', 20, 5, "0.00001"},
       {'Z', 20, 5, "0"},
       (Nines(19) + "." + Nines(5)),
       0},
      {"one shape, the larger magnitude's sign",
       NSUNN,
       {'P', 7, 2, "1.00"},
       {'P', 7, 2, "2.50"},
       {'P', 7, 2, "0"},
       "-1.50",
       0},
      {"one shape, equal magnitudes give a positive zero",
       NADNN,
       {'Z', 7, 2, "-5.00"},
       {'Z', 7, 2, "5.00"},
       {'Z', 7, 2, "1"},
       "0",
       0},
      // Rounding at exactly half, and just below.
      {"half rounds up",
       NARNN,
       {'P', 1, 0, "0"},
       {'P', 0, 37, half},
       {'P', 1, 36, "0"},
       ("0." + std::string(35, '0') + "1"),
       0},
      {"product half", NMRNN, {'P', 1, 1, "0.5"}, {'P', 1, 1, "0.1"}, {'P', 1, 1, "0"}, "0.1", 0},
      {"product below half",
       NMRNN,
       {'P', 1, 2, "0.44"},
       {'P', 1, 2, "0.10"},
       {'P', 1, 2, "0"},
       "0.04",
       0},
      {"quotient half", NDRNN, {'P', 1, 0, "1"}, {'P', 1, 0, "8"}, {'P', 1, 2, "0"}, "0.13", 0},
      // 38-digit factors and quotients.
      {"38 by 38",
       NMUNN,
       {'P', 19, 19, (Nines(19) + "." + Nines(19))},
       {'P', 19, 19, "1"},
       {'P', 19, 19, "0"},
       (Nines(19) + "." + Nines(19)),
       0},
      {"largest quotient",
       NDINN,
       {'P', 37, 0, n37},
       {'P', 0, 37, unit37},
       {'P', 37, 0, "0"},
       n37,
       81},
      {"divisor with many decimals",
       NDINN,
       {'P', 1, 0, "1"},
       {'P', 0, 37, ("0." + std::string(18, '3') + std::string(19, '0'))},
       {'P', 2, 17, "0"},
       "03.00000000000000000",
       0},
      // Products and quotients worked in 128 and 256 bits.
      {"largest product",
       NMRNN,
       {'P', 0, 37, ("0." + n37)},
       {'Z', 0, 37, ("0." + n37)},
       {'P', 1, 37, "0"},
       ("0." + Nines(36) + "8"),
       0},
      {"half of 37 dropped digits",
       NMRNN,
       {'P', 1, 37, "0.5"},
       {'P', 0, 37, unit37},
       {'P', 1, 37, "0"},
       unit37,
       0},
      {"below half of 37 dropped digits",
       NMUNN,
       {'P', 1, 37, "0.5"},
       {'P', 0, 37, unit37},
       {'P', 1, 37, "0"},
       "0",
       0},
      {"product scaled to fill the target",
       NMUNN,
       {'P', 5, 0, "99999"},
       {'P', 5, 0, "-99999"},
       {'P', 10, 5, "0"},
       "-9999800001.00000",
       0},
      {"product scaled past the target",
       NMUNN,
       {'P', 5, 0, "99999"},
       {'P', 5, 0, "99999"},
       {'P', 9, 5, "0"},
       "0",
       81},
      {"quotient of 38 digits",
       NDRNN,
       {'P', 20, 0, "98765432109876543210"},
       {'P', 1, 18, "3.000000000000000007"},
       {'P', 20, 18, "0"},
       "32921810703292180993.182441692318244349",
       0},
      {"divisor just below 2^64",
       NDRNN,
       {'P', 36, 0, Nines(36)},
       {'P', 20, 0, "18446744073709551615"},
       {'P', 20, 18, "0"},
       "54210108624275221.703311375920552804",
       0},
      {"divisor 2^64",
       NDRNN,
       {'P', 36, 0, Nines(36)},
       {'P', 20, 0, "18446744073709551616"},
       {'Z', 20, 18, "0"},
       "54210108624275221.700372640043497086",
       0},
      {"divisor just above 2^64",
       NDRNN,
       {'Z', 36, 0, Nines(36)},
       {'P', 20, 0, "-18446744073709551617"},
       {'P', 20, 18, "0"},
       "-54210108624275221.697433904166441367",
       0},
      {"quotient half by a divisor of two limbs",
       NDRNN,
       {'P', 1, 0, "1"},
       {'P', 2, 18, "32"},
       {'P', 1, 18, "0"},
       "0.031250000000000000",
       0},
      // Products of one-word factors (at most 15 digits each): in a machine word, and past it.
      {"one-word factors, largest",
       NMUNN,
       {'P', 15, 0, n15},
       {'P', 1, 0, "1"},
       {'P', 15, 0, "0"},
       n15,
       0},
      {"one-word product past the target",
       NMUNN,
       {'P', 15, 0, n15},
       {'P', 1, 0, "2"},
       {'P', 15, 0, "0"},
       "",
       81},
      {"one-word factors, product past 64 bits",
       NMUNN,
       {'P', 11, 0, "99999999999"},
       {'P', 11, 0, "99999999999"},
       {'P', 0, 14, "0"},
       "",
       81},
      {"one-word product rounded at half",
       NMRNN,
       {'Z', 4, 2, "-12.25"},
       {'P', 1, 2, "0.50"},
       {'Z', 5, 2, "0"},
       "-6.13",
       0},
      {"one-word product truncated at half",
       NMUNN,
       {'P', 4, 2, "12.25"},
       {'Z', 1, 2, "-0.50"},
       {'P', 5, 2, "0"},
       "-6.12",
       0},
      {"one-word product of a zero is positive",
       NMRNN,
       {'Z', 3, 2, "-0.00"},
       {'Z', 3, 2, "5.00"},
       {'Z', 3, 2, "1"},
       "0.00",
       0},
      {"one-word product scaled up to the target's decimals",
       NMUNN,
       {'P', 3, 0, "-123"},
       {'P', 2, 0, "45"},
       {'P', 7, 6, "0"},
       "-5535.000000",
       0},
      // Quotients of one-word numbers: in a machine word, and a dividend scaled past it.
      {"one-word quotient rounded, negative zoned",
       NDRNN,
       {'Z', 3, 2, "-2.00"},
       {'P', 1, 0, "3"},
       {'Z', 3, 2, "0"},
       "-0.67",
       0},
      {"one-word quotient truncated",
       NDINN,
       {'Z', 3, 2, "-2.00"},
       {'Z', 1, 0, "3"},
       {'P', 3, 2, "0"},
       "-0.66",
       0},
      {"one-word dividend scaled past 64 bits",
       NDRNN,
       {'P', 15, 0, n15},
       {'P', 1, 5, "1.00000"},
       {'P', 10, 5, "0"},
       "",
       81},
      {"one-word divisor zero",
       NDINN,
       {'P', 3, 0, "5"},
       {'P', 3, 0, "0"},
       {'P', 3, 0, "0"},
       "",
       36},
      {"quotient at half rounds up",
       NDRNN,
       {'P', 1, 0, "1"},
       {'P', 2, 4, "32"},
       {'P', 1, 4, "0"},
       "0.0313",
       0},
      {"quotient at half truncated",
       NDINN,
       {'P', 1, 0, "1"},
       {'P', 2, 4, "32"},
       {'P', 1, 4, "0"},
       "0.0312",
       0},
  };
  for (const Case& c : cases) {
    // Rows that expect 81 or 36 come before rows that expect 0, so the error of one must not reach
    // the next.
    ResetEngine();
    Num a = c.a.Make(), b = c.b.Make(), t = c.t.Make();
    // The target comes last: NSUNN stores a - b (1.00 - 2.50 = -1.50) and NDINN stores a / b.
    c.routine(a, b, t);
    EXPECT_EQ(Rt().LastError, c.error) << c.name;
    // After an error the target is not compared, which is why several failing rows can leave want
    // empty.
    if (c.error == 0) {
      // The expected text goes through the target's own shape, so the comparison covers every
      // stored byte, sign and leading zeros included. A negative zero would differ from the
      // expected positive one in its last byte even though the two values are equal.
      Num want = Operand{c.t.format, c.t.intLen, c.t.precision, c.want}.Make();
      EXPECT_EQ(t.Hex(), want.Hex()) << c.name << ": " << t.Text();
    }
  }
}

// NDMNNN where quotient and remainder are worked in 128 and 256 bits: a remainder with more
// decimals than r keeps, one with fewer, and a divisor scaled past a limb.
TEST_F(WordWideTest, DivideWithRemainderEdges) {
  // r stands before q, as in the call NDMNNN(a, b, r, q), where the remainder is the third
  // argument and the quotient the fourth.
  struct RemainderCase {
    const char* name;
    Operand a, b, r, q;
    std::string wantR, wantQ;
  };
  // The quotient is cut to q's decimals and the remainder is what is then left of a, with a's
  // sign. 99999 / -7 gives -14285, and 99999 - 99995 = 4 is stored as 4.000. With 18 decimals in q
  // the first remainder must be smaller than 987654321 * 10^-18, near 9.9 * 10^-10, and 3.4 *
  // 10^-10 is. In the last row q keeps no decimals, so 1.5 / 7 is 0 and all of 1.5 remains; 7
  // brought to 37 decimals is 7 * 10^37, above 2^64.
  const RemainderCase cases[] = {
      {"remainder truncated to r",
       {'P', 20, 18, "-12345678901234567890.123456789012345678"},
       {'P', 20, 18, "987654321.000000000000000001"},
       {'P', 20, 18, "0"},
       {'P', 20, 18, "0"},
       "-0.000000000337553159",
       "-12499999887.343749990158203111"},
      {"remainder scaled up to r",
       {'P', 5, 0, "99999"},
       {'Z', 5, 0, "-7"},
       {'P', 5, 3, "0"},
       {'P', 5, 0, "0"},
       "4.000",
       "-14285"},
      {"divisor scaled to two limbs",
       {'P', 1, 37, "1.5"},
       {'P', 1, 0, "7"},
       {'Z', 1, 37, "0"},
       {'P', 1, 0, "0"},
       "1.5",
       "0"},
  };
  for (const RemainderCase& c : cases) {
    ResetEngine();
    Num a = c.a.Make(), b = c.b.Make(), r = c.r.Make(), q = c.q.Make();
    NDMNNN(a, b, r, q);
    EXPECT_EQ(Rt().LastError, 0) << c.name;
    Num wantR = Operand{c.r.format, c.r.intLen, c.r.precision, c.wantR}.Make();
    Num wantQ = Operand{c.q.format, c.q.intLen, c.q.precision, c.wantQ}.Make();
    EXPECT_EQ(r.Hex(), wantR.Hex()) << c.name << ": " << r.Text();
    EXPECT_EQ(q.Hex(), wantQ.Hex()) << c.name << ": " << q.Text();
  }
}

// Every arithmetic routine on operands within the word-wide reach gives the same bytes with
// every allocation failing as with none failing: no arithmetic path allocates.
TEST_F(WordWideTest, NoArithmeticAllocates) {
  struct Routine {
    const char* name;
    Binary routine;
  };
  const Routine routines[] = {{"NADNN", NADNN}, {"NARNN", NARNN}, {"NSUNN", NSUNN},
                              {"NSRNN", NSRNN}, {"NMUNN", NMUNN}, {"NMRNN", NMRNN},
                              {"NDINN", NDINN}, {"NDRNN", NDRNN}};
  // The first pair shares one packed shape of nine digits; the second mixes zoned with packed at
  // 38 digits. The values have to stay small enough that no result overflows a's shape: the second
  // product is about 1.2 * 10^14 and fits 20 integer digits.
  const Shape shapes[][2] = {
      {{'P', 7, 2, "-1234567.89"}, {'P', 7, 2, "3.05"}},
      {{'Z', 20, 18, "-1234567890.123456789012345678"}, {'P', 20, 18, "98765.4321"}}};
  for (const Routine& r : routines) {
    for (const auto& shape : shapes) {
      std::string expected;
      // Pass 0 records the bytes with allocation working, and pass 1 has to reproduce them with it
      // failing.
      for (int failing = 0; failing < 2; ++failing) {
        // Goes before the operands are built: the pass before may have left allocations failing,
        // and each Num needs storage of its own.
        ResetEngine();
        Num a = Make(shape[0]), b = Make(shape[1]);
        Num t(shape[0].format, shape[0].intLen, shape[0].precision);
        // Armed only once a, b and t exist, so the first digit allocation to fail would be one
        // made inside the routine.
        if (failing == 1) FailDigitAllocationsAfterForTesting(0);
        r.routine(a, b, t);
        EXPECT_EQ(Rt().LastError, 0) << r.name << " failing " << failing;
        if (failing == 0) expected = t.Hex();
        EXPECT_EQ(t.Hex(), expected) << r.name;
      }
    }
    // NDMNNN writes two results and so does not fit Binary. It gets its own check on the 38-digit
    // pair, on LastError alone and without a comparison of bytes.
    ResetEngine();
    Num a = Make(shapes[1][0]), b = Make(shapes[1][1]), q('P', 20, 18), rem('Z', 20, 18);
    FailDigitAllocationsAfterForTesting(0);
    NDMNNN(a, b, rem, q);
    EXPECT_EQ(Rt().LastError, 0) << "NDMNNN";
  }
}

}  // namespace
}  // namespace tarvex::testing
