// Eight or sixteen characters at a time: tests on words of text for the scans and writers of
// number texts, and digit characters to BCD. Internal to the text module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ---- Sixteen characters at a time, as masks: bit i for character i ---------------------------

inline constexpr std::size_t kBlockChars = 16;

// The flagged bytes of a word as eight bits.
inline std::uint32_t FlagBits(std::uint64_t flags) {
  return static_cast<std::uint32_t>(((flags >> 7) * 0x0102040810204080ULL) >> 56);
}

struct CharClasses {
  std::uint32_t nonDigits;  // not '0'..'9'
  std::uint32_t points;     // equal to the point character
  std::uint32_t nonZeros;   // not '0'
};

// The classes of the sixteen characters from p.
inline CharClasses ClassifyBlock(const char* p, char point) {
#if defined(__SSE2__)
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i fromZero = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
  const __m128i digits = _mm_cmpeq_epi8(_mm_max_epu8(fromZero, nine), nine);
  const __m128i points = _mm_cmpeq_epi8(chars, _mm_set1_epi8(point));
  const __m128i zeros = _mm_cmpeq_epi8(chars, _mm_set1_epi8('0'));
  return CharClasses{~static_cast<std::uint32_t>(_mm_movemask_epi8(digits)) & 0xFFFF,
                     static_cast<std::uint32_t>(_mm_movemask_epi8(points)),
                     ~static_cast<std::uint32_t>(_mm_movemask_epi8(zeros)) & 0xFFFF};
#else
  CharClasses classes{0, 0, 0};
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t chars = LoadChars(p + 8 * half);
    const int shift = 8 * half;
    classes.nonDigits |= FlagBits(NonDigits(chars)) << shift;
    classes.points |= FlagBits(BytesEqual(chars, point)) << shift;
    classes.nonZeros |= FlagBits(NonZeroBytes(chars ^ (kEachByte * '0'))) << shift;
  }
  return classes;
#endif
}

// The first n bits of a block mask (n at least 0; 16 or more means all).
inline std::uint32_t FirstChars(std::size_t n) {
  return n >= kBlockChars ? 0xFFFFu : (std::uint32_t{1} << n) - 1;
}

inline std::size_t FirstSet(std::uint32_t bits) {
  return static_cast<std::size_t>(__builtin_ctz(bits));
}
inline std::size_t LastSet(std::uint32_t bits) {
  return static_cast<std::size_t>(31 - __builtin_clz(bits));
}

// The n digit characters before `end` (n in 1..16) as one BCD word, end[-1] the units; reads
// the sixteen characters before end.
inline std::uint64_t DigitsBefore(const char* end, int n) {
#if defined(__SSE2__)
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
  const __m128i values = _mm_and_si128(chars, _mm_set1_epi8(0x0F));
  // Each 16-bit lane holds two digits, the first in its low byte: one byte, the first high.
  const __m128i pairs = _mm_and_si128(
      _mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)), _mm_set1_epi16(0xFF));
  const auto bytes =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, _mm_setzero_si128())));
  const std::uint64_t digits = __builtin_bswap64(bytes);
#else
  std::uint64_t digits = 0;
  for (int i = 0; i < 16; ++i)
    digits = (digits << 4) | static_cast<std::uint64_t>(end[i - 16] & 0x0F);
#endif
  return digits & (~std::uint64_t{0} >> (64 - 4 * n));
}

}  // namespace tarvex::charwords
