/*
 * Does exact schoolbook arithmetic on nonnegative integers stored as base 10^9 limbs. Since a limb
 * holds nine decimal digits, scaling or cutting by a power of ten is a whole-limb move plus one
 * small multiply, divide or remainder. Zero is the empty limb vector and the top limb is nonzero
 * otherwise; IsZero, Compare and equality depend on this, so operations that can leave high zero
 * limbs end with Trim. Long division is built from Compare, TimesSmall and subtraction.
 */
#include "tests/engine/differential/big_unsigned.hpp"

#include <cassert>

namespace tarvex::decimal_model {

namespace {

std::uint32_t SmallPow10(int k) {
  // With k at most 8 the result is at most 10^8, which fits 32 bits.
  assert(k >= 0 && k < BigUnsigned::kLimbDigits && "small power of ten out of range");
  std::uint32_t p = 1;
  for (int i = 0; i < k; ++i)
    p *= 10;
  return p;
}

}  // namespace

BigUnsigned::BigUnsigned(std::uint64_t value) {
  // Zero pushes no limb, and the last limb pushed is nonzero, so no Trim is needed.
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
    value /= kBase;
  }
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0)
    limbs_.pop_back();
}

BigUnsigned BigUnsigned::FromDigits(std::string_view digits) {
  BigUnsigned out;
  // Take the digits in groups of nine from the right.
  int end = static_cast<int>(digits.size());
  // "1234567890123" gives limb 567890123 first, then 1234.
  while (end > 0) {
    int begin = end > kLimbDigits ? end - kLimbDigits : 0;
    std::uint32_t limb = 0;
    for (int i = begin; i < end; ++i) {
      assert(digits[i] >= '0' && digits[i] <= '9' && "not a decimal digit");
      limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    }
    out.limbs_.push_back(limb);
    end = begin;
  }
  // Leading zeros in the text can fill whole high limbs.
  out.Trim();
  return out;
}

BigUnsigned BigUnsigned::Pow10(int k) {
  return BigUnsigned(1).TimesPow10(k);
}

int BigUnsigned::DigitAt(int k) const {
  assert(k >= 0);
  std::size_t limb = static_cast<std::size_t>(k / kLimbDigits);
  // Positions above the stored limbs read as zero, which is what pads LowDigits.
  if (limb >= limbs_.size()) return 0;
  // For 1234567890123 and k = 10, limb 1 is 1234 and 1234 / 10 % 10 gives 3.
  return static_cast<int>(limbs_[limb] / SmallPow10(k % kLimbDigits) % 10);
}

std::string BigUnsigned::LowDigits(int width) const {
  std::string out(static_cast<std::size_t>(width), '0');
  for (int k = 0; k < width; ++k) {
    out[static_cast<std::size_t>(width - 1 - k)] = static_cast<char>('0' + DigitAt(k));
  }
  return out;
}

std::string BigUnsigned::ToString() const {
  if (IsZero()) return "0";
  int digits = static_cast<int>(limbs_.size()) * kLimbDigits;
  std::string all = LowDigits(digits);
  // The zero case has already returned, so a nonzero digit is certain to be found.
  return all.substr(all.find_first_not_of('0'));
}

BigUnsigned BigUnsigned::TimesSmall(std::uint32_t factor) const {
  BigUnsigned out;
  std::uint64_t carry = 0;
  for (std::uint32_t limb : limbs_) {
    std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
    out.limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
    carry = v / kBase;
  }
  // A factor above kBase can leave a carry of kBase or more, which needs two further limbs.
  while (carry != 0) {
    out.limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    carry /= kBase;
  }
  out.Trim();
  return out;
}

BigUnsigned BigUnsigned::TimesPow10(int k) const {
  assert(k >= 0);
  BigUnsigned out = TimesSmall(SmallPow10(k % kLimbDigits));
  // Prepending zero limbs to an empty vector would make a zero that IsZero doesn't recognise.
  if (!out.IsZero()) {
    out.limbs_.insert(out.limbs_.begin(), static_cast<std::size_t>(k / kLimbDigits), 0);
  }
  return out;
}

BigUnsigned BigUnsigned::DivPow10(int k) const {
  assert(k >= 0);
  std::size_t drop = static_cast<std::size_t>(k / kLimbDigits);
  if (drop >= limbs_.size()) return BigUnsigned();
  BigUnsigned out;
  out.limbs_.assign(limbs_.begin() + static_cast<std::ptrdiff_t>(drop), limbs_.end());
  std::uint32_t divisor = SmallPow10(k % kLimbDigits);
  std::uint64_t rest = 0;
  for (std::size_t i = out.limbs_.size(); i-- > 0;) {
    // rest stays below divisor, at most 10^8, so v fits 64 bits and each quotient limb stays below
    // kBase.
    std::uint64_t v = rest * kBase + out.limbs_[i];
    out.limbs_[i] = static_cast<std::uint32_t>(v / divisor);
    rest = v % divisor;
  }
  out.Trim();
  return out;
}

