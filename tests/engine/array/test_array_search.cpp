// Lookups, the sort, the sums and the whole-array tests.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/array/array_test_support.hpp"

namespace tarvex::testing {
namespace {

// Tests the routines that work across a whole array: forward lookups, the sort and its
// comparators, sums into a scalar, and yes-or-no questions about the elements. Lookups use one
// index both as starting point and as result, so a helper turns the six calls into a single result
// that table rows can state. Lookups, sort and scans share an order in which negative zero lies
// below zero. Full-size arrays and arbitrary bytes put the sort under strain, and the sums are
// checked for rounding once at the end and for overflow.
class ArraySearchTest : public ArrayTest {};

enum class Kind { Equal, NotEqual, Greater, Less, GreaterOrEqual, LessOrEqual };

struct LookupResult {
  int strict;  // found, or the greater / less flag
  int equal;   // the equal flag of the two-flag lookups, else 0
  int index;
};

LookupResult RunLookup(Kind kind, RtObject* u, int start, RtArray* a) {
  // 7 is neither answer, so a flag that a lookup fails to write shows up in the result. The
  // one-flag lookups have no equal output; 0 is filled in for them to match the rows.
  std::uint8_t found = 7;
  std::uint8_t equal = 7;
  // Goes in as the start and comes back as the position found, both counted from the array's base.
  std::int16_t index = static_cast<std::int16_t>(start);
  switch (kind) {
    case Kind::Equal:
      AKENPI(u, &found, &index, a);
      equal = 0;
      break;
    case Kind::NotEqual:
      AKNNPI(u, &found, &index, a);
      equal = 0;
      break;
    case Kind::Greater:
      AKGNPI(u, &found, &index, a);
      equal = 0;
      break;
    case Kind::Less:
      AKLNPI(u, &found, &index, a);
      equal = 0;
      break;
    // The two-flag lookups stop at the first element that is equal or passes the strict test, and
    // set just the flag that applies: 7 in 5, 7, 9 gives equal at 2, without going on to the
    // greater 9.
    case Kind::GreaterOrEqual:
      AKHNPPI(u, &found, &equal, &index, a);
      break;
    case Kind::LessOrEqual:
      AKMNPPI(u, &found, &equal, &index, a);
      break;
  }
  return {found, equal, index};
}

TEST_F(ArraySearchTest, LookupsSearchForwardFromTheStart) {
  struct Row {
    const char* name;
    Kind kind;
    const char* argument;
    std::vector<std::string> values;
    int base, start;
    LookupResult want;
    std::uint16_t error;
  };
  // The search does not wrap: from 3, the 7 at 2 is passed over for the one at 4. A start below
  // the base begins at the base without a report, whereas 9 in a four-element array moves to the
  // last element and reports 62. If nothing matches, the index becomes the base, as in the row
  // with base 3 whose search began at 4.
  const Row rows[] = {
      {"eq from 1", Kind::Equal, "7", {"5", "7", "9", "7"}, 1, 1, {1, 0, 2}, 0},
      {"eq from 3", Kind::Equal, "7", {"5", "7", "9", "7"}, 1, 3, {1, 0, 4}, 0},
      {"eq from 0 starts at the base", Kind::Equal, "7", {"5", "7", "9", "7"}, 1, 0, {1, 0, 2}, 0},
      {"eq from 9: only the last", Kind::Equal, "7", {"5", "7", "9", "7"}, 1, 9, {1, 0, 4}, 62},
      {"eq from 9, last differs", Kind::Equal, "5", {"5", "7", "9", "7"}, 1, 9, {0, 0, 1}, 62},
      {"eq finds 7.0 as 7", Kind::Equal, "7.00", {"5.0", "7.0"}, 0, 0, {1, 0, 1}, 0},
      {"eq: negative zero is not zero", Kind::Equal, "0", {"-0", "0"}, 1, 1, {1, 0, 2}, 0},
      {"ne", Kind::NotEqual, "5", {"5", "5", "6"}, 1, 1, {1, 0, 3}, 0},
      {"gt finds nothing: index becomes the base",
       Kind::Greater,
       "9",
       {"5", "7", "9"},
       3,
       4,
       {0, 0, 3},
       0},
      {"gt", Kind::Greater, "3", {"1", "3", "5"}, 1, 1, {1, 0, 3}, 0},
      {"lt with negatives", Kind::Less, "-1", {"0", "-1", "-1.5"}, 1, 1, {1, 0, 3}, 0},
      {"ge: greater at 2", Kind::GreaterOrEqual, "6", {"5", "7", "9"}, 1, 1, {1, 0, 2}, 0},
      {"ge: equal at 2", Kind::GreaterOrEqual, "7", {"5", "7", "9"}, 1, 1, {0, 1, 2}, 0},
      {"ge: equal preferred at one element",
       Kind::GreaterOrEqual,
       "3",
       {"1", "3", "5"},
       1,
       1,
       {0, 1, 2},
       0},
      {"ge: nothing", Kind::GreaterOrEqual, "10", {"5", "7", "9"}, 1, 1, {0, 0, 1}, 0},
      {"le: less at 3", Kind::LessOrEqual, "6", {"9", "7", "5"}, 1, 1, {1, 0, 3}, 0},
      {"le: equal at 2", Kind::LessOrEqual, "7", {"9", "7", "5"}, 1, 1, {0, 1, 2}, 0},
      {"le from past the end", Kind::LessOrEqual, "6", {"9", "7", "5"}, 1, 200, {1, 0, 3}, 62},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearError();
    // The array is P2.1 and the argument Z3.2, so a match must come from the values and not from
    // equal bytes: 7.00 finds 7.0.
    Arr a('P', 2, 1, r.values, r.base);
    Num u('Z', 3, 2, r.argument);
    const LookupResult got = RunLookup(r.kind, u.get(), r.start, a.get());
    EXPECT_EQ(got.strict, r.want.strict);
    EXPECT_EQ(got.equal, r.want.equal);
    EXPECT_EQ(got.index, r.want.index);
    EXPECT_EQ(LastError(), r.error);
    EXPECT_EQ(Rt().Depth, 0);
  }
}

TEST_F(ArraySearchTest, LookupRefusesNullOutputs) {
  Arr a('P', 1, 0, {"1"});
  Num u('P', 1, 0, "1");
  std::uint8_t found = 1;
  std::int16_t index = 1;
  // The call is refused for its missing index, yet found is still cleared, so a caller that
  // ignores the error does not act on an old 1.
  AKENPI(u.get(), &found, nullptr, a.get());
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::NullPointer));
  EXPECT_EQ(found, 0);
  ClearError();
  AKHNPPI(u.get(), &found, nullptr, &index, a.get());
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::NullPointer));
  EXPECT_EQ(index, 1);
}

