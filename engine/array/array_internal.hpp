// Helpers shared by the array run time's sources. Internal to engine/array.
#pragma once

#include <cstdint>

#include "engine/array/rt_array.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

inline bool ArrayIsPacked(const RtArray* a) {
  return (a->Flags & rtflags::kFormatTestMask) == 0x00;
}
inline bool ArrayIsZoned(const RtArray* a) {
  return (a->Flags & rtflags::kFormatTestMask) == rtflags::kFormatZoned;
}

// Positions 0 .. n-1 of an element-wise loop: the smaller dimension, never negative.
inline int CommonPositions(const RtArray* a, const RtArray* b) {
  int n = a->Dimension < b->Dimension ? a->Dimension : b->Dimension;
  return n > 0 ? n : 0;
}

// The index of position i, counted from the array's own base.
inline std::int16_t IndexAt(const RtArray* a, int position) {
  return static_cast<std::int16_t>(a->Base + position);
}

// The comparison sort that calls a comparator, kept as the reference of ASAC's radix sort.
using SortComparator = int (*)(const std::uint8_t*, const std::uint8_t*, int);
void SortByComparator(RtArray* array, SortComparator compare);

// The sum as element-by-element additions (NAPN) into work, kept as the reference of the
// column sums that NXFA and NXRA use; work is a zero packed number with the elements'
// Precision and at least IntLen + 5 integer digits.
void SumByElementAdds(RtArray* array, RtObject* work);

}  // namespace tarvex
