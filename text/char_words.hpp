// Eight characters at a time: tests on a word of text, for the scans and writers of number
// texts. Internal to the text module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvex::charwords {

// A character word holds eight characters, the first in its lowest byte. Tests on it flag a
// byte by setting its high bit.

inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t LoadChars(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Flags the bytes that are not zero (exactly: no carry crosses a byte).
inline std::uint64_t NonZeroBytes(std::uint64_t x) {
  return (((x & kLowSevenBits) + kLowSevenBits) | x) & kHighBits;
}

// Flags the bytes that are not '0'..'9': a high nibble other than 3, or a low nibble that
// carries when 6 is added to it.
inline std::uint64_t NonDigits(std::uint64_t x) {
  const std::uint64_t highs = (x & 0xF0F0F0F0F0F0F0F0ULL) ^ 0x3030303030303030ULL;
  const std::uint64_t lowsAboveNine =
      ((x & 0x0F0F0F0F0F0F0F0FULL) + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL;
  return NonZeroBytes(highs | lowsAboveNine);
}

// Flags the bytes equal to ch.
inline std::uint64_t BytesEqual(std::uint64_t x, char ch) {
  return NonZeroBytes(x ^ (kEachByte * static_cast<std::uint8_t>(ch))) ^ kHighBits;
}

// The first n bytes of a word (n at least 0; 8 or more means all).
inline std::uint64_t FirstBytes(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

inline std::size_t FirstFlagged(std::uint64_t flags) {
  return static_cast<std::size_t>(__builtin_ctzll(flags)) / 8;
}
inline std::size_t LastFlagged(std::uint64_t flags) {
  return static_cast<std::size_t>(63 - __builtin_clzll(flags)) / 8;
}

}  // namespace tarvex::charwords
