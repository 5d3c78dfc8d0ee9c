// Decimal digits as BCD words: `DecimalWords<W>` holds up to 16 * W digits, sixteen to a
// 64-bit word, the least significant word first and the units digit in the lowest nibble. A
// routine picks the fewest words its operands and result need (one word for the everyday
// shapes, three for 38 digits, five for 74), so that loops over words unroll to straight code.
// Adding and subtracting are word-wide BCD (SWAR) operations.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace tarvex::words {

inline constexpr int kMaxWords = 5;

// Words for n digits.
constexpr int WordsFor(int digits) {
  return (digits + 15) / 16;
}

// Calls f(std::integral_constant<int, W>{}) with the fewest words W that hold `digits` digits
// and returns its answer; false when more than kMaxWords would be needed.
template <class F>
bool WithWordsFor(int digits, F&& f) {
  if (digits <= 16) return f(std::integral_constant<int, 1>{});
  if (digits <= 32) return f(std::integral_constant<int, 2>{});
  if (digits <= 48) return f(std::integral_constant<int, 3>{});
  if (digits <= 16 * kMaxWords) return f(std::integral_constant<int, kMaxWords>{});
  return false;
}

template <int W>
struct DecimalWords {
  static constexpr int kDigits = 16 * W;
  std::uint64_t w[W];
};

template <int W>
struct Operand {
  DecimalWords<W> digits;
  bool negative;  // the sign nibble is 0xD
};

inline constexpr std::uint64_t kNibbleLows = 0x1111111111111111ULL;
inline constexpr std::uint64_t kNibbleHighs = 0x8888888888888888ULL;
inline constexpr std::uint64_t kNines = 0x9999999999999999ULL;
inline constexpr std::uint64_t kByteLows = 0x0F0F0F0F0F0F0F0FULL;
inline constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kByteNines = 0x0909090909090909ULL;

inline bool HasNibbleAboveNine(std::uint64_t x) {
  return (x & ((x << 1) | (x << 2)) & kNibbleHighs) != 0;
}

// Eight bytes, each holding a digit in its low nibble (byte 0 the lowest digit), to eight
// nibbles, and back.
inline std::uint32_t BytesToNibbles(std::uint64_t x) {
  x &= kByteLows;
  x = (x | (x >> 4)) & 0x00FF00FF00FF00FFULL;
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x >> 16)) & 0x00000000FFFFFFFFULL;
  return static_cast<std::uint32_t>(x);
}
inline std::uint64_t NibblesToBytes(std::uint32_t n) {
  std::uint64_t x = n;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
  x = (x | (x << 4)) & kByteLows;
  return x;
}

// Keeps the low n nibbles of a word (n in 0..16).
[[gnu::always_inline]] inline std::uint64_t LowNibbles(std::uint64_t x, int n) {
  return n >= 16 ? x : n <= 0 ? 0 : x & (~0ULL >> (64 - 4 * n));
}

// a + b + carryIn on one word of decimal digits in lanes of kBits bits (4: BCD; 8: a digit in the
// low nibble of each byte, the high nibble zero); *carryOut gets the carry out of the top. Each
// lane is biased so that a lane of ten or more carries into the next.
template <int kBits>
[[gnu::always_inline]] inline std::uint64_t AddDigitLanes(std::uint64_t a, std::uint64_t b,
                                                          unsigned carryIn, unsigned* carryOut) {
  static_assert(kBits == 4 || kBits == 8);
  constexpr std::uint64_t kLows = kBits == 4 ? kNibbleLows : kByteOnes;
  constexpr std::uint64_t kBias = (std::uint64_t{1} << kBits) - 10;
  // Lanes hold digits, so neither sum carries out of a lane: the carry in joins b's lowest lane.
  const std::uint64_t t1 = a + kLows * kBias;
  const std::uint64_t b1 = b + carryIn;
  const std::uint64_t t2 = t1 + b1;
  const unsigned top = t2 < t1 ? 1 : 0;
  // Bit k * kBits + kBits of the carries says whether lane k carried out.
  const std::uint64_t carries = t2 ^ t1 ^ b1;
  const std::uint64_t out =
      ((carries >> kBits) & (kLows >> kBits)) | (static_cast<std::uint64_t>(top) << (64 - kBits));
  *carryOut = top;
  return t2 - ((~out & kLows) * kBias);
}

