// Packed and zoned blocks read into BCD words and written from them, eight bytes at a time, and
// the fitting of an exact result to a target.
//
// The word-wide routines fit every exact result with `FitResult`, which rounds it on its first
// dropped digit, checks it against the target's integer digits and writes it. The shorter ways
// (`FitPackedWord`, blocks of one shape, the binary multiply and divide) give its answers where
// nothing is rounded, or round by the same rule.
#pragma once

#include <cassert>
#include <cstdint>

#include "engine/bcd_words.hpp"
#include "engine/byte_order.hpp"
#include "engine/rt_state.hpp"
#include "engine/rt_value.hpp"

namespace tarvex::words {

// Which zero a result that keeps no digit in the target window is: positive when the whole
// kept value is zero (assignment, addition, division), or whenever the window is zero
// (multiplication).
enum class ZeroRule { kWholeValue, kWindow };

// The digit nibbles of n (which HasDigits, TotLen below 16 * W) as they stand, odd ones too;
// returns the sign nibble.
template <int W>
[[gnu::always_inline]] inline std::uint8_t LoadNibbles(const RtObject* n, DecimalWords<W>* digits) {
  assert(HasDigits(n) && TotLen(n) < DecimalWords<W>::kDigits && "digits that fit the words");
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
      d.w[0] = BytesToNibbles(LoadBigEndianPart(s, split, tot)) |
               (static_cast<std::uint64_t>(BytesToNibbles(LoadBigEndianPart(s, 0, split))) << 32);
    } else {
      const std::uint64_t raw = LoadBigEndianPart(s, 0, tot / 2 + 1);
      sign = static_cast<std::uint8_t>(raw & 0x0F);
      d.w[0] = LowNibbles(raw >> 4, tot);
    }
  } else if (IsZoned(n)) {
    sign = static_cast<std::uint8_t>(s[tot - 1] >> 4);
    // Eight bytes at a time from the end, eight digits each.
    for (int end = tot, g = 0; end > 0 && g < 2 * W; end -= 8, ++g) {
      const std::uint64_t nibbles =
          BytesToNibbles(LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end));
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
      const std::uint64_t raw = LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end);
      if (k > 0) d.w[k - 1] = (below >> 4) | (raw << 60);
      below = raw;
    }
    if (k <= W) d.w[k - 1] = below >> 4;
    // Only the top digit word and the word above it (a pad nibble) can hold anything but digits.
    const int top = (tot - 1) / 16;
    d.w[top] = LowNibbles(d.w[top], tot - 16 * top);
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
  for (int k = 0, used = WordsFor(tot); k < used && k < W; ++k) {
    if (HasNibbleAboveNine(d.w[k])) return false;
  }
  out->negative = sign == kSignNegative;
  return true;
}

// Writes the low TotLen(t) digits of d (TotLen(t) at most 16 * W) into t's block in t's
// format, with the sign nibble.
template <int W>
[[gnu::always_inline]] inline void Write(RtObject* t, DecimalWords<W> d, std::uint8_t sign) {
  assert(HasDigits(t) && TotLen(t) <= DecimalWords<W>::kDigits && "a target that fits the words");
  const int tot = TotLen(t);
  KeepLow(d, tot);
  std::uint8_t* s = t->Storage;
  if constexpr (W == 1) {
    if (!IsZoned(t)) {
      StoreBigEndianPart(s, 0, tot / 2 + 1, (d.w[0] << 4) | (sign & 0x0F));
      return;
    }
  }
  if (IsZoned(t)) {
    for (int end = tot, g = 0; end > 0 && g < 2 * W; end -= 8, ++g) {
      const auto nibbles = static_cast<std::uint32_t>(d.w[g / 2] >> (32 * (g % 2)));
      StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end,
                         NibblesToBytes(nibbles) | 0xF0F0F0F0F0F0F0F0ULL);
    }
    s[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (s[tot - 1] & 0x0F));
    return;
  }
  const int size = tot / 2 + 1;
  std::uint64_t below = sign & 0x0F;
  for (int end = size, k = 0; end > 0; end -= 8, ++k) {
    const std::uint64_t raw = (k < W ? d.w[k] << 4 : 0) | below;
    below = k < W ? d.w[k] >> 60 : 0;
    StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end, raw);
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

