#include "engine/muldiv.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/assign.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"

namespace tarvex {
namespace {

// Widest factor, dividend or divisor the word-wide routines take: products and scaled
// dividends then stay within the words.
constexpr int kMaxWordFactor = 38;

// floor(num * 10^shift / den) for den != 0; num * 10^shift must fit W words.
template <int W>
words::DecimalWords<W> ScaledQuotient(words::DecimalWords<W> num, int shift,
                                      const words::DecimalWords<W>& den) {
  words::ShiftUp(num, shift);
  return words::Quotient(num, den);
}

using words::Uint128;
using words::Uint256;

// A number's magnitude in binary and its sign.
struct BinaryOperand {
  Uint128 magnitude;
  bool negative;
};

// Digits of the blocks that the binary ways read and write themselves: their values are below
// 2^128.
constexpr int kBinaryBlockDigits = 38;
constexpr std::uint64_t kTenTo15 = words::kTenTo16 / 10;

// Reads a packed n (which HasDigits, at most kBinaryBlockDigits digits); false for a digit
// nibble above 9 or a sign nibble other than 0xF and 0xD. Its last eight bytes hold fifteen
// digits and the sign nibble, the eight before them the next sixteen digits, and the first
// bytes the rest.
[[gnu::always_inline]] inline bool ReadPackedBinary(const RtObject& n, BinaryOperand* out) {
  const int tot = TotLen(&n);
  std::uint64_t low;
  bool negative;
  if (tot < words::DecimalWords<1>::kDigits) {
    if (!words::ReadPackedWord(n, &low, &negative)) return false;
    *out = {words::BcdWordToBinary(low), negative};
    return true;
  }
  const int size = tot / 2 + 1;
  const std::uint8_t* s = n.Storage;
  const std::uint64_t last = words::LoadBigEndian(s + size - 8);
  const auto sign = static_cast<std::uint8_t>(last & 0x0F);
  low = last >> 4;
  const std::uint64_t middle =
      words::LowNibbles(words::LoadBigEndianPart(s, std::max(0, size - 16), size - 8), tot - 15);
  const std::uint64_t high =
      size > 16 ? words::LowNibbles(words::LoadBigEndianPart(s, 0, size - 16), tot - 31) : 0;
  if ((sign != kSignPositive && sign != kSignNegative) || words::HasNibbleAboveNine(low) ||
      words::HasNibbleAboveNine(middle) || words::HasNibbleAboveNine(high)) {
    return false;
  }
  out->magnitude = (static_cast<Uint128>(words::BcdWordToBinary(high)) * words::kTenTo16 +
                    words::BcdWordToBinary(middle)) *
                       kTenTo15 +
                   words::BcdWordToBinary(low);
  out->negative = sign == kSignNegative;
  return true;
}

// Writes v (below 10^TotLen(t)) into a packed t of at most kBinaryBlockDigits digits.
[[gnu::always_inline]] inline void WritePackedBinary(const RtObject& t, Uint128 v,
                                                     std::uint8_t sign) {
  const int tot = TotLen(&t);
  const int size = tot / 2 + 1;
  std::uint8_t* s = t.Storage;
  if (tot < words::DecimalWords<1>::kDigits) {
    words::StoreBigEndianPart(s, 0, size, (words::BinaryToBcdWord(words::Low(v)) << 4) | sign);
    return;
  }
  std::uint64_t high, middle, low;
  words::SplitBinary(v, 15, &high, &middle, &low);
  words::StoreBigEndian(s + size - 8, (words::BinaryToBcdWord(low) << 4) | sign);
  words::StoreBigEndianPart(s, std::max(0, size - 16), size - 8, words::BinaryToBcdWord(middle));
  if (size > 16) {
    words::StoreBigEndianPart(s, 0, size - 16,
                              words::BinaryToBcd(static_cast<std::uint32_t>(high)));
  }
}

// Reads a zoned n (which HasDigits, at most kBinaryBlockDigits digits) eight digits at a time
// from its end; false for a digit nibble above 9 or a sign nibble other than 0xF and 0xD.
[[gnu::always_inline]] inline bool ReadZonedBinary(const RtObject& n, BinaryOperand* out) {
  const int tot = TotLen(&n);
  const std::uint8_t* s = n.Storage;
  const auto sign = static_cast<std::uint8_t>(s[tot - 1] >> 4);
  if (sign != kSignPositive && sign != kSignNegative) return false;
  std::uint64_t groups[5] = {};  // groups[g] holds digits 8g .. 8g+7
  for (int end = tot, g = 0; end > 0; end -= 8, ++g) {
    const std::uint64_t digits =
        words::LoadBigEndianPart(s, std::max(0, end - 8), end) & words::kByteLows;
    if (words::HasNibbleAboveNine(digits)) return false;
    groups[g] = words::DigitBytesToBinary(digits);
  }
  constexpr std::uint64_t kTenTo8 = words::kTenTo8;
  out->magnitude = (static_cast<Uint128>(groups[4] * kTenTo8 + groups[3]) * words::kTenTo16 +
                    groups[2] * kTenTo8 + groups[1]) *
                       kTenTo8 +
                   groups[0];
  out->negative = sign == kSignNegative;
  return true;
}

// Writes v (below 10^TotLen(t)) into a zoned t of at most kBinaryBlockDigits digits: zones
// 0xF, the sign in the last byte's.
[[gnu::always_inline]] inline void WriteZonedBinary(const RtObject& t, Uint128 v,
                                                    std::uint8_t sign) {
  const int tot = TotLen(&t);
  std::uint8_t* s = t.Storage;
  std::uint64_t high = 0, middle = 0, low = words::Low(v);
  if (v >= words::kTenTo16) words::SplitBinary(v, 16, &high, &middle, &low);
  const std::uint64_t groups[5] = {low % words::kTenTo8, low / words::kTenTo8,
                                   middle % words::kTenTo8, middle / words::kTenTo8, high};
  for (int end = tot, g = 0; end > 0; end -= 8, ++g) {
    words::StoreBigEndianPart(
        s, std::max(0, end - 8), end,
        words::BinaryToDigitBytes(static_cast<std::uint32_t>(groups[g])) | 0xF0F0F0F0F0F0F0F0ULL);
  }
  s[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (s[tot - 1] & 0x0F));
}

// Reads n (which HasDigits, at most kMaxWordFactor digits) when its digit nibbles are 0..9 and
// its sign nibble is 0xF or 0xD; false otherwise.
[[gnu::always_inline]] inline bool ReadBinary(const RtObject* n, BinaryOperand* out) {
  return IsPacked(n) ? ReadPackedBinary(*n, out) : ReadZonedBinary(*n, out);
}

// True when v fits a number of `tot` digits, and 38 digits.
[[gnu::always_inline]] inline bool FitsDigits(Uint128 v, int tot) {
  return v < words::kPowersOfTen128[std::min(tot, words::kMaxPowerOfTen128)];
}

// Operands (which HasDigits) that the binary ways take: a and b of at most kMaxWordFactor
// digits, and a target whose digits they can write.
[[gnu::always_inline]] inline bool WithinBinaryReach(const RtObject* a, const RtObject* b,
                                                     const RtObject* t) {
  return TotLen(a) <= kMaxWordFactor && TotLen(b) <= kMaxWordFactor &&
         TotLen(t) < words::DecimalWords<words::kMaxWords>::kDigits;
}

// Every one of them HasDigits.
template <class... Numbers>
[[gnu::always_inline]] inline bool AllHaveDigits(const Numbers*... n) {
  return (HasDigits(n) && ...);
}

// Writes v (FitsDigits for t) into t with the sign; a zero is positive.
[[gnu::always_inline]] inline void WriteBinary(RtObject* t, Uint128 v, bool negative) {
  const std::uint8_t sign = v == 0 || !negative ? kSignPositive : kSignNegative;
  if (TotLen(t) <= kBinaryBlockDigits) {
    if (IsPacked(t)) {
      WritePackedBinary(*t, v, sign);
    } else {
      WriteZonedBinary(*t, v, sign);
    }
    return;
  }
  // One word more than the digits when they fill words: a packed block also holds the sign.
  words::WithWordsFor(TotLen(t) + 1, [&](auto words) {
    words::Write(t, words::FromBinary<decltype(words)::value>(v), sign);
    return true;
  });
}

// *kept = q, plus one when the rounding rounds up on the remainder r left by dividing by d;
// false when that exceeds 128 bits.
template <class Remainder>
[[gnu::always_inline]] inline bool RoundQuotient(Uint128 q, Remainder r, Remainder d,
                                                 Rounding rounding, Uint128* kept) {
  if (rounding == Rounding::kHalfUp && RoundsUp(rounding, DroppedPart::Remainder(r, d))) {
    if (q == ~Uint128{0}) return false;
    ++q;
  }
  *kept = q;
  return true;
}

// *kept = n / d, rounded as RoundQuotient says; false when that exceeds 128 bits.
[[gnu::always_inline]] inline bool DivideRounded(const Uint256& n, Uint128 d, Rounding rounding,
                                                 Uint128* kept) {
  Uint128 q, r;
  if (!words::Divide(n, d, &q, &r)) return false;
  // A divisor of one limb leaves a remainder of one: rounded in 64 bits.
  if (words::High(d) == 0) return RoundQuotient(q, words::Low(r), words::Low(d), rounding, kept);
  return RoundQuotient(q, r, d, rounding, kept);
}

// DivideRounded by 10^k (1 <= k <= 38): by multiplications when 10^k fits a limb.
[[gnu::always_inline]] inline bool DropDigitsRounded(const Uint256& n, int k, Rounding rounding,
                                                     Uint128* kept) {
  if (k > words::kMaxPowerOfTen64)
    return DivideRounded(n, words::kPowersOfTen128[k], rounding, kept);
  Uint128 q;
  std::uint64_t r;
  return words::DivideByPowerOfTen(n, k, &q, &r) &&
         RoundQuotient(q, r, static_cast<std::uint64_t>(words::kPowersOfTen128[k]), rounding, kept);
}

// *scaled = v * 10^shift when that FitsDigits for `tot`.
bool ScaleUp(Uint128 v, int shift, int tot, Uint128* scaled) {
  const int room = std::min(tot, words::kMaxPowerOfTen128) - shift;  // digits v may have
  if (v == 0) {
    *scaled = 0;
    return true;
  }
  if (room <= 0 || v >= words::kPowersOfTen128[room]) return false;
  *scaled = v * words::kPowersOfTen128[shift];
  return true;
}

// Which formats the numbers of an everyday multiply have: the ways for all packed and all zoned
// read and write without asking each number.
enum class Formats { kPacked, kZoned, kMixed };

// The value of a number that IsOneWordNumber; false for a nibble the binary ways leave to the
// others.
template <Formats kFormats>
[[gnu::always_inline]] inline bool ReadOneWord(const RtObject& n, std::uint64_t* value,
                                               bool* negative) {
  if (kFormats == Formats::kPacked || (kFormats == Formats::kMixed && IsPacked(&n))) {
    std::uint64_t digits;
    if (!words::ReadPackedWord(n, &digits, negative)) return false;
    *value = words::BcdWordToBinary(digits);
    return true;
  }
  BinaryOperand operand;
  if (!ReadZonedBinary(n, &operand)) return false;
  *value = words::Low(operand.magnitude);
  *negative = operand.negative;
  return true;
}

// The everyday shapes: a, b and t IsOneWordNumber, with a product that fits a machine word once
// its dropped digits are gone. MultiplyInBinary's result in 64-bit arithmetic, without its ways
// for wider numbers: the digits of each operand in one word, the product in one multiplication,
// the dropped digits in one division, the result in one word. It raises nothing. False, with t
// untouched, for a nibble the binary ways leave to the others or a result beyond that (the wider
// ways then decide). Works on copies of the headers, which stores into the blocks cannot change.
// Writes kept (below 10^TotLen(t)) into a t that IsOneWordNumber, negative as said unless zero.
template <Formats kFormats>
[[gnu::always_inline]] inline void WriteOneWord(const RtObject& t, std::uint64_t kept,
                                                bool negative) {
  const std::uint8_t sign = kept == 0 || !negative ? kSignPositive : kSignNegative;
  if (kFormats == Formats::kZoned || (kFormats == Formats::kMixed && IsZoned(&t))) {
    WriteZonedBinary(t, kept, sign);
    return;
  }
  const std::uint64_t digits = kept < words::kTenTo8
                                   ? words::BinaryToBcd(static_cast<std::uint32_t>(kept))
                                   : words::BinaryToBcdWord(kept);
  words::StoreBigEndianPart(t.Storage, 0, TotLen(&t) / 2 + 1, (digits << 4) | sign);
}

template <Formats kFormats>
[[gnu::always_inline]] inline bool MultiplyOneWord(const RtObject& a, const RtObject& b,
                                                   const RtObject& t, Rounding rounding) {
  std::uint64_t xa, xb;
  bool na, nb;
  if (!ReadOneWord<kFormats>(a, &xa, &na) || !ReadOneWord<kFormats>(b, &xb, &nb)) return false;
  // Below 10^15 each, so the product is below 10^30.
  const Uint128 product = static_cast<Uint128>(xa) * xb;
  if (words::High(product) != 0) return false;
  const std::uint64_t p = words::Low(product);
  const int tot = TotLen(&t);
  const int drop = a.Precision + b.Precision - t.Precision;  // product digits right of t
  std::uint64_t kept;
  if (drop > 0) {
    if (drop > words::kMaxPowerOfTen64) return false;
    const auto unit = static_cast<std::uint64_t>(words::kPowersOfTen128[drop]);
    kept = p / unit;
    if (RoundsUp(rounding, DroppedPart::Remainder(p % unit, unit))) ++kept;
  } else {
    const int room = tot + drop;  // digits the product may have
    if (p != 0 && (room <= 0 || p >= static_cast<std::uint64_t>(words::kPowersOfTen128[room]))) {
      return false;
    }
    kept = p * static_cast<std::uint64_t>(words::kPowersOfTen128[-drop]);
  }
  if (kept >= static_cast<std::uint64_t>(words::kPowersOfTen128[tot])) return false;
  WriteOneWord<kFormats>(t, kept, na != nb);
  return true;
}

// The one-word way of a quotient: DivideInBinary's result in 64-bit arithmetic, for a dividend
// that fits a machine word once scaled to t's decimals. False, with t untouched, for anything
// else, a zero operand included (the wider ways then decide).
template <Formats kFormats>
[[gnu::always_inline]] inline bool DivideOneWord(const RtObject& a, const RtObject& b,
                                                 const RtObject& t, Rounding rounding) {
  const int shift = b.Precision + t.Precision - a.Precision;  // decimals a gains
  if (shift < 0 || shift > words::kMaxPowerOfTen64) return false;
  std::uint64_t xa, xb;
  bool na, nb;
  if (!ReadOneWord<kFormats>(a, &xa, &na) || !ReadOneWord<kFormats>(b, &xb, &nb) || xa == 0 ||
      xb == 0) {
    return false;
  }
  const Uint128 scaled =
      static_cast<Uint128>(xa) * static_cast<std::uint64_t>(words::kPowersOfTen128[shift]);
  if (words::High(scaled) != 0) return false;
  const std::uint64_t n = words::Low(scaled);
  std::uint64_t kept = n / xb;
  if (RoundsUp(rounding, DroppedPart::Remainder(n % xb, xb))) ++kept;
  if (kept >= static_cast<std::uint64_t>(words::kPowersOfTen128[TotLen(&t)])) return false;
  WriteOneWord<kFormats>(t, kept, na != nb);
  return true;
}

// A packed or zoned number with storage and 1 to 15 digits, whose value fits a machine word.
[[gnu::always_inline]] inline bool IsOneWordNumber(const RtObject& n) {
  constexpr std::uint8_t kNeitherFormat = 0x80;
  const int tot = n.IntLen + n.Precision;
  return (n.Flags & kNeitherFormat) == 0 && (n.IntLen | n.Precision) >= 0 &&
         static_cast<unsigned>(tot - 1) < words::DecimalWords<1>::kDigits - 1 &&
         n.Storage != nullptr;
}

// The one-word way of the operation on a, b and t when they all IsOneWordNumber and t takes
// the result directly (no decimals of a or b beyond t's).
template <RoutineOperation kOperation>
[[gnu::always_inline]] inline bool EverydayShapes(const RtObject* a, const RtObject* b,
                                                  const RtObject* t, Rounding rounding) {
  // The target first: a wider one turns the others away soonest.
  if (t == nullptr || a == nullptr || b == nullptr) return false;
  const RtObject tv = *t;
  if (!IsOneWordNumber(tv)) [[unlikely]]
    return false;
  const RtObject av = *a, bv = *b;
  if (!IsOneWordNumber(av) || !IsOneWordNumber(bv) || tv.Precision < av.Precision ||
      tv.Precision < bv.Precision) {
    return false;
  }
  const std::uint8_t zoned = av.Flags & bv.Flags & tv.Flags & rtflags::kFormatZoned;
  const std::uint8_t any = (av.Flags | bv.Flags | tv.Flags) & rtflags::kFormatZoned;
  if constexpr (kOperation == RoutineOperation::Multiply) {
    if (any == 0) return MultiplyOneWord<Formats::kPacked>(av, bv, tv, rounding);
    if (zoned != 0) return MultiplyOneWord<Formats::kZoned>(av, bv, tv, rounding);
    return MultiplyOneWord<Formats::kMixed>(av, bv, tv, rounding);
  } else {
    if (any == 0) return DivideOneWord<Formats::kPacked>(av, bv, tv, rounding);
    if (zoned != 0) return DivideOneWord<Formats::kZoned>(av, bv, tv, rounding);
    return DivideOneWord<Formats::kMixed>(av, bv, tv, rounding);
  }
}

// t := a * b in binary, for a, b and t which HasDigits: the exact product truncated, or rounded
// half up when `rounding` says, on the first digit right of t's window; a zero is positive. False,
// with t untouched, when they are not WithinBinaryReach, a nibble is odd, the result does not
// fit t or 38 digits, or more than 38 product digits are dropped (the word-wide way then
// decides, overflow included).
[[gnu::always_inline]] inline bool MultiplyInBinary(const RtObject* a, const RtObject* b,
                                                    RtObject* t, Rounding rounding) {
  if (!WithinBinaryReach(a, b, t)) return false;
  BinaryOperand x, y;
  if (!ReadBinary(a, &x) || !ReadBinary(b, &y)) return false;
  const Uint256 product = words::MultiplyFull(x.magnitude, y.magnitude);
  const int drop = a->Precision + b->Precision - t->Precision;  // product digits right of t
  Uint128 kept;
  if (drop > 0) {
    if (drop > words::kMaxPowerOfTen128 || !DropDigitsRounded(product, drop, rounding, &kept)) {
      return false;
    }
  } else if ((product.w[3] | product.w[2]) != 0 ||
             !ScaleUp(words::Join(product.w[1], product.w[0]), -drop, TotLen(t), &kept)) {
    return false;
  }
  if (!FitsDigits(kept, TotLen(t))) return false;
  WriteBinary(t, kept, x.negative != y.negative);
  return true;
}

// t := a / b in binary at t's decimals, for a, b and t which HasDigits: truncated, or rounded
// half up when `rounding` says, on the first dropped digit. False, with t untouched, when they are
// not WithinBinaryReach, a nibble is odd, an operand is zero or the quotient does not fit t or
// 38 digits.
[[gnu::always_inline]] inline bool DivideInBinary(const RtObject* a, const RtObject* b, RtObject* t,
                                                  Rounding rounding) {
  if (!WithinBinaryReach(a, b, t)) return false;
  const int shift = b->Precision + t->Precision - a->Precision;  // decimals a gains
  if (shift < 0 || shift > words::kMaxPowerOfTen128) return false;
  BinaryOperand x, y;
  if (!ReadBinary(a, &x) || !ReadBinary(b, &y) || x.magnitude == 0 || y.magnitude == 0) {
    return false;
  }
  Uint128 kept;
  if (!DivideRounded(words::MultiplyFull(x.magnitude, words::kPowersOfTen128[shift]), y.magnitude,
                     rounding, &kept) ||
      !FitsDigits(kept, TotLen(t))) {
    return false;
  }
  WriteBinary(t, kept, x.negative != y.negative);
  return true;
}

// q := a / b truncated to q's decimals and r := a - b * q (a's sign, truncated to r's decimals)
// in binary, for a, b, r and q which HasDigits: the quotient and remainder of N / D with N = a's
// digits and D = b's digits scaled to one unit of q's last place times b (`up` and `down`
// digits). False, with q and r untouched, when they are not WithinBinaryReach, a nibble is odd,
// b is zero, N or D do not fit 256 and 128 bits, or q or r do not fit.
[[gnu::noinline]] bool DivideWithRemainderInBinary(const RtObject* a, const RtObject* b,
                                                   RtObject* r, RtObject* q, int up, int down) {
  if (!WithinBinaryReach(a, b, q) || !WithinBinaryReach(a, b, r) ||
      TotLen(b) + down > words::kMaxPowerOfTen128 || up > words::kMaxPowerOfTen128) {
    return false;
  }
  BinaryOperand x, y;
  if (!ReadBinary(a, &x) || !ReadBinary(b, &y) || y.magnitude == 0) return false;
  Uint128 quotient, remainder;
  if (!words::Divide(words::MultiplyFull(x.magnitude, words::kPowersOfTen128[up]),
                     y.magnitude * words::kPowersOfTen128[down], &quotient, &remainder) ||
      !FitsDigits(quotient, TotLen(q))) {
    return false;
  }
  // The remainder has max(a's decimals, b's + q's); r keeps its first r->Precision of them.
  const int drop = std::max<int>(a->Precision, b->Precision + q->Precision) - r->Precision;
  Uint128 kept = 0;
  if (drop > words::kMaxPowerOfTen128) {
    // Below 2^128 < 10^39: nothing is kept.
  } else if (drop > 0) {
    DropDigitsRounded({{words::Low(remainder), words::High(remainder), 0, 0}}, drop,
                      Rounding::kTruncate, &kept);
  } else if (!ScaleUp(remainder, -drop, TotLen(r), &kept)) {
    return false;
  }
  if (!FitsDigits(kept, TotLen(r))) return false;
  WriteBinary(r, kept, x.negative);
  WriteBinary(q, quotient, x.negative != y.negative);
  return true;
}

// t := t * x with that rounding, for operands of every shape. Kept out of line so that the
// way for the everyday shapes stays short.
[[gnu::noinline]] RtObject* MultiplyInPlaceAnyShape(const char* mnemonic, Rounding rounding,
                                                    const RtObject* x, RtObject* t) {
  OperationScope op(mnemonic);
  if (AllHaveDigits(t, x) && MultiplyInBinary(t, x, t, rounding)) return t;
  return InPlaceWithMode(mnemonic, rounding, NMPN, x, t);
}

// MultiplyInPlace once t IsOneWordNumber, for each rounding. The everyday way raises nothing.
template <Rounding kRounding>
[[gnu::noinline]] RtObject* MultiplyInPlaceOneWord(const char* mnemonic, const RtObject* x,
                                                   RtObject* t) {
  if (EverydayShapes<RoutineOperation::Multiply>(t, x, t, kRounding)) {
    PassQuietOperation();
    return t;
  }
  return MultiplyInPlaceAnyShape(mnemonic, kRounding, x, t);
}

// t := t * x with that rounding. The target alone picks the way, so that a wider one pays a
// test or two for the everyday way.
[[gnu::always_inline]] inline RtObject* MultiplyInPlace(const char* mnemonic, Rounding rounding,
                                                        const RtObject* x, RtObject* t) {
  if (t != nullptr && IsOneWordNumber(*t)) {
    return rounding == Rounding::kHalfUp
               ? MultiplyInPlaceOneWord<Rounding::kHalfUp>(mnemonic, x, t)
               : MultiplyInPlaceOneWord<Rounding::kTruncate>(mnemonic, x, t);
  }
  return MultiplyInPlaceAnyShape(mnemonic, rounding, x, t);
}

// With t having the most decimals, the widest temporary of a three-operand form has t's
// decimals and room for any result that fits t: it would round once and hand t its result
// unchanged, so such a result goes to t directly.
bool TakesResultDirectly(const RtObject* a, const RtObject* b, const RtObject* t) {
  return t->Precision >= a->Precision && t->Precision >= b->Precision;
}

// t := a * b or a / b in binary, when that way takes the operands.
template <RoutineOperation kOperation>
[[gnu::always_inline]] inline bool IntoInBinary(const RtObject* a, const RtObject* b, RtObject* t,
                                                Rounding rounding) {
  if constexpr (kOperation == RoutineOperation::Multiply) {
    return MultiplyInBinary(a, b, t, rounding);
  } else {
    return DivideInBinary(a, b, t, rounding);
  }
}

// t := a * b or a / b with that rounding, for operands of every shape. Kept out of line so that
// the way for the everyday shapes stays short.
template <RoutineOperation kOperation>
[[gnu::noinline]] RtObject* IntoAnyShape(const char* mnemonic, Rounding rounding, const RtObject* a,
                                         const RtObject* b, RtObject* t) {
  OperationScope op(mnemonic);
  if (TakesResultDirectly(a, b, t) && AllHaveDigits(a, b, t) &&
      IntoInBinary<kOperation>(a, b, t, rounding)) {
    return t;
  }
  const InPlaceRoutine primitive = kOperation == RoutineOperation::Multiply ? NMPN : NDPN;
  return ThroughWidestTemporary(mnemonic, rounding, primitive, NASN, a, b, t);
}

// Into once t IsOneWordNumber, for each rounding. The everyday way raises nothing.
template <RoutineOperation kOperation, Rounding kRounding>
[[gnu::noinline]] RtObject* IntoOneWord(const char* mnemonic, const RtObject* a, const RtObject* b,
                                        RtObject* t) {
  if (EverydayShapes<kOperation>(a, b, t, kRounding)) {
    PassQuietOperation();
    return t;
  }
  return IntoAnyShape<kOperation>(mnemonic, kRounding, a, b, t);
}

// t := a * b or a / b with that rounding; the target picks the way, as in MultiplyInPlace.
template <RoutineOperation kOperation>
[[gnu::always_inline]] inline RtObject* Into(const char* mnemonic, Rounding rounding,
                                             const RtObject* a, const RtObject* b, RtObject* t) {
  if (t != nullptr && IsOneWordNumber(*t)) {
    return rounding == Rounding::kHalfUp
               ? IntoOneWord<kOperation, Rounding::kHalfUp>(mnemonic, a, b, t)
               : IntoOneWord<kOperation, Rounding::kTruncate>(mnemonic, a, b, t);
  }
  return IntoAnyShape<kOperation>(mnemonic, rounding, a, b, t);
}

// The routines of the table that multiply or divide under a rounding of their own.
template <RoutineShape kShape, RoutineOperation kOperation, class... Numbers>
[[gnu::always_inline]] inline RtObject* RunVariant(const char* mnemonic, Rounding rounding,
                                                   Numbers... numbers) {
  constexpr bool kInPlace = kShape == RoutineShape::InPlace;
  if constexpr (kOperation == RoutineOperation::Multiply) {
    if constexpr (kInPlace) {
      return MultiplyInPlace(mnemonic, rounding, numbers...);
    } else {
      return Into<RoutineOperation::Multiply>(mnemonic, rounding, numbers...);
    }
  } else if constexpr (kInPlace) {
    return InPlaceWithMode(mnemonic, rounding, NDPN, numbers...);
  } else {
    return Into<RoutineOperation::Divide>(mnemonic, rounding, numbers...);
  }
}

}  // namespace

// Contract: on success t holds t * x truncated or rounded (RoundMode, only when x has decimals)
// on the first digit right of t's window; a zero window is positive zero. Under OverflowCheck 1
// any product digit left of the window (even with a zero window) refuses the result and t is
// unchanged.
RtObject* NMPN(const RtObject* x, RtObject* t) {
  const Rounding rounding = CurrentRounding();
  if (EverydayShapes<RoutineOperation::Multiply>(t, x, t, rounding)) {
    PassQuietOperation();
    return t;
  }
  OperationScope op("NMPN");
  if (!OperandsHaveDigits(t, x)) return t;
  if (MultiplyInBinary(t, x, t, rounding)) return t;
  const bool done =
      TotLen(t) <= kMaxWordFactor && TotLen(x) <= kMaxWordFactor &&
      words::WithWordsFor(TotLen(t) + TotLen(x) + 1, [&](auto words) {
        constexpr int W = decltype(words)::value;
        words::Operand<W> a, b;
        if (!words::Read(t, &a) || !words::Read(x, &b)) return false;
        words::FitResult(words::Product(a.digits, b.digits), t->Precision + x->Precision,
                         a.negative != b.negative, t, words::ZeroRule::kWindow);
        return true;
      });
  if (!done) digit_rows::NMPN(x, t);
  return t;
}

// NMUN, NMRN, NMUNN, NMRNN, NDIN, NDRN, NDINN, NDRNN.
TARVEX_MULDIV_ROUTINES(TARVEX_DEFINE_VARIANT)

// Contract: on success t holds t / x truncated or rounded (RoundMode) on its first dropped
// digit; dividing by any zero reports Divide-By-Zero and t keeps its value. A zoned t is
// rewritten in any case (zones 0xF, a zero positive), as if worked through a packed copy; a
// packed positive zero is left as it is.
RtObject* NDPN(const RtObject* x, RtObject* t) {
  OperationScope op("NDPN");
  if (!OperandsHaveDigits(t, x)) return t;
  // A zero t is left to the word-wide way, which keeps a packed positive zero as it stands.
  if (DivideInBinary(t, x, t, CurrentRounding())) return t;
  const int digits = std::max(TotLen(t) + x->Precision + 1, TotLen(x)) + 1;
  const bool done =
      TotLen(t) <= kMaxWordFactor && TotLen(x) <= kMaxWordFactor &&
      words::WithWordsFor(digits, [&](auto words) {
        constexpr int W = decltype(words)::value;
        words::Operand<W> a, b;
        if (!words::Read(t, &a) || !words::Read(x, &b)) return false;
        const bool zoned = IsZoned(t);
        const bool tZero = words::IsZero(a.digits);
        if (zoned && tZero) a.negative = false;
        // A zoned t that keeps its value is still written back through the packed copy.
        const auto keep = [&] {
          if (zoned) {
            words::FitResult(a.digits, t->Precision, a.negative, t, words::ZeroRule::kWindow);
          }
        };
        if (words::IsZero(b.digits)) {
          RtRaise(RtError::DivideByZero);
          keep();
          return true;
        }
        if (tZero && !a.negative) {
          keep();
          return true;
        }
        // |t| / |x| with one decimal beyond t's, truncated: the first dropped digit is exact.
        const words::DecimalWords<W> q = ScaledQuotient(a.digits, x->Precision + 1, b.digits);
        if (!words::FitResult(q, t->Precision + 1, a.negative != b.negative, t,
                              zoned ? words::ZeroRule::kWindow : words::ZeroRule::kWholeValue)) {
          keep();
        }
        return true;
      });
  if (!done) digit_rows::NDPN(x, t);
  return t;
}

// Contract: q := a / b truncated to q's decimals, r := a - b * q with a's sign. Dividing by zero
// gives q and r both a's value. Without digits anywhere, nothing changes.
//
// With N = a's digits and D = b's digits scaled to one unit (q's last place times b's), the
// quotient is floor(N / D) and the remainder N - D * floor(N / D), exact, then fitted to q and r.
RtObject* NDMNNN(const RtObject* a, const RtObject* b, RtObject* r, RtObject* q) {
  OperationScope op("NDMNNN");
  if (!OperandsHaveDigits(q, r, a, b)) return q;
  const int up = std::max(0, b->Precision + q->Precision - a->Precision);
  const int down = std::max(0, a->Precision - b->Precision - q->Precision);
  if (DivideWithRemainderInBinary(a, b, r, q, up, down)) return q;
  const int digits =
      std::max({TotLen(a) + up, TotLen(b) + down, TotLen(a) + q->Precision, TotLen(q), TotLen(r)}) +
      1;
  const bool done =
      TotLen(a) <= kMaxWordFactor && TotLen(b) <= kMaxWordFactor &&
      words::WithWordsFor(digits, [&](auto words) {
        constexpr int W = decltype(words)::value;
        words::Operand<W> x, y;
        if (!words::Read(a, &x) || !words::Read(b, &y)) return false;
        RoundModeScope rounding(Rounding::kTruncate);
        words::DecimalWords<W> quotient, remainder;
        int remainderPrecision;
        bool quotientNegative;
        if (words::IsZero(y.digits)) {
          RtRaise(RtError::DivideByZero);
          quotient = x.digits;
          words::ShiftDown(quotient, std::max(0, a->Precision - q->Precision));
          words::ShiftUp(quotient, std::max(0, q->Precision - a->Precision));
          remainder = x.digits;
          remainderPrecision = a->Precision;
          quotientNegative = x.negative;
        } else {
          words::DecimalWords<W> den = y.digits;
          words::ShiftUp(den, down);
          quotient = ScaledQuotient(x.digits, up, den);
          remainder = x.digits;
          words::ShiftUp(remainder, up);
          words::Subtract(remainder, words::Product(den, quotient));
          remainderPrecision = std::max<int>(a->Precision, b->Precision + q->Precision);
          quotientNegative = x.negative != y.negative;
        }
        words::FitResult(remainder, remainderPrecision, x.negative, r,
                         words::ZeroRule::kWholeValue);
        words::FitResult(quotient, q->Precision, quotientNegative, q, words::ZeroRule::kWholeValue);
        return true;
      });
  if (!done) digit_rows::NDMNNN(a, b, r, q);
  return q;
}

}  // namespace tarvex
