/*
 * Table-driven checks of how NEQN, NGTN and NLTN order two numbers and how the sign tests class
 * one number. The comparison answers describe the second argument against the first, across
 * differing widths, signs and storage formats. Negative zero is a value of its own here: it sorts
 * below zero and counts as negative. The last test passes an object without storage and expects 0
 * as the answer, with the failure left in the shared Rt() state.
 */
#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using CompareTest = EngineTest;

struct CompareRow {
  const char* name;
  char xf;
  const char* x;  // IntLen 3, Precision 1 (hex when it starts with '#')
  char yf;
  const char* y;   // IntLen 2, Precision 2
  int eq, gt, lt;  // y against x
};

// A leading '#' loads the rest as raw hex bytes, which is how the tables state a sign nibble
// directly, as in 00000D for negative zero.
Num Make(char format, int intLen, int precision, const char* v) {
  if (v[0] == '#') return Num::FromHex(format, intLen, precision, v + 1);
  return Num(format, intLen, precision, v);
}

TEST_F(CompareTest, ComparisonsAnswerForTheSecondArgument) {
  const CompareRow rows[] = {
      {"equal at different widths", 'P', "1.5", 'P', "1.50", 1, 0, 0},
      {"less", 'P', "1.5", 'P', "1.49", 0, 0, 1},
      {"greater", 'P', "1.5", 'P', "1.51", 0, 1, 0},
      {"positive over negative", 'P', "-1.5", 'P', "1.51", 0, 1, 0},
      {"negative under positive", 'P', "1.5", 'P', "-1.51", 0, 0, 1},
      {"more negative", 'P', "-1.5", 'P', "-1.51", 0, 0, 1},
      {"less negative", 'P', "-1.5", 'P', "-1.49", 0, 1, 0},
      {"negative zero below zero", 'P', "0", 'P', "#00000D", 0, 0, 1},
      {"zero above negative zero", 'P', "#00000D", 'P', "0", 0, 1, 0},
      {"negative zeros equal", 'P', "#00000D", 'P', "#00000D", 1, 0, 0},
      {"zoned against packed", 'Z', "10.5", 'P', "10.50", 1, 0, 0},
      {"zoned surplus digits", 'Z', "#F1F0F0F5", 'P', "99.99", 0, 0, 1},
  };
  for (const CompareRow& r : rows) {
    // Rt() is shared between rows, so an error left by one row would otherwise fail the LastError
    // check of the next.
    ResetEngine();
    Num x = Make(r.xf, 3, 1, r.x);
    Num y = Make(r.yf, 2, 2, r.y);
    EXPECT_EQ(NEQN(x, y), r.eq) << r.name;
    EXPECT_EQ(NGTN(x, y), r.gt) << r.name;
    EXPECT_EQ(NLTN(x, y), r.lt) << r.name;
    EXPECT_EQ(Rt().LastError, 0) << r.name;
  }
}

// Both numbers fill four digits but the decimal point differs: 10.5 is held as 0105 and 10.50 as
// 1050, so the digits must be aligned before they are compared.
TEST_F(CompareTest, ZonedEqualWidths) {
  Num x('Z', 3, 1, "10.5"), y('Z', 2, 2, "10.50");
  EXPECT_EQ(NEQN(x, y), 1);
}

TEST_F(CompareTest, SignTests) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision;
    const char* value;
    int zero, negative, positive;
  };
  const Row rows[] = {
      {"zero", 'P', 3, 2, "0", 1, 0, 0},
      {"zoned zero", 'Z', 3, 2, "0", 1, 0, 0},
      {"negative zero", 'P', 3, 2, "#00000D", 0, 1, 0},
      {"zoned negative zero", 'Z', 2, 0, "#F0D0", 0, 1, 0},
      {"a hundredth", 'P', 3, 2, "0.01", 0, 0, 1},
      {"zoned hundredth", 'Z', 3, 2, "0.01", 0, 0, 1},
      {"minus a hundredth", 'P', 3, 2, "-0.01", 0, 1, 0},
      {"minus three", 'Z', 3, 2, "-3", 0, 1, 0},
  };
  for (const Row& r : rows) {
    Num n = Make(r.format, r.intLen, r.precision, r.value);
    EXPECT_EQ(NumIsZero(n), r.zero) << r.name;
    EXPECT_EQ(NumIsNegative(n), r.negative) << r.name;
    EXPECT_EQ(NumIsPositive(n), r.positive) << r.name;
  }
}

TEST_F(CompareTest, MissingStorage) {
  // The null storage pointer is what the routines must notice; the object still describes a
  // three-digit number.
  RtObject none{0, 3, 0, nullptr};
  Num x('P', 3, 0, "1");
  EXPECT_EQ(NEQN(x, &none), 0);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  EXPECT_EQ(Message(), "KVR error - Null Internal Pointer! Operation: NEQN");
  // Cleared by hand, so that the next LastError check can only pass through a report from
  // NumIsZero itself.
  Rt().LastError = 0;
  EXPECT_EQ(NumIsZero(&none), 0);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  EXPECT_EQ(Message(), "KVR error - Null Internal Pointer! Operation: ");
  EXPECT_EQ(NumIsNegative(&none), 0);
  EXPECT_EQ(NumIsPositive(&none), 0);
}

}  // namespace
}  // namespace tarvex::testing
