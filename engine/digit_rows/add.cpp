
#include <algorithm>

#include "engine/digit_rows/digits.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/work_rows.hpp"

namespace tarvex::digit_rows {

// Contract: on success t holds the exact t + x, truncated or rounded half up (RoundMode) on its
// first dropped digit; a zero result is positive unless its non-zero digits fell left of t under
// OverflowCheck 0. On overflow under OverflowCheck 1, or without digits, t is unchanged.
RtObject* NAPN(const RtObject* x, RtObject* t) {
  OperationScope op("NAPN");
  if (!OperandsHaveDigits(t, x)) return t;
  // Rows of positions 1..L+P: position 1 is a guard for the carry out of the highest digit.
  const int L = std::max(t->IntLen, x->IntLen) + 1;
  const int P = std::max(t->Precision, x->Precision);
  int* tr = Rows().addTarget;
  int* xr = Rows().addAddend;
  std::fill(tr, tr + L + P + 1, 0);
  std::fill(xr, xr + L + P + 1, 0);
  digits::ToRow(t, tr, L - t->IntLen + 1);
  digits::ToRow(x, xr, L - x->IntLen + 1);
  const std::uint8_t tSign = digits::Sign(t);
  const std::uint8_t xSign = digits::Sign(x);
  const int last = L + t->Precision;  // t's last decimal position
  // Digits of x right of t's last place are dropped, and may round it.
  const Rounding rounding = t->Precision < x->Precision ? CurrentRounding() : Rounding::kTruncate;
  std::uint8_t sign;

  if (tSign == xSign) {
    int carry = RoundsUp(rounding, DroppedPart::FirstDigit(xr[last + 1])) ? 1 : 0;
    for (int p = L + std::min(t->Precision, x->Precision); p >= 1; --p) {
      const int s = carry + tr[p] + xr[p];
      carry = s >= 10 ? 1 : 0;
      tr[p] = s >= 10 ? s - 10 : s;
    }
    sign = tSign;
  } else {
    int cmp = 0;
    for (int p = 1; p <= L + P && cmp == 0; ++p)
      cmp = (tr[p] > xr[p]) - (tr[p] < xr[p]);
    if (cmp == 0) {
      NCL(t);
      return t;
    }
    const int* big = cmp > 0 ? tr : xr;
    const int* small = cmp > 0 ? xr : tr;
    int borrow = 0;
    for (int p = L + P; p >= 1; --p) {
      int d = big[p] - small[p] - borrow;
      borrow = d < 0 ? 1 : 0;
      tr[p] = d < 0 ? d + 10 : d;
    }
    if (RoundsUp(rounding, DroppedPart::FirstDigit(tr[last + 1]))) digits::AddUnitAt(tr, last, 1);
    sign = cmp > 0 ? tSign : xSign;
  }

  const bool zero = digits::RangeZero(tr, 1, last);
  const int first = L - t->IntLen + 1;
  if (Rt().OverflowCheck == 1 && !zero && !digits::RangeZero(tr, 1, first - 1)) {
    RtRaise(RtError::NumericOverflow);
    return t;
  }
  digits::Store(t, tr + first, zero ? kSignPositive : sign);
  return t;
}

// t - x: x's sign is turned round on a packed copy, which is then added.
RtObject* NSPN(const RtObject* x, RtObject* t) {
  OperationScope op("NSPN");
  if (!OperandsHaveDigits(t, x)) return t;
  RtObject copy;
  digit_rows::NCOCCN(x->IntLen, x->Precision, x, &copy);
  if (copy.Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    NumDestroy(&copy);
    return t;
  }
  std::uint8_t& last = copy.Storage[NumStorageSize(&copy) - 1];
  const std::uint8_t sign = last & 0x0F;
  if (sign == kSignNegative) {
    last = static_cast<std::uint8_t>((last & 0xF0) | kSignPositive);
  } else if (sign == kSignPositive) {
    last = static_cast<std::uint8_t>((last & 0xF0) | kSignNegative);
  }
  NAPN(&copy, t);
  NumDestroy(&copy);
  return t;
}

}  // namespace tarvex::digit_rows
