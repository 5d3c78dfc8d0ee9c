// Array numbers: construction, indexing, bulk routines and attribute changes.

#include <cstring>
#include <string>
#include <vector>

#include "engine/allocation.hpp"
#include "tests/engine/array/array_test_support.hpp"

namespace tarvex::testing {
namespace {

// Tests the life cycle of array numbers: building them, reaching elements through views, clearing
// and copying in bulk, changing attributes and destroying them. Tables of rows state the expected
// fields, text and error number. Errors live in engine state shared between arrays, so loops clear
// or reset it for each row. Constructors and indexing correct a bad argument and report it, while
// attribute changes refuse it and leave the array as it was. A block that is too large or cannot
// be allocated leaves an array with null storage, which later element access must refuse.
class ArrayObjectTest : public ArrayTest {};

// Looks at raw bytes, since text need not show a wrong pad nibble. A packed element of 4 bytes
// must read 00 00 00 0F, with the sign in the last nibble; a zoned one has F0 in each byte. i %
// size finds an element's last byte because elements lie without gaps. Storage must not be null.
bool AllElementsZeroBytes(const RtArray* a) {
  const int size = ArrayElementSize(a);
  const bool zoned = (a->Flags & rtflags::kFormatZoned) != 0;
  for (int i = 0; i < size * a->Dimension; ++i) {
    const bool last = (i % size) == size - 1;
    const std::uint8_t want = zoned ? 0xF0 : (last ? 0x0F : 0x00);
    if (a->Storage[i] != want) return false;
  }
  return true;
}

TEST_F(ArrayObjectTest, ConstructionCorrectsAttributesAndRefusesOversizedBlocks) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision, dimension;
    // Just one report stays visible. In the row with 40 and 50 both lengths are cut to 37, yet the
    // error is 21, the number that ATPI also gives for Precision 38.
    std::uint16_t error;  // the last report
    int wantIntLen, wantPrecision, wantDimension, wantElementSize;
    bool wantStorage, wantZoned;
  };
  // A packed element holds two digits a byte plus a sign nibble, (IntLen + Precision) / 2 + 1
  // bytes, so 5.2 takes 4; a zoned one takes a byte per digit, so 3.1 also takes 4. The limit rows
  // bracket the block size: 38 x 862 = 32756 bytes are accepted, 74 x 443 = 32782 are refused with
  // 77.
  const Row rows[] = {
      {"packed 5.2 x3", 'P', 5, 2, 3, 0, 5, 2, 3, 4, true, false},
      {"zoned 3.1 x2", 'Z', 3, 1, 2, 0, 3, 1, 2, 4, true, true},
      {"zero total length", 'P', 0, 0, 1, 22, 1, 0, 1, 1, true, false},
      {"both lengths too long", 'P', 40, 50, 5, 21, 37, 37, 5, 38, true, false},
      {"negative lengths", 'P', -1, -1, 2, 22, 1, 0, 2, 1, true, false},
      {"dimension 0", 'P', 10, 2, 0, 12, 10, 2, 1, 7, true, false},
      {"dimension above 10000", 'P', 1, 0, 10001, 12, 1, 0, 10000, 1, true, false},
      {"unknown format letter", 'X', 3, 2, 2, 19, 3, 2, 2, 3, true, false},
      {"7 x 10000 bytes", 'P', 10, 2, 10000, 77, 10, 2, 10000, 7, false, false},
      {"largest packed block 38 x 862", 'P', 37, 37, 862, 0, 37, 37, 862, 38, true, false},
      {"packed 38 x 863 one past", 'P', 37, 37, 863, 77, 37, 37, 863, 38, false, false},
      {"largest zoned block 74 x 442", 'Z', 37, 37, 442, 0, 37, 37, 442, 74, true, true},
      {"zoned 74 x 443 one past", 'Z', 37, 37, 443, 77, 37, 37, 443, 74, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetEngine();
    Arr a(r.format, r.intLen, r.precision, r.dimension);
    EXPECT_EQ(LastError(), r.error);
    EXPECT_EQ(a->IntLen, r.wantIntLen);
    EXPECT_EQ(a->Precision, r.wantPrecision);
    EXPECT_EQ(a->Dimension, r.wantDimension);
    EXPECT_EQ(a->Base, 1);
    EXPECT_EQ(a->Flags & rtflags::kKindMask, rtflags::kKindArray);
    EXPECT_EQ((a->Flags & rtflags::kFormatZoned) != 0, r.wantZoned);
    EXPECT_EQ(ArrayElementSize(a.get()), r.wantElementSize);
    EXPECT_EQ(a->Element.IntLen, r.wantIntLen);
    EXPECT_EQ(a->Element.Precision, r.wantPrecision);
    // A refused block still leaves the corrected attributes and the format flag in the array,
    // which is why the fields above are checked for those rows too.
    EXPECT_EQ(a->Storage != nullptr, r.wantStorage);
    if (r.wantStorage) {
      // The element view borrows the array's block and starts at its first element. The lent mark
      // records that the digits belong to the array.
      EXPECT_TRUE(IsLent(&a->Element));
      EXPECT_EQ(a->Element.Storage, a->Storage);
      EXPECT_TRUE(AllElementsZeroBytes(a.get()));
    } else {
      EXPECT_EQ(a->Element.Storage, nullptr) << "the view must not keep a block of its own";
    }
    // Depth must be back at 0 after the corrected and refused constructions as well as the plain
    // ones.
    EXPECT_EQ(Rt().Depth, 0);
  }
}

// An allocation that fails while an array is built leaves an array without storage, whichever
// block it was: the view's digits or the array's storage. What is reported and what is
// returned agree.
TEST_F(ArrayObjectTest, AFailedAllocationLeavesNoStorage) {
  // The loop fails the first or the second allocation. With 2, one block has already been obtained
  // and must be given back, which the live count at the end shows.
  for (long failing : {1L, 2L}) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    ResetEngine();
    const long live = LiveBlocksForTesting();
    FailAllocationNumberForTesting(failing);
    RtArray a;
    ACOCIII('P', 5, 2, 3, &a);
    // The count stops at the failed allocation, so the constructor attempts no further one after a
    // failure.
    EXPECT_EQ(AllocationsCountedForTesting(), failing);
    // Failure injection ends here, so that the checks and the cleanup below run with normal
    // allocation.
    FailAllocationNumberForTesting(0);
    EXPECT_EQ(LastError(), RtErrorNumber(RtError::OutOfMemory));
    EXPECT_STREQ(Rt().Message, "KVR error - Out of Memory! Operation: ACOCIII");
    EXPECT_EQ(a.Storage, nullptr);
    EXPECT_EQ(a.Element.Storage, nullptr);
    // The attributes survive the failure. Code that needs to know whether elements exist must look
    // at Storage, not at Dimension.
    EXPECT_EQ(a.Dimension, 3);
    RtObject view;
    AIXI(&view, 1, &a);
    EXPECT_EQ(LastError(), RtErrorNumber(RtError::NullInternalPointer))
        << "an element of an array without storage is refused";
    NumDestroy(&view);
    // ADE must accept an array that never got its storage.
    ADE(&a);
    EXPECT_EQ(LiveBlocksForTesting(), live);
  }
}