BigUnsigned BigUnsigned::ModPow10(int k) const {
  assert(k >= 0);
  BigUnsigned out;
  std::size_t whole = static_cast<std::size_t>(k / kLimbDigits);
  for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i)
    out.limbs_.push_back(limbs_[i]);
  // When k is a multiple of nine the modulus is 1, so this pushes a zero limb that Trim removes.
  if (whole < limbs_.size()) out.limbs_.push_back(limbs_[whole] % SmallPow10(k % kLimbDigits));
  out.Trim();
  return out;
}

int Compare(const BigUnsigned& a, const BigUnsigned& b) {
  // Without high zero limbs, the number with more limbs is the larger.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned out;
  std::size_t n = a.limbs_.size() > b.limbs_.size() ? a.limbs_.size() : b.limbs_.size();
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The largest sum is 999999999 * 2 + 1 = 1999999999, so 32 bits suffice and the carry is at
    // most 1.
    std::uint32_t v = carry;
    if (i < a.limbs_.size()) v += a.limbs_[i];
    if (i < b.limbs_.size()) v += b.limbs_[i];
    carry = v >= BigUnsigned::kBase ? 1 : 0;
    out.limbs_.push_back(v - carry * BigUnsigned::kBase);
  }
  if (carry != 0) out.limbs_.push_back(carry);
  return out;
}

BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b) {
  assert(Compare(a, b) >= 0 && "subtraction would go below zero");
  BigUnsigned out;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::int64_t v = static_cast<std::int64_t>(a.limbs_[i]) - borrow;
    if (i < b.limbs_.size()) v -= b.limbs_[i];
    borrow = v < 0 ? 1 : 0;
    out.limbs_.push_back(static_cast<std::uint32_t>(v + borrow * BigUnsigned::kBase));
  }
  // Equal high limbs cancel, as in 10^9 - 1, which leaves a zero on top.
  out.Trim();
  return out;
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.IsZero() || b.IsZero()) return BigUnsigned();
  std::vector<std::uint64_t> acc(a.limbs_.size() + b.limbs_.size() + 1, 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // At most (kBase - 1)^2 + 2 * (kBase - 1) = 10^18 - 1, so the sum can't overflow 64 bits.
      std::uint64_t v = acc[i + j] + static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + carry;
      acc[i + j] = v % BigUnsigned::kBase;
      carry = v / BigUnsigned::kBase;
    }
    for (std::size_t k = i + b.limbs_.size(); carry != 0; ++k) {
      std::uint64_t v = acc[k] + carry;
      acc[k] = v % BigUnsigned::kBase;
      carry = v / BigUnsigned::kBase;
    }
  }
  BigUnsigned out;
  for (std::uint64_t limb : acc)
    out.limbs_.push_back(static_cast<std::uint32_t>(limb));
  out.Trim();
  return out;
}

void DivMod(const BigUnsigned& a, const BigUnsigned& b, BigUnsigned* quotient,
            BigUnsigned* remainder) {
  assert(!b.IsZero() && "division by zero");
  // Results are built in locals, so the outputs may be the same objects as a or b.
  BigUnsigned q;
  BigUnsigned r;
  q.limbs_.assign(a.limbs_.size(), 0);
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    // r := r * base + the next limb of a; then the largest limb d with b * d <= r.
    r.limbs_.insert(r.limbs_.begin(), a.limbs_[i]);
    // A zero limb brought down into an empty r must not stay as a high zero.
    r.Trim();
    std::uint32_t lo = 0;
    std::uint32_t hi = BigUnsigned::kBase - 1;
    while (lo < hi) {
      // The midpoint rounds up: with lo = 4 and hi = 5, rounding down would pick 4 again and never
      // finish.
      std::uint32_t mid = lo + (hi - lo + 1) / 2;
      if (Compare(b.TimesSmall(mid), r) <= 0) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    q.limbs_[i] = lo;
    // This leaves r below b, so the next quotient digit again fits in one limb.
    r = r - b.TimesSmall(lo);
  }
  q.Trim();
  *quotient = q;
  *remainder = r;
}

}  // namespace tarvex::decimal_model
