/*
 * Runs a number-text scanner and the two loads, one truncating and one rounding, against tables of
 * texts with expected results. A scan yields a position and a normalized text; a load turns text
 * into a digit block that is compared as hex. The engine's last error, overflow switch and message
 * are shared state, so the load tables reset the engine before each row. The normalized text sits
 * in storage that a later scan writes over, which is why some tests copy it first and others feed
 * it straight back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/rt_state.hpp"
#include "tests/text/text_test_support.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::texttest {
namespace {

using TextToNumberTest = TextTest;

struct ScanCase {
  const char* name;
  std::string text;
  char point;
  // Otherwise the one-based position of the reported character: "1,234" gives 2 for the comma.
  // Before the point the rightmost bad character is reported, after it the leftmost, so "1a2b" and
  // "1.2a3b" both give 4.
  std::size_t position;    // 0: a number
  // Null in a row with position 0 means the text is already normalized and must come back
  // unchanged.
  const char* normalized;  // when a number
};

// One digit over the limit of 99. The expected position is 99, not 100; with the five characters "
// -00" in front it becomes 104, so skipped blanks, sign and zeros count towards the position but
// not towards the limit.
const std::string kHundred = "1" + std::string(99, '2');

const ScanCase kScanCases[] = {
    {"empty", "", '.', 0, "0"},
    {"blanks only", " \t\r\n\f\v", '.', 0, "0"},
    {"lone minus", "-", '.', 0, "0"},
    {"lone plus", "+", '.', 0, "0"},
    {"minus and blanks", " - ", '.', 0, "0"},
    {"zeros", "000", '.', 0, "0"},
    {"negative zero with decimals", "-0.000", '.', 0, "0"},
    {"zeros and a trailing minus", "00-", '.', 0, "0"},
    {"point first", ".5", '.', 0, "0.5"},
    {"negative point first", "-.5", '.', 0, "-0.5"},
    {"point last", "5.", '.', 0, "5"},
    {"leading and trailing zeros", "007.250", '.', 0, "7.25"},
    {"small negative", "-0.001", '.', 0, "-0.001"},
    {"trailing minus", "5-", '.', 0, "-5"},
    {"plus then trailing minus", "+5-", '.', 0, "-5"},
    {"minus then trailing plus", "-5+", '.', 0, "-5"},
    {"blanks around", " \t-12.50 \n", '.', 0, "-12.5"},
    {"comma as the point", "-1,50", ',', 0, "-1,5"},
    {"zero fraction is dropped", "12.000", '.', 0, "12"},
    {"99 significant characters", std::string(99, '9'), '.', 0, nullptr},
    {"two minus signs", "-5-", '.', 3, nullptr},
    {"two minus signs with a blank", "-5 -", '.', 4, nullptr},
    {"group separator", "1,234", '.', 2, nullptr},
    {"second point", "1.2.3", '.', 4, nullptr},
    {"rightmost bad character of the integer part", "1a2b", '.', 4, nullptr},
    {"bad character of the fraction, leftmost", "1.2a3b", '.', 4, nullptr},
    {"inner blank after a minus", "- 5", '.', 2, nullptr},
    {"inner blank", "1 2", '.', 2, nullptr},
    {"point of another locale", "1.5", ',', 2, nullptr},
    {"two plus signs", "++5", '.', 2, nullptr},
    {"sign inside", "1-2", '.', 2, nullptr},
    {"two trailing signs", "5+-", '.', 2, nullptr},
    {"hex prefix", "0x10", '.', 2, nullptr},
    {"byte above 0x7F", "\xff", '.', 1, nullptr},
    {"100 significant characters", kHundred, '.', 99, nullptr},
    {"100 significant characters after blanks and zeros", "  -00" + kHundred, '.', 104, nullptr},
    {"point opens the second eight", "12345678.5", '.', 0, nullptr},
    {"bad integer character in the second eight", "123456789x1.5", '.', 10, nullptr},
    {"bad fraction character in the second eight", "1.12345678x", '.', 11, nullptr},
    {"trailing zeros over three eights", "1.5" + std::string(20, '0'), '.', 0, "1.5"},
    {"last fraction digit in the third eight", "0.0000000000000001000", '.', 0,
     "0.0000000000000001"},
};

TEST_F(TextToNumberTest, ScanTable) {
  for (const ScanCase& c : kScanCases) {
    const char* normalized = nullptr;
    const std::size_t position = ScanNumberText(c.text.c_str(), c.point, &normalized);
    EXPECT_EQ(position, c.position) << c.name;
    // Stops the test here, because building a std::string from a null pointer below would be
    // undefined.
    ASSERT_NE(normalized, nullptr) << c.name;
    if (c.position == 0) {
      EXPECT_EQ(std::string(normalized), c.normalized ? c.normalized : c.text) << c.name;
      // A normalized text is a number and scans to itself.
      const std::string again = normalized;
      // The scan gets the copy, since normalized is overwritten by this call and could not serve
      // as the expected text as well.
      EXPECT_EQ(ScanNumberText(again.c_str(), c.point, &normalized), 0u) << c.name;
      EXPECT_EQ(std::string(normalized), again) << c.name;
    } else {
      // A rejected text still sets the pointer, to an empty string and not to null.
      EXPECT_STREQ(normalized, "") << c.name;
    }
  }
  EXPECT_EQ(Rt().LastError, 0) << "scanning raises nothing";
}

// A scan takes a null pointer as zero, whereas a load given one raises error 73 (see
// kLoadErrorCases).
TEST_F(TextToNumberTest, NullTextIsZero) {
  const char* normalized = nullptr;
  EXPECT_EQ(ScanNumberText(nullptr, '.', &normalized), 0u);
  EXPECT_STREQ(normalized, "0");
  EXPECT_EQ(ScanNumberText("12", '.', nullptr), 0u) << "the normalized text may be ignored";
}

// The normalized text of a scan, or a part of it, may be scanned or loaded again: the scan
// makes its copy over the text it reads.
TEST_F(TextToNumberTest, ScansAndLoadsItsOwnNormalizedText) {
  const char* normalized = nullptr;
  ASSERT_EQ(ScanNumberText("-12.5", '.', &normalized), 0u);
  ASSERT_STREQ(normalized, "-12.5");
  Num n('P', 3, 1);
  NPVCP('.', normalized + 2, n);  // "2.5", one character on from the scan's digits
  // P3.1 holds four digits, so 2.5 is 0025 with a leading pad nibble and the sign F: 00025F.
  EXPECT_EQ(n.Hex(), "00025F");
  ASSERT_EQ(ScanNumberText("-12.5", '.', &normalized), 0u);
  // The result "0.5" is one character longer than the ".5" being read, so a copy made over its own
  // source must not overwrite characters it has yet to read.
  ASSERT_EQ(ScanNumberText(normalized + 3, '.', &normalized), 0u);  // ".5"
  EXPECT_STREQ(normalized, "0.5");
  ASSERT_EQ(ScanNumberText("-0.25", '.', &normalized), 0u);
  NPWCP('.', normalized, n);  // the scan's digits where they stand
  // Rounded to one decimal, -0.25 becomes -0.3: digits 0003, sign D.
  EXPECT_EQ(n.Hex(), "00003D");
  EXPECT_EQ(Rt().LastError, 0);
}

TEST_F(TextToNumberTest, LongestNormalizedText) {
  // "-", "0", the point and 98 digits: a significant part of 99 characters.
  const std::string text = "-." + std::string(98, '1');
  const char* normalized = nullptr;
  ASSERT_EQ(ScanNumberText(text.c_str(), '.', &normalized), 0u);
  // The input has 100 characters and the result 101, because a zero is put before the point.
  EXPECT_EQ(std::string(normalized), "-0." + std::string(98, '1'));
}

enum class Load { Truncating, Rounding };

struct LoadCase {
  const char* name;
  Load load;
  char format;
  int intLen, precision;
  // Decides what happens to integer digits that do not fit: "123" into two digits is refused with
  // error 81 when this is 1, and stored as 23 when it is 0.
  int overflowCheck;
  // Null keeps the value the constructor left.
  const char* before;  // hex of the value before the load
  std::string text;
  // Null means the value from before the load if an error is expected, else digits that LoadTable
  // builds from the text.
  const char* after;  // hex afterwards
  int error;
};

// Signs of zero differ by cause: -0.001 truncated to two decimals gives a positive zero, but -100
// cut to two integer digits keeps its D. A rounding carry counts as overflow too: 99.5 into two
// digits becomes 100, refused when checked and stored as 00 otherwise. A minus with 98 digits is
// refused with error 27 even with the check off, while 98 digits alone load.
const LoadCase kLoadCases[] = {
    {"truncates", Load::Truncating, 'P', 5, 2, 1, "0000000F", "12.345", "0001234F", 0},
    {"rounds", Load::Rounding, 'P', 5, 2, 1, "0000000F", "12.345", "0001235F", 0},
    {"rounds a negative", Load::Rounding, 'P', 5, 2, 1, "0000000F", "-12.344", "0001234D", 0},
    {"rounds a negative away from zero", Load::Rounding, 'P', 5, 2, 1, "0000000F", "-0.005",
     "0000001D", 0},
    {"rounding looks at one digit", Load::Rounding, 'P', 5, 2, 1, "0000000F", "0.0049", "0000000F",
     0},
    {"rounds half up", Load::Rounding, 'P', 5, 2, 1, "0000000F", "0.005", "0000001F", 0},
    {"truncated negative to zero is positive", Load::Truncating, 'P', 5, 2, 1, "0000000F", "-0.001",
     "0000000F", 0},
    {"negative zero text", Load::Truncating, 'P', 5, 2, 1, "0001234D", "-0", "0000000F", 0},
    {"integer overflow refused", Load::Truncating, 'P', 2, 0, 1, "007F", "123", "007F", 81},
    {"leading zeros are no overflow", Load::Truncating, 'P', 2, 0, 1, "007F", "099", "099F", 0},
    {"integer overflow dropped", Load::Truncating, 'P', 2, 0, 0, "007F", "123", "023F", 0},
    {"dropped digits leave a negative zero", Load::Truncating, 'P', 2, 0, 0, "007F", "-100", "000D",
     0},
    {"rounding carry overflows", Load::Rounding, 'P', 2, 0, 1, "007F", "99.5", "007F", 81},
    {"rounding carry dropped", Load::Rounding, 'P', 2, 0, 0, "007F", "99.5", "000F", 0},
    {"no integer digits", Load::Rounding, 'P', 0, 2, 1, "000F", ".125", "013F", 0},
    {"no integer digits, overflow", Load::Truncating, 'P', 0, 2, 1, "000F", "1.5", "000F", 81},
    {"no integer digits, dropped", Load::Truncating, 'P', 0, 2, 0, "000F", "1.5", "050F", 0},
    {"comma is not the point", Load::Truncating, 'P', 3, 2, 1, "00000F", "-1,5", "00000F", 27},
    {"bad text", Load::Truncating, 'P', 3, 2, 1, "12345F", "1,234", "12345F", 27},
    {"zoned", Load::Truncating, 'Z', 5, 2, 1, "F0F0F0F0F0F0F0", "-123.45", "F0F0F1F2F3F4D5", 0},
    {"zoned carry", Load::Rounding, 'Z', 2, 0, 1, "F0F0", "9.5", "F1F0", 0},
    {"zoned overflow", Load::Rounding, 'Z', 1, 1, 1, "F1F2", "-9.96", "F1F2", 81},
    {"widest number", Load::Truncating, 'P', 37, 37, 1, nullptr,
     std::string(37, '9') + "." + std::string(37, '8'), nullptr, 0},
    {"normalized text of 99 characters", Load::Truncating, 'P', 37, 37, 0, nullptr,
     "-" + std::string(98, '1'), nullptr, 27},
    {"14 digits in one word", Load::Truncating, 'P', 12, 2, 1, nullptr, "-123456789012.345",
     "012345678901234D", 0},
    {"15 digits, rounding carry overflows", Load::Rounding, 'P', 13, 2, 1, nullptr,
     "9999999999999.995", "000000000000000F", 81},
    {"16 digits, rounding carry dropped", Load::Rounding, 'P', 15, 1, 0, nullptr,
     "-999999999999999.95", "00000000000000000D", 0},
    {"98 integer digits into 37", Load::Truncating, 'P', 37, 0, 0, nullptr,
     std::string(61, '1') + std::string(37, '2'), nullptr, 0},
};

RtObject* RunLoad(Load load, char point, const char* text, RtObject* value) {
  return load == Load::Truncating ? NPVCP(point, text, value) : NPWCP(point, text, value);
}

TEST_F(TextToNumberTest, LoadTable) {
  for (const LoadCase& c : kLoadCases) {
    ResetEngine();
    Num n(c.format, c.intLen, c.precision);
    if (c.before) n.SetHex(c.before);
    // Read back from the number, so that rows without a starting hex can also be checked for an
    // unchanged value.
    const std::string before = n.Hex();
    Rt().OverflowCheck = static_cast<std::uint16_t>(c.overflowCheck);
    // The load returns its target even when it refuses the text.
    EXPECT_EQ(RunLoad(c.load, '.', c.text.c_str(), n), n.get()) << c.name;
    EXPECT_EQ(Rt().LastError, c.error) << c.name;
    EXPECT_EQ(Rt().Depth, 0) << c.name;
    std::string expected = c.after ? c.after : before;
    if (!c.after && c.error == 0) {
      // Built from the text's digits: the kept integer digits, then the kept fraction digits.
      const std::string& t = c.text;
      const std::size_t dot = t.find('.');
      std::string whole = t.substr(0, dot);
      std::string fraction = dot == std::string::npos ? "" : t.substr(dot + 1);
      // Keeps the low-order integer digits: of 98 digits, 61 are skipped and the 37 twos remain. A
      // row that gets here needs at least intLen integer digits, or the subtraction wraps and
      // substr throws.
      whole = whole.substr(whole.size() - static_cast<std::size_t>(c.intLen));
      expected.clear();
      // Digits and sign nibble must fill whole bytes: 74 digits and a sign make 75 nibbles, so one
      // zero goes in front; 37 digits and a sign need none.
      if ((c.intLen + c.precision) % 2 == 0) expected += '0';  // the leading pad nibble
      // The fraction is appended uncut and the sign is fixed, so such rows need a positive packed
      // number with exactly precision fraction digits.
      expected.append(whole).append(fraction).append("F");
    }
    EXPECT_EQ(n.Hex(), expected) << c.name;
  }
}

TEST_F(TextToNumberTest, LoadWithAnotherPoint) {
  Num n('P', 3, 2);
  NPVCP(',', "-1,5", n);
  // -1.5 at two decimals is 00150 with sign D. The same text is refused with error 27 in
  // kLoadCases, where the point is '.'.
  EXPECT_EQ(n.Hex(), "00150D");
  EXPECT_EQ(Rt().LastError, 0);
}

struct LoadErrorCase {
  const char* name;
  Load load;
  bool storage;
  // A plain pointer, because a std::string could not carry the null text.
  const char* text;
  int error;
  const char* message;
};

// A missing storage block is reported ahead of a null text: with both, the error is 82 and not 73.
// Empty text raises nothing and leaves 123F in place, although a scan of it gives "0".
const LoadErrorCase kLoadErrorCases[] = {
    {"null text", Load::Truncating, true, nullptr, 73,
     "KVR error - Null Pointer! Operation: NPVCP"},
    {"empty text", Load::Rounding, true, "", 0, ""},
    {"no storage", Load::Rounding, false, "1", 82,
     "KVR error - Null Internal Pointer! Operation: NPWCP"},
    {"no storage and a null text", Load::Truncating, false, nullptr, 82,
     "KVR error - Null Internal Pointer! Operation: NPVCP"},
    {"bad character", Load::Rounding, true, "1x", 27,
     "KVR error - Bad Number in String! Operation: NPWCP"},
    {"overflow", Load::Truncating, true, "1000", 81,
     "KVR error - Numeric Overflow! Operation: NPVCP"},
};

TEST_F(TextToNumberTest, LoadErrors) {
  for (const LoadErrorCase& c : kLoadErrorCases) {
    // The overflow row sets no switch of its own, so it relies on the reset leaving the overflow
    // check on: 1000 does not fit three digits and must give 81.
    ResetEngine();
    Num n = Num::Hex('P', 3, 0, "123F");
    // A number header without a digit block, the target of the rows where storage is false.
    RtObject none{0, 3, 0, nullptr};
    RtObject* target = c.storage ? n.get() : &none;
    RunLoad(c.load, '.', c.text, target);
    EXPECT_EQ(Rt().LastError, c.error) << c.name;
    EXPECT_STREQ(Rt().Message, c.message) << c.name;
    EXPECT_EQ(n.Hex(), "123F") << c.name;
    EXPECT_EQ(Rt().Depth, 0) << c.name;
  }
}

}  // namespace
}  // namespace tarvex::texttest
