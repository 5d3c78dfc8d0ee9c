// Binary values of BCD words, and whole numbers in base 10^16 limbs. Multiplication and division
// convert each BCD word to its binary value without a loop per digit: one machine
// multiplication or division when the values fit a machine word, otherwise `Limbs`, one limb
// for each word.
#pragma once

#include <cassert>
#include <cstdint>

#include "engine/bcd_words.hpp"
#include "engine/wide_integers.hpp"

namespace tarvex::words {

inline constexpr std::uint32_t kTenTo8 = 100000000;
inline constexpr std::uint64_t kTenTo16 = 10000000000000000ULL;

// A whole number in base 10^16, one limb for each BCD word, the least significant first.
inline constexpr std::uint64_t kLimbBase = kTenTo16;
inline constexpr int kMaxLimbs = 2 * kMaxWords + 2;

struct Limbs {
  int n;  // limbs in use; the top one may be zero
  std::uint64_t v[kMaxLimbs];
};

// Eight digits (a value below 10^8) as four values below 100, one in each 16-bit lane, the
// lowest two digits in the lowest lane: four digits in each 32-bit lane, then two in each 16-bit
// lane. The tens of each lane, and what is left of it, then go where the caller wants them.
[[gnu::always_inline]] inline std::uint64_t BinaryToPairLanes(std::uint32_t v,
                                                              std::uint64_t* tens) {
  assert(v < kTenTo8 && "eight digits");
  std::uint64_t y = (static_cast<std::uint64_t>(v / 10000) << 32) | (v % 10000);
  const std::uint64_t q = ((y * 5243) >> 19) & 0x0000007F0000007FULL;
  y = (q << 16) | (y - q * 100);
  *tens = ((y * 103) >> 10) & 0x000F000F000F000FULL;
  return y - *tens * 10;
}

// Eight digits (a value below 10^8), one in each byte, the units digit in the lowest.
[[gnu::always_inline]] inline std::uint64_t BinaryToDigitBytes(std::uint32_t v) {
  std::uint64_t tens;
  const std::uint64_t units = BinaryToPairLanes(v, &tens);
  return (tens << 8) | units;
}

// The value of eight digits held one in each byte, the units digit in the lowest.
[[gnu::always_inline]] inline std::uint64_t DigitBytesToBinary(std::uint64_t x) {
  x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 10;
  x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 100;
  return (x & 0xFFFFFFFFULL) + (x >> 32) * 10000;
}

// Eight digits (a value below 10^8) to BCD: the two digits of each 16-bit lane make one BCD byte
// there, and the four bytes are packed.
[[gnu::always_inline]] inline std::uint32_t BinaryToBcd(std::uint32_t v) {
  std::uint64_t tens;
  std::uint64_t y = (BinaryToPairLanes(v, &tens) | (tens << 4));
  y = (y | (y >> 8)) & 0x0000FFFF0000FFFFULL;
  return static_cast<std::uint32_t>(y | (y >> 16));
}

// Sixteen BCD digits to their value, and back (v below 10^16).
[[gnu::always_inline]] inline std::uint64_t BcdWordToBinary(std::uint64_t x) {
  x = (x & 0x0F0F0F0F0F0F0F0FULL) + ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10;
  x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 100;
  x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 10000;
  return (x & 0xFFFFFFFFULL) + (x >> 32) * kTenTo8;
}
[[gnu::always_inline]] inline std::uint64_t BinaryToBcdWord(std::uint64_t v) {
  assert(v < kTenTo16 && "sixteen digits");
  return (static_cast<std::uint64_t>(BinaryToBcd(static_cast<std::uint32_t>(v / kTenTo8))) << 32) |
         BinaryToBcd(static_cast<std::uint32_t>(v % kTenTo8));
}

// v = (*high * 10^16 + *middle) * 10^unitDigits + *low for unitDigits 15 or 16: *high stays
// below 10^8.
[[gnu::always_inline]] inline void SplitBinary(Uint128 v, int unitDigits, std::uint64_t* high,
                                               std::uint64_t* middle, std::uint64_t* low) {
  const auto unit = static_cast<std::uint64_t>(kPowersOfTen128[unitDigits]);
  // v / unit in one wide division, or two when High(v) is not below the divisor.
  std::uint64_t upperHigh = 0, upperLow, rest = High(v);
  if (rest >= unit) {
    upperHigh = rest / unit;
    rest %= unit;
  }
  DivideWideByPowerOfTen(rest, Low(v), unitDigits, &upperLow, low);
  *high = 0;
  *middle = upperLow;
  if (upperHigh != 0 || upperLow >= kTenTo16) {
    DivideWideByPowerOfTen(upperHigh, upperLow, 16, high, middle);
  }
}

// v (below 10^(16 * W)) in BCD.
template <int W>
[[gnu::always_inline]] inline DecimalWords<W> FromBinary(Uint128 v) {
  if constexpr (W <= 2) assert(v < kPowersOfTen128[16 * W] && "a value that fits the words");
  DecimalWords<W> out{};
  if (v < kTenTo16) {
    out.w[0] = BinaryToBcdWord(static_cast<std::uint64_t>(v));
    return out;
  }
  std::uint64_t high, middle, low;
  SplitBinary(v, 16, &high, &middle, &low);
  out.w[0] = BinaryToBcdWord(low);
  if constexpr (W > 1) out.w[1] = BinaryToBcdWord(middle);
  if constexpr (W > 2) out.w[2] = BinaryToBcdWord(high);
  return out;
}

// The value of d, which has at most 38 digits.
template <int W>
Uint128 ToBinary(const DecimalWords<W>& d) {
  static_assert(W <= 3, "38 digits fit three words");
  Uint128 v = BcdWordToBinary(d.w[W - 1]);
  for (int k = W - 2; k >= 0; --k)
    v = v * kTenTo16 + BcdWordToBinary(d.w[k]);
  return v;
}

// True when d is below 10^(16 * words).
template <int W>
bool FitsWords(const DecimalWords<W>& d, int words) {
  for (int k = words; k < W; ++k) {
    if (d.w[k] != 0) return false;
  }
  return true;
}

// a * b; a.n + b.n must not exceed kMaxLimbs.
void Multiply(const Limbs& a, const Limbs& b, Limbs* out);
template <int W>
void ToLimbs(const DecimalWords<W>& d, Limbs* out);
template <int W>
DecimalWords<W> FromLimbs(const Limbs& l);

template <int W>
DecimalWords<W> Product(const DecimalWords<W>& a, const DecimalWords<W>& b) {
  if (FitsWords(a, 1) && FitsWords(b, 1)) {
    // Below 10^16 each: one machine multiplication.
    return FromBinary<W>(static_cast<unsigned __int128>(BcdWordToBinary(a.w[0])) *
                         BcdWordToBinary(b.w[0]));
  }
  Limbs la, lb, product;
  ToLimbs(a, &la);
  ToLimbs(b, &lb);
  Multiply(la, lb, &product);
  return FromLimbs<W>(product);
}

// floor(num / den) for den != 0; num.n + 1 must not exceed kMaxLimbs.
void Divide(const Limbs& num, const Limbs& den, Limbs* quotient);
template <int W>
DecimalWords<W> Quotient(const DecimalWords<W>& num, const DecimalWords<W>& den) {
  if (FitsWords(num, 2) && FitsWords(den, 1)) {
    // Below 10^32 and 10^16: two machine divisions.
    unsigned __int128 n = BcdWordToBinary(num.w[0]);
    if constexpr (W > 1) n += static_cast<unsigned __int128>(BcdWordToBinary(num.w[1])) * kTenTo16;
    const std::uint64_t d = BcdWordToBinary(den.w[0]);
    const auto high = static_cast<std::uint64_t>(n >> 64);
    std::uint64_t q0, r0;
    DivideWide((static_cast<unsigned __int128>(high % d) << 64) | static_cast<std::uint64_t>(n), d,
               &q0, &r0);
    return FromBinary<W>((static_cast<unsigned __int128>(high / d) << 64) | q0);
  }
  Limbs ln, ld, lq;
  ToLimbs(num, &ln);
  ToLimbs(den, &ld);
  Divide(ln, ld, &lq);
  return FromLimbs<W>(lq);
}

template <int W>
void ToLimbs(const DecimalWords<W>& d, Limbs* out) {
  int n = 0;
  for (int k = 0; k < W; ++k) {
    if (d.w[k] != 0) n = k + 1;
  }
  for (int k = 0; k < n; ++k)
    out->v[k] = BcdWordToBinary(d.w[k]);
  out->n = n;
}

// The low 16 * W digits of l.
template <int W>
DecimalWords<W> FromLimbs(const Limbs& l) {
  DecimalWords<W> out{};
  for (int k = 0; k < l.n && k < W; ++k) {
    if (l.v[k] != 0) out.w[k] = BinaryToBcdWord(l.v[k]);
  }
  return out;
}

}  // namespace tarvex::words
