// The fixed-point decimal number, its two digit encodings and its storage size.
//
// Packed: TotLen / 2 + 1 bytes, two digits a byte, right-aligned, the sign (0xF positive,
// 0xD negative) in the low nibble of the last byte. Zoned: TotLen bytes, a digit in each low
// nibble, zone 0xF everywhere but the last byte, whose zone is the sign.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

struct RtObject {
  std::uint8_t Flags;
  std::int8_t IntLen;     // digits before the point
  std::int8_t Precision;  // digits after the point
  std::uint8_t* Storage;  // the digit block; null when the object has none
};
static_assert(offsetof(RtObject, Flags) == 0);
static_assert(offsetof(RtObject, IntLen) == 1);
static_assert(offsetof(RtObject, Precision) == 2);
static_assert(offsetof(RtObject, Storage) == alignof(std::uint8_t*));

namespace rtflags {
inline constexpr std::uint8_t kKindMask = 0xE0;
inline constexpr std::uint8_t kKindArray = 0x20;
inline constexpr std::uint8_t kFormatZoned = 0x10;
inline constexpr std::uint8_t kFormatTestMask = 0x90;  // bit 7 and the format bit
inline constexpr std::uint8_t kStorageModeMask = 0x0C;
inline constexpr std::uint8_t kStorageLent = 0x08;
inline constexpr std::uint8_t kChangeLockMask = 0x03;
}  // namespace rtflags

inline constexpr std::uint8_t kSignPositive = 0xF;
inline constexpr std::uint8_t kSignNegative = 0xD;

inline constexpr int kMaxIntLen = 37;
inline constexpr int kMaxPrecision = 37;
inline constexpr int kMaxTotLen = 74;

inline bool IsPacked(const RtObject* n) {
  return (n->Flags & rtflags::kFormatTestMask) == 0x00;
}
inline bool IsZoned(const RtObject* n) {
  return (n->Flags & rtflags::kFormatTestMask) == rtflags::kFormatZoned;
}
inline bool IsLent(const RtObject* n) {
  return (n->Flags & rtflags::kStorageModeMask) == rtflags::kStorageLent;
}
inline int TotLen(const RtObject* n) {
  return n->IntLen + n->Precision;
}

// The sign nibble of a digit block of `size` bytes: packed, the low half of the last byte;
// zoned, the zone of the last byte. The one reading of signs for every routine.
inline std::uint8_t BlockSign(const std::uint8_t* block, int size, bool zoned) {
  const std::uint8_t last = block[size - 1];
  return zoned ? static_cast<std::uint8_t>(last >> 4) : static_cast<std::uint8_t>(last & 0x0F);
}

// Bytes of the digit block for the object's attributes and format; 0 for a format that is
// neither packed nor zoned, or for attributes no constructor makes (a negative count).
inline int NumStorageSize(const RtObject* obj) {
  if (obj->IntLen < 0 || obj->Precision < 0) return 0;
  if (IsZoned(obj)) return TotLen(obj);
  if (IsPacked(obj)) return TotLen(obj) / 2 + 1;
  return 0;
}

// True when the object holds a digit block the engine can read: storage present, packed or
// zoned, attributes non-negative with at least one digit. Anything else counts as no storage.
inline bool HasDigits(const RtObject* obj) {
  return obj != nullptr && obj->Storage != nullptr && (IsPacked(obj) || IsZoned(obj)) &&
         obj->IntLen >= 0 && obj->Precision >= 0 && TotLen(obj) >= 1;
}

// The sign nibble of n, which HasDigits.
inline std::uint8_t SignNibble(const RtObject* n) {
  return BlockSign(n->Storage, NumStorageSize(n), IsZoned(n));
}

}  // namespace tarvex
