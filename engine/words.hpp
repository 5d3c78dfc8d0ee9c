// Numbers a word at a time. Internal to the engine.
//
// `DecimalWords<W>` holds up to 16 * W decimal digits as BCD, sixteen to a 64-bit word, the
// least significant word first and the units digit in the lowest nibble. A routine picks the
// fewest words its operands and result need (one word for the everyday shapes, three for 38
// digits, five for 74), so that loops over words unroll to straight code. Packed and zoned
// blocks are read into it and written from it eight bytes at a time; adding and subtracting
// are word-wide BCD (SWAR) operations. Multiplication and division convert each BCD word to its
// binary value without a loop per digit: one machine multiplication or division when the values
// fit a machine word, otherwise `Limbs` in base 10^16, one limb for each word.
//
// The word-wide routines fit every exact result with `FitResult`, which rounds it on its first
// dropped digit, checks it against the target's integer digits and writes it. The shorter ways
// (`FitPackedWord`, blocks of one shape, the binary multiply and divide) give its answers where
// nothing is rounded, or round by the same rule (half up on a remainder of at least half).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/rt_state.hpp"
#include "engine/rt_value.hpp"
#include "engine/wide_integers.hpp"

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

// Which zero a result that keeps no digit in the target window is: positive when the whole
// kept value is zero (assignment, addition, division), or whenever the window is zero
// (multiplication).
enum class ZeroRule { kWholeValue, kWindow };

namespace detail {

inline constexpr std::uint64_t kNibbleLows = 0x1111111111111111ULL;
inline constexpr std::uint64_t kNibbleHighs = 0x8888888888888888ULL;
inline constexpr std::uint64_t kNines = 0x9999999999999999ULL;
inline constexpr std::uint64_t kByteLows = 0x0F0F0F0F0F0F0F0FULL;
inline constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kByteNines = 0x0909090909090909ULL;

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
[[gnu::always_inline]] inline void StoreBigEndianPart(std::uint8_t* p, int from, int to,
                                                      std::uint64_t v) {
  const int n = to - from;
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

// True when some nibble of x is above 9.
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
inline std::uint64_t LowNibbles(std::uint64_t x, int n) {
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

}  // namespace detail

// ---- Word-wide BCD -------------------------------------------------------------------------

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
    d.w[k] = detail::LowNibbles(d.w[k], n - 16 * k);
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
    a.w[k] = detail::AddWord(a.w[k], b.w[k], carry, &carry);
}

// a -= b for a >= b: a plus the ten's complement of b.
template <int W>
void Subtract(DecimalWords<W>& a, const DecimalWords<W>& b) {
  DecimalWords<W> complement;
  for (int k = 0; k < W; ++k)
    complement.w[k] = detail::kNines - b.w[k];
  Add(a, complement, 1);
}

// ---- Blocks --------------------------------------------------------------------------------

// The digit nibbles of n (which HasDigits, TotLen below 16 * W) as they stand, odd ones too;
// returns the sign nibble.
template <int W>
[[gnu::always_inline]] inline std::uint8_t LoadNibbles(const RtObject* n, DecimalWords<W>* digits) {
  const int tot = TotLen(n);
  DecimalWords<W>& d = *digits;
  d = DecimalWords<W>{};
  const std::uint8_t* s = n->Storage;
  std::uint8_t sign;
  if constexpr (W == 1) {
    // At most fifteen digits: one or two loads.
    if (IsZoned(n)) {
      sign = static_cast<std::uint8_t>(s[tot - 1] >> 4);
      const int split = tot > 8 ? tot - 8 : 0;
      d.w[0] = detail::BytesToNibbles(detail::LoadBigEndianPart(s, split, tot)) |
               (static_cast<std::uint64_t>(
                    detail::BytesToNibbles(detail::LoadBigEndianPart(s, 0, split)))
                << 32);
    } else {
      const std::uint64_t raw = detail::LoadBigEndianPart(s, 0, tot / 2 + 1);
      sign = static_cast<std::uint8_t>(raw & 0x0F);
      d.w[0] = detail::LowNibbles(raw >> 4, tot);
    }
  } else if (IsZoned(n)) {
    sign = static_cast<std::uint8_t>(s[tot - 1] >> 4);
    // Eight bytes at a time from the end, eight digits each.
    for (int end = tot, g = 0; end > 0 && g < 2 * W; end -= 8, ++g) {
      const std::uint64_t nibbles =
          detail::BytesToNibbles(detail::LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end));
      d.w[g / 2] |= nibbles << (32 * (g % 2));
    }
  } else {
    // Eight bytes at a time from the end: sixteen nibbles, the lowest being the sign or the
    // previous word's top digit.
    const int size = tot / 2 + 1;
    sign = static_cast<std::uint8_t>(s[size - 1] & 0x0F);
    std::uint64_t below = 0;
    int k = 0;
    for (int end = size; end > 0 && k <= W; end -= 8, ++k) {
      const std::uint64_t raw = detail::LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end);
      if (k > 0) d.w[k - 1] = (below >> 4) | (raw << 60);
      below = raw;
    }
    if (k <= W) d.w[k - 1] = below >> 4;
    // Only the top digit word and the word above it (a pad nibble) can hold anything but digits.
    const int top = (tot - 1) / 16;
    d.w[top] = detail::LowNibbles(d.w[top], tot - 16 * top);
    if (top + 1 < W) d.w[top + 1] = 0;
  }
  return sign;
}