// a + b + carryIn on one word of sixteen BCD digits; *carryOut gets the carry out of the top.
[[gnu::always_inline]] inline std::uint64_t AddWord(std::uint64_t a, std::uint64_t b,
                                                    unsigned carryIn, unsigned* carryOut) {
  return AddDigitLanes<4>(a, b, carryIn, carryOut);
}

// The low n nibbles, n in 0..15.
inline std::uint64_t NibbleMask(int n) {
  assert(n >= 0 && n <= 15 && "a nibble mask below a whole word");
  return (std::uint64_t{1} << (4 * n)) - 1;
}

template <int W>
bool IsZero(const DecimalWords<W>& d) {
  std::uint64_t any = 0;
  for (int k = 0; k < W; ++k)
    any |= d.w[k];
  return any == 0;
}

template <int W>
int Compare(const DecimalWords<W>& a, const DecimalWords<W>& b) {  // -1, 0, 1
  for (int k = W - 1; k >= 0; --k) {
    if (a.w[k] != b.w[k]) return a.w[k] < b.w[k] ? -1 : 1;
  }
  return 0;
}

// Number of significant digits (0 for zero).
template <int W>
int DigitCount(const DecimalWords<W>& d) {
  for (int k = W - 1; k >= 0; --k) {
    if (d.w[k] != 0) return 16 * k + (64 - __builtin_clzll(d.w[k]) + 3) / 4;
  }
  return 0;
}

// Digit k (0 = units).
template <int W>
int DigitAt(const DecimalWords<W>& d, int k) {
  if (k < 0 || k >= DecimalWords<W>::kDigits) return 0;
  return static_cast<int>((d.w[k / 16] >> (4 * (k % 16))) & 0xF);
}

// Keeps digits 0 .. n-1.
template <int W>
void KeepLow(DecimalWords<W>& d, int n) {
  for (int k = 0; k < W; ++k)
    d.w[k] = LowNibbles(d.w[k], n - 16 * k);
}

// d * 10^n; digits pushed past the top are lost.
template <int W>
void ShiftUp(DecimalWords<W>& d, int n) {
  if (n <= 0) return;
  if (n >= DecimalWords<W>::kDigits) {
    d = DecimalWords<W>{};
    return;
  }
  const int words = n / 16;
  const int bits = 4 * (n % 16);
  for (int k = W - 1; k >= 0; --k) {
    const int from = k - words;
    std::uint64_t v = from >= 0 ? d.w[from] << bits : 0;
    if (bits != 0 && from - 1 >= 0) v |= d.w[from - 1] >> (64 - bits);
    d.w[k] = v;
  }
}

// floor(d / 10^n).
template <int W>
void ShiftDown(DecimalWords<W>& d, int n) {
  if (n <= 0) return;
  if (n >= DecimalWords<W>::kDigits) {
    d = DecimalWords<W>{};
    return;
  }
  const int words = n / 16;
  const int bits = 4 * (n % 16);
  for (int k = 0; k < W; ++k) {
    const int from = k + words;
    std::uint64_t v = from < W ? d.w[from] >> bits : 0;
    if (bits != 0 && from + 1 < W) v |= d.w[from + 1] << (64 - bits);
    d.w[k] = v;
  }
}

// a += b + carry (the carry out of the top word is dropped).
template <int W>
void Add(DecimalWords<W>& a, const DecimalWords<W>& b, unsigned carry = 0) {
  for (int k = 0; k < W; ++k)
    a.w[k] = AddWord(a.w[k], b.w[k], carry, &carry);
}

// a -= b for a >= b: a plus the ten's complement of b.
template <int W>
void Subtract(DecimalWords<W>& a, const DecimalWords<W>& b) {
  DecimalWords<W> complement;
  for (int k = 0; k < W; ++k)
    complement.w[k] = kNines - b.w[k];
  Add(a, complement, 1);
}

}  // namespace tarvex::words
