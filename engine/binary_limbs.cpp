/*
 * Multiplies and divides whole numbers held as base 10^16 limbs, using 128-bit intermediates. The
 * product and the long division share one step: a limb product plus its carry is split by the
 * base, the low part staying in place and the high part moving up one limb. Division drops leading
 * zero limbs first, then answers zero, runs a single-limb loop or divides scaled copies. Inputs
 * must hold limbs below the base.
 */
#include "engine/binary_limbs.hpp"

#include <cassert>

namespace tarvex::words {
namespace {

// t = high * kLimbBase + low, for t below kLimbBase^2.
void SplitLimb(unsigned __int128 t, std::uint64_t* high, std::uint64_t* low) {
  DivideWide(t, kLimbBase, high, low);
}

}  // namespace

// Schoolbook rows accumulate in out, which is zeroed first and so must not be a or b.
void Multiply(const Limbs& a, const Limbs& b, Limbs* out) {
  assert(a.n + b.n <= kMaxLimbs && "a product that fits the limbs");
  const int n = a.n + b.n;
  for (int k = 0; k < n; ++k)
    out->v[k] = 0;
  for (int i = 0; i < a.n; ++i) {
    if (a.v[i] == 0) continue;
    std::uint64_t carry = 0;
    for (int j = 0; j < b.n; ++j) {
      // Below 10^32 + 2 * 10^16: the split's high part stays below a limb.
      const unsigned __int128 t =
          static_cast<unsigned __int128>(a.v[i]) * b.v[j] + out->v[i + j] + carry;
      SplitLimb(t, &carry, &out->v[i + j]);
    }
    // Earlier rows stopped one limb lower, so this slot is still zero and can be assigned.
    out->v[i + b.n] = carry;
  }
  out->n = n;
}

void Divide(const Limbs& num, const Limbs& den, Limbs* quotient) {
  assert(num.n + 1 <= kMaxLimbs && "room for the scaled dividend");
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
  if (dn == 1) {
    std::uint64_t rem = 0;
    const std::uint64_t d = den.v[0];
    for (int i = nn - 1; i >= 0; --i) {
      // rem stays below d, so each partial quotient fits one limb.
      DivideWide(static_cast<unsigned __int128>(rem) * kLimbBase + num.v[i], d, &quotient->v[i],
                 &rem);
    }
    quotient->n = nn;
    return;
  }
  // Long division (Knuth's algorithm D) in base 10^16, both sides first scaled so that the
  // divisor's top limb is at least half the base.
  const std::uint64_t f = kLimbBase / (den.v[dn - 1] + 1);
  std::uint64_t u[kMaxLimbs + 1];
  std::uint64_t v[kMaxLimbs];
  std::uint64_t carry = 0;
  for (int i = 0; i < nn; ++i)
    SplitLimb(static_cast<unsigned __int128>(num.v[i]) * f + carry, &carry, &u[i]);
  u[nn] = carry;
  carry = 0;
  for (int i = 0; i < dn; ++i)
    SplitLimb(static_cast<unsigned __int128>(den.v[i]) * f + carry, &carry, &v[i]);
  const std::uint64_t top = v[dn - 1];
  const std::uint64_t next = v[dn - 2];
  for (int j = nn - dn; j >= 0; --j) {
    const unsigned __int128 head =
        static_cast<unsigned __int128>(u[j + dn]) * kLimbBase + u[j + dn - 1];
    std::uint64_t qhat;
    unsigned __int128 rhat;
    // Dividing here would give an estimate of at least the base, so it is capped at the largest
    // limb.
    if (u[j + dn] >= top) {
      qhat = kLimbBase - 1;
      rhat = head - static_cast<unsigned __int128>(qhat) * top;
    } else {
      std::uint64_t r;
      DivideWide(head, top, &qhat, &r);
      rhat = r;
    }
    // The divisor's second limb corrects the estimate to at most one too large. Once rhat reaches
    // the base the test cannot hold, so the loop stops.
    while (rhat<kLimbBase&& static_cast<unsigned __int128>(qhat) * next> rhat * kLimbBase +
           u[j + dn - 2]) {
      --qhat;
      rhat += top;
    }
    // u[j .. j+dn] -= qhat * v
    std::int64_t borrow = 0;
    std::uint64_t mulCarry = 0;
    for (int i = 0; i < dn; ++i) {
      std::uint64_t low;
      SplitLimb(static_cast<unsigned __int128>(qhat) * v[i] + mulCarry, &mulCarry, &low);
      std::int64_t t =
          static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(low) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint64_t>(t < 0 ? t + static_cast<std::int64_t>(kLimbBase) : t);
    }
    std::int64_t t =
        static_cast<std::int64_t>(u[j + dn]) - static_cast<std::int64_t>(mulCarry) - borrow;
    if (t < 0) {
      // qhat was one too large: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < dn; ++i) {
        const std::uint64_t sum = u[i + j] + v[i] + c;
        c = sum >= kLimbBase ? 1 : 0;
        u[i + j] = sum - c * kLimbBase;
      }
      t += static_cast<std::int64_t>(c);  // the carry out cancels the borrow
    }
    u[j + dn] = static_cast<std::uint64_t>(t);
    quotient->v[j] = qhat;
  }
  // The top quotient limb may be zero.
  quotient->n = nn - dn + 1;
}

}  // namespace tarvex::words