TEST_F(ArraySearchTest, SortOrdersBySignThenMagnitude) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision;
    char order;
    std::vector<std::string> values;
    const char* want;
  };
  // The order letter works in upper and lower case; another letter leaves the array as it was and
  // reports nothing. Among negatives the larger magnitude comes first when ascending, hence -10.50
  // before -9.99. A 2.2 element has four digits and a sign, five nibbles in 3 bytes, so it carries
  // a pad nibble that must not affect the comparison.
  const Row rows[] = {
      {"ascending", 'P', 1, 1, 'A', {"0", "-0.5", "3", "-2"}, "-2.0,-0.5,0.0,3.0"},
      {"descending", 'P', 1, 1, 'd', {"0", "-0.5", "3", "-2"}, "3.0,0.0,-0.5,-2.0"},
      {"zoned ascending", 'Z', 1, 1, 'a', {"0", "-0.5", "3", "-2"}, "-2.0,-0.5,0.0,3.0"},
      {"zoned descending", 'Z', 1, 1, 'D', {"0", "-0.5", "3", "-2"}, "3.0,0.0,-0.5,-2.0"},
      {"negative zero below zero", 'P', 2, 0, 'a', {"0", "-0", "-1", "1"}, "-1,-0,0,1"},
      {"even digit count (pad nibble)",
       'P',
       2,
       2,
       'a',
       {"10.5", "9.99", "-10.5", "-9.99"},
       "-10.50,-9.99,9.99,10.50"},
      {"other order letter does nothing", 'P', 1, 0, 'x', {"3", "1", "2"}, "3,1,2"},
      {"one element", 'P', 1, 0, 'a', {"3"}, "3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearError();
    Arr a(r.format, r.intLen, r.precision, r.values);
    ASAC(r.order, a.get());
    EXPECT_EQ(a.text(), r.want);
    EXPECT_EQ(LastError(), 0);
  }
}