// Reads n (which HasDigits, TotLen below 16 * W) when every digit nibble is 0..9 and the sign
// nibble is 0xF or 0xD; false otherwise (the caller takes the digit-row way).
template <int W>
[[gnu::always_inline]] inline bool Read(const RtObject* n, Operand<W>* out) {
  const int tot = TotLen(n);
  const std::uint8_t sign = LoadNibbles(n, &out->digits);
  const DecimalWords<W>& d = out->digits;
  if (sign != kSignPositive && sign != kSignNegative) return false;
  for (int k = 0, used = WordsFor(tot); k < used; ++k) {
    if (detail::HasNibbleAboveNine(d.w[k])) return false;
  }
  out->negative = sign == kSignNegative;
  return true;
}

// Writes the low TotLen(t) digits of d (TotLen(t) at most 16 * W) into t's block in t's
// format, with the sign nibble.
template <int W>
[[gnu::always_inline]] inline void Write(RtObject* t, DecimalWords<W> d, std::uint8_t sign) {
  const int tot = TotLen(t);
  KeepLow(d, tot);
  std::uint8_t* s = t->Storage;
  if constexpr (W == 1) {
    if (!IsZoned(t)) {
      detail::StoreBigEndianPart(s, 0, tot / 2 + 1, (d.w[0] << 4) | (sign & 0x0F));
      return;
    }
  }
  if (IsZoned(t)) {
    for (int end = tot, g = 0; end > 0 && g < 2 * W; end -= 8, ++g) {
      const auto nibbles = static_cast<std::uint32_t>(d.w[g / 2] >> (32 * (g % 2)));
      detail::StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end,
                                 detail::NibblesToBytes(nibbles) | 0xF0F0F0F0F0F0F0F0ULL);
    }
    s[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (s[tot - 1] & 0x0F));
    return;
  }
  const int size = tot / 2 + 1;
  std::uint64_t below = sign & 0x0F;
  for (int end = size, k = 0; end > 0; end -= 8, ++k) {
    const std::uint64_t raw = (k < W ? d.w[k] << 4 : 0) | below;
    below = k < W ? d.w[k] >> 60 : 0;
    detail::StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end, raw);
  }
}