TEST_F(ArrayObjectTest, DefaultFormatConstructorFollowsDefaultFormat) {
  struct Row {
    const char* name;
    char defaultFormat;
    bool wantZoned;
    std::uint16_t error;
  };
  // An unknown default letter falls back to packed and reports 11. The element size shows the
  // choice: the five digits of 3.2 take 5 bytes zoned and 5 / 2 + 1 = 3 packed.
  const Row rows[] = {
      {"P", 'P', false, 0},
      {"Z", 'Z', true, 0},
      {"neither", 'Q', false, 11},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetEngine();
    Rt().DefaultFormat = r.defaultFormat;
    RtArray a;
    ACOIII(3, 2, 4, &a);
    EXPECT_EQ(LastError(), r.error);
    EXPECT_EQ((a.Flags & rtflags::kFormatZoned) != 0, r.wantZoned);
    EXPECT_EQ(ArrayElementSize(&a), r.wantZoned ? 5 : 3);
    ADE(&a);
  }
}

TEST_F(ArrayObjectTest, ReportsNameTheOutermostRoutine) {
  // Dimension 0 is corrected to 1, so index 5 in the next call is past the end. The second message
  // replaces the first without a clear in between.
  Arr a('P', 2, 0, 0);
  EXPECT_STREQ(Rt().Message, "KVR error - Bad Dimension! Operation: ACOCIII");
  RtObject view;
  AIXI(&view, 5, a.get());
  // Destroying the view must leave the message of AIXI in place, because the check comes after it.
  NumDestroy(&view);
  EXPECT_STREQ(Rt().Message, "KVR error - Index Too High! Operation: AIXI");
}