// The comparators' answers, against a model of the values.
TEST_F(ArraySearchTest, ComparatorsAgreeWithTheValueOrder) {
  // Listed in ascending order, so positions i and j already give the expected answer. A new value
  // must go in its sorted place, and the loop bounds of 8 must follow. -0 and 0 hold separate
  // places because the comparators tell them apart.
  const std::vector<std::string> values = {"-9.9", "-1.0", "-0.1", "-0", "0", "0.1", "1.0", "9.9"};
  for (char format : {'P', 'Z'}) {
    SCOPED_TRACE(format);
    Arr a(format, 1, 1, values);
    const int size = ArrayElementSize(a.get());
    auto asc = format == 'P' ? ComparePackedAscending : CompareZonedAscending;
    auto desc = format == 'P' ? ComparePackedDescending : CompareZonedDescending;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) {
        const std::uint8_t* x = a->Storage + size * i;
        const std::uint8_t* y = a->Storage + size * j;
        // The answers must be exactly -1, 0 or 1, not just of the right sign, and the descending
        // answer is the ascending one negated.
        const int want = i < j ? -1 : (i > j ? 1 : 0);
        EXPECT_EQ(asc(x, y, size), want) << values[i] << " vs " << values[j];
        EXPECT_EQ(desc(x, y, size), -want) << values[i] << " vs " << values[j];
      }
    }
  }
}

TEST_F(ArraySearchTest, SortWithUnknownSignsStaysInsideTheBlock) {
  // Signs the engine never writes compare equal to everything; the sort must still finish and
  // keep the same multiset of elements.
  Arr a('P', 1, 0, 64);
  // P1.0 takes one byte, so the 64 random bytes are 64 elements. The fixed seed makes them the
  // same in each run.
  std::mt19937 rng(12345);
  for (int i = 0; i < 64; ++i)
    a->Storage[i] = static_cast<std::uint8_t>(rng());
  std::vector<std::uint8_t> before(a->Storage, a->Storage + 64);
  ASAC('a', a.get());
  std::vector<std::uint8_t> after(a->Storage, a->Storage + 64);
  // No particular order can be expected of such elements, so both copies are sorted as plain
  // bytes. An element lost, doubled or brought in from elsewhere would make them differ.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}

TEST_F(ArraySearchTest, SortOfTheLargestArrays) {
  for (char format : {'P', 'Z'}) {
    SCOPED_TRACE(format);
    const int dim = format == 'P' ? 862 : 442;
    Arr a(format, 37, 37, dim);
    std::mt19937 rng(99);
    std::vector<std::string> values;
    std::vector<long> keys;
    for (int i = 0; i < dim; ++i) {
      // The cast comes before the subtraction because rng() is unsigned and would wrap below zero.
      // The values run from -10000 to 10000, and the same numbers go into keys so that std::sort
      // can supply the expected order.
      const long v = static_cast<long>(rng() % 20001) - 10000;
      keys.push_back(v);
      values.push_back(std::to_string(v));
    }
    SetElements(a.get(), values);
    ASAC('d', a.get());
    std::sort(keys.begin(), keys.end(), [](long x, long y) { return x > y; });
    std::string want;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The text carries the element's 37 decimals, so -42 is expected as -42. followed by 37
      // zeros. Equal keys have equal text, so their relative order does not matter.
      want.append(i ? "," : "").append(std::to_string(keys[i])).append(".").append(37, '0');
    }
    EXPECT_EQ(a.text(), want);
  }
}