// t := exact (with `precision` decimals), truncated or rounded half up (RoundMode 1) on the
// first dropped digit. Digits left of t's window are refused under OverflowCheck 1 (Numeric
// Overflow, t unchanged, false) and dropped otherwise. A zero result takes the positive sign as
// `rule` says. W must leave room for t's digits and for a rounding carry above exact's.
template <int W>
bool FitResult(const DecimalWords<W>& exact, int precision, bool negative, RtObject* t,
               ZeroRule rule) {
  const int tot = TotLen(t);
  DecimalWords<W> kept = exact;
  bool overflow;
  if (precision > t->Precision) {
    const int drop = precision - t->Precision;
    const int first = DigitAt(kept, drop - 1);
    ShiftDown(kept, drop);
    if (RoundsUp(CurrentRounding(), DroppedPart::FirstDigit(first)))
      Add(kept, DecimalWords<W>{}, 1);
    overflow = DigitCount(kept) > tot;
  } else {
    const int shift = t->Precision - precision;
    overflow = DigitCount(kept) + shift > tot && !IsZero(kept);
    KeepLow(kept, tot - shift);
    ShiftUp(kept, shift);
  }
  if (overflow && Rt().OverflowCheck == 1) {
    RtRaise(RtError::NumericOverflow);
    return false;
  }
  bool zero;
  if (rule == ZeroRule::kWholeValue && overflow) {
    zero = false;
  } else {
    KeepLow(kept, tot);
    zero = IsZero(kept);
  }
  Write(t, kept, zero || !negative ? kSignPositive : kSignNegative);
  return true;
}

// ---- Packed blocks of one word -----------------------------------------------------------

namespace detail {
// The low n nibbles, n in 0..15.
inline std::uint64_t NibbleMask(int n) {
  return (std::uint64_t{1} << (4 * n)) - 1;
}
}  // namespace detail

// The digits of a packed n with TotLen(n) at most 15 as one BCD word; false when a digit nibble
// is above 9 or the sign nibble is neither 0xF nor 0xD.
[[gnu::always_inline]] inline bool ReadPackedWord(const RtObject& n, std::uint64_t* digits,
                                                  bool* negative) {
  const int tot = TotLen(&n);
  const std::uint64_t raw = detail::LoadBigEndianPart(n.Storage, 0, tot / 2 + 1);
  const auto sign = static_cast<std::uint8_t>(raw & 0x0F);
  const std::uint64_t d = (raw >> 4) & detail::NibbleMask(tot);
  if ((sign != kSignPositive && sign != kSignNegative) || detail::HasNibbleAboveNine(d)) {
    return false;
  }
  *digits = d;
  *negative = sign == kSignNegative;
  return true;
}

// FitResult for a packed t with TotLen(t) at most 15 and a value of at most 15 digits whose
// decimals do not outnumber t's, so that nothing is rounded: the same result, error and bytes.
[[gnu::always_inline]] inline void FitPackedWord(std::uint64_t exact, int precision, bool negative,
                                                 const RtObject& t) {
  const int tot = TotLen(&t);
  const int shift = t.Precision - precision;
  const int room = tot - shift;  // t's integer digits plus the value's decimals
  const bool overflow = (exact & ~detail::NibbleMask(room)) != 0;
  if (overflow && Rt().OverflowCheck == 1) {
    RtRaise(RtError::NumericOverflow);
    return;
  }
  const std::uint64_t kept = (exact & detail::NibbleMask(room)) << (4 * shift);
  const bool zero = !overflow && kept == 0;
  const std::uint64_t sign = zero || !negative ? kSignPositive : kSignNegative;
  detail::StoreBigEndianPart(t.Storage, 0, tot / 2 + 1, (kept << 4) | sign);
}

// ---- Blocks of one shape, digits where they stand -------------------------------------------
//
// Numbers of one format and shape have their digits at the same places of their blocks, so
// they can be added where they stand, without moving digits into DecimalWords. A block is read
// as C big-endian words from its end, the top word holding what is left (one to eight bytes).
// Packed digits keep their nibbles, the sign's nibble (and a pad nibble) held at zero; zoned
// digits keep the low nibble of their bytes, the zones held at zero. Lanes above the digits are
// zero, so a carry out of the top digit shows there, or as the carry out of a top word that is
// all digits.

