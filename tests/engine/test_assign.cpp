/*
 * Checks NASN, which copies a number into another shape or format, and the routines close to it:
 * NZRN and NZAN, the loaders from raw digits, and WidestAttributes. NASN takes rounding and
 * overflow handling from the engine state, so the table sets both modes before each call, while
 * NZRN and NZAN must ignore the caller's RoundMode and put it back. Value tests compare texts;
 * tests about signs, zones and pad nibbles compare bytes, since a text hides zones and unusual
 * sign nibbles.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using AssignTest = EngineTest;

// One assignment. The target's text is its value before the call, which must still be there after
// a checked overflow.
struct AssignRow {
  const char* name;
  Shape source, target;
  int round, overflowCheck;
  const char* want;
  int lastError;
};

TEST_F(AssignTest, AlignmentRoundingAndOverflow) {
  // Rounding comes before the overflow test: 999.95 becomes 1000.0, which no longer fits three
  // integer digits, so the target keeps 001.0 with 81, or becomes 000.0 when the check is off. A
  // dropped carry keeps the minus sign (-000.0), but a value that shrinks to zero by itself, such
  // as -0.04 at one decimal, becomes +0. Only digits other than zero count as overflow: 42 in five
  // places fits two, and 0 fits a target with no integer digits.
  const AssignRow rows[] = {
      {"truncate", {'P', 5, 2, "-123.45"}, {'P', 3, 1, "0"}, 0, 1, "-123.4", 0},
      {"round", {'P', 5, 2, "-123.45"}, {'P', 3, 1, "0"}, 1, 1, "-123.5", 0},
      {"round below half", {'P', 5, 2, "-123.44"}, {'P', 3, 1, "0"}, 1, 1, "-123.4", 0},
      {"overflow keeps target", {'P', 3, 2, "123.45"}, {'P', 2, 1, "-7.7"}, 0, 1, "-07.7", 81},
      {"overflow dropped", {'P', 3, 2, "123.45"}, {'P', 2, 1, "-7.7"}, 0, 0, "23.4", 0},
      {"rounding carry overflows", {'P', 3, 2, "999.95"}, {'P', 3, 1, "1"}, 1, 1, "001.0", 81},
      {"rounding carry dropped", {'P', 3, 2, "999.95"}, {'P', 3, 1, "1"}, 1, 0, "000.0", 0},
      {"negative carry dropped", {'P', 3, 2, "-999.95"}, {'P', 3, 1, "1"}, 1, 0, "-000.0", 0},
      {"small negative truncates to +0", {'P', 1, 2, "-0.04"}, {'P', 1, 1, "5"}, 0, 1, "0.0", 0},
      {"small negative rounds to +0", {'P', 1, 2, "-0.04"}, {'P', 1, 1, "5"}, 1, 1, "0.0", 0},
      {"half rounds away", {'P', 1, 2, "-0.05"}, {'P', 1, 1, "5"}, 1, 1, "-0.1", 0},
      {"carry into no integer", {'P', 1, 2, "-0.95"}, {'P', 0, 1, "0"}, 1, 1, ".0", 81},
      {"integers into decimals", {'P', 4, 0, "1234"}, {'P', 0, 2, "0"}, 0, 1, ".00", 81},
      {"zero skips overflow test", {'P', 4, 0, "0"}, {'P', 0, 2, "0.5"}, 0, 1, ".00", 0},
      {"packed to zoned", {'P', 3, 1, "-12.3"}, {'Z', 5, 3, "0"}, 0, 1, "-00012.300", 0},
      {"zoned to packed", {'Z', 3, 1, "-12.3"}, {'P', 5, 3, "0"}, 0, 1, "-00012.300", 0},
      {"dropped leading zeros fit", {'Z', 5, 0, "42"}, {'P', 2, 0, "0"}, 0, 1, "42", 0},
      {"full width",
       {'P', 37, 37,
        "-1234567890123456789012345678901234567.1234567890123456789012345678901234567"},
       {'Z', 37, 37, "0"},
       0,
       1,
       "-1234567890123456789012345678901234567.1234567890123456789012345678901234567",
       0},
  };
  for (const AssignRow& r : rows) {
    ResetEngine();
    Rt().RoundMode = static_cast<std::uint16_t>(r.round);
    Rt().OverflowCheck = static_cast<std::uint16_t>(r.overflowCheck);
    Num s = Make(r.source);
    Num t = Make(r.target);
    NASN(s, t);
    EXPECT_EQ(t.Text(), r.want) << r.name;
    EXPECT_EQ(Rt().LastError, r.lastError) << r.name;
    // Holds for the rows that end in an overflow too: every way out of NASN must undo its nesting
    // count, or the next routine would look like an inner call.
    EXPECT_EQ(Rt().Depth, 0) << r.name;
  }
}

TEST_F(AssignTest, ExactBytesAcrossFormats) {
  // Eight digits, 00012300. Zoned takes one byte per digit, with D in place of F in the last zone;
  // packed puts a zero pad nibble in front, because eight digits and a sign are an odd number of
  // nibbles.
  Num p('P', 3, 1, "-12.3"), z('Z', 5, 3);
  NASN(p, z);
  EXPECT_EQ(z.Hex(), "F0F0F0F1F2F3F0D0");
  Num zs('Z', 3, 1, "-12.3"), pt('P', 5, 3);
  NASN(zs, pt);
  EXPECT_EQ(pt.Hex(), "000012300D");
}

TEST_F(AssignTest, NegativeZeroSurvivesOnlyTheSameShapeCopy) {
  // Four zero digits with sign D. With format and shape both equal the sign is kept as it is;
  // going to zoned, the value is rebuilt and its zero comes out positive.
  Num negZero = Num::FromHex('P', 3, 1, "00000D");
  Num packed('P', 3, 1, "1");
  NASN(negZero, packed);
  EXPECT_EQ(packed.Hex(), "00000D");
  Num zoned('Z', 3, 1, "1");
  NASN(negZero, zoned);
  EXPECT_EQ(zoned.Hex(), "F0F0F0F0");
  Num zNegZero = Num::FromHex('Z', 2, 0, "F0D0");
  Num z2('Z', 2, 0, "5");
  NASN(zNegZero, z2);
  EXPECT_EQ(z2.Hex(), "F0D0");
}

TEST_F(AssignTest, SameShapeZonedCopyForcesZones) {
  Num odd = Num::FromHex('Z', 3, 0, "012345");  // zones 0 except the sign zone 4
  Num t('Z', 3, 0);
  // The digits are 1, 3 and 5. The first two bytes get zone F whatever they had before, while the
  // last byte stays 45, since its zone is the sign.
  NASN(odd, t);
  EXPECT_EQ(t.Hex(), "F1F345");
}

TEST_F(AssignTest, SelfAssignmentDoesNothing) {
  Num x('P', 3, 1, "-5.5");
  // Rounding is switched on so that a pass through the ordinary path would run with it; the value
  // must come back unchanged.
  Rt().RoundMode = 1;
  NASN(x, x);
  EXPECT_EQ(x.Text(), "-005.5");
  EXPECT_EQ(Rt().LastError, 0);
}

TEST_F(AssignTest, MissingStorage) {
  RtObject none{0, 3, 0, nullptr};
  Num t('P', 3, 0, "7");
  NASN(&none, t);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  EXPECT_EQ(Message(), "KVR error - Null Internal Pointer! Operation: NASN");
  EXPECT_EQ(t.Text(), "007");
  Rt().LastError = 0;
  NASN(t, &none);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  // Attributes no constructor makes count as no digits at all.
  RtObject negative{0, -3, 2, t.get()->Storage};
  Rt().LastError = 0;
  // The source borrows t's block, so its Storage is not null and the error can only come from the
  // attributes: -3 + 2 is less than one digit. It is a bare object that frees nothing, so the
  // block still belongs to t alone.
  NASN(&negative, t);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  EXPECT_EQ(t.Text(), "007");
}

TEST_F(AssignTest, ZeroAndAddVariantsRestoreRoundMode) {
  Num s('P', 1, 2, "0.05"), t('P', 1, 1);
  // Both starting modes are tried, so each routine runs once under the mode opposite to its own.
  for (std::uint16_t before : {0, 1}) {
    Rt().RoundMode = before;
    NZRN(s, t);
    EXPECT_EQ(t.Text(), "0.1");
    EXPECT_EQ(Rt().RoundMode, before);
    // t still holds 0.1 from the call before. Adding to that would give 0.15, cut to 0.1, so 0.0
    // also shows that the old value is discarded.
    NZAN(s, t);
    EXPECT_EQ(t.Text(), "0.0");
    EXPECT_EQ(Rt().RoundMode, before);
  }
}

TEST_F(AssignTest, DigitLoaders) {
  const std::uint8_t zoned[] = {0x01, 0x32, 0xD3};  // zones are ignored but the sign's
  Num p('P', 2, 1), z('Z', 2, 1);
  NVZP(zoned, p);
  EXPECT_EQ(p.Hex(), "123D");
  NVZP(zoned, z);
  EXPECT_EQ(z.Hex(), "F1F2D3");
  // Pad 0, digits 1 and 2, sign F: the packed source has the layout of a block of the target's own
  // digit count.
  const std::uint8_t packed[] = {0x01, 0x2F};
  Num p2('P', 2, 0), z2('Z', 2, 0);
  NVPP(packed, p2);
  EXPECT_EQ(p2.Hex(), "012F");
  NVPP(packed, z2);
  EXPECT_EQ(z2.Hex(), "F1F2");
  // A missing source is reported as NullPointer, whereas a target without a block gives
  // NullInternalPointer below.
  NVPP(nullptr, p2);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullPointer));
  EXPECT_EQ(Message(), "KVR error - Null Pointer! Operation: NVPP");
  RtObject none{0, 2, 0, nullptr};
  NVZP(zoned, &none);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  std::uint8_t block[2] = {0x12, 0x34};
  // With these flags the loader must not write: a load would have put the source's 0x01 in place
  // of 0x12. The block is a local array, so this object must not be destroyed as an engine number.
  RtObject neither{0x80, 3, 0, block};
  NVPP(packed, &neither);
  EXPECT_EQ(block[0], 0x12);
}

TEST_F(AssignTest, WidestAttributesTakesTheLargestOfThree) {
  Num a('P', 3, 1), b('Z', 1, 5), t('P', 2, 2);
  std::int8_t il = 0, pr = 0;
  // The two counts are chosen separately: 3 integer digits come from a and 5 decimals from b, a
  // shape none of the three has. The second call makes the last argument the widest, to show that
  // it counts as well.
  WidestAttributes(a, b, &il, &pr, t);
  EXPECT_EQ(il, 3);
  EXPECT_EQ(pr, 5);
  Num big('P', 37, 0);
  WidestAttributes(a, b, &il, &pr, big);
  EXPECT_EQ(il, 37);
}

}  // namespace
}  // namespace tarvex::testing