TEST_F(ArrayObjectTest, IndexIsClampedIntoTheArray) {
  struct Row {
    const char* name;
    int base, index;
    std::uint16_t error;
    const char* want;
  };
  // Valid indexes run from the base to base + dimension - 1, so three elements at base 20000 end
  // at 20002. Below the range the first element is used with 64, above it the last with 62. The
  // row with -32768 matters because taking base 1 from it gives a number that no longer fits 16
  // bits.
  const Row rows[] = {
      {"first", 1, 1, 0, "5"},
      {"last", 1, 3, 0, "7"},
      {"below base", 1, 0, 64, "5"},
      {"past the end", 1, 4, 62, "7"},
      {"most negative", 1, -32768, 64, "5"},
      {"largest", 1, 32767, 62, "7"},
      {"base 0, index 0", 0, 0, 0, "5"},
      {"base 20000, last", 20000, 20002, 0, "7"},
      {"base 20000, one past", 20000, 20003, 62, "7"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearError();
    Arr a('P', 2, 0, {"5", "6", "7"}, r.base);
    EXPECT_EQ(ElementText(a.get(), r.index), r.want);
    EXPECT_EQ(LastError(), r.error);
  }
}

TEST_F(ArrayObjectTest, ClampsStayInsideTheLargestBlocks) {
  for (char format : {'P', 'Z'}) {
    SCOPED_TRACE(format);
    // The largest dimensions accepted for 37.37 elements, so the last element starts near the end
    // of the permitted block: 861 x 38 = 32718 packed, 441 x 74 = 32634 zoned.
    const int dim = format == 'P' ? 862 : 442;
    Arr a(format, 37, 37, dim);
    ATBI(20000, a.get());
    // 20861 for packed and 20441 for zoned; both fit the 16-bit index that AIXI takes.
    const int last = 20000 + dim - 1;
    RtObject view;
    AIXI(&view, static_cast<std::int16_t>(last), a.get());
    SetValue(&view, "-1234567890123456789012345678901234567.1234567890123456789012345678901234567");
    NumDestroy(&view);
    ClearError();
    // The value comes back intact only if the clamp lands exactly on the last element. Index 0
    // lies far below base 20000 and must give the first element, which is still zero; its report
    // replaces the one checked here.
    EXPECT_EQ(ElementText(a.get(), 32767),
              "-1234567890123456789012345678901234567.1234567890123456789012345678901234567");
    EXPECT_EQ(LastError(), RtErrorNumber(RtError::IndexTooHigh));
    EXPECT_EQ(ElementText(a.get(), 0), "0." + std::string(37, '0'));
    EXPECT_EQ(LastError(), RtErrorNumber(RtError::IndexTooLow));
  }
}

TEST_F(ArrayObjectTest, ViewWritesTheElementAndLeavesItsNeighbours) {
  Arr a('Z', 3, 1, {"1.5", "2.5", "3.5"});
  RtObject view;
  AIXI(&view, 2, a.get());
  EXPECT_TRUE(IsLent(&view));
  // The view has no digits of its own, so this writes into the array's block. The text is read
  // after NumDestroy to show that destroying a lent view leaves that block alone.
  SetValue(&view, "-12.3");
  NumDestroy(&view);
  EXPECT_EQ(a.text(), "1.5,-12.3,3.5");
  EXPECT_EQ(LastError(), 0);
}

TEST_F(ArrayObjectTest, ClearAndDuplicateFirst) {
  Arr a('P', 2, 1, {"1.5", "-2.5", "3.5"});
  ADF(a.get());
  EXPECT_EQ(a.text(), "1.5,1.5,1.5");
  // The negative value makes ACL replace a sign as well as digits, which the byte check below
  // would notice.
  SetElements(a.get(), {"-9.9", "4.0"});
  ACL(a.get());
  EXPECT_EQ(a.text(), "0.0,0.0,0.0");
  EXPECT_TRUE(AllElementsZeroBytes(a.get()));
  EXPECT_EQ(LastError(), 0);
}

TEST_F(ArrayObjectTest, CopyPairsByPositionAndKeepsTheTail) {
  // Elements pair by position whatever the bases, here 0, 5 and 7, and the shorter array sets the
  // count. The conversion to one decimal follows RoundMode: 1.25 becomes 1.2 before the mode is
  // set and 1.3 under mode 1. The fourth target element has no partner and keeps 9.9.
  Arr source('Z', 1, 2, {"1.25", "2.35", "3.45"}, 0);
  Arr shortTarget('P', 2, 1, {"9.9", "9.9"}, 5);
  AASA(source.get(), shortTarget.get());
  EXPECT_EQ(shortTarget.text(), "1.2,2.3");

  Arr longTarget('P', 2, 1, {"9.9", "9.9", "9.9", "9.9"}, 7);
  Rt().RoundMode = 1;
  AASA(source.get(), longTarget.get());
  EXPECT_EQ(longTarget.text(), "1.3,2.4,3.5,9.9");
  EXPECT_EQ(source.text(), "1.25,2.35,3.45");
}

TEST_F(ArrayObjectTest, BaseChange) {
  struct Row {
    const char* name;
    int newBase;
    std::uint16_t error;
    int wantBase;
  };
  // A base may be 0 to 20000. Others are refused rather than clamped, unlike a dimension given to
  // the constructor, so the old base 1 stays.
  const Row rows[] = {
      {"to 0", 0, 0, 0},
      {"to 20000", 20000, 0, 20000},
      {"to -1", -1, 80, 1},
      {"to 20001", 20001, 79, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearError();
    Arr a('P', 1, 0, {"5", "6", "7"});
    ATBI(static_cast<std::int16_t>(r.newBase), a.get());
    EXPECT_EQ(LastError(), r.error);
    EXPECT_EQ(a->Base, r.wantBase);
    EXPECT_EQ(a.text(), "5,6,7");
  }
  Arr a('P', 1, 0, {"5", "6", "7"});
  // A new base renumbers the elements without moving them: index 0 now means the first, and index
  // 3, valid before, is past the end and clamps to the element at 2.
  ATBI(0, a.get());
  EXPECT_EQ(ElementText(a.get(), 0), "5");
  ClearError();
  EXPECT_EQ(ElementText(a.get(), 3), "7");
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::IndexTooHigh));
}

