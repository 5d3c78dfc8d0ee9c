
#include <algorithm>

#include "engine/digit_rows/digits.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/work_rows.hpp"

namespace tarvex::digit_rows {

// Contract: on success t holds t * x truncated or rounded (RoundMode, only when x has decimals)
// on the first digit right of t's window; a zero window is positive zero. Under OverflowCheck 1
// any product digit left of the window (even with a zero window) refuses the result and t is
// unchanged.
RtObject* NMPN(const RtObject* x, RtObject* t) {
  OperationScope op("NMPN");
  if (!OperandsHaveDigits(t, x)) return t;
  const int tTot = TotLen(t);
  const int xTot = TotLen(x);
  const int n = tTot + xTot + 1;
  int* tr = Rows().mulTarget;        // positions 0..tTot, position 0 always 0
  int* mr = Rows().mulMultiplier;    // positions 1..xTot
  int* product = Rows().mulProduct;  // positions 0..n
  tr[0] = 0;
  digits::ToRow(t, tr, 1);
  digits::ToRow(x, mr, 1);
  std::fill(product, product + n + 1, 0);
  const std::uint8_t sign = digits::Sign(t) == digits::Sign(x) ? kSignPositive : kSignNegative;

  for (int j = xTot, e = n; j >= 1; --j, --e) {
    const int m = mr[j];
    if (m < 1 || m > 9) continue;
    int carry = 0;
    int p = e;
    for (int k = tTot; k >= 0; --k, --p) {
      const int s = m * tr[k] + product[p] + carry;
      product[p] = s % 10;
      carry = s / 10;
    }
    for (; carry != 0 && p >= 0; --p) {
      const int s = product[p] + carry;
      product[p] = s % 10;
      carry = s / 10;
    }
  }

  const int first = x->IntLen + 2;
  const int last = x->IntLen + 1 + tTot;
  if (x->Precision >= 1 &&
      RoundsUp(CurrentRounding(), DroppedPart::FirstDigit(product[last + 1]))) {
    digits::AddUnitAt(product, last, 0);
  }
  const bool zero = digits::RangeZero(product, first, last);
  if (Rt().OverflowCheck == 1 && !digits::RangeZero(product, 0, first - 1)) {
    RtRaise(RtError::NumericOverflow);
    return t;
  }
  digits::Store(t, product + first, zero ? kSignPositive : sign);
  return t;
}

namespace {

// A whole number as a row of decimal digits, most significant first, no leading zeros kept
// beyond what the operations need. Sized for a 75 + 75 digit quotient.
constexpr int kLongDigits = 2 * WorkRows::kRow + 8;

struct LongNumber {
  int len = 0;
  int d[kLongDigits];
};

// The digits of n as a whole number; nibbles above 9 count with their value, carried so that
// every digit of the result is 0..9.
void WholeDigits(const RtObject* n, LongNumber& out) {
  const int tot = TotLen(n);
  out.len = tot + 1;
  out.d[0] = 0;
  for (int i = 0; i < tot; ++i)
    out.d[i + 1] = digits::At(n, i);
  for (int i = out.len - 1, carry = 0; i >= 0; --i) {
    const int s = out.d[i] + carry;
    out.d[i] = s % 10;
    carry = s / 10;
  }
}

// Compares r (rlen digits) with v (vlen digits), both most significant first.
int CompareDigits(const int* r, int rlen, const int* v, int vlen) {
  int ri = 0, vi = 0;
  while (rlen - ri > vlen - vi) {
    if (r[ri++] != 0) return 1;
  }
  while (vlen - vi > rlen - ri) {
    if (v[vi++] != 0) return -1;
  }
  for (; ri < rlen; ++ri, ++vi) {
    if (r[ri] != v[vi]) return r[ri] < v[vi] ? -1 : 1;
  }
  return 0;
}

// r -= v, for r >= v; r keeps its length.
void SubtractDigits(int* r, int rlen, const int* v, int vlen) {
  int borrow = 0;
  for (int ri = rlen - 1, vi = vlen - 1; ri >= 0; --ri, --vi) {
    int d = r[ri] - (vi >= 0 ? v[vi] : 0) - borrow;
    borrow = d < 0 ? 1 : 0;
    r[ri] = d < 0 ? d + 10 : d;
  }
}

// Q := floor(dividend * 10^shift / divisor) by repeated subtraction, one quotient digit per
// dividend digit; the divisor is not zero.
void DivideDigits(const LongNumber& dividend, int shift, const LongNumber& divisor,
                  LongNumber& quotient) {
  static_assert(kLongDigits >= 2 * WorkRows::kRow);
  int remainder[kLongDigits];
  int rlen = 0;
  quotient.len = dividend.len + shift;
  for (int i = 0; i < quotient.len; ++i) {
    // Bring the next digit down; the remainder stays below ten divisors, so it never needs
    // more than one digit beyond the divisor's length.
    if (rlen > divisor.len) {
      std::copy(remainder + 1, remainder + rlen, remainder);
      --rlen;
    }
    remainder[rlen++] = i < dividend.len ? dividend.d[i] : 0;
    int count = 0;
    while (count < 9 && CompareDigits(remainder, rlen, divisor.d, divisor.len) >= 0) {
      SubtractDigits(remainder, rlen, divisor.d, divisor.len);
      ++count;
    }
    quotient.d[i] = count;
  }
}

// NDPN on two packed numbers.
void DividePacked(const RtObject* x, RtObject* t) {
  if (digits::AllDigitsZero(x)) {
    RtRaise(RtError::DivideByZero);
    return;
  }
  if (digits::Sign(t) == kSignPositive && digits::AllDigitsZero(t)) return;

  // |t| / |x| with d decimals: the whole digits of t shifted by 2 * x's decimals + 1 places,
  // divided by the whole digits of x.
  const int d = t->Precision + x->Precision + 1;
  const int i = t->IntLen + x->Precision + 1;
  LongNumber dividend, divisor, quotient;
  WholeDigits(t, dividend);
  WholeDigits(x, divisor);
  DivideDigits(dividend, 2 * x->Precision + 1, divisor, quotient);

  RtObject q;
  NCOCC(static_cast<std::int8_t>(i), static_cast<std::int8_t>(d), &q);
  if (q.Storage != nullptr) {
    // Keep the quotient's last i + d digits; the ones above are zeros by the choice of i.
    const int qTot = i + d;
    int window[2 * WorkRows::kRow];
    for (int k = 0; k < qTot; ++k) {
      const int src = quotient.len - qTot + k;
      window[k] = src >= 0 ? quotient.d[src] : 0;
    }
    digits::Store(&q, window, digits::Sign(t) == digits::Sign(x) ? kSignPositive : kSignNegative);
  }
  NASN(&q, t);
  NumDestroy(&q);
}

}  // namespace

// Contract: on success t holds t / x truncated or rounded (RoundMode) on its first dropped
// digit; dividing by any zero reports Divide-By-Zero and t keeps its value. Zoned operands are
// worked through packed copies.
RtObject* NDPN(const RtObject* x, RtObject* t) {
  OperationScope op("NDPN");
  if (!OperandsHaveDigits(t, x)) return t;
  if (IsZoned(t)) {
    RtObject tCopy, xCopy;
    digit_rows::NCOCCN(t->IntLen, t->Precision, t, &tCopy);
    const RtObject* divisor = x;
    if (IsZoned(x)) divisor = digit_rows::NCOCCN(x->IntLen, x->Precision, x, &xCopy);
    NDPN(divisor, &tCopy);
    NASN(&tCopy, t);
    NumDestroy(&tCopy);
    if (divisor != x) NumDestroy(&xCopy);
    return t;
  }
  if (IsZoned(x)) {
    RtObject xCopy;
    digit_rows::NCOCCN(x->IntLen, x->Precision, x, &xCopy);
    NDPN(&xCopy, t);
    NumDestroy(&xCopy);
    return t;
  }
  DividePacked(x, t);
  return t;
}

// Contract: q := a / b truncated to q's decimals, r := a - b * q with a's sign. Dividing by zero
// gives q and r both a's value. Without digits anywhere, nothing changes.
RtObject* NDMNNN(const RtObject* a, const RtObject* b, RtObject* r, RtObject* q) {
  OperationScope op("NDMNNN");
  if (!OperandsHaveDigits(q, r, a, b)) return q;
  RoundModeScope rounding(Rounding::kTruncate);
  RtObject q1, p;
  NCOCC(static_cast<std::int8_t>(a->IntLen + b->Precision + 1), q->Precision, &q1);
  NDINN(a, b, &q1);
  // b * q1 has b's and q's decimals together; a product cut shorter than that would leave a
  // remainder a unit too large in r's last place (2.000 / 1.001 would give r 1 instead of 0).
  const int productPrecision = std::max(r->Precision + 2, b->Precision + q->Precision);
  NCOCC(a->IntLen, static_cast<std::int8_t>(productPrecision), &p);
  NMUNN(b, &q1, &p);
  NSUNN(a, &p, r);
  NASN(&q1, q);
  NumDestroy(&p);
  NumDestroy(&q1);
  return q;
}

}  // namespace tarvex::digit_rows
