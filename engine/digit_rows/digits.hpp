// Reading and writing the digits of a number's block one at a time. Internal to the engine.
//
// Digits are taken as the nibbles stand (0..15): blocks are not validated when loaded, and
// every routine gives a defined result for any nibble. Writes keep the low four bits.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/rt_value.hpp"

namespace tarvex::digit_rows::digits {

// Digit i of n, counted from the most significant (0 .. TotLen - 1). n must HaveDigits.
inline int At(const RtObject* n, int i) {
  if (IsZoned(n)) return n->Storage[i] & 0x0F;
  const int tot = TotLen(n);
  const int nibble = (tot % 2 == 0 ? 1 : 0) + i;  // an even count starts with a pad nibble
  const std::uint8_t byte = n->Storage[nibble / 2];
  return nibble % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

// The sign nibble: packed, the low half of the last byte; zoned, the zone of the last byte.
inline std::uint8_t Sign(const RtObject* n) {
  return SignNibble(n);
}

inline bool AllDigitsZero(const RtObject* n) {
  const int tot = TotLen(n);
  for (int i = 0; i < tot; ++i) {
    if (At(n, i) != 0) return false;
  }
  return true;
}

// Copies n's digits into row[first .. first + TotLen - 1].
inline void ToRow(const RtObject* n, int* row, int first) {
  const int tot = TotLen(n);
  for (int i = 0; i < tot; ++i)
    row[first + i] = At(n, i);
}

// Blocks of one shape and format are copied as they stand, odd nibbles included; a zoned copy
// gets zones 0xF but the sign's. Inline, so that both engines' NASN copy without a call.
inline void CopyZonedBlock(const std::uint8_t* source, RtObject* target) {
  const int tot = TotLen(target);
  for (int i = 0; i < tot - 1; ++i)
    target->Storage[i] = source[i] | 0xF0;
  target->Storage[tot - 1] = source[tot - 1];
}
inline void CopyPackedBlock(const std::uint8_t* source, RtObject* target) {
  const int size = TotLen(target) / 2 + 1;
  std::memcpy(target->Storage, source, static_cast<std::size_t>(size));
}

// True when source and target have one shape and format, target then holding source's block.
inline bool CopySameShape(const RtObject* source, RtObject* target) {
  if (source->IntLen != target->IntLen || source->Precision != target->Precision) return false;
  if (IsPacked(source) && IsPacked(target)) {
    CopyPackedBlock(source->Storage, target);
    return true;
  }
  if (IsZoned(source) && IsZoned(target)) {
    CopyZonedBlock(source->Storage, target);
    return true;
  }
  return false;
}

// Writes TotLen(t) digit values from window[] into t in t's format, with the sign nibble last.
void Store(RtObject* t, const int* window, std::uint8_t sign);

// Adds 1 at row[pos], a 9 becoming 0 and the carry moving left until a digit takes it or the
// row's first position `stop` has been passed.
inline void AddUnitAt(int* row, int pos, int stop) {
  for (; pos >= stop; --pos) {
    if (row[pos] == 9) {
      row[pos] = 0;
    } else {
      ++row[pos];
      return;
    }
  }
}

inline bool RangeZero(const int* row, int from, int to) {
  for (int p = from; p <= to; ++p) {
    if (row[p] != 0) return false;
  }
  return true;
}

}  // namespace tarvex::digit_rows::digits