// The digits of a packed n with TotLen(n) at most 15 as one BCD word; false when a digit nibble
// is above 9 or the sign nibble is neither 0xF nor 0xD.
[[gnu::always_inline]] inline bool ReadPackedWord(const RtObject& n, std::uint64_t* digits,
                                                  bool* negative) {
  assert(IsPacked(&n) && TotLen(&n) < DecimalWords<1>::kDigits && "a packed number of one word");
  const int tot = TotLen(&n);
  const std::uint64_t raw = LoadBigEndianPart(n.Storage, 0, tot / 2 + 1);
  const auto sign = static_cast<std::uint8_t>(raw & 0x0F);
  const std::uint64_t d = (raw >> 4) & NibbleMask(tot);
  if ((sign != kSignPositive && sign != kSignNegative) || HasNibbleAboveNine(d)) {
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
  assert(IsPacked(&t) && TotLen(&t) < DecimalWords<1>::kDigits && precision <= t.Precision &&
         "a packed target of one word and nothing to round");
  const int tot = TotLen(&t);
  const int shift = t.Precision - precision;
  const int room = tot - shift;  // t's integer digits plus the value's decimals
  const bool overflow = (exact & ~NibbleMask(room)) != 0;
  if (overflow && Rt().OverflowCheck == 1) {
    RtRaise(RtError::NumericOverflow);
    return;
  }
  const std::uint64_t kept = (exact & NibbleMask(room)) << (4 * shift);
  const bool zero = !overflow && kept == 0;
  const std::uint64_t sign = zero || !negative ? kSignPositive : kSignNegative;
  StoreBigEndianPart(t.Storage, 0, tot / 2 + 1, (kept << 4) | sign);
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
  static constexpr std::uint64_t kNines = words::kNines;
  [[gnu::always_inline]] static std::uint64_t Add(std::uint64_t a, std::uint64_t b,
                                                  unsigned carryIn, unsigned* carryOut) {
    return AddWord(a, b, carryIn, carryOut);
  }
};
struct ZonedLanes {
  static constexpr bool kZoned = true;
  static constexpr std::uint64_t kNines = kByteNines;
  [[gnu::always_inline]] static std::uint64_t Add(std::uint64_t a, std::uint64_t b,
                                                  unsigned carryIn, unsigned* carryOut) {
    return AddDigitLanes<8>(a, b, carryIn, carryOut);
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
    d.w[k] = LoadBigEndian(s + shape.size - 8 * (k + 1));
  if constexpr (C == 1) {
    d.w[0] = LoadBigEndianPart(s, 0, shape.topBytes);
  } else {
    // The block's first eight bytes, less those of the word below.
    d.w[C - 1] = LoadBigEndian(s) >> (64 - 8 * shape.topBytes);
  }
  std::uint8_t sign;
  bool odd = false;
  if constexpr (Lanes::kZoned) {
    sign = static_cast<std::uint8_t>((d.w[0] >> 4) & 0x0F);
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k) {
      d.w[k] &= kByteLows;
      odd |= ((d.w[k] + kByteOnes * 6) & (kByteOnes << 4)) != 0;
    }
  } else {
    sign = static_cast<std::uint8_t>(d.w[0] & 0x0F);
    d.w[0] &= ~std::uint64_t{0x0F};
    d.w[C - 1] &= shape.topMask;
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k)
      odd |= HasNibbleAboveNine(d.w[k]);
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
      d.w[k] |= kByteOnes * 0xF0;
    d.w[0] = (d.w[0] & ~std::uint64_t{0xF0}) | (static_cast<std::uint64_t>(sign) << 4);
  } else {
    d.w[0] |= sign;
  }
  std::uint8_t* s = t.Storage;
  if constexpr (C == 1) {
    StoreBigEndianPart(s, 0, shape.topBytes, d.w[0]);
  } else {
    // Eight bytes, of which those of the word below are written again next.
    StoreBigEndian(s, d.w[C - 1] << (64 - 8 * shape.topBytes));
  }
#pragma GCC unroll 5
  for (int k = C - 2; k >= 0; --k)
    StoreBigEndian(s + shape.size - 8 * (k + 1), d.w[k]);
}

}  // namespace tarvex::words
