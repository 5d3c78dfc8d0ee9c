// The array sort and its element comparators, with the run time's module state.
//
// The sort orders element numbers with a bottom-up merge sort and then moves the bytes once.
// Merge sort keeps n log n on every input and stays inside its bounds even when the
// comparator is not a strict order, which it is not for elements with signs other than the
// two the engine writes (those compare equal to everything).

#include <cstring>

#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

// The array run time's module-wide state: the sort's work areas, sized for the largest array.
struct ArrayRuntimeState {
  std::uint16_t order[kMaxArrayDimension];
  std::uint16_t merged[kMaxArrayDimension];
  std::uint8_t gathered[kMaxArrayStorageBytes];
};

ArrayRuntimeState& TheArrayRuntime() {
  static ArrayRuntimeState state;
  return state;
}

using Comparator = int (*)(const std::uint8_t*, const std::uint8_t*, int);

int ByteOrder(const std::uint8_t* a, const std::uint8_t* b, int size) {
  const int c = std::memcmp(a, b, static_cast<std::size_t>(size));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

enum class SignClass { Negative, Positive, Other };

// Same-sign elements compare by bytes, reversed for negatives; other signs compare equal.
int AscendingBySign(SignClass sa, SignClass sb, const std::uint8_t* a, const std::uint8_t* b,
                    int size) {
  if (sa == SignClass::Negative && sb == SignClass::Positive) return -1;
  if (sa == SignClass::Positive && sb == SignClass::Negative) return 1;
  if (sa == SignClass::Positive && sb == SignClass::Positive) return ByteOrder(a, b, size);
  if (sa == SignClass::Negative && sb == SignClass::Negative) return -ByteOrder(a, b, size);
  return 0;
}

SignClass PackedSign(const std::uint8_t* e, int size) {
  const std::uint8_t sign = e[size - 1] & 0x0F;
  if (sign == kSignNegative) return SignClass::Negative;
  if (sign == kSignPositive) return SignClass::Positive;
  return SignClass::Other;
}

SignClass ZonedSign(const std::uint8_t* e, int size) {
  const std::uint8_t last = e[size - 1];
  if ((last >> 4) == kSignNegative) return SignClass::Negative;
  if (last >= 0xF0) return SignClass::Positive;
  return SignClass::Other;
}

void MergeSortPositions(Comparator compare, const std::uint8_t* storage, int size, int count) {
  ArrayRuntimeState& rt = TheArrayRuntime();
  std::uint16_t* from = rt.order;
  std::uint16_t* to = rt.merged;
  for (int i = 0; i < count; ++i)
    from[i] = static_cast<std::uint16_t>(i);
  auto element = [&](std::uint16_t position) {
    return storage + static_cast<std::ptrdiff_t>(size) * position;
  };
  for (int width = 1; width < count; width *= 2) {
    for (int lo = 0; lo < count; lo += 2 * width) {
      const int mid = lo + width < count ? lo + width : count;
      const int hi = lo + 2 * width < count ? lo + 2 * width : count;
      int i = lo;
      int j = mid;
      int k = lo;
      while (i < mid && j < hi) {
        // Ties take the left run first, so equal elements keep their order.
        to[k++] = compare(element(from[j]), element(from[i]), size) < 0 ? from[j++] : from[i++];
      }
      while (i < mid)
        to[k++] = from[i++];
      while (j < hi)
        to[k++] = from[j++];
    }
    std::uint16_t* swap = from;
    from = to;
    to = swap;
  }
  if (from != rt.order) std::memcpy(rt.order, from, sizeof(std::uint16_t) * count);
}

}  // namespace

void ResetArrayRuntime() {
  std::memset(&TheArrayRuntime(), 0, sizeof(ArrayRuntimeState));
}

int ComparePackedAscending(const std::uint8_t* a, const std::uint8_t* b, int elementSize) {
  return AscendingBySign(PackedSign(a, elementSize), PackedSign(b, elementSize), a, b, elementSize);
}
int ComparePackedDescending(const std::uint8_t* a, const std::uint8_t* b, int elementSize) {
  return -ComparePackedAscending(a, b, elementSize);
}
int CompareZonedAscending(const std::uint8_t* a, const std::uint8_t* b, int elementSize) {
  return AscendingBySign(ZonedSign(a, elementSize), ZonedSign(b, elementSize), a, b, elementSize);
}
int CompareZonedDescending(const std::uint8_t* a, const std::uint8_t* b, int elementSize) {
  return -CompareZonedAscending(a, b, elementSize);
}

RtArray* ASAC(char order, RtArray* array) {
  OperationScope scope("ASAC");
  if (array->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return array;
  }
  const int size = ArrayElementSize(array);
  const char lower = (order >= 'A' && order <= 'Z') ? static_cast<char>(order - 'A' + 'a') : order;
  if (lower != 'a' && lower != 'd') return array;
  const bool ascending = lower == 'a';
  Comparator compare = nullptr;
  if (ArrayIsPacked(array)) {
    compare = ascending ? ComparePackedAscending : ComparePackedDescending;
  } else if (ArrayIsZoned(array)) {
    compare = ascending ? CompareZonedAscending : CompareZonedDescending;
  }
  const int count = array->Dimension;
  if (compare == nullptr || size == 0 || count < 2 || count > kMaxArrayDimension ||
      size * count > kMaxArrayStorageBytes) {
    return array;
  }

  MergeSortPositions(compare, array->Storage, size, count);
  ArrayRuntimeState& rt = TheArrayRuntime();
  for (int k = 0; k < count; ++k) {
    std::memcpy(rt.gathered + static_cast<std::ptrdiff_t>(size) * k,
                array->Storage + static_cast<std::ptrdiff_t>(size) * rt.order[k],
                static_cast<std::size_t>(size));
  }
  std::memcpy(array->Storage, rt.gathered, static_cast<std::size_t>(size) * count);
  return array;
}

}  // namespace tarvex