// An attribute change on (values) under the given modes; shows the result.
struct ChangeRow {
  const char* name;
  char format;
  int intLen, precision;
  std::vector<std::string> values;
  // ATDI, ATII and ATPI share this signature, so a row picks the attribute by naming the routine,
  // and newValue is what it receives.
  RtArray* (*change)(std::int16_t, RtArray*);
  int newValue;
  std::uint16_t overflowCheck, roundMode;
  std::uint16_t error;
  int wantIntLen, wantPrecision, wantDimension;
  // Null skips the text comparison, as in the row with 862 elements.
  const char* want;
};

TEST_F(ArrayObjectTest, AttributeChangesKeepValuesOrRefuse) {
  // A change applies to the whole array or to none of it. With the check on, 12 does not fit
  // IntLen 1, so 81 is reported and the 3 stays as it was too; with it off the high digit is
  // dropped, leaving 2. Rounding counts as well: 9.99 cut to one decimal would become 10.0, too
  // long for one integer digit. 5000 elements of 7 bytes make 35000, hence 77.
  const ChangeRow rows[] = {
      {"longer", 'P', 1, 0, {"5", "6", "7"}, ATDI, 5, 1, 0, 0, 1, 0, 5, "5,6,7,0,0"},
      {"shorter", 'Z', 1, 0, {"5", "6", "7"}, ATDI, 2, 1, 0, 0, 1, 0, 2, "5,6"},
      {"dimension 0", 'P', 1, 0, {"5", "6", "7"}, ATDI, 0, 1, 0, 12, 1, 0, 3, "5,6,7"},
      {"dimension 10001", 'P', 1, 0, {"5"}, ATDI, 10001, 1, 0, 12, 1, 0, 1, "5"},
      {"block too large",
       'P',
       10,
       2,
       {"1", "2", "3"},
       ATDI,
       5000,
       1,
       0,
       77,
       10,
       2,
       3,
       "1.00,2.00,3.00"},
      {"largest block", 'P', 37, 37, {"1"}, ATDI, 862, 1, 0, 0, 37, 37, 862, nullptr},
      {"IntLen shrinks, check on", 'P', 2, 0, {"12", "3"}, ATII, 1, 1, 0, 81, 2, 0, 2, "12,3"},
      {"IntLen shrinks, check off", 'P', 2, 0, {"12", "3"}, ATII, 1, 0, 0, 0, 1, 0, 2, "2,3"},
      {"IntLen grows, zoned", 'Z', 2, 1, {"12.5", "-3.0"}, ATII, 4, 1, 0, 0, 4, 1, 2, "12.5,-3.0"},
      {"IntLen 38", 'P', 2, 0, {"12"}, ATII, 38, 1, 0, 20, 2, 0, 1, "12"},
      {"IntLen -1", 'P', 2, 0, {"12"}, ATII, -1, 1, 0, 20, 2, 0, 1, "12"},
      {"IntLen 0 without decimals", 'P', 2, 0, {"12"}, ATII, 0, 1, 0, 22, 2, 0, 1, "12"},
      {"IntLen to 37, zoned", 'Z', 1, 0, {"1", "2"}, ATII, 37, 1, 0, 0, 37, 0, 2, "1,2"},
      {"decimals cut", 'P', 1, 2, {"1.25", "-1.25"}, ATPI, 0, 1, 0, 0, 1, 0, 2, "1,-1"},
      {"decimals rounded", 'Z', 1, 2, {"1.25", "-1.25"}, ATPI, 1, 1, 1, 0, 1, 1, 2, "1.3,-1.3"},
      {"rounding carry overflows", 'P', 1, 2, {"9.99"}, ATPI, 1, 1, 1, 81, 1, 2, 1, "9.99"},
      {"decimals grow", 'P', 3, 1, {"-123.4"}, ATPI, 3, 1, 0, 0, 3, 3, 1, "-123.400"},
      {"Precision 38", 'P', 1, 2, {"1.25"}, ATPI, 38, 1, 0, 21, 1, 2, 1, "1.25"},
      {"Precision 0 without IntLen", 'P', 0, 2, {".25"}, ATPI, 0, 1, 0, 22, 0, 2, 1, "0.25"},
  };
  for (const ChangeRow& r : rows) {
    SCOPED_TRACE(r.name);
    ResetEngine();
    Rt().OverflowCheck = r.overflowCheck;
    Rt().RoundMode = r.roundMode;
    // Base 3 differs from the default 1, so a change that rebuilt the array and lost its base
    // would be seen.
    Arr a(r.format, r.intLen, r.precision, r.values, 3);
    r.change(static_cast<std::int16_t>(r.newValue), a.get());
    EXPECT_EQ(LastError(), r.error);
    EXPECT_EQ(a->IntLen, r.wantIntLen);
    EXPECT_EQ(a->Precision, r.wantPrecision);
    EXPECT_EQ(a->Dimension, r.wantDimension);
    EXPECT_EQ(a->Base, 3);
    EXPECT_EQ((a->Flags & rtflags::kFormatZoned) != 0, r.format == 'Z');
    if (r.want != nullptr) {
      EXPECT_EQ(a.text(), r.want);
    }
    // The element view has the element attributes and, after a change, points into the new
    // block at the first element.
    EXPECT_EQ(a->Element.IntLen, r.wantIntLen);
    EXPECT_EQ(a->Element.Precision, r.wantPrecision);
    // Index 3 is the base and therefore the first element. A view still pointing at the replaced
    // block would read digits that are no longer the array's.
    if (r.error == 0) {
      const std::string throughOldView = ValueText(&a->Element);
      EXPECT_EQ(throughOldView, ElementText(a.get(), 3));
    }
  }
}

