#include "engine/muldiv.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/forms.hpp"
#include "engine/reference/muldiv.hpp"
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

// 10^0 .. 10^19, every power of ten a machine word holds.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k)
    p[k] = p[k - 1] * 10;
  return p;
}();

// A number with digits, packed or zoned, that fits one word.
inline bool IsSmallNumber(const RtObject* n) {
  return n != nullptr && TotLen(n) < words::DecimalWords<1>::kDigits && HasDigits(n);
}

// t := a * b in machine words, for a, b and t that are IsSmallNumber, when the product of their
// values is below 2^64 and the result fits t: truncated, or rounded half up when `roundUp`, on
// the first digit right of t's window; a zero result is positive. False, with t untouched,
// otherwise (the general way then decides, overflow included).
bool MultiplySmallNumbers(const RtObject* a, const RtObject* b, RtObject* t, bool roundUp) {
  const auto read = [](const RtObject* n, words::Operand<1>* out) {
    return IsPacked(n) ? words::ReadPackedWord(*n, &out->digits.w[0], &out->negative)
                       : words::Read(n, out);
  };
  words::Operand<1> x, y;
  if (!read(a, &x) || !read(b, &y)) return false;
  const unsigned __int128 wide =
      static_cast<unsigned __int128>(words::BcdWordToBinary(x.digits.w[0])) *
      words::BcdWordToBinary(y.digits.w[0]);
  if ((wide >> 64) != 0) return false;
  const auto product = static_cast<std::uint64_t>(wide);
  const int drop = a->Precision + b->Precision - t->Precision;  // product digits right of t
  const int tot = TotLen(t);
  std::uint64_t kept;
  if (drop > 0) {
    if (drop >= 20) return false;
    kept = product / kPowersOfTen[drop];
    if (roundUp && product % kPowersOfTen[drop] >= 5 * kPowersOfTen[drop - 1]) ++kept;
  } else {
    const int room = tot + drop;  // digits the product may have
    if (room < 20 && product >= kPowersOfTen[room]) return false;
    kept = product * kPowersOfTen[-drop];
  }
  if (kept >= kPowersOfTen[tot]) return false;
  words::Write(t, words::DecimalWords<1>{{words::BinaryToBcdWord(kept)}},
               kept == 0 || x.negative == y.negative ? kSignPositive : kSignNegative);
  return true;
}

// t := t * x with RoundMode `mode`.
RtObject* MultiplyInPlace(const char* mnemonic, std::uint16_t mode, const RtObject* x,
                          RtObject* t) {
  if (IsSmallNumber(t) && IsSmallNumber(x)) {
    OperationScope op(mnemonic);
    if (MultiplySmallNumbers(t, x, t, mode == 1)) return t;
  }
  return InPlaceWithMode(mnemonic, mode, NMPN, x, t);
}

// t := a * b with RoundMode `mode`. When t has the most decimals, the widest temporary would
// hand t its result unchanged, so a result that fits t goes there directly.
RtObject* MultiplyInto(const char* mnemonic, std::uint16_t mode, const RtObject* a,
                       const RtObject* b, RtObject* t) {
  if (IsSmallNumber(a) && IsSmallNumber(b) && IsSmallNumber(t) && t->Precision >= a->Precision &&
      t->Precision >= b->Precision) {
    OperationScope op(mnemonic);
    if (MultiplySmallNumbers(a, b, t, mode == 1)) return t;
  }
  return ThroughWidestTemporary(mnemonic, mode, NMPN, a, b, t);
}

}  // namespace

// Contract: on success t holds t * x truncated or rounded (RoundMode, only when x has decimals)
// on the first digit right of t's window; a zero window is positive zero. Under OverflowCheck 1
// any product digit left of the window (even with a zero window) refuses the result and t is
// unchanged.
RtObject* NMPN(const RtObject* x, RtObject* t) {
  OperationScope op("NMPN");
  if (!HasDigits(t) || !HasDigits(x)) {
    RtRaise(RtError::NullInternalPointer);
    return t;
  }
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
  if (!done) reference::NMPN(x, t);
  return t;
}

RtObject* NMUN(const RtObject* x, RtObject* t) {
  return MultiplyInPlace("NMUN", 0, x, t);
}
RtObject* NMRN(const RtObject* x, RtObject* t) {
  return MultiplyInPlace("NMRN", 1, x, t);
}
RtObject* NMUNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return MultiplyInto("NMUNN", 0, a, b, t);
}
RtObject* NMRNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return MultiplyInto("NMRNN", 1, a, b, t);
}

// Contract: on success t holds t / x truncated or rounded (RoundMode) on its first dropped
// digit; dividing by any zero reports Divide-By-Zero and t keeps its value. A zoned t is
// rewritten in any case (zones 0xF, a zero positive), as if worked through a packed copy; a
// packed positive zero is left as it is.
RtObject* NDPN(const RtObject* x, RtObject* t) {
  OperationScope op("NDPN");
  if (!HasDigits(t) || !HasDigits(x)) {
    RtRaise(RtError::NullInternalPointer);
    return t;
  }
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
  if (!done) reference::NDPN(x, t);
  return t;
}

RtObject* NDIN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NDIN", 0, NDPN, x, t);
}
RtObject* NDRN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NDRN", 1, NDPN, x, t);
}
RtObject* NDINN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NDINN", 0, NDPN, a, b, t);
}
RtObject* NDRNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NDRNN", 1, NDPN, a, b, t);
}

// Contract: q := a / b truncated to q's decimals, r := a - b * q with a's sign. Dividing by zero
// gives q and r both a's value. Without digits anywhere, nothing changes.
//
// With N = a's digits and D = b's digits scaled to one unit (q's last place times b's), the
// quotient is floor(N / D) and the remainder N - D * floor(N / D), exact, then fitted to q and r.
RtObject* NDMNNN(const RtObject* a, const RtObject* b, RtObject* r, RtObject* q) {
  OperationScope op("NDMNNN");
  if (!HasDigits(q) || !HasDigits(r) || !HasDigits(a) || !HasDigits(b)) {
    RtRaise(RtError::NullInternalPointer);
    return q;
  }
  const int up = std::max(0, b->Precision + q->Precision - a->Precision);
  const int down = std::max(0, a->Precision - b->Precision - q->Precision);
  const int digits =
      std::max({TotLen(a) + up, TotLen(b) + down, TotLen(a) + q->Precision, TotLen(q), TotLen(r)}) +
      1;
  const bool done =
      TotLen(a) <= kMaxWordFactor && TotLen(b) <= kMaxWordFactor &&
      words::WithWordsFor(digits, [&](auto words) {
        constexpr int W = decltype(words)::value;
        words::Operand<W> x, y;
        if (!words::Read(a, &x) || !words::Read(b, &y)) return false;
        RoundModeScope rounding(0);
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
  if (!done) reference::NDMNNN(a, b, r, q);
  return q;
}

}  // namespace tarvex
