#include "tests/engine/differential/decimal_model.hpp"

#include <algorithm>
#include <cassert>

namespace tarvex::model {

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
  if (n.precision > 0) out += "." + all.substr(static_cast<std::size_t>(n.intLen));
  return out;
}

bool SameValue(const ModelNumber& a, const ModelNumber& b) {
  int p = std::max(a.precision, b.precision);
  return a.negative == b.negative &&
         a.digits.TimesPow10(p - a.precision) == b.digits.TimesPow10(p - b.precision);
}

Arity ArityOf(Routine routine) {
  switch (routine) {
    case Routine::NADNN:
    case Routine::NARNN:
    case Routine::NSUNN:
    case Routine::NSRNN:
    case Routine::NMUNN:
    case Routine::NMRNN:
    case Routine::NDINN:
    case Routine::NDRNN:
      return Arity::TwoOperands;
    case Routine::NDMNNN:
      return Arity::DivRem;
    default:
      return Arity::OneOperand;
  }
}

const char* NameOf(Routine routine) {
  switch (routine) {
    case Routine::NASN:
      return "NASN";
    case Routine::NZAN:
      return "NZAN";
    case Routine::NZRN:
      return "NZRN";
    case Routine::NAPN:
      return "NAPN";
    case Routine::NADN:
      return "NADN";
    case Routine::NARN:
      return "NARN";
    case Routine::NSPN:
      return "NSPN";
    case Routine::NSUN:
      return "NSUN";
    case Routine::NSRN:
      return "NSRN";
    case Routine::NADNN:
      return "NADNN";
    case Routine::NARNN:
      return "NARNN";
    case Routine::NSUNN:
      return "NSUNN";
    case Routine::NSRNN:
      return "NSRNN";
    case Routine::NMPN:
      return "NMPN";
    case Routine::NMUN:
      return "NMUN";
    case Routine::NMRN:
      return "NMRN";
    case Routine::NMUNN:
      return "NMUNN";
    case Routine::NMRNN:
      return "NMRNN";
    case Routine::NDPN:
      return "NDPN";
    case Routine::NDIN:
      return "NDIN";
    case Routine::NDRN:
      return "NDRN";
    case Routine::NDINN:
      return "NDINN";
    case Routine::NDRNN:
      return "NDRNN";
    case Routine::NDMNNN:
      return "NDMNNN";
  }
  return "?";
}

bool UsesCallerRoundMode(Routine routine) {
  switch (routine) {
    case Routine::NASN:
    case Routine::NAPN:
    case Routine::NSPN:
    case Routine::NMPN:
    case Routine::NDPN:
      return true;
    default:
      return false;
  }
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

void DecimalModel::NZAN(const ModelNumber& source, ModelNumber& target) {
  int saved = roundMode;
  roundMode = 0;
  NASN(source, target);
  roundMode = saved;
}

void DecimalModel::NZRN(const ModelNumber& source, ModelNumber& target) {
  int saved = roundMode;
  roundMode = 1;
  NASN(source, target);
  roundMode = saved;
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

template <typename Apply>
void DecimalModel::ThroughTemporary(const ModelNumber& a, const ModelNumber& b, ModelNumber& t,
                                    Apply apply) {
  ModelNumber temp = MakeZero('P', std::max({a.intLen, b.intLen, t.intLen}),
                              std::max({a.precision, b.precision, t.precision}));
  NASN(a, temp);
  apply(b, temp);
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
  int saved = roundMode;
  auto add = [this](const ModelNumber& x, ModelNumber& y) { NAPN(x, y); };
  auto subtract = [this](const ModelNumber& x, ModelNumber& y) { NSPN(x, y); };
  auto multiply = [this](const ModelNumber& x, ModelNumber& y) { NMPN(x, y); };
  auto divide = [this](const ModelNumber& x, ModelNumber& y) { NDPN(x, y); };
  switch (routine) {
    case Routine::NASN:
      NASN(a, t);
      break;
    case Routine::NZAN:
      NZAN(a, t);
      break;
    case Routine::NZRN:
      NZRN(a, t);
      break;
    case Routine::NAPN:
      NAPN(a, t);
      break;
    case Routine::NADN:
      roundMode = 0;
      NAPN(a, t);
      break;
    case Routine::NARN:
      roundMode = 1;
      NAPN(a, t);
      break;
    case Routine::NSPN:
      NSPN(a, t);
      break;
    case Routine::NSUN:
      roundMode = 0;
      NSPN(a, t);
      break;
    case Routine::NSRN:
      roundMode = 1;
      NSPN(a, t);
      break;
    case Routine::NADNN:
      roundMode = 0;
      ThroughTemporary(a, b, t, add);
      break;
    case Routine::NARNN:
      roundMode = 1;
      ThroughTemporary(a, b, t, add);
      break;
    case Routine::NSUNN:
      roundMode = 0;
      ThroughTemporary(a, b, t, subtract);
      break;
    case Routine::NSRNN:
      roundMode = 1;
      ThroughTemporary(a, b, t, subtract);
      break;
    case Routine::NMPN:
      NMPN(a, t);
      break;
    case Routine::NMUN:
      roundMode = 0;
      NMPN(a, t);
      break;
    case Routine::NMRN:
      roundMode = 1;
      NMPN(a, t);
      break;
    case Routine::NMUNN:
      roundMode = 0;
      ThroughTemporary(a, b, t, multiply);
      break;
    case Routine::NMRNN:
      roundMode = 1;
      ThroughTemporary(a, b, t, multiply);
      break;
    case Routine::NDPN:
      NDPN(a, t);
      break;
    case Routine::NDIN:
      roundMode = 0;
      NDPN(a, t);
      break;
    case Routine::NDRN:
      roundMode = 1;
      NDPN(a, t);
      break;
    case Routine::NDINN:
      roundMode = 0;
      ThroughTemporary(a, b, t, divide);
      break;
    case Routine::NDRNN:
      roundMode = 1;
      ThroughTemporary(a, b, t, divide);
      break;
    case Routine::NDMNNN:
      roundMode = 0;
      DivRem(a, b, r, t);
      break;
  }
  roundMode = saved;
}

}  // namespace tarvex::model
