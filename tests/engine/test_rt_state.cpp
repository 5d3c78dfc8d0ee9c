/*
 * Checks the engine's shared runtime state: its start values, the scopes that change a mode for a
 * while, and how operations and errors are recorded. BeginOperation and EndOperation must come in
 * pairs; they count depth, and the outermost one supplies the name that RtRaise puts in the
 * message. An error outlives its operation: later successes leave it standing, and a later error
 * replaces it. Callers who want to know about one call therefore have to clear LastError first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using RtStateTest = EngineTest;

TEST_F(RtStateTest, ResetGivesStartValues) {
  // The state is moved off its start values first, otherwise a reset that did nothing would pass.
  Rt().Depth = 3;
  Rt().LastError = RtErrorNumber(RtError::NumericOverflow);
  Rt().RoundMode = 1;
  Rt().DefaultFormat = 'Z';
  Rt().OverflowCheck = 0;
  std::strcpy(Rt().Message, "x");
  ResetEngine();
  EXPECT_EQ(Rt().Depth, 0);
  EXPECT_EQ(Rt().CurrentOp, nullptr);
  EXPECT_EQ(Rt().LastError, 0);
  EXPECT_STREQ(Rt().Message, "");
  EXPECT_EQ(Rt().RoundMode, 0);
  EXPECT_EQ(Rt().DefaultFormat, 'P');
  EXPECT_EQ(Rt().OverflowCheck, 1);
}

TEST_F(RtStateTest, ModeScopesPutTheCallersValueBack) {
  for (std::uint16_t outer : {0, 1}) {
    for (std::uint16_t inner : {0, 1}) {
      Rt().RoundMode = outer;
      Rt().OverflowCheck = outer;
      {
        // Both scopes end at the inner brace, which is where the outer values must return. The
        // loops include equal inner and outer values.
        RoundModeScope rounding(inner);
        OverflowCheckScope overflow(inner);
        EXPECT_EQ(Rt().RoundMode, inner);
        EXPECT_EQ(Rt().OverflowCheck, inner);
      }
      EXPECT_EQ(Rt().RoundMode, outer) << "outer " << outer << ", inner " << inner;
      EXPECT_EQ(Rt().OverflowCheck, outer) << "outer " << outer << ", inner " << inner;
    }
  }
}

TEST_F(RtStateTest, EveryKindComposesItsMessage) {
  struct Row {
    RtError kind;
    int number;
    const char* text;
  };
  // The numbers are written out and not taken from the enum, because they are what callers see in
  // LastError; other tests compare with bare 36 and 81.
  const Row rows[] = {
      {RtError::BadDefaultNumFormat, 11, "Bad Default Num Format"},
      {RtError::BadDimension, 12, "Bad Dimension"},
      {RtError::BadNumFormat, 19, "Bad Num Format"},
      {RtError::BadNumIntLen, 20, "Bad Num IntLen"},
      {RtError::BadNumPrecision, 21, "Bad Num Precision"},
      {RtError::BadNumTotLen, 22, "Bad Num TotLen"},
      {RtError::BadNumberInString, 27, "Bad Number in String"},
      {RtError::DivideByZero, 36, "Divide-By-Zero"},
      {RtError::IndexTooHigh, 62, "Index Too High"},
      {RtError::IndexTooLow, 64, "Index Too Low"},
      {RtError::NullPointer, 73, "Null Pointer"},
      {RtError::OutOfMemory, 77, "Out of Memory"},
      {RtError::BaseTooHigh, 79, "Base Too High"},
      {RtError::BaseTooLow, 80, "Base Too Low"},
      {RtError::NumericOverflow, 81, "Numeric Overflow"},
      {RtError::NullInternalPointer, 82, "Null Internal Pointer"},
      {RtError::AttributeChangeNotAllowed, 83, "Numeric Attribute change not allowed now"},
  };
  for (const Row& r : rows) {
    BeginOperation("ACOCIII");  // the longest mnemonic keeps the longest message in bounds
    RtRaise(r.kind);
    EndOperation();
    // Read after EndOperation on purpose: closing the operation clears its name but must leave the
    // error number and the composed message.
    EXPECT_EQ(Rt().LastError, r.number) << r.text;
    EXPECT_EQ(Message(), std::string("KVR error - ") + r.text + "! Operation: ACOCIII");
    EXPECT_STREQ(RtErrorText(static_cast<std::uint16_t>(r.number)), r.text);
  }
  // Numbers without a text, 0 among them, give a null pointer and not an empty string.
  EXPECT_EQ(RtErrorText(13), nullptr);
  EXPECT_EQ(RtErrorText(0), nullptr);
}

TEST_F(RtStateTest, NestedOperationsKeepTheOutermostName) {
  BeginOperation("NADNN");
  BeginOperation("NAPN");
  EXPECT_STREQ(Rt().CurrentOp, "NADNN");
  // Raised at depth 2, yet the message names NADNN, since the inner BeginOperation did not replace
  // the name.
  RtRaise(RtError::NumericOverflow);
  EndOperation();
  EXPECT_EQ(Rt().Depth, 1);
  EndOperation();
  EXPECT_EQ(Rt().Depth, 0);
  EXPECT_EQ(Rt().CurrentOp, nullptr);
  EXPECT_EQ(Message(), "KVR error - Numeric Overflow! Operation: NADNN");
}

TEST_F(RtStateTest, BrokenPairsAreClampedBack) {
  // An end without a begin stays at 0 and does not go to -1, and a begin from a negative depth
  // counts as the outermost, giving 1.
  EndOperation();
  EXPECT_EQ(Rt().Depth, 0);
  Rt().Depth = -5;
  BeginOperation("NCL");
  EXPECT_EQ(Rt().Depth, 1);
  EXPECT_STREQ(Rt().CurrentOp, "NCL");
}

TEST_F(RtStateTest, AQuietOperationLeavesWhatAPairLeaves) {
  static const char kOuter[] = "NADNN";
  // The counter is an int because a 16-bit one could never exceed INT16_MAX, and the loop would
  // not end.
  for (int depth = INT16_MIN; depth <= INT16_MAX; ++depth) {
    for (const char* current : {static_cast<const char*>(nullptr), kOuter}) {
      Rt().Depth = static_cast<std::int16_t>(depth);
      Rt().CurrentOp = current;
      BeginOperation("NAPN");
      EndOperation();
      const std::int16_t pairDepth = Rt().Depth;
      const char* pairOp = Rt().CurrentOp;
      // The state is set up again, so that PassQuietOperation starts from exactly what the begin
      // and end pair started from.
      Rt().Depth = static_cast<std::int16_t>(depth);
      Rt().CurrentOp = current;
      PassQuietOperation();
      ASSERT_EQ(Rt().Depth, pairDepth) << depth;
      // Compares addresses, not text, so the pointer itself must match what the pair left.
      ASSERT_EQ(Rt().CurrentOp, pairOp) << depth;
    }
  }
}

TEST_F(RtStateTest, RaiseOutsideAnOperationHasAnEmptyName) {
  RtRaise(RtError::NullInternalPointer);
  EXPECT_EQ(Message(), "KVR error - Null Internal Pointer! Operation: ");
}

TEST_F(RtStateTest, OverflowInsideATwoOperandFormNamesTheOuterRoutine) {
  // 999 + 1 = 1000 needs four digits and the shapes have three. The failure must still unwind the
  // depth to 0.
  Num a('P', 3, 0, "999"), b('P', 3, 0, "1"), t('P', 3, 0, "5");
  NADNN(a, b, t);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NumericOverflow));
  EXPECT_EQ(Message(), "KVR error - Numeric Overflow! Operation: NADNN");
  EXPECT_EQ(Rt().Depth, 0);
}

TEST_F(RtStateTest, LaterReportOverwritesAndSuccessKeepsTheFirstFailure) {
  RtObject n;
  // Both lengths are out of range, and the precision error is the one left standing because it is
  // reported after the IntLen error.
  NCOII(-1, 40, &n);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::BadNumPrecision));
  EXPECT_EQ(Message(), "KVR error - Bad Num Precision! Operation: NCOII");
  NumDestroy(&n);
  Num ok('P', 3, 0, "1");
  // NCL succeeds here, and the old error must remain: success does not reset LastError.
  NCL(ok);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::BadNumPrecision));
}

}  // namespace
}  // namespace tarvex::testing