TEST_F(ArraySearchTest, Sums) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision;
    std::vector<std::string> values;
    int targetIntLen, targetPrecision;
    std::uint16_t overflowCheck;
    const char* wantTruncated;
    const char* wantRounded;
    std::uint16_t error;
  };
  // The total is cut once, at the end: 1.25 + 2.50 + 3.75 = 7.50 gives 7.5, while truncating term
  // by term would give 7.4 and rounding term by term 7.6. The second row separates the two
  // routines, as 0.09 becomes 0.0 truncated and 0.1 rounded.
  const Row rows[] = {
      {"1.25 + 2.50 + 3.75 into one decimal",
       'P',
       1,
       2,
       {"1.25", "2.50", "3.75"},
       3,
       1,
       1,
       "7.5",
       "7.5",
       0},
      {"0.05 + 0.04", 'Z', 0, 2, {".05", ".04"}, 1, 1, 1, "0.0", "0.1", 0},
      {"mixed signs", 'P', 2, 1, {"10.5", "-20.2", "3"}, 3, 2, 1, "-6.70", "-6.70", 0},
      {"too large, check on", 'P', 2, 0, {"60", "50"}, 2, 0, 1, "4", "4", 81},
      {"too large, check off", 'P', 2, 0, {"60", "50"}, 2, 0, 0, "10", "10", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetEngine();
    Rt().OverflowCheck = r.overflowCheck;
    Arr a(r.format, r.intLen, r.precision, r.values, 0);
    // The starting 4 shows that the old value is not added in and that a refused sum leaves its
    // target alone. 60 + 50 = 110 does not fit two digits: with the check on 4 remains, with it
    // off the low digits 10 are stored.
    Num f('P', r.targetIntLen, r.targetPrecision, "4");
    Num g('Z', r.targetIntLen, r.targetPrecision, "4");
    NXFA(a.get(), f.get());
    NXRA(a.get(), g.get());
    EXPECT_EQ(f.text(), r.wantTruncated);
    EXPECT_EQ(g.text(), r.wantRounded);
    EXPECT_EQ(LastError(), r.error);
    // NXRA rounds although RoundMode is 0 here, and the mode must still be 0 afterwards.
    EXPECT_EQ(Rt().RoundMode, 0);
  }
}

TEST_F(ArraySearchTest, SumOfTheLargestValuesDoesNotOverflow) {
  Arr a('P', 37, 0, 10000);
  ASSERT_EQ(a->Storage, nullptr) << "19 bytes x 10000 is over the bound";
  // Drops the report left by the refused array, so that the check after the sum concerns the sum
  // alone.
  ClearError();
  // 37 nines fill 19 packed bytes; 1700 of them stay inside the bound.
  Arr b('P', 37, 0, 1700);
  std::vector<std::string> nines(1700, std::string(37, '9'));
  SetElements(b.get(), nines);
  RtObject wide;
  NCOCC(42, 0, &wide);
  NXFA(b.get(), &wide);
  EXPECT_EQ(LastError(), 0);
  // 1700 x (10^37 - 1) is 1700 x 10^37 - 1700, a number of 41 digits: 1699, then 33 nines, then
  // 8300. The 42-digit target has room for it.
  EXPECT_EQ(ValueText(&wide), "1699" + std::string(33, '9') + "8300");
  NumDestroy(&wide);
  // The same sum into 37 digits overflows.
  Num sum('P', 37, 0, "4");
  NXFA(b.get(), sum.get());
  EXPECT_EQ(LastError(), RtErrorNumber(RtError::NumericOverflow));
  EXPECT_EQ(sum.text(), "4");
}

