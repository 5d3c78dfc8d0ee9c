// Sums of all elements into a scalar number.
//
// The exact sum is formed by columns: each element's digits are added into per-position
// counters, positives and negatives apart, and the counters are carried once at the end. That
// is the same exact sum as adding the elements one by one with NAPN (kept as
// SumByElementAdds), without unpacking a work row per element. Elements with a digit nibble
// above 9 or a sign other than the two the engine writes take the element-by-element path,
// whose handling of such bytes is the engine's.

#include <cstdint>

#include "engine/add.hpp"
#include "engine/allocation.hpp"
#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/assign.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

// Five more integer digits than the elements: 10000 elements of all nines still fit.
constexpr int kSumExtraDigits = 5;
constexpr int kSumDigits = kMaxTotLen + kSumExtraDigits;

// Digit k (0 = most significant) of an element of totLen digits.
inline int PackedDigit(const std::uint8_t* e, int totLen, int k) {
  const int nibble = k + (totLen % 2 == 0 ? 1 : 0);  // an even count has a leading pad nibble
  const std::uint8_t b = e[nibble / 2];
  return (nibble % 2 == 0) ? (b >> 4) : (b & 0x0F);
}

// Adds the elements into column counters; false when some element is not clean.
bool AddColumns(const RtArray* array, int totLen, std::int64_t* positive, std::int64_t* negative) {
  const int size = ArrayElementSize(array);
  const bool zoned = ArrayIsZoned(array);
  for (int i = 0; i < array->Dimension; ++i) {
    const std::uint8_t* e = array->Storage + static_cast<std::ptrdiff_t>(size) * i;
    const int sign = BlockSign(e, size, zoned);
    if (sign != kSignPositive && sign != kSignNegative) return false;
    std::int64_t* column = sign == kSignNegative ? negative : positive;
    for (int k = 0; k < totLen; ++k) {
      const int d = zoned ? (e[k] & 0x0F) : PackedDigit(e, totLen, k);
      if (d > 9) return false;
      column[k] += d;
    }
  }
  return true;
}

// Carries column counters into digits[0 .. width-1], the counters right-aligned.
void CarryColumns(const std::int64_t* columns, int totLen, int width, int* digits) {
  std::int64_t carry = 0;
  for (int k = width - 1; k >= 0; --k) {
    const int column = k - (width - totLen);
    const std::int64_t v = carry + (column >= 0 ? columns[column] : 0);
    digits[k] = static_cast<int>(v % 10);
    carry = v / 10;
  }
}

// The exact sum into work (packed, the elements' Precision, IntLen + 5), when every element
// is clean; false otherwise, work untouched.
bool SumByColumns(const RtArray* array, RtObject* work) {
  const int totLen = array->IntLen + array->Precision;
  const int width = TotLen(work);
  if (array->Storage == nullptr || totLen < 1 || totLen > kMaxTotLen ||
      width != totLen + kSumExtraDigits || work->Precision != array->Precision ||
      !HasDigits(work) || (!ArrayIsPacked(array) && !ArrayIsZoned(array))) {
    return false;
  }
  std::int64_t positive[kMaxTotLen] = {};
  std::int64_t negative[kMaxTotLen] = {};
  if (!AddColumns(array, totLen, positive, negative)) return false;

  int pos[kSumDigits];
  int neg[kSumDigits];
  CarryColumns(positive, totLen, width, pos);
  CarryColumns(negative, totLen, width, neg);
  int order = 0;  // sign of pos - neg
  for (int k = 0; k < width && order == 0; ++k)
    order = pos[k] - neg[k];
  const int* larger = order >= 0 ? pos : neg;
  const int* smaller = order >= 0 ? neg : pos;
  std::uint8_t zoned[kSumDigits];
  int borrow = 0;
  for (int k = width - 1; k >= 0; --k) {
    int d = larger[k] - smaller[k] - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    zoned[k] = static_cast<std::uint8_t>(0xF0 | d);
  }
  if (order < 0) zoned[width - 1] = static_cast<std::uint8_t>(0xD0 | (zoned[width - 1] & 0x0F));
  NVZP(zoned, work);
  return true;
}

RtObject* SumInto(const char* mnemonic, Rounding mode, RtArray* array, RtObject* number) {
  OperationScope scope(mnemonic);
  // Out of Memory, for the sum or within it, is reported and leaves the number as it was.
  const long failed = FailedAllocations();
  RtObject sum;
  NCOCC(static_cast<std::int8_t>(array->IntLen + kSumExtraDigits), array->Precision, &sum);
  if (sum.Storage == nullptr) return number;
  if (!SumByColumns(array, &sum)) SumByElementAdds(array, &sum);
  if (FailedAllocations() == failed) {
    RoundModeScope rounding(mode);
    NASN(&sum, number);
  }
  NumDestroy(&sum);
  return number;
}

}  // namespace

void SumByElementAdds(RtArray* array, RtObject* work) {
  for (int i = 0; i < array->Dimension; ++i) {
    RtObject e;
    AIXI(&e, IndexAt(array, i), array);
    NAPN(&e, work);
    NumDestroy(&e);
  }
}

RtObject* NXFA(RtArray* array, RtObject* number) {
  return SumInto("NXFA", Rounding::kTruncate, array, number);
}
RtObject* NXRA(RtArray* array, RtObject* number) {
  return SumInto("NXRA", Rounding::kHalfUp, array, number);
}

}  // namespace tarvex