// The word arithmetic of each format's lanes.
struct PackedLanes {
  static constexpr bool kZoned = false;
  static constexpr std::uint64_t kNines = detail::kNines;
  [[gnu::always_inline]] static std::uint64_t Add(std::uint64_t a, std::uint64_t b,
                                                  unsigned carryIn, unsigned* carryOut) {
    return detail::AddWord(a, b, carryIn, carryOut);
  }
};
struct ZonedLanes {
  static constexpr bool kZoned = true;
  static constexpr std::uint64_t kNines = detail::kByteNines;
  [[gnu::always_inline]] static std::uint64_t Add(std::uint64_t a, std::uint64_t b,
                                                  unsigned carryIn, unsigned* carryOut) {
    return detail::AddDigitLanes<8>(a, b, carryIn, carryOut);
  }
};

// The bytes of a block of `tot` digits in the format of Lanes, and the words they take.
template <class Lanes>
[[gnu::always_inline]] constexpr int BlockSize(int tot) {
  return Lanes::kZoned ? tot : static_cast<int>(static_cast<unsigned>(tot) / 2 + 1);
}
template <class Lanes>
[[gnu::always_inline]] constexpr int BlockWordsFor(int tot) {
  return (BlockSize<Lanes>(tot) + 7) / 8;
}

// Where the digits of a block of C words stand: `size` bytes, `topBytes` of them in the top
// word, whose lanes of digits (and, in a one-word packed block, of the sign) `topMask` covers.
template <class Lanes, int C>
struct BlockShape {
  int size;
  int topBytes;
  std::uint64_t topMask;

  // For `tot` digits, which take C words.
  [[gnu::always_inline]] explicit BlockShape(int tot)
      : size(BlockSize<Lanes>(tot)), topBytes(size - 8 * (C - 1)) {
    // Packed: the digits and the sign take tot + 1 of the block's nibbles, a pad nibble the rest.
    const int topBits = Lanes::kZoned ? 8 * topBytes : 4 * (tot + 1) - 64 * (C - 1);
    topMask = ~std::uint64_t{0} >> (64 - topBits);
  }
};

// The words of a block, least significant first.
template <int C>
struct BlockWords {
  std::uint64_t w[C];
};

// The digits of n (which HasDigits, in the format and shape given) where they stand; false when
// a digit is above 9 or the sign nibble is neither 0xF nor 0xD.
template <class Lanes, int C>
[[gnu::always_inline]] inline bool ReadBlockWords(const RtObject& n,
                                                  const BlockShape<Lanes, C>& shape,
                                                  BlockWords<C>* out, bool* negative) {
  const std::uint8_t* s = n.Storage;
  BlockWords<C>& d = *out;
#pragma GCC unroll 5
  for (int k = 0; k < C - 1; ++k)
    d.w[k] = detail::LoadBigEndian(s + shape.size - 8 * (k + 1));
  if constexpr (C == 1) {
    d.w[0] = detail::LoadBigEndianPart(s, 0, shape.topBytes);
  } else {
    // The block's first eight bytes, less those of the word below.
    d.w[C - 1] = detail::LoadBigEndian(s) >> (64 - 8 * shape.topBytes);
  }
  std::uint8_t sign;
  bool odd = false;
  if constexpr (Lanes::kZoned) {
    sign = static_cast<std::uint8_t>((d.w[0] >> 4) & 0x0F);
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k) {
      d.w[k] &= detail::kByteLows;
      odd |= ((d.w[k] + detail::kByteOnes * 6) & (detail::kByteOnes << 4)) != 0;
    }
  } else {
    sign = static_cast<std::uint8_t>(d.w[0] & 0x0F);
    d.w[0] &= ~std::uint64_t{0x0F};
    d.w[C - 1] &= shape.topMask;
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k)
      odd |= detail::HasNibbleAboveNine(d.w[k]);
  }
  if (odd || (sign != kSignPositive && sign != kSignNegative)) return false;
  *negative = sign == kSignNegative;
  return true;
}

