/*
 * Multiplies and divides unsigned whole numbers held as base 10^8 limbs, least significant first.
 * Products gather in 64-bit columns before carries are resolved. Division drops leading zero
 * limbs, then picks the cheapest way that fits: one machine division, short division by one limb,
 * or long division on scaled copies. Neither result is trimmed, so its top limb may be zero.
 */
#include "engine/words.hpp"

namespace tarvex::words {

// The operands' limb counts together must not exceed kMaxLimbs. No carry is left after the last
// limb, since the product is below 10^8 to the power n.
void Multiply(const Limbs& a, const Limbs& b, Limbs* out) {
  std::uint64_t acc[kMaxLimbs] = {};
  const int n = a.n + b.n;
  for (int i = 0; i < a.n; ++i) {
    if (a.v[i] == 0) continue;
    // A column sums at most kMaxLimbs / 2 products below 10^16: far below 2^64.
    for (int j = 0; j < b.n; ++j)
      acc[i + j] += static_cast<std::uint64_t>(a.v[i]) * b.v[j];
  }
  std::uint64_t carry = 0;
  for (int k = 0; k < n; ++k) {
    const std::uint64_t s = acc[k] + carry;
    out->v[k] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  out->n = n;
}

// Truncates towards zero and drops the remainder. The divisor must not be zero; a quotient of zero
// may come back with n = 0.
void Divide(const Limbs& num, const Limbs& den, Limbs* quotient) {
  int dn = den.n;
  while (dn > 0 && den.v[dn - 1] == 0)
    --dn;
  int nn = num.n;
  while (nn > 0 && num.v[nn - 1] == 0)
    --nn;
  if (nn < dn) {
    quotient->n = 0;
    return;
  }
  if (nn <= 2) {
    // Both below 10^16: one machine division.
    const std::uint64_t n =
        nn == 2 ? static_cast<std::uint64_t>(num.v[1]) * kLimbBase + num.v[0] : num.v[0];
    const std::uint64_t d =
        dn == 2 ? static_cast<std::uint64_t>(den.v[1]) * kLimbBase + den.v[0] : den.v[0];
    const std::uint64_t q = n / d;
    quotient->v[0] = static_cast<std::uint32_t>(q % kLimbBase);
    quotient->v[1] = static_cast<std::uint32_t>(q / kLimbBase);
    quotient->n = 2;
    return;
  }
  if (dn == 1) {
    std::uint64_t rem = 0;
    const std::uint64_t d = den.v[0];
    for (int i = nn - 1; i >= 0; --i) {
      // rem is below d, so each quotient digit is below 10^8 and fits its limb.
      const std::uint64_t cur = rem * kLimbBase + num.v[i];
      quotient->v[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    quotient->n = nn;
    return;
  }
  // Long division (Knuth's algorithm D) in base 10^8, both sides first scaled so that the
  // divisor's top limb is at least half the base.
  const std::uint64_t f = kLimbBase / (static_cast<std::uint64_t>(den.v[dn - 1]) + 1);
  std::uint32_t u[kMaxLimbs + 1];
  std::uint32_t v[kMaxLimbs];
  std::uint64_t carry = 0;
  for (int i = 0; i < nn; ++i) {
    const std::uint64_t s = num.v[i] * f + carry;
    u[i] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  u[nn] = static_cast<std::uint32_t>(carry);
  carry = 0;
  for (int i = 0; i < dn; ++i) {
    const std::uint64_t s = den.v[i] * f + carry;
    v[i] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  const std::uint64_t top = v[dn - 1];
  const std::uint64_t next = v[dn - 2];
  for (int j = nn - dn; j >= 0; --j) {
    const std::uint64_t head = static_cast<std::uint64_t>(u[j + dn]) * kLimbBase + u[j + dn - 1];
    std::uint64_t qhat = head / top;
    std::uint64_t rhat = head % top;
    if (qhat >= kLimbBase) {
      qhat = kLimbBase - 1;
      rhat = head - qhat * top;
    }
    // The divisor's second limb corrects the estimate. The same step in base 10 for 412 / 59: 41 /
    // 5 gives 8 remainder 1; 72 > 12 lowers it to 7 remainder 6; 63 > 62 lowers it to 6, and
    // remainder 11 ends the loop.
    while (rhat < kLimbBase && qhat * next > rhat * kLimbBase + u[j + dn - 2]) {
      --qhat;
      rhat += top;
    }
    // u[j .. j+dn] -= qhat * v
    std::int64_t borrow = 0;
    std::uint64_t mulCarry = 0;
    for (int i = 0; i < dn; ++i) {
      const std::uint64_t p = qhat * v[i] + mulCarry;
      mulCarry = p / kLimbBase;
      std::int64_t t =
          static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(p % kLimbBase) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint32_t>(t < 0 ? t + kLimbBase : t);
    }
    std::int64_t t =
        static_cast<std::int64_t>(u[j + dn]) - static_cast<std::int64_t>(mulCarry) - borrow;
    if (t < 0) {
      // qhat was one too large: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < dn; ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<std::uint32_t>(s % kLimbBase);
        c = s / kLimbBase;
      }
      t += static_cast<std::int64_t>(c);  // the carry out cancels the borrow
    }
    u[j + dn] = static_cast<std::uint32_t>(t);
    quotient->v[j] = static_cast<std::uint32_t>(qhat);
  }
  quotient->n = nn - dn + 1;
}

}  // namespace tarvex::words