TEST_F(ArrayObjectTest, AttributeChangeKeepsAnEarlierError) {
  Arr a('P', 2, 0, {"12"});
  // An error set beforehand must neither stop a valid change nor be cleared by it. A routine that
  // judged its own success by LastError would take this one for its own failure.
  Rt().LastError = RtErrorNumber(RtError::DivideByZero);
  ATII(4, a.get());
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::DivideByZero));
  EXPECT_EQ(a->IntLen, 4);
  ATDI(2, a.get());
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::DivideByZero));
  EXPECT_EQ(a.text(), "12,0");
}

TEST_F(ArrayObjectTest, AttributeChangeToTheSameValueDoesNothingEvenWhenLocked) {
  Arr a('P', 2, 1, {"1.5"});
  // This bit locks the array against changes. The values passed equal the current ones, so the
  // calls must finish without objecting to the lock; with a different value the same bit gives 83,
  // as the next test shows.
  a->Flags |= 0x01;
  ATDI(1, a.get());
  ATII(2, a.get());
  ATPI(1, a.get());
  EXPECT_EQ(LastError(), 0);
  a->Flags &= static_cast<std::uint8_t>(~0x01);
}

TEST_F(ArrayObjectTest, AttributeChangeRefusedOnLockedOrLentOrMissingStorage) {
  struct Row {
    const char* name;
    std::uint8_t extraFlags;
    bool dropStorage;
    std::uint16_t error;
  };
  const Row rows[] = {
      {"change lock bit 0", 0x01, false, 83},
      {"change lock bit 1", 0x02, false, 83},
      {"lent storage", rtflags::kStorageLent, false, 83},
      {"no storage", 0, true, 82},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (auto change : {ATDI, ATII, ATPI}) {
      ClearError();
      Arr a('P', 2, 1, {"1.5", "2.5"});
      // Kept so that the row without storage can put the block back before the text is read and
      // the array is destroyed.
      std::uint8_t* kept = a->Storage;
      a->Flags |= r.extraFlags;
      if (r.dropStorage) a->Storage = nullptr;
      // 3 differs from the dimension 2, the IntLen 2 and the Precision 1, so none of the three
      // routines can treat the call as a change to the same value.
      change(3, a.get());
      EXPECT_EQ(LastError(), r.error);
      EXPECT_EQ(a->IntLen, 2);
      EXPECT_EQ(a->Precision, 1);
      EXPECT_EQ(a->Dimension, 2);
      a->Flags &= static_cast<std::uint8_t>(~r.extraFlags);
      a->Storage = kept;
      EXPECT_EQ(a.text(), "1.5,2.5");
    }
  }
}