TEST_F(ArraySearchTest, WholeArrayComparisons) {
  using Test = std::int16_t (*)(const RtObject*, RtArray*);
  struct Row {
    const char* name;
    // These routines take the number first and the array second, while the relation reads from the
    // element to the number.
    Test test;
    const char* u;
    std::vector<std::string> values;
    int want;
  };
  // All greater means that the elements exceed u, not the reverse. -0 counts as less than 0, which
  // is why the all less row passes with it, and 2.0 equals 2 although the decimals differ.
  const Row rows[] = {
      {"all equal", ArrayAllEqual, "2", {"2", "2.0"}, 1},
      {"all equal, last differs", ArrayAllEqual, "2", {"2", "2.1"}, 0},
      {"all not equal", ArrayAllNotEqual, "2", {"1", "3"}, 1},
      {"all not equal fails", ArrayAllNotEqual, "2", {"1", "2"}, 0},
      {"all greater", ArrayAllGreater, "0", {"0.1", "5"}, 1},
      {"all greater fails on equal", ArrayAllGreater, "0", {"0.1", "0"}, 0},
      {"all less", ArrayAllLess, "0", {"-0", "-5"}, 1},
      {"all less fails", ArrayAllLess, "0", {"-5", "0"}, 0},
      {"all ge", ArrayAllGreaterOrEqual, "1", {"1", "2"}, 1},
      {"all ge fails", ArrayAllGreaterOrEqual, "1", {"2", "0.9"}, 0},
      {"all le", ArrayAllLessOrEqual, "1", {"1", "-2"}, 1},
      {"all le fails", ArrayAllLessOrEqual, "1", {"1.1", "0"}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearError();
    Arr a('Z', 1, 1, r.values, 3);
    Num u('P', 2, 0, r.u);
    EXPECT_EQ(r.test(u.get(), a.get()), r.want);
    EXPECT_EQ(LastError(), 0);
  }
}

TEST_F(ArraySearchTest, ZeroScans) {
  struct Row {
    const char* name;
    char format;
    int intLen, precision;
    std::vector<std::string> values;
    int zero, positive, negative;
  };
  // Zero is neither positive nor negative, so a single 0 among positives makes all three answers
  // 0. Negative zero counts as negative and not as zero. In packed 1.1 the value 0.5 is stored as
  // 00 5F: its one nonzero digit shares the last byte with the sign, so a scan that skipped that
  // byte would miss it.
  const Row rows[] = {
      {"all zero", 'P', 2, 1, {"0", "0"}, 1, 0, 0},
      {"negative zero", 'P', 2, 1, {"0", "-0"}, 0, 0, 0},
      {"only negative zero", 'Z', 2, 1, {"-0", "-0"}, 0, 0, 1},
      {"last digit counts", 'P', 1, 1, {"5", "0.5"}, 0, 1, 0},
      {"zoned last digit counts", 'Z', 1, 1, {"5", "0.5"}, 0, 1, 0},
      {"even digit count", 'P', 2, 0, {"10", "1"}, 0, 1, 0},
      {"one zero among positives", 'P', 1, 0, {"1", "2", "0"}, 0, 0, 0},
      {"negatives", 'Z', 1, 0, {"-1", "-2"}, 0, 0, 1},
      {"mixed signs", 'P', 1, 0, {"1", "-2"}, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Arr a(r.format, r.intLen, r.precision, r.values);
    EXPECT_EQ(ArrayAllZero(a.get()), r.zero);
    EXPECT_EQ(ArrayAllPositive(a.get()), r.positive);
    EXPECT_EQ(ArrayAllNegative(a.get()), r.negative);
  }
  Arr a('P', 1, 0, {"1"});
  // With an unknown format the scan must answer 0 although the single element is positive. The bit
  // is cleared again before the array is destroyed.
  a->Flags |= 0x80;  // neither packed nor zoned
  EXPECT_EQ(ArrayAllPositive(a.get()), 0);
  a->Flags &= 0x7F;
}

}  // namespace
}  // namespace tarvex::testing
