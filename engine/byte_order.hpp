// Big-endian loads and stores of whole and partial 64-bit words, the way packed and zoned blocks
// are read eight bytes at a time: the block's first byte is the word's highest.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

namespace tarvex::words {

inline std::uint64_t LoadBigEndian(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}
inline std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap32(v);
}
inline std::uint16_t LoadBigEndian16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap16(v);
}
inline void StoreBigEndian(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// The big-endian value of bytes [from, to) of p, at most eight of them.
[[gnu::always_inline]] inline std::uint64_t LoadBigEndianPart(const std::uint8_t* p, int from,
                                                              int to) {
  const int n = to - from;
  assert(n >= 0 && n <= 8 && "a part of one word, at most eight bytes");
  p += from;
  if (n == 8) return LoadBigEndian(p);
  if (n >= 4) {
    // Two loads that overlap in the middle: the shared bytes land on the same places.
    return (static_cast<std::uint64_t>(LoadBigEndian32(p)) << (8 * (n - 4))) |
           LoadBigEndian32(p + n - 4);
  }
  if (n >= 2) {
    return (static_cast<std::uint64_t>(LoadBigEndian16(p)) << (8 * (n - 2))) |
           LoadBigEndian16(p + n - 2);
  }
  return n == 1 ? p[0] : 0;
}
inline void StoreBigEndian32(std::uint8_t* p, std::uint32_t v) {
  v = __builtin_bswap32(v);
  std::memcpy(p, &v, sizeof v);
}
inline void StoreBigEndian16(std::uint8_t* p, std::uint16_t v) {
  v = __builtin_bswap16(v);
  std::memcpy(p, &v, sizeof v);
}
// Stores the low to - from bytes of v (at most eight) as bytes [from, to) of p.
[[gnu::always_inline]] inline void StoreBigEndianPart(std::uint8_t* p, int from, int to,
                                                      std::uint64_t v) {
  const int n = to - from;
  assert(n >= 0 && n <= 8 && "a part of one word, at most eight bytes");
  p += from;
  if (n == 8) {
    StoreBigEndian(p, v);
    return;
  }
  if (n >= 4) {
    // Two stores that overlap in the middle, writing the same bytes there.
    StoreBigEndian32(p, static_cast<std::uint32_t>(v >> (8 * (n - 4))));
    StoreBigEndian32(p + n - 4, static_cast<std::uint32_t>(v));
    return;
  }
  if (n >= 2) {
    StoreBigEndian16(p, static_cast<std::uint16_t>(v >> (8 * (n - 2))));
    StoreBigEndian16(p + n - 2, static_cast<std::uint16_t>(v));
  } else if (n == 1) {
    p[0] = static_cast<std::uint8_t>(v);
  }
}

}  // namespace tarvex::words
