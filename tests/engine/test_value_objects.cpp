/*
 * Exercises the engine's numeric value objects: their packed and zoned bytes, storage sizes,
 * construction, copying, borrowed storage, and changes of shape after construction. A test builds
 * objects, calls engine routines on them and reads the result back as hex or text, usually along
 * with Rt().LastError. That error field and the mode settings are shared state, so the loops over
 * error cases reset or clear them before the call they judge. An object built into a bare RtObject
 * goes to NumDestroy before the same variable is built into again.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/engine_test_support.hpp"

namespace tarvex::testing {
namespace {

using ValueObjectTest = EngineTest;

TEST_F(ValueObjectTest, PackedAndZonedEncodingsBothWays) {
  struct Row {
    char format;
    int intLen, precision;
    const char* text;
    const char* hex;
  };
  // Packed storage holds two digits a byte with the sign in the last half byte, so 5.2 digits of
  // -123.45 become 0 0 1 2 3 4 5 D. An even digit count leaves half a byte over, filled by a
  // leading zero: 3.1 digits give 0 0123 D. Zoned storage takes a byte per digit, and the sign
  // replaces the F of the last one, as in D5.
  const Row rows[] = {
      {'P', 5, 2, "-123.45", "0012345D"},
      {'Z', 5, 2, "-123.45", "F0F0F1F2F3F4D5"},
      {'P', 3, 1, "-12.3", "00123D"},
      {'Z', 3, 1, "-12.3", "F0F1F2D3"},
      {'P', 1, 0, "0", "0F"},
      {'Z', 2, 0, "0", "F0F0"},
  };
  for (const Row& r : rows) {
    Num n(r.format, r.intLen, r.precision, r.text);
    EXPECT_EQ(n.Hex(), r.hex) << r.text;
    Num back = Num::FromHex(r.format, r.intLen, r.precision, r.hex);
    EXPECT_EQ(NEQN(n, back), 1) << r.text;
  }
}

TEST_F(ValueObjectTest, StorageSizes) {
  struct Row {
    int intLen, precision;
    char format;
    int bytes;
  };
  // Packed size is (IntLen + Precision) / 2 + 1 in whole bytes: 73 digits give 37 and 74 give 38.
  // Zoned size is the digit count itself.
  const Row rows[] = {{1, 0, 'P', 1},    {2, 0, 'P', 2},    {3, 0, 'P', 2},    {4, 0, 'P', 3},
                      {37, 36, 'P', 37}, {37, 37, 'P', 38}, {37, 37, 'Z', 74}, {1, 0, 'Z', 1}};
  for (const Row& r : rows) {
    Num n(r.format, r.intLen, r.precision);
    EXPECT_EQ(NumStorageSize(n), r.bytes) << r.intLen << "." << r.precision << r.format;
  }
  RtObject odd{0x80, 3, 0, nullptr};  // neither packed nor zoned
  EXPECT_EQ(NumStorageSize(&odd), 0);
  RtObject negative{0, -2, 1, nullptr};
  EXPECT_EQ(NumStorageSize(&negative), 0);
}

TEST_F(ValueObjectTest, ConstructorCorrections) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision;
    int wantIntLen, wantPrecision;
    bool zoned;
    int lastError;
    const char* hex;
  };
  // A bad attribute is reported and corrected, and the object is still built as a zero. With -1
  // and -3 both parts end as 0, which leaves no digits, so IntLen becomes 1 and the error that
  // remains is 22, the one for a zero total.
  const Row rows[] = {
      {"IntLen above 37", 'Z', 40, 2, 37, 2, true, 20, nullptr},
      {"zero TotLen", 'P', 0, 0, 1, 0, false, 22, "0F"},
      {"bad format", 'X', 3, 2, 3, 2, false, 19, "00000F"},
      {"both negative, last report wins", 'P', -1, -3, 1, 0, false, 22, "0F"},
      {"precision above 37", 'P', 1, 38, 1, 37, false, 21, nullptr},
      {"full width", 'P', 37, 37, 37, 37, false, 0, nullptr},
  };
  for (const Row& r : rows) {
    ResetEngine();
    RtObject n;
    NCOCII(r.format, static_cast<std::int16_t>(r.intLen), static_cast<std::int16_t>(r.precision),
           &n);
    EXPECT_EQ(n.IntLen, r.wantIntLen) << r.name;
    EXPECT_EQ(n.Precision, r.wantPrecision) << r.name;
    EXPECT_EQ(IsZoned(&n), r.zoned) << r.name;
    EXPECT_EQ(Rt().LastError, r.lastError) << r.name;
    EXPECT_EQ(NumIsZero(&n), 1) << r.name;
    if (r.hex) {
      EXPECT_EQ(Num::HexOf(&n), r.hex) << r.name;
    }
    NumDestroy(&n);
  }
  RtObject z;
  NCOCII('Z', 40, 2, &z);
  std::string allF0;
  for (int i = 0; i < 39; ++i)
    allF0 += "F0";
  EXPECT_EQ(Num::HexOf(&z), allF0);
  EXPECT_EQ(Message(), "KVR error - Bad Num IntLen! Operation: NCOCII");
  NumDestroy(&z);
}

TEST_F(ValueObjectTest, DefaultFormatConstructor) {
  Rt().DefaultFormat = 'Z';
  RtObject n;
  NCOII(3, 1, &n);
  EXPECT_TRUE(IsZoned(&n));
  EXPECT_EQ(Num::HexOf(&n), "F0F0F0F0");
  NumDestroy(&n);
  // An unusable default still gives an object: it comes out packed, with the error set.
  Rt().DefaultFormat = 'Q';
  NCOII(3, 1, &n);
  EXPECT_TRUE(IsPacked(&n));
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::BadDefaultNumFormat));
  EXPECT_EQ(Message(), "KVR error - Bad Default Num Format! Operation: NCOII");
  NumDestroy(&n);
}

TEST_F(ValueObjectTest, SmallConstructorsOnlyRefuseNegativesAndZeroTotals) {
  RtObject n;
  NCOCC(75, 75, &n);  // division working numbers are this wide
  EXPECT_EQ(Rt().LastError, 0);
  // 150 digits / 2 + 1 = 76 bytes, far past the 37 + 37 digits that NCOCII allows.
  EXPECT_EQ(NumStorageSize(&n), 76);
  EXPECT_EQ(NumIsZero(&n), 1);
  NumDestroy(&n);
  NCOCCC('Z', 0, 0, &n);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::BadNumTotLen));
  EXPECT_EQ(n.IntLen, 1);
  EXPECT_TRUE(IsZoned(&n));
  NumDestroy(&n);
  // -4 becomes 0, but the 2 decimals still give a nonzero total, so IntLen is not raised to 1
  // here.
  NCOCCC('Y', -4, 2, &n);
  EXPECT_EQ(
      Rt().LastError,
      RtErrorNumber(RtError::BadNumFormat));  // the format letter is checked after the attributes
  EXPECT_EQ(n.IntLen, 0);
  EXPECT_EQ(n.Precision, 2);
  NumDestroy(&n);
  NCOCC(127, 127, &n);
  EXPECT_EQ(NumStorageSize(&n), 128);
  NumDestroy(&n);
}

TEST_F(ValueObjectTest, CopyConstructorAssignsAndCopies) {
  Num source('Z', 3, 1, "-12.3");
  RtObject packed;
  NCOCCN(5, 3, source, &packed);
  // Eight digits, 00012300, and the sign make nine half bytes, so a zero is put in front to fill
  // five bytes.
  EXPECT_EQ(Num::HexOf(&packed), "000012300D");
  EXPECT_EQ(Num::TextOf(&packed), "-00012.300");
  NumDestroy(&packed);

  // The copy owns separate storage, so destroying it must leave the source's bytes as they were.
  RtObject copy;
  NCON(source, &copy);
  EXPECT_TRUE(IsZoned(&copy));
  EXPECT_FALSE(IsLent(&copy));
  EXPECT_NE(copy.Storage, source.get()->Storage);
  EXPECT_EQ(Num::HexOf(&copy), "F0F1F2D3");
  NumDestroy(&copy);
  EXPECT_EQ(source.Hex(), "F0F1F2D3");
}

TEST_F(ValueObjectTest, LentViewsShareTheirBlock) {
  std::uint8_t block[3] = {0x00, 0x12, 0x3F};
  RtObject view;
  NCOCII('P', 3, 1, &view);
  NSGP(block, &view);
  EXPECT_TRUE(IsLent(&view));
  RtObject second;
  NCON(&view, &second);
  EXPECT_TRUE(IsLent(&second));
  EXPECT_EQ(second.Storage, block);
  Num one('P', 1, 0, "1");
  // The target is the second view, but the sum 12.3 + 1 lands in the shared block, so the first
  // view reads 013.3. The block is then 00 13 3F.
  NADN(one, &second);
  EXPECT_EQ(Num::TextOf(&view), "013.3");
  NumDestroy(&second);
  NumDestroy(&view);
  EXPECT_EQ(block[2], 0x3F);  // the lender's block survives its borrowers
  EXPECT_EQ(Rt().LastError, 0);
}

TEST_F(ValueObjectTest, ClearAndMissingStorage) {
  Num p('P', 4, 1, "-123.4"), z('Z', 2, 1, "-9.9");
  NCL(p);
  NCL(z);
  EXPECT_EQ(p.Hex(), "00000F");
  EXPECT_EQ(z.Hex(), "F0F0F0");
  RtObject empty{0, 3, 0, nullptr};
  NCL(&empty);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::NullInternalPointer));
  EXPECT_EQ(Message(), "KVR error - Null Internal Pointer! Operation: NCL");
  RtObject copy;
  NCON(&empty, &copy);
  EXPECT_EQ(copy.Storage, nullptr);
  EXPECT_EQ(copy.IntLen, 3);
  NumDestroy(&copy);
  NumDestroy(&empty);
  EXPECT_EQ(empty.Flags, 0);
}

TEST_F(ValueObjectTest, AllocationFailureLeavesAttributesWithoutStorage) {
  // With 0 the very first digit allocation fails. The attributes are set all the same, so the
  // shape alone does not tell whether storage exists.
  FailDigitAllocationsAfterForTesting(0);
  RtObject n;
  NCOCII('P', 5, 2, &n);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::OutOfMemory));
  EXPECT_EQ(n.Storage, nullptr);
  EXPECT_EQ(n.IntLen, 5);
  EXPECT_EQ(n.Precision, 2);
  NumDestroy(&n);
}

struct AttributeChangeRow {
  const char* name;
  bool intLen;  // NTII, else NTPI
  int from_intLen, from_precision;
  const char* value;
  int newValue;
  int round, overflowCheck;
  const char* want;  // text after the call, with the resulting shape
  int lastError;
};

TEST_F(ValueObjectTest, AttributeChangesKeepTheValue) {
  // A checked change that would lose a leading nonzero digit reports 81 and leaves value and shape
  // alone; unchecked, 123.45 cut to two integer digits becomes 23.45. Rounding counts too: 9.99 to
  // one decimal is 10.0, which needs a second integer digit, so it is refused or, unchecked,
  // stored as 0.0.
  const AttributeChangeRow rows[] = {
      {"widen IntLen", true, 3, 2, "123.45", 5, 0, 1, "00123.45", 0},
      {"shrink IntLen overflows", true, 3, 2, "123.45", 2, 0, 1, "123.45", 81},
      {"shrink IntLen unchecked", true, 3, 2, "123.45", 2, 0, 0, "23.45", 0},
      {"shrink leading zero", true, 3, 2, "23.45", 2, 0, 1, "23.45", 0},
      {"fewer decimals truncate", false, 3, 2, "123.45", 1, 0, 1, "123.4", 0},
      {"fewer decimals round", false, 3, 2, "123.45", 1, 1, 1, "123.5", 0},
      {"rounding carry overflows", false, 1, 2, "9.99", 1, 1, 1, "9.99", 81},
      {"rounding carry unchecked", false, 1, 2, "9.99", 1, 1, 0, "0.0", 0},
      {"more decimals", false, 1, 2, "-9.99", 4, 0, 1, "-9.9900", 0},
      {"IntLen 38", true, 3, 2, "1.5", 38, 0, 1, "001.50", 20},
      {"IntLen -1", true, 3, 2, "1.5", -1, 0, 1, "001.50", 20},
      {"Precision 40", false, 3, 2, "1.5", 40, 0, 1, "001.50", 21},
      {"zero TotLen", false, 0, 2, ".25", 0, 0, 1, ".25", 22},
  };
  for (const AttributeChangeRow& r : rows) {
    ResetEngine();
    Rt().RoundMode = static_cast<std::uint16_t>(r.round);
    Rt().OverflowCheck = static_cast<std::uint16_t>(r.overflowCheck);
    for (char format : {'P', 'Z'}) {
      Num n(format, r.from_intLen, r.from_precision,
            r.value[0] == '.' ? std::string("0") + r.value : r.value);
      // Both formats share one ResetEngine, so an error left by the packed pass could otherwise
      // satisfy the zoned one.
      Rt().LastError = 0;
      if (r.intLen) {
        NTII(static_cast<std::int16_t>(r.newValue), n);
      } else {
        NTPI(static_cast<std::int16_t>(r.newValue), n);
      }
      EXPECT_EQ(n.Text(), r.want) << r.name << " " << format;
      EXPECT_EQ(Rt().LastError, r.lastError) << r.name << " " << format;
      EXPECT_EQ(IsZoned(n), format == 'Z') << r.name;
    }
  }
}

TEST_F(ValueObjectTest, AttributeChangeKeepsAnEarlierErrorWhenItSucceeds) {
  Num n('P', 3, 2, "23.45");
  // A successful change leaves LastError alone, so an error from an earlier step can still be
  // found afterwards.
  Rt().LastError = RtErrorNumber(RtError::DivideByZero);
  NTII(2, n);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::DivideByZero));
  EXPECT_EQ(n.Text(), "23.45");
}

TEST_F(ValueObjectTest, AttributeChangeRefusedOnLentAndLockedObjects) {
  std::uint8_t block[3] = {0x00, 0x12, 0x3F};
  RtObject view;
  NCOCII('P', 3, 1, &view);
  NSGP(block, &view);
  NTII(3, &view);  // the current value: no checks at all
  EXPECT_EQ(Rt().LastError, 0);
  NTII(4, &view);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::AttributeChangeNotAllowed));
  EXPECT_EQ(Message(), "KVR error - Numeric Attribute change not allowed now! Operation: NTII");
  EXPECT_EQ(view.IntLen, 3);
  NumDestroy(&view);

  Rt().LastError = 0;
  Num locked('P', 3, 1, "1.5");
  // Sets the lock bit by hand. As with a lent view, setting the current precision passes and a
  // different one is refused.
  locked.get()->Flags |= 0x01;
  NTPI(1, locked);
  EXPECT_EQ(Rt().LastError, 0);
  NTPI(2, locked);
  EXPECT_EQ(Rt().LastError, RtErrorNumber(RtError::AttributeChangeNotAllowed));
  EXPECT_EQ(locked.get()->Precision, 1);
}

}  // namespace
}  // namespace tarvex::testing