TEST_F(ArrayObjectTest, ArrayWithoutStorageReportsEveryAccess) {
  Arr a('P', 10, 2, 10000);
  // 10000 elements of 7 bytes need 70000, so the constructor keeps the attributes but no block.
  // The ASSERT ends the test if storage does exist, since the steps would then prove nothing.
  ASSERT_EQ(a->Storage, nullptr);
  struct Step {
    const char* name;
    void (*run)(RtArray*);
  };
  // The two scans answer 0 here rather than a yes for lack of elements, and the sum replaces its
  // target 4 with 0. A caller has to look at LastError to tell an unusable array from a real
  // answer.
  const Step steps[] = {
      {"AIXI",
       [](RtArray* arr) {
         RtObject view;
         AIXI(&view, 1, arr);
         EXPECT_EQ(view.Storage, nullptr);
         NumDestroy(&view);
       }},
      {"ACL", [](RtArray* arr) { ACL(arr); }},
      {"ADF", [](RtArray* arr) { ADF(arr); }},
      {"ASAC", [](RtArray* arr) { ASAC('a', arr); }},
      {"ArrayAllZero", [](RtArray* arr) { EXPECT_EQ(ArrayAllZero(arr), 0); }},
      {"ArrayAllNegative", [](RtArray* arr) { EXPECT_EQ(ArrayAllNegative(arr), 0); }},
      {"AADN",
       [](RtArray* arr) {
         Num one('P', 1, 0, "1");
         AADN(one.get(), arr);
       }},
      {"NXFA",
       [](RtArray* arr) {
         Num sum('P', 5, 0, "4");
         NXFA(arr, sum.get());
         EXPECT_EQ(sum.text(), "0") << "a sum of no elements";
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ClearError();
    s.run(a.get());
    EXPECT_EQ(LastError(), RtErrorNumber(RtError::NullInternalPointer));
  }
}

TEST_F(ArrayObjectTest, DestroyReleasesAndMayBeRepeated) {
  RtArray a;
  ACOCIII('Z', 4, 4, 100, &a);
  // Both storage pointers and the flags are cleared, so the second call finds no block to release
  // again.
  ADE(&a);
  EXPECT_EQ(a.Flags, 0);
  EXPECT_EQ(a.Storage, nullptr);
  EXPECT_EQ(a.Element.Storage, nullptr);
  ADE(&a);
  EXPECT_EQ(LastError(), 0);
}

TEST_F(ArrayObjectTest, WidestAttributesOfArrayForms) {
  Arr a('P', 5, 1, 1);
  Arr b('Z', 2, 4, 1);
  Num n('P', 3, 2);
  Num t('P', 1, 6);
  // Starting from -1 shows whether both outputs are written. The two lengths are maximised
  // separately: 5.1, 2.4 and 3.2 give 5.4, a shape that none of the operands has. The last
  // argument takes part too, as in the second call, where t supplies the 6.
  std::int8_t il = -1;
  std::int8_t pr = -1;
  WidestAttributes(a.get(), b.get(), &il, &pr, n.get());
  EXPECT_EQ(il, 5);
  EXPECT_EQ(pr, 4);
  WidestAttributes(a.get(), n.get(), &il, &pr, t.get());
  EXPECT_EQ(il, 5);
  EXPECT_EQ(pr, 6);
  WidestAttributes(n.get(), b.get(), &il, &pr, n.get());
  EXPECT_EQ(il, 3);
  EXPECT_EQ(pr, 4);
}

}  // namespace
}  // namespace tarvex::testing
