// The array sort, its element comparators, and the run time's module state.
//
// ASAC sorts with a least-significant-byte radix sort over keys built so that plain byte order
// is the comparator's order: a sign class byte (negative, other, positive) and then the
// element bytes, inverted for negatives (the larger byte comes first there). Its work is
// linear in the storage bytes. The comparison sort that calls the comparators is kept beside
// it as the reference that the tests check it against.
//
// Elements whose sign is neither the negative nor the positive code compare equal to
// everything under the comparators, which is no order at all; the radix keys put them
// between the negatives and the positives. Both sorts stay inside their bounds for any bytes.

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
  std::uint16_t spare[kMaxArrayDimension];
  std::uint8_t keys[kMaxArrayStorageBytes + kMaxArrayDimension];  // a class byte per element
  std::uint8_t gathered[kMaxArrayStorageBytes];
};

ArrayRuntimeState& TheArrayRuntime() {
  static ArrayRuntimeState state;
  return state;
}

int ByteOrder(const std::uint8_t* a, const std::uint8_t* b, int size) {
  const int c = std::memcmp(a, b, static_cast<std::size_t>(size));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

enum class SignClass : std::uint8_t { Negative = 0, Other = 1, Positive = 2 };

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
  const std::uint8_t sign = BlockSign(e, size, false);
  if (sign == kSignNegative) return SignClass::Negative;
  if (sign == kSignPositive) return SignClass::Positive;
  return SignClass::Other;
}

SignClass ZonedSign(const std::uint8_t* e, int size) {
  const std::uint8_t sign = BlockSign(e, size, true);
  if (sign == kSignNegative) return SignClass::Negative;
  if (sign == kSignPositive) return SignClass::Positive;
  return SignClass::Other;
}

// Moves the elements into the order given by rt.order[0 .. count-1].
void ApplyOrder(ArrayRuntimeState& rt, std::uint8_t* storage, int size, int count) {
  for (int k = 0; k < count; ++k) {
    std::memcpy(rt.gathered + static_cast<std::ptrdiff_t>(size) * k,
                storage + static_cast<std::ptrdiff_t>(size) * rt.order[k],
                static_cast<std::size_t>(size));
  }
  std::memcpy(storage, rt.gathered, static_cast<std::size_t>(size) * count);
}

// The element count and size when the array can be sorted at all, else false.
bool SortableShape(const RtArray* array, int* size, int* count) {
  *size = ArrayElementSize(array);
  *count = array->Dimension;
  return array->Storage != nullptr && *size > 0 && *count >= 2 && *count <= kMaxArrayDimension &&
         *size * *count <= kMaxArrayStorageBytes;
}

void RadixSort(RtArray* array, bool ascending, bool zoned) {
  int size;
  int count;
  if (!SortableShape(array, &size, &count)) return;
  ArrayRuntimeState& rt = TheArrayRuntime();
  const int keyLen = size + 1;
  const std::uint8_t flip = ascending ? 0x00 : 0xFF;  // descending reverses every key byte
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = array->Storage + static_cast<std::ptrdiff_t>(size) * i;
    std::uint8_t* key = rt.keys + static_cast<std::ptrdiff_t>(keyLen) * i;
    const SignClass sign = zoned ? ZonedSign(e, size) : PackedSign(e, size);
    const std::uint8_t invert = sign == SignClass::Negative ? 0xFF : 0x00;
    key[0] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(sign) ^ flip);
    for (int k = 0; k < size; ++k)
      key[k + 1] = static_cast<std::uint8_t>(e[k] ^ invert ^ flip);
  }

  std::uint16_t* from = rt.order;
  std::uint16_t* to = rt.spare;
  for (int i = 0; i < count; ++i)
    from[i] = static_cast<std::uint16_t>(i);
  for (int pos = keyLen - 1; pos >= 0; --pos) {
    int bucket[257] = {};
    for (int i = 0; i < count; ++i)
      ++bucket[rt.keys[keyLen * i + pos] + 1];
    bool allSame = false;
    for (int b = 1; b <= 256; ++b)
      allSame = allSame || bucket[b] == count;
    if (allSame) continue;  // this byte orders nothing (zones, leading zeros)
    for (int b = 1; b <= 256; ++b)
      bucket[b] += bucket[b - 1];
    for (int i = 0; i < count; ++i) {
      const std::uint16_t element = from[i];
      to[bucket[rt.keys[keyLen * element + pos]]++] = element;
    }
    std::uint16_t* swap = from;
    from = to;
    to = swap;
  }
  if (from != rt.order) std::memcpy(rt.order, from, sizeof(std::uint16_t) * count);
  ApplyOrder(rt, array->Storage, size, count);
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

void SortByComparator(RtArray* array, SortComparator compare) {
  int size;
  int count;
  if (!SortableShape(array, &size, &count)) return;
  ArrayRuntimeState& rt = TheArrayRuntime();
  std::uint16_t* from = rt.order;
  std::uint16_t* to = rt.spare;
  for (int i = 0; i < count; ++i)
    from[i] = static_cast<std::uint16_t>(i);
  auto element = [&](std::uint16_t position) {
    return array->Storage + static_cast<std::ptrdiff_t>(size) * position;
  };
  // Bottom-up merge sort: n log n on every input, and bounded even when the comparator is no
  // strict order.
  for (int width = 1; width < count; width *= 2) {
    for (int lo = 0; lo < count; lo += 2 * width) {
      const int mid = lo + width < count ? lo + width : count;
      const int hi = lo + 2 * width < count ? lo + 2 * width : count;
      int i = lo;
      int j = mid;
      int k = lo;
      while (i < mid && j < hi) {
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
  ApplyOrder(rt, array->Storage, size, count);
}

RtArray* ASAC(char order, RtArray* array) {
  OperationScope scope("ASAC");
  if (array->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return array;
  }
  const char lower = (order >= 'A' && order <= 'Z') ? static_cast<char>(order - 'A' + 'a') : order;
  if (lower != 'a' && lower != 'd') return array;
  if (!ArrayIsPacked(array) && !ArrayIsZoned(array)) return array;
  RadixSort(array, lower == 'a', ArrayIsZoned(array));
  return array;
}

}  // namespace tarvex
