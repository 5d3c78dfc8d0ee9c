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

}  // namespace tarvex
