#include "engine/add.hpp"

#include <algorithm>

#include "engine/forms.hpp"
#include "engine/reference/add.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"

namespace tarvex {

namespace {

// t := t + x, with x's sign turned round when `subtract`; false when an operand is outside the
// word-wide routines' reach (t is then untouched).
bool AddWordWide(const RtObject* x, bool subtract, RtObject* t) {
  const int precision = std::max(t->Precision, x->Precision);
  const int digits = std::max(t->IntLen, x->IntLen) + 1 + precision;  // with a carry digit
  return words::WithWordsFor(digits, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::Operand<W> a, b;
    if (!words::Read(t, &a) || !words::Read(x, &b)) return false;
    const bool bNegative = b.negative != subtract;
    words::ShiftUp(a.digits, precision - t->Precision);
    words::ShiftUp(b.digits, precision - x->Precision);
    words::DecimalWords<W> sum;
    bool negative;
    if (a.negative == bNegative) {
      sum = a.digits;
      words::Add(sum, b.digits);
      negative = a.negative;
    } else {
      const int order = words::Compare(a.digits, b.digits);
      sum = order >= 0 ? a.digits : b.digits;
      words::Subtract(sum, order >= 0 ? b.digits : a.digits);
      negative = order >= 0 ? a.negative : bNegative;
    }
    words::FitResult(sum, precision, negative, t, words::ZeroRule::kWholeValue);
    return true;
  });
}

}  // namespace

// Contract: on success t holds the exact t + x, truncated or rounded half up (RoundMode) on its
// first dropped digit; a zero result is positive unless its non-zero digits fell left of t under
// OverflowCheck 0. On overflow under OverflowCheck 1, or without digits, t is unchanged.
RtObject* NAPN(const RtObject* x, RtObject* t) {
  OperationScope op("NAPN");
  if (!HasDigits(t) || !HasDigits(x)) {
    RtRaise(RtError::NullInternalPointer);
    return t;
  }
  if (!AddWordWide(x, false, t)) reference::NAPN(x, t);
  return t;
}

// t - x: t + x with x's sign turned round.
RtObject* NSPN(const RtObject* x, RtObject* t) {
  OperationScope op("NSPN");
  if (!HasDigits(t) || !HasDigits(x)) {
    RtRaise(RtError::NullInternalPointer);
    return t;
  }
  if (!AddWordWide(x, true, t)) reference::NSPN(x, t);
  return t;
}

RtObject* NADN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NADN", 0, NAPN, x, t);
}
RtObject* NARN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NARN", 1, NAPN, x, t);
}
RtObject* NSUN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NSUN", 0, NSPN, x, t);
}
RtObject* NSRN(const RtObject* x, RtObject* t) {
  return InPlaceWithMode("NSRN", 1, NSPN, x, t);
}

RtObject* NADNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NADNN", 0, NAPN, a, b, t);
}
RtObject* NARNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NARNN", 1, NAPN, a, b, t);
}
RtObject* NSUNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NSUNN", 0, NSPN, a, b, t);
}
RtObject* NSRNN(const RtObject* a, const RtObject* b, RtObject* t) {
  return ThroughWidestTemporary("NSRNN", 1, NSPN, a, b, t);
}

}  // namespace tarvex
