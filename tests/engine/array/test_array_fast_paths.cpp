// The radix sort and the column sums against their references (the comparison sort over the
// comparators, and element-by-element NAPN), on random arrays up to the storage bound.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/array/array_internal.hpp"
#include "tests/engine/array/array_test_support.hpp"

namespace tarvex::testing {
namespace {

// Draws random arrays from fixed seeds, runs the engine's sort and sums on them and compares the
// outcome with a slower route to the same answer. RandomShape picks format and size, FillRandom
// loads decimal texts, and the tests then compare raw storage bytes or the text of a total. One
// test writes raw bytes instead and checks order and content separately. The draws of a test share
// one generator, so adding or moving a draw changes the cases after it.
class ArrayFastPathTest : public ArrayTest {};

constexpr unsigned kSeed = 424242;

struct RandomArray {
  char format;
  int intLen, precision, dimension;
};

// Draws again until there is at least one digit, because construction turns 0.0 into 1.0 and the
// shape would no longer describe the array. Three attempts in four keep both lengths at 6 or less;
// the others go up to 37.
RandomArray RandomShape(std::mt19937& rng) {
  RandomArray r;
  r.format = rng() % 2 ? 'P' : 'Z';
  do {
    const int limit = rng() % 4 == 0 ? 37 : 6;
    r.intLen = static_cast<int>(rng() % (limit + 1));
    r.precision = static_cast<int>(rng() % (limit + 1));
  } while (r.intLen + r.precision == 0);
  const int size = r.format == 'P' ? (r.intLen + r.precision) / 2 + 1 : r.intLen + r.precision;
  // Bytes limit the dimension as well as the count: packed 37.37 takes 74 / 2 + 1 = 38 bytes an
  // element, zoned takes 74. About a third of the arrays get this full dimension, the others 1 to
  // 50 elements.
  const int most = std::min(kMaxArrayDimension, kMaxArrayStorageBytes / size);
  r.dimension = rng() % 3 == 0 ? most : static_cast<int>(1 + rng() % std::min(most, 50));
  return r;
}

// Random digits; few distinct values in some arrays so that equal elements occur.
void FillRandom(std::mt19937& rng, Arr& a) {
  const int distinct = rng() % 2 ? 3 : 1000000;
  std::vector<std::string> values;
  for (int i = 0; i < a->Dimension; ++i) {
    // The text depends on this seed alone, so with distinct at 3 an array holds at most three
    // different values. The 1 is added because this generator replaces a seed of 0 by 1, which
    // would merge two of them.
    std::minstd_rand valueRng(static_cast<unsigned>(rng() % distinct) + 1);
    std::string v = valueRng() % 2 ? "-" : "";
    // Kinds 0 and 1 give all zeros and all nines under either sign, so negative zero and long
    // carries can turn up.
    const int kind = static_cast<int>(valueRng() % 10);
    for (int k = 0; k < a->IntLen; ++k) {
      v += kind == 0 ? '0' : (kind == 1 ? '9' : static_cast<char>('0' + valueRng() % 10));
    }
    if (a->IntLen == 0) v += "0";
    if (a->Precision > 0) v += ".";
    for (int k = 0; k < a->Precision; ++k) {
      v += kind == 0 ? '0' : (kind == 1 ? '9' : static_cast<char>('0' + valueRng() % 10));
    }
    values.push_back(v);
  }
  SetElements(a.get(), values);
}

std::vector<std::uint8_t> Bytes(const RtArray* a) {
  return {a->Storage, a->Storage + ArrayElementSize(a) * a->Dimension};
}

TEST_F(ArrayFastPathTest, RadixSortMatchesTheComparisonSort) {
  std::mt19937 rng(kSeed);
  std::printf("seed %u\n", kSeed);
  for (int c = 0; c < 300; ++c) {
    const RandomArray s = RandomShape(rng);
    const bool ascending = rng() % 2 == 0;
    SCOPED_TRACE("case " + std::to_string(c) + ": " + s.format + std::to_string(s.intLen) + "." +
                 std::to_string(s.precision) + " x" + std::to_string(s.dimension) +
                 (ascending ? " a" : " d"));
    Arr fast(s.format, s.intLen, s.precision, s.dimension);
    FillRandom(rng, fast);
    Arr reference(s.format, s.intLen, s.precision, s.dimension);
    std::copy(fast->Storage, fast->Storage + Bytes(fast.get()).size(), reference->Storage);
    ASAC(ascending ? 'a' : 'd', fast.get());
    SortComparator compare = s.format == 'P'
                                 ? (ascending ? ComparePackedAscending : ComparePackedDescending)
                                 : (ascending ? CompareZonedAscending : CompareZonedDescending);
    SortByComparator(reference.get(), compare);
    // Comparing bytes covers sign and pad nibbles as well as digits, so a sort that rebuilt an
    // element differently would fail here too.
    ASSERT_EQ(Bytes(fast.get()), Bytes(reference.get()));
    EXPECT_EQ(LastError(), 0);
  }
}

TEST_F(ArrayFastPathTest, RadixSortOfRawBytesKeepsTheElementsAndOrdersTheValidOnes) {
  std::mt19937 rng(kSeed + 1);
  for (int c = 0; c < 100; ++c) {
    const RandomArray s = RandomShape(rng);
    SCOPED_TRACE("case " + std::to_string(c));
    // The order check below looks at all pairs, so the dimension is capped: 200 elements already
    // give 19900 pairs.
    Arr a(s.format, s.intLen, s.precision, std::min(s.dimension, 200));
    const int size = ArrayElementSize(a.get());
    for (std::size_t k = 0; k < Bytes(a.get()).size(); ++k) {
      // Mostly valid signs, some raw bytes.
      a->Storage[k] = static_cast<std::uint8_t>(rng());
      // The last byte of an element carries the sign, in the low nibble when packed and in the
      // high nibble when zoned. With sign 0x0D a packed 0x7A becomes 0x7D, and a zoned byte with
      // digit 4 becomes 0xD4.
      if (k % size == static_cast<std::size_t>(size - 1) && rng() % 4 != 0) {
        const std::uint8_t sign = rng() % 2 ? 0x0D : 0x0F;
        a->Storage[k] = s.format == 'P' ? static_cast<std::uint8_t>((a->Storage[k] & 0xF0) | sign)
                                        : static_cast<std::uint8_t>((sign << 4) | (rng() % 10));
      }
    }
    std::vector<std::vector<std::uint8_t>> before;
    for (int i = 0; i < a->Dimension; ++i) {
      before.emplace_back(a->Storage + size * i, a->Storage + size * (i + 1));
    }
    ASAC('a', a.get());
    std::vector<std::vector<std::uint8_t>> after;
    for (int i = 0; i < a->Dimension; ++i) {
      after.emplace_back(a->Storage + size * i, a->Storage + size * (i + 1));
    }
    auto compare = s.format == 'P' ? ComparePackedAscending : CompareZonedAscending;
    auto valid = [&](const std::vector<std::uint8_t>& e) {
      const std::uint8_t last = e.back();
      return s.format == 'P' ? ((last & 0x0F) == 0x0D || (last & 0x0F) == 0x0F)
                             : ((last >> 4) == 0x0D || last >= 0xF0);
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
      // Neighbours alone would not do: an element with an unknown sign compares equal to whatever
      // stands beside it and could hide two valid ones in the wrong order.
      for (std::size_t j = i + 1; j < after.size(); ++j) {
        if (valid(after[i]) && valid(after[j])) {
          ASSERT_LE(compare(after[i].data(), after[j].data(), size), 0) << i << " " << j;
        }
      }
    }
    // Same multiset of elements; every element is `size` bytes.
    const auto byBytes = [size](const auto& x, const auto& y) {
      return std::memcmp(x.data(), y.data(), static_cast<std::size_t>(size)) < 0;
    };
    std::sort(before.begin(), before.end(), byBytes);
    std::sort(after.begin(), after.end(), byBytes);
    EXPECT_EQ(before, after);
  }
}

TEST_F(ArrayFastPathTest, ColumnSumsMatchElementByElementAdds) {
  std::mt19937 rng(kSeed + 2);
  for (int c = 0; c < 300; ++c) {
    const RandomArray s = RandomShape(rng);
    const bool rounding = rng() % 2 == 0;
    const int targetIntLen = static_cast<int>(rng() % 38);
    int targetPrecision = static_cast<int>(rng() % 38);
    if (targetIntLen + targetPrecision == 0) targetPrecision = 1;
    SCOPED_TRACE("case " + std::to_string(c));
    ResetEngine();
    Rt().OverflowCheck = static_cast<std::uint16_t>(rng() % 2);
    Arr a(s.format, s.intLen, s.precision, s.dimension);
    FillRandom(rng, a);
    const bool raw = rng() % 8 == 0;  // a digit nibble above 9 sends the sum the long way
    if (raw) a->Storage[0] = 0xAA;

    // Both targets start at 0, so a store refused for overflow leaves the same text on both sides.
    Num got('P', targetIntLen, targetPrecision, "0");
    (rounding ? NXRA : NXFA)(a.get(), got.get());
    // Saved before the reference runs, because that reports through the same engine state.
    const std::uint16_t error = LastError();

    ClearError();
    RtObject work;
    // At most 10000 elements add four integer digits to the total, so five extra hold it, and
    // keeping the array's precision loses no decimals. Cutting or rounding therefore happens once,
    // in the final store.
    NCOCC(static_cast<std::int8_t>(s.intLen + 5), static_cast<std::int8_t>(s.precision), &work);
    SumByElementAdds(a.get(), &work);
    Num want('P', targetIntLen, targetPrecision, "0");
    (rounding ? NZRN : NZAN)(&work, want.get());
    NumDestroy(&work);
    EXPECT_EQ(got.text(), want.text());
    EXPECT_EQ(error, LastError());
  }
}

}  // namespace
}  // namespace tarvex::testing