// Writes digits d (lanes as ReadBlockWords gives them, none above the digits) into t's block
// with the sign nibble; the zones of a zoned block are 0xF.
template <class Lanes, int C>
[[gnu::always_inline]] inline void WriteBlockWords(const RtObject& t,
                                                   const BlockShape<Lanes, C>& shape,
                                                   BlockWords<C> d, std::uint8_t sign) {
  if constexpr (Lanes::kZoned) {
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k)
      d.w[k] |= detail::kByteOnes * 0xF0;
    d.w[0] = (d.w[0] & ~std::uint64_t{0xF0}) | (static_cast<std::uint64_t>(sign) << 4);
  } else {
    d.w[0] |= sign;
  }
  std::uint8_t* s = t.Storage;
  if constexpr (C == 1) {
    detail::StoreBigEndianPart(s, 0, shape.topBytes, d.w[0]);
  } else {
    // Eight bytes, of which those of the word below are written again next.
    detail::StoreBigEndian(s, d.w[C - 1] << (64 - 8 * shape.topBytes));
  }
#pragma GCC unroll 5
  for (int k = C - 2; k >= 0; --k)
    detail::StoreBigEndian(s + shape.size - 8 * (k + 1), d.w[k]);
}

// ---- Binary values and base 10^16 limbs --------------------------------------------------

inline constexpr std::uint32_t kTenTo8 = 100000000;
inline constexpr std::uint64_t kTenTo16 = 10000000000000000ULL;

// A whole number in base 10^16, one limb for each BCD word, the least significant first.
inline constexpr std::uint64_t kLimbBase = kTenTo16;
inline constexpr int kMaxLimbs = 2 * kMaxWords + 2;

struct Limbs {
  int n;  // limbs in use; the top one may be zero
  std::uint64_t v[kMaxLimbs];
};

// Eight digits (a value below 10^8), one in each byte, the units digit in the lowest.
[[gnu::always_inline]] inline std::uint64_t BinaryToDigitBytes(std::uint32_t v) {
  // Four digits in each 32-bit lane, then two in each 16-bit lane, then one in each byte.
  std::uint64_t y = (static_cast<std::uint64_t>(v / 10000) << 32) | (v % 10000);
  std::uint64_t q = ((y * 5243) >> 19) & 0x0000007F0000007FULL;
  y = (q << 16) | (y - q * 100);
  q = ((y * 103) >> 10) & 0x000F000F000F000FULL;
  return (q << 8) | (y - q * 10);
}

// The value of eight digits held one in each byte, the units digit in the lowest.
[[gnu::always_inline]] inline std::uint64_t DigitBytesToBinary(std::uint64_t x) {
  x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 10;
  x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 100;
  return (x & 0xFFFFFFFFULL) + (x >> 32) * 10000;
}

// Eight digits (a value below 10^8) to BCD.
[[gnu::always_inline]] inline std::uint32_t BinaryToBcd(std::uint32_t v) {
  return detail::BytesToNibbles(BinaryToDigitBytes(v));
}

// Sixteen BCD digits to their value, and back (v below 10^16).
[[gnu::always_inline]] inline std::uint64_t BcdWordToBinary(std::uint64_t x) {
  x = (x & 0x0F0F0F0F0F0F0F0FULL) + ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10;
  x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 100;
  x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 10000;
  return (x & 0xFFFFFFFFULL) + (x >> 32) * kTenTo8;
}
[[gnu::always_inline]] inline std::uint64_t BinaryToBcdWord(std::uint64_t v) {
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
