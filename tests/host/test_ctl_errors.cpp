// Error presentation: every text of the control's codes and of the engine's errors, exactly.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/rt_state.hpp"
#include "host/ctl_errors.hpp"

namespace tarvex {
namespace {

struct CtlCase {
  int code;
  const char* text;
};

// The reported number is 28250 plus the code, so code 2 reads 28252. The texts of 24 and 26 end in
// a blank here, because ReportCtlError adds no position. Codes 19, 20 and 21 share one wording and
// differ only by number.
const CtlCase kCtlCases[] = {
    {2, "TARVEX Error (28252): NumID is zero or negative."},
    {3, "TARVEX Error (28253): NumID is invalid (too high)."},
    {4, "TARVEX Error (28254): 20 maximum TARVEX objects reached."},
    {5, "TARVEX Error (28255): Invalid Operation Code."},
    {6, "TARVEX Error (28256): Internal number could not be constructed successfully."},
    {7, "TARVEX Error (28257): Can only set ArrayElement if ArrayDimension is positive."},
    {8, "TARVEX Error (28258): ArrayElement too low for numeric array - forced to Base."},
    {9,
     "TARVEX Error (28259): ArrayElement too high for numeric array - forced to "
     "Base+Dimension-1."},
    {10, "TARVEX Error (28260): NumID1 is zero or negative."},
    {11, "TARVEX Error (28261): NumID1 is invalid (too high)."},
    {12, "TARVEX Error (28262): NumID2 is zero or negative."},
    {13, "TARVEX Error (28263): NumID2 is invalid (too high)."},
    {14, "TARVEX Error (28264): Operation with 'all' only valid for numeric array."},
    {15, "TARVEX Error (28265): NumID1 must be numeric array for SumAr1 operation."},
    {16, "TARVEX Error (28266): NumID2 must be numeric array for SumAr2 operation."},
    {17, "TARVEX Error (28267): SortA or SortD operation only valid for numeric array."},
    {18, "TARVEX Error (28268): LookUp1 or LookUp2 operation only valid for numeric array."},
    {19, "TARVEX Error (28269): Internal Pointer is NULL."},
    {20, "TARVEX Error (28270): Internal Pointer is NULL."},
    {21, "TARVEX Error (28271): Internal Pointer is NULL."},
    {22, "TARVEX Error (28272): Can not set Text directly (set ValueString instead)."},
    {23, "TARVEX Error (28273): Internal VB Pointer is NULL."},
    {24, "TARVEX Error (28274): Bad ValueString character at position "},
    {25, "TARVEX Error (28275): Out of memory for copy/paste."},
    {26, "TARVEX Error (28276): Bad ParmString character at position "},
    {27, "TARVEX Error (28277): ParmString not set for operation."},
    {28,
     "TARVEX Error (28278): OverflowError property no longer supported - please remove from "
     "program."},
};

TEST(CtlErrorText, EveryCodeComposesItsNumberAndMessage) {
  for (const CtlCase& c : kCtlCases) {
    std::array<char, kErrorTextSize> text{};
    EXPECT_EQ(ReportCtlError(c.code, text), 28250 + c.code) << "code " << c.code;
    EXPECT_STREQ(text.data(), c.text) << "code " << c.code;
    // Strictly less, because the closing zero needs a place in the buffer too.
    EXPECT_LT(std::string(text.data()).size(), kErrorTextSize) << "code " << c.code;
  }
}

TEST(CtlErrorText, CodesWithoutReportGiveNothing) {
  // Values on both sides of the table: 29 is the first one past the last code. The result must be
  // plain 0 and not 28250 plus the code.
  for (int code : {0, -1, -300, 29, 1000}) {
    std::array<char, kErrorTextSize> text;
    // The filling shows that the call itself writes the empty text. A zeroed buffer would pass
    // even if nothing were written.
    text.fill('x');
    EXPECT_EQ(ReportCtlError(code, text), 0) << "code " << code;
    EXPECT_STREQ(text.data(), "") << "code " << code;
  }
}

// For codes 24 and 26 the position and a full stop complete the sentence. Code 5 is given position
// 3 as well and must ignore it, ending up with its table text.
TEST(CtlErrorText, PositionFollowsOnlyTheTwoCharacterCodes) {
  struct Case {
    const char* name;
    int code;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {"ValueString", 24, 3, "TARVEX Error (28274): Bad ValueString character at position 3."},
      {"ParmString", 26, 127, "TARVEX Error (28276): Bad ParmString character at position 127."},
      {"other code", 5, 3, "TARVEX Error (28255): Invalid Operation Code."},
  };
  for (const Case& c : cases) {
    std::array<char, kErrorTextSize> text{};
    EXPECT_EQ(ReportCtlErrorAt(c.code, c.position, text), 28250 + c.code) << c.name;
    EXPECT_STREQ(text.data(), c.text) << c.name;
  }
}

TEST(CtlErrorText, ShortBufferIsCutAndTerminated) {
  std::array<char, 16> text;
  text.fill('x');
  // The span's 10 bytes take 9 characters and the closing zero. The number comes back whole even
  // though the text is cut: 28250 + 28 = 28278.
  EXPECT_EQ(ReportCtlError(CtlError::OverflowErrorWithdrawn, std::span(text).first(10)), 28278);
  EXPECT_STREQ(text.data(), "TARVEX Er");
  EXPECT_EQ(text[10], 'x');  // nothing past the span
}

// The pending error and its message live in state shared through Rt(), so it is reset on both
// sides of each test to keep an error from reaching the next one.
class EngineErrorText : public ::testing::Test {
 protected:
  void SetUp() override { ResetRtState(); }
  void TearDown() override { ResetRtState(); }
};

TEST_F(EngineErrorText, EveryKindDropsTheEnginePrefixAndClearsLastError) {
  const RtError kinds[] = {
      RtError::BadDefaultNumFormat,
      RtError::BadDimension,
      RtError::BadNumFormat,
      RtError::BadNumIntLen,
      RtError::BadNumPrecision,
      RtError::BadNumTotLen,
      RtError::BadNumberInString,
      RtError::DivideByZero,
      RtError::IndexTooHigh,
      RtError::IndexTooLow,
      RtError::NullPointer,
      RtError::OutOfMemory,
      RtError::BaseTooHigh,
      RtError::BaseTooLow,
      RtError::NumericOverflow,
      RtError::NullInternalPointer,
      RtError::AttributeChangeNotAllowed,
  };
  for (RtError kind : kinds) {
    const int number = static_cast<int>(kind);
    {
      // The inner block ends the scope before the error is reported, so the operation's name has
      // to stay with the pending error after the scope is gone.
      OperationScope scope("NADNN");
      RtRaise(kind);
    }
    std::array<char, kErrorTextSize> text{};
    EXPECT_EQ(ReportEngineError(text), 28100 + number) << "kind " << number;
    // Engine errors count from 28100 and have two blanks after the colon, where the control's own
    // have one. The wording is taken from RtErrorText, so this comparison checks the frame around
    // it and not the words themselves.
    const std::string expected = "TARVEX Error (" + std::to_string(28100 + number) +
                                 "):  " + RtErrorText(static_cast<std::uint16_t>(number)) +
                                 "! Operation: NADNN";
    EXPECT_EQ(std::string(text.data()), expected) << "kind " << number;
    // Reporting uses up the error. The loop relies on this, since the state is not reset between
    // kinds.
    EXPECT_EQ(Rt().LastError, 0) << "kind " << number;
  }
}

TEST_F(EngineErrorText, DivideByZeroReadsAsTheUserSeesIt) {
  {
    OperationScope scope("NDVNN");
    RtRaise(RtError::DivideByZero);
  }
  std::array<char, kErrorTextSize> text{};
  EXPECT_EQ(ReportEngineError(text), 28136);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text and leaves the operation part open. The literal wording covers what the loop over
  // all kinds takes from RtErrorText.
  EXPECT_EQ(std::string(text.data()).rfind("TARVEX Error (28136):  Divide-By-Zero!", 0), 0u)
      << text.data();
}

// With nothing pending the result is 0, and the old buffer content must still be replaced by an
// empty text.
TEST_F(EngineErrorText, NoPendingErrorGivesNothing) {
  std::array<char, kErrorTextSize> text;
  text.fill('x');
  EXPECT_EQ(ReportEngineError(text), 0);
  EXPECT_STREQ(text.data(), "");
}

TEST_F(EngineErrorText, MessageShorterThanThePrefixLeavesOnlyTheNumber) {
  Rt().LastError = RtErrorNumber(RtError::NumericOverflow);
  // Written straight into the state, because an error raised normally would carry the full engine
  // text. With only 5 characters there is no message left after the prefix, and the cut must not
  // run past the end. The number and one blank remain.
  std::snprintf(Rt().Message, sizeof Rt().Message, "short");
  std::array<char, kErrorTextSize> text{};
  EXPECT_EQ(ReportEngineError(text), 28181);
  EXPECT_STREQ(text.data(), "TARVEX Error (28181): ");
}

}  // namespace
}  // namespace tarvex
