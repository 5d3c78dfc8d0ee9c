/*
 * Checks the routines that write a number as text: NOUPH, which shapes it by an attribute list,
 * and NOUCP and NOUP, which give a plain value text. Two tables pair the raw storage bytes of a
 * number with the text expected from them. The tests around them cover buffer sizes, missing
 * storage, a failed allocation and an unusable format; in the last three the caller's buffer must
 * stay as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/rt_state.hpp"
#include "host/host_texts.hpp"
#include "tests/text/text_test_support.hpp"
#include "text/attributes.hpp"
#include "text/number_to_text.hpp"

namespace tarvex::texttest {
namespace {

using NumberToTextTest = TextTest;

struct DisplayCase {
  const char* name;
  char format;
  int intLen, precision;
  // The storage bytes. In 'P' each nibble is a digit and the last one the sign; in 'Z' the low
  // nibble of each byte is a digit and the high nibble of the last byte the sign. D is negative, F
  // positive.
  const char* hex;
  const char* attributes;  // applied to a default list
  const char* expected;
};

// Separators count integer digits from the right, 3S by three and 4S by four; after twelve digits
// both fall together and 3S comes first, as in 1,'234. ZL replaces each leading zero: 0001250F
// with five integer digits is 00012 and 50, giving ***12.50. A zero integer part gets all its
// fills and still a 0, hence *****0.00. A sign nibble of A puts "!" on both sides, and a digit
// nibble of A prints ":", the character ten places after '0'.
const DisplayCase kDisplayCases[] = {
    {"negative with groups", 'P', 7, 2, "123456750D", "", "-1,234,567.50"},
    {"positive with groups", 'P', 7, 2, "000123450F", "", "1,234.50"},
    {"zero", 'P', 7, 2, "000000000F", "", "0.00"},
    {"fraction only", 'P', 7, 2, "000000005F", "", "0.05"},
    {"groups of four", 'P', 7, 2, "123456750D", "[3S][4S']", "-123'4567.50"},
    {"leading-zero fill", 'P', 5, 2, "0001250F", "[ZL*]", "***12.50"},
    {"fill of a zero", 'P', 5, 2, "0000000F", "[ZL*]", "*****0.00"},
    {"zero texts", 'P', 7, 2, "000000000F", "[ZB(zero)]", "(zero)0.00"},
    {"fixed texts and trailing CR", 'P', 3, 0, "012D", "[OB$ ][NA CR][NB]", "$ 12 CR"},
    {"no integer digits", 'P', 0, 2, "025F", "", "0.25"},
    {"negative zero", 'P', 7, 2, "000000000D", "", "-0.00"},
    {"negative zero with a trailing minus", 'P', 7, 2, "000000000D", "[NA-][NB]", "0.00-"},
    {"positive texts", 'P', 3, 1, "00123F", "[PB+][PA!]", "+12.3!"},
    {"odd sign", 'P', 7, 2, "000000123A", "", "!1.23!"},
    {"fill before a grouped number", 'P', 7, 0, "0001234F", "[ZL*]", "***1,234"},
    {"both separators, three first", 'P', 13, 0, "1234567890123F", "[4S']", "1,'234,5'67,89'0,123"},
    {"long separators", 'P', 7, 0, "1234567F", "[3S<->]", "1<->234<->567"},
    {"decimal point text", 'P', 3, 2, "12345F", "[DP dot ]", "123 dot 45"},
    {"digit nibble above nine", 'P', 2, 0, "0A1F", "", ":1"},
    {"zoned negative", 'Z', 7, 2, "F1F2F3F4F5F6F7F5D0", "", "-1,234,567.50"},
    {"zoned negative zero", 'Z', 1, 2, "F0F0D0", "", "-0.00"},
    {"zoned positive", 'Z', 2, 1, "F0F1F5", "[PB+]", "+1.5"},
};

TEST_F(NumberToTextTest, DisplayTable) {
  for (const DisplayCase& c : kDisplayCases) {
    Num n = Num::Hex(c.format, c.intLen, c.precision, c.hex);
    AttributeList* list = NewAttributeList();
    ASSERT_NE(list, nullptr);
    ParseAttributeText(list, c.attributes);
    char out[kWindowTextMax + 1];
    NOUPH(n, list, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.name;
    EXPECT_EQ(n.Hex(), c.hex) << c.name << ": the value is not changed";
    FreeAttributeList(list);
  }
  EXPECT_EQ(Rt().LastError, 0);
}

TEST_F(NumberToTextTest, NullListMeansTheDefaults) {
  Num n = Num::Hex('P', 7, 2, "123456750D");
  char out[kWindowTextMax + 1];
  NOUPH(n, nullptr, out, sizeof out);
  EXPECT_STREQ(out, "-1,234,567.50");
}

TEST_F(NumberToTextTest, DisplayTextIsCutAtTheWindowBound) {
  // A 31-character fill for each of 37 zero integer digits runs far past the window text bound.
  Num n = Num::Hex('P', 37, 37, std::string(74, '0') + "0F");
  AttributeList* list = NewAttributeList();
  ParseAttributeText(list, "[ZLabcdefghijklmnopqrstuvwxyzABCDE][OBstart][OAend]");
  char full[4096];
  NOUPH(n, list, full, sizeof full);
  // The start text has 5 characters, then come 37 fills of 31, the 0 before the point, the point,
  // 37 decimals and an end text of 3: 1194 in all.
  ASSERT_EQ(std::strlen(full), 5 + 37 * 31 + 1 + 1 + 37 + 3);

  // Eight marker bytes beyond the size passed show whether the routine writes past it.
  char out[kWindowTextMax + 1 + 8];
  std::memset(out, '#', sizeof out);
  NOUPH(n, list, out, kWindowTextMax + 1);
  EXPECT_EQ(std::strlen(out), kWindowTextMax);
  EXPECT_EQ(std::string(out), std::string(full, kWindowTextMax));
  EXPECT_EQ(std::string(out + kWindowTextMax + 1, 8), std::string(8, '#')) << "wrote past";
  FreeAttributeList(list);
}

struct ValueCase {
  const char* name;
  char format;
  int intLen, precision;
  const char* hex;
  char point;
  const char* expected;
};

// No groups or fills appear here, and "!" stands only in front. An even count of digits leaves the
// first nibble as padding that is skipped: 50123F with three integer digits and one decimal is
// 0123, so 12.3. In B00F the count is odd, so B is a real digit and prints as ";".
const ValueCase kValueCases[] = {
    {"negative with a comma", 'P', 7, 2, "123456750D", ',', "-1234567,50"},
    {"zero with a comma", 'P', 7, 2, "000000000F", ',', "0,00"},
    {"negative zero keeps its minus", 'P', 7, 2, "000000000D", '.', "-0.00"},
    {"leading zeros dropped", 'P', 5, 2, "0001250F", '.', "12.50"},
    {"no decimals", 'P', 3, 0, "012D", '.', "-12"},
    {"no integer digits", 'P', 0, 2, "025F", '.', "0.25"},
    {"odd sign", 'P', 3, 2, "12345A", '.', "!123.45"},
    {"sign nibble zero", 'P', 3, 2, "123450", '.', "!123.45"},
    {"zoned", 'Z', 5, 2, "F0F0F1F2F3F4D5", '.', "-123.45"},
    {"zoned negative zero keeps its minus", 'Z', 2, 1, "F0F0D0", '.', "-0.0"},
    {"15 digits, odd nibbles as they stand", 'P', 13, 2, "1234567890123A5F", '.',
     "1234567890123.:5"},
    {"16 digits", 'P', 14, 2, "01234567890123456D", '.', "-12345678901234.56"},
    {"an odd nibble leads", 'P', 3, 0, "B00F", '.', ";00"},
    {"the pad nibble is not a digit", 'P', 3, 1, "50123F", '.', "12.3"},
    {"the pad nibble of a long number", 'P', 20, 0, "900000000000000000012F", '.', "12"},
};

TEST_F(NumberToTextTest, ValueTable) {
  for (const ValueCase& c : kValueCases) {
    Num n = Num::Hex(c.format, c.intLen, c.precision, c.hex);
    char out[kValueTextMax + 1];
    NOUCP(c.point, out, sizeof out, n);
    EXPECT_STREQ(out, c.expected) << c.name;
    // NOUP takes no point character and must give the same text as NOUCP called with '.'.
    if (c.point == '.') {
      char plain[kValueTextMax + 1];
      NOUP(n, plain, sizeof plain);
      EXPECT_STREQ(plain, c.expected) << c.name << " (NOUP)";
    }
  }
  EXPECT_EQ(Rt().LastError, 0);
}

TEST_F(NumberToTextTest, LongestValueTextFitsItsBound) {
  // A minus, 37 digits, the point and 37 more digits make 76 characters. The leading 0 in the hex
  // is the padding nibble.
  Num n = Num::Hex('P', 37, 37, "0" + std::string(74, '9') + "D");
  char out[kValueTextMax + 1];
  NOUP(n, out, sizeof out);
  EXPECT_EQ(std::string(out), "-" + std::string(37, '9') + "." + std::string(37, '9'));
}

TEST_F(NumberToTextTest, SmallBuffersAreCut) {
  Num n = Num::Hex('P', 7, 2, "123456750D");
  char out[8];
  std::memset(out, '#', sizeof out);
  // Size 5 leaves room for four characters and the terminator, so -1234567.50 becomes -123.
  NOUCP('.', out, 5, n);
  EXPECT_STREQ(out, "-123");
  EXPECT_EQ(out[5], '#');
  NOUCP('.', out, 0, n);
  EXPECT_STREQ(out, "-123") << "a buffer of no size is not written";
}

struct MissingCase {
  const char* mnemonic;
  void (*call)(RtObject*, char*);
};

const MissingCase kMissingCases[] = {
    {"NOUPH", [](RtObject* n, char* out) { NOUPH(n, nullptr, out, 16); }},
    {"NOUCP", [](RtObject* n, char* out) { NOUCP('.', out, 16, n); }},
    {"NOUP", [](RtObject* n, char* out) { NOUP(n, out, 16); }},
};

TEST_F(NumberToTextTest, MissingStorageIsReportedAndWritesNothing) {
  for (const MissingCase& c : kMissingCases) {
    // Clears the error of the previous routine, so that each one must report its own.
    ResetEngine();
    RtObject none{0, 3, 2, nullptr};
    char out[16] = "kept";
    c.call(&none, out);
    EXPECT_STREQ(out, "kept") << c.mnemonic;
    EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer)) << c.mnemonic;
    EXPECT_EQ(std::string(Rt().Message),
              std::string("KVR error - Null Internal Pointer! Operation: ") + c.mnemonic);
    EXPECT_EQ(Rt().Depth, 0) << c.mnemonic;
  }
}

TEST_F(NumberToTextTest, ZonedValueWithoutMemoryForItsCopy) {
  Num n = Num::Hex('Z', 2, 1, "F1F2D3");
  // The number is built before this line, so the allocation that fails is the one NOUCP makes for
  // its copy of the zoned value.
  FailDigitAllocationsAfterForTesting(0);
  char out[16] = "kept";
  NOUCP('.', out, sizeof out, n);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::OutOfMemory));
  EXPECT_STREQ(Rt().Message, "KVR error - Out of Memory! Operation: NOUCP");
}

TEST_F(NumberToTextTest, NonNumericFormatWritesNothingSilently) {
  Num n = Num::Hex('P', 3, 0, "123F");
  // Under this flags value both routines return without writing and without an error, unlike
  // missing storage, which is reported.
  n.get()->Flags = 0x80;
  char out[16] = "kept";
  NOUCP('.', out, sizeof out, n);
  NOUPH(n, nullptr, out, sizeof out);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(Rt().LastError, 0);
  // Restored before Num's destructor passes the header to NumDestroy.
  n.get()->Flags = 0;
}

}  // namespace
}  // namespace tarvex::texttest
