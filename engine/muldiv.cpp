#include "engine/muldiv.hpp"

#include <algorithm>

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
  return InPlaceWithMode("NMUN", 0, NMPN, x, t);
}
RtObject* NMRN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NMRN", 1, NMPN, x, t);
}
RtObject* NMUNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NMUNN", 0, NMPN, a, b, t);
}
RtObject* NMRNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NMRNN", 1, NMPN, a, b, t);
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
