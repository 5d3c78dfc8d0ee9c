#include "tests/engine/differential/decimal_model.hpp"

#include <algorithm>
#include <cassert>

namespace tarvex::decimal_model {

namespace {

// The magnitude `value` (with `from` decimals) cut to `to` decimals: extra decimals appended as
// zeros, or dropped toward zero; with rounding, a first dropped digit of 5 or more adds one unit
// in the last kept place. Only that one digit decides.
BigUnsigned KeepDecimals(const BigUnsigned& value, int from, int to, bool round) {
  if (to >= from) return value.TimesPow10(to - from);
  int drop = from - to;
  BigUnsigned kept = value.DivPow10(drop);
  if (round && value.DigitAt(drop - 1) >= 5) kept = kept + BigUnsigned(1);
  return kept;
}

bool FitsDigits(const BigUnsigned& value, int digits) {
  return Compare(value, BigUnsigned::Pow10(digits)) < 0;
}

}  // namespace

ModelNumber MakeZero(char format, int intLen, int precision) {
  ModelNumber n;
  n.format = format;
  n.intLen = intLen;
  n.precision = precision;
  return n;
}

ModelNumber ParseNumber(char format, int intLen, int precision, std::string_view text) {
  ModelNumber n = MakeZero(format, intLen, precision);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    n.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::size_t point = text.find('.');
  std::string integer(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? "" : text.substr(point + 1));
  while (static_cast<int>(integer.size()) > intLen) {
    assert(integer[0] == '0' && "integer digits do not fit the shape");
    integer.erase(0, 1);
  }
  while (static_cast<int>(fraction.size()) > precision) {
    assert(fraction.back() == '0' && "decimals do not fit the shape");
    fraction.pop_back();
  }
  integer.insert(0, static_cast<std::size_t>(intLen) - integer.size(), '0');
  fraction.append(static_cast<std::size_t>(precision) - fraction.size(), '0');
  n.digits = BigUnsigned::FromDigits(integer + fraction);
  return n;
}

std::string ToText(const ModelNumber& n) {
  std::string all = n.digits.LowDigits(n.TotLen());
  std::string out = n.negative ? "-" : "";
  out += all.substr(0, static_cast<std::size_t>(n.intLen));
  if (n.precision > 0) out.append(".").append(all, static_cast<std::size_t>(n.intLen));
  return out;
}

bool SameValue(const ModelNumber& a, const ModelNumber& b) {
  int p = std::max(a.precision, b.precision);
  return a.negative == b.negative &&
         a.digits.TimesPow10(p - a.precision) == b.digits.TimesPow10(p - b.precision);
}

void DecimalModel::NASN(const ModelNumber& source, ModelNumber& target) {
  if (&source == &target) return;
  // Same shape and format: a plain copy, which keeps a negative zero.
  if (source.intLen == target.intLen && source.precision == target.precision &&
      source.format == target.format) {
    target.negative = source.negative;
    target.digits = source.digits;
    return;
  }
  BigUnsigned kept =
      KeepDecimals(source.digits, source.precision, target.precision, roundMode == 1);
  bool zero = kept.IsZero();
  if (overflowCheck == 1 && !zero && !FitsDigits(kept, target.TotLen())) {
    Raise(kErrorNumericOverflow);
    return;
  }
  // A zero is positive; digits lost on the left (overflow check off) keep the source's sign.
  target.digits = kept.ModPow10(target.TotLen());
  target.negative = zero ? false : source.negative;
}

void DecimalModel::NAPN(const ModelNumber& x, ModelNumber& t) {
  int p = std::max(t.precision, x.precision);
  BigUnsigned tv = t.digits.TimesPow10(p - t.precision);
  BigUnsigned xv = x.digits.TimesPow10(p - x.precision);
  BigUnsigned exact;
  bool negative = false;
  if (t.negative == x.negative) {
    exact = tv + xv;
    negative = t.negative;
  } else {
    int c = Compare(tv, xv);
    if (c == 0) {  // equal magnitudes cancel to a positive zero, whatever else
      t.digits = BigUnsigned();
      t.negative = false;
      return;
    }
    exact = c > 0 ? tv - xv : xv - tv;
    negative = c > 0 ? t.negative : x.negative;
  }
  BigUnsigned kept = KeepDecimals(exact, p, t.precision, roundMode == 1);
  bool zero = kept.IsZero();
  if (overflowCheck == 1 && !zero && !FitsDigits(kept, t.TotLen())) {
    Raise(kErrorNumericOverflow);
    return;
  }
  t.digits = kept.ModPow10(t.TotLen());
  t.negative = zero ? false : negative;
}

void DecimalModel::NSPN(const ModelNumber& x, ModelNumber& t) {
  // A packed copy of x in x's shape, negated, then added.
  ModelNumber copy = MakeZero('P', x.intLen, x.precision);
  NASN(x, copy);
  copy.negative = !copy.negative;
  NAPN(copy, t);
}

void DecimalModel::NMPN(const ModelNumber& x, ModelNumber& t) {
  BigUnsigned product = t.digits * x.digits;
  // Rounding looks at the first of x's decimals dropped from the product; none when x has none.
  BigUnsigned kept = KeepDecimals(product, t.precision + x.precision, t.precision, roundMode == 1);
  BigUnsigned window = kept.ModPow10(t.TotLen());
  // Digits left of the window count as overflow even when the window itself is zero.
  if (overflowCheck == 1 && !FitsDigits(kept, t.TotLen())) {
    Raise(kErrorNumericOverflow);
    return;
  }
  t.negative = window.IsZero() ? false : t.negative != x.negative;
  t.digits = window;
}

void DecimalModel::DividePacked(const ModelNumber& x, ModelNumber& t) {
  ModelNumber divisor = x;
  if (x.format != 'P') {
    divisor = MakeZero('P', x.intLen, x.precision);
    NASN(x, divisor);
  }
  if (divisor.digits.IsZero()) {
    Raise(kErrorDivideByZero);
    return;
  }
  if (t.digits.IsZero() && !t.negative) return;
  // The quotient with d = t's + x's decimals + 1 decimals, truncated; then assigned to t, which
  // truncates or rounds it to t's decimals and applies the overflow rule.
  int d = t.precision + divisor.precision + 1;
  ModelNumber quotient = MakeZero('P', t.intLen + divisor.precision + 1, d);
  // t / x = (T / 10^tp) / (X / 10^xp); scaled by 10^d that is T * 10^(xp + d - tp) / X.
  BigUnsigned remainder;
  DivMod(t.digits.TimesPow10(divisor.precision + d - t.precision), divisor.digits, &quotient.digits,
         &remainder);
  quotient.negative = t.negative != divisor.negative;
  NASN(quotient, t);
}

void DecimalModel::NDPN(const ModelNumber& x, ModelNumber& t) {
  if (t.format == 'P') {
    DividePacked(x, t);
    return;
  }
  // A zoned dividend is divided as a packed copy, which is then assigned back.
  ModelNumber copy = MakeZero('P', t.intLen, t.precision);
  NASN(t, copy);
  DividePacked(x, copy);
  NASN(copy, t);
}

void DecimalModel::Apply(Operation operation, const ModelNumber& x, ModelNumber& t) {
  switch (operation) {
    case Operation::Assign:
      NASN(x, t);
      break;
    case Operation::Add:
      NAPN(x, t);
      break;
    case Operation::Subtract:
      NSPN(x, t);
      break;
    case Operation::Multiply:
      NMPN(x, t);
      break;
    case Operation::Divide:
      NDPN(x, t);
      break;
  }
}

void DecimalModel::ThroughTemporary(Operation operation, const ModelNumber& a, const ModelNumber& b,
                                    ModelNumber& t) {
  ModelNumber temp = MakeZero('P', std::max({a.intLen, b.intLen, t.intLen}),
                              std::max({a.precision, b.precision, t.precision}));
  NASN(a, temp);
  Apply(operation, b, temp);
  NASN(temp, t);
}

void DecimalModel::DivRem(const ModelNumber& a, const ModelNumber& b, ModelNumber& r,
                          ModelNumber& q) {
  ModelNumber unused;
  ModelNumber q1 = MakeZero('P', a.intLen + b.precision + 1, q.precision);
  Run(Routine::NDINN, a, b, unused, q1);
  // The product keeps all of b's and q's decimals, and at least r's + 2.
  ModelNumber product =
      MakeZero('P', a.intLen, std::max(r.precision + 2, b.precision + q.precision));
  Run(Routine::NMUNN, b, q1, unused, product);
  Run(Routine::NSUNN, a, product, unused, r);
  NASN(q1, q);
}

void DecimalModel::Run(Routine routine, const ModelNumber& a, const ModelNumber& b, ModelNumber& r,
                       ModelNumber& t) {
  const RoutineTraits& traits = TraitsOf(routine);
  int saved = roundMode;
  if (traits.rounding != Rounding::Caller) roundMode = traits.rounding == Rounding::Round ? 1 : 0;
  switch (traits.arity) {
    case Arity::OneOperand:
      Apply(traits.operation, a, t);
      break;
    case Arity::TwoOperands:
      ThroughTemporary(traits.operation, a, b, t);
      break;
    case Arity::DivRem:
      DivRem(a, b, r, t);
      break;
  }
  roundMode = saved;
}

}  // namespace tarvex::decimal_model
