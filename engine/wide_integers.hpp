// Unsigned integers of 128 and 256 bits, for multiplying and dividing decimal values in binary.
// Internal to the engine.
//
// A value of up to 38 decimal digits fits `Uint128`; the product of two of them, or one of them
// scaled by up to 10^38, fits `Uint256`. Division works in 64-bit limbs with the machine's
// 128-by-64 division (Knuth's algorithm D with a divisor of one or two limbs), and only as far as
// a quotient of 128 bits: every caller needs no more.
#pragma once

#include <array>
#include <cstdint>

namespace tarvex::words {

using Uint128 = unsigned __int128;

// Four 64-bit limbs, the least significant first.
struct Uint256 {
  std::uint64_t w[4];
};

inline constexpr int kMaxPowerOfTen128 = 38;

// 10^0 .. 10^38, every power of ten below 2^128.
inline constexpr std::array<Uint128, kMaxPowerOfTen128 + 1> kPowersOfTen128 = [] {
  std::array<Uint128, kMaxPowerOfTen128 + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k)
    p[k] = p[k - 1] * 10;
  return p;
}();

inline std::uint64_t Low(Uint128 v) {
  return static_cast<std::uint64_t>(v);
}
inline std::uint64_t High(Uint128 v) {
  return static_cast<std::uint64_t>(v >> 64);
}
inline Uint128 Join(std::uint64_t high, std::uint64_t low) {
  return (static_cast<Uint128>(high) << 64) | low;
}

// n / d and n % d for High(n) < d: one machine division.
inline void DivideWide(Uint128 n, std::uint64_t d, std::uint64_t* q, std::uint64_t* r) {
#if defined(__x86_64__)
  __asm__("divq %4" : "=a"(*q), "=d"(*r) : "a"(Low(n)), "d"(High(n)), "rm"(d));
#else
  *q = static_cast<std::uint64_t>(n / d);
  *r = static_cast<std::uint64_t>(n % d);
#endif
}

// a * b in full.
[[gnu::always_inline]] inline Uint256 MultiplyFull(Uint128 a, Uint128 b) {
  const Uint128 p00 = static_cast<Uint128>(Low(a)) * Low(b);
  if ((High(a) | High(b)) == 0) return {{Low(p00), High(p00), 0, 0}};
  const Uint128 p01 = static_cast<Uint128>(Low(a)) * High(b);
  const Uint128 p10 = static_cast<Uint128>(High(a)) * Low(b);
  const Uint128 p11 = static_cast<Uint128>(High(a)) * High(b);
  // Three 64-bit terms meet in the second limb; their carry (at most 2) goes up.
  const Uint128 middle = static_cast<Uint128>(High(p00)) + Low(p01) + Low(p10);
  const Uint128 upper = p11 + High(p01) + High(p10) + High(middle);
  return {{Low(p00), Low(middle), Low(upper), High(upper)}};
}

inline constexpr int kMaxPowerOfTen64 = 19;

// Dividing by a power of ten that fits a limb is a multiplication by its precomputed
// reciprocal and a correction of at most two steps (Moller and Granlund, "Improved division by
// invariant integers"): the divisor shifted until its top bit is set, and
// floor((2^128 - 1) / divisor) - 2^64.
struct PowerOfTenReciprocal {
  std::uint64_t divisor;
  std::uint64_t reciprocal;
  int shift;
};
inline constexpr std::array<PowerOfTenReciprocal, kMaxPowerOfTen64 + 1> kPowerOfTenReciprocals =
    [] {
      std::array<PowerOfTenReciprocal, kMaxPowerOfTen64 + 1> r{};
      for (int k = 1; k <= kMaxPowerOfTen64; ++k) {
        const auto power = static_cast<std::uint64_t>(kPowersOfTen128[k]);
        int shift = 0;
        while (((power << shift) >> 63) == 0)
          ++shift;
        const std::uint64_t divisor = power << shift;
        r[k] = {divisor, static_cast<std::uint64_t>(~Uint128{0} / divisor - (Uint128{1} << 64)),
                shift};
      }
      return r;
    }();

// (high * 2^64 + low) / 10^k and its remainder, for 1 <= k <= kMaxPowerOfTen64 and high below
// 10^k.
[[gnu::always_inline]] inline void DivideWideByPowerOfTen(std::uint64_t high, std::uint64_t low,
                                                          int k, std::uint64_t* q,
                                                          std::uint64_t* r) {
  const PowerOfTenReciprocal& p = kPowerOfTenReciprocals[k];
  if (p.shift != 0) {
    high = (high << p.shift) | (low >> (64 - p.shift));
    low <<= p.shift;
  }
  const Uint128 estimate = static_cast<Uint128>(p.reciprocal) * high + Join(high, low);
  std::uint64_t quotient = High(estimate) + 1;
  std::uint64_t remainder = low - quotient * p.divisor;
  if (remainder > Low(estimate)) {
    --quotient;
    remainder += p.divisor;
  }
  if (remainder >= p.divisor) {
    ++quotient;
    remainder -= p.divisor;
  }
  *q = quotient;
  *r = remainder >> p.shift;
}

// n / 10^k and n % 10^k for 1 <= k <= kMaxPowerOfTen64, when the quotient is below 2^128; false
// (nothing written) otherwise.
[[gnu::always_inline]] inline bool DivideByPowerOfTen(const Uint256& n, int k, Uint128* quotient,
                                                      std::uint64_t* remainder) {
  const auto power = static_cast<std::uint64_t>(kPowersOfTen128[k]);
  if ((n.w[3] | n.w[2] | n.w[1]) == 0) {
    // One machine division: as quick, and shorter.
    *quotient = n.w[0] / power;
    *remainder = n.w[0] % power;
    return true;
  }
  if (n.w[3] != 0 || n.w[2] >= power) return false;
  std::uint64_t q1 = 0, q0, r = n.w[2];
  if ((r | n.w[1]) != 0) DivideWideByPowerOfTen(r, n.w[1], k, &q1, &r);
  DivideWideByPowerOfTen(r, n.w[0], k, &q0, &r);
  *quotient = Join(q1, q0);
  *remainder = r;
  return true;
}

namespace detail {

// (*r * 2^64 + u) / d for *r < d and d's top bit set, so that the quotient fits a limb; *r
// becomes the remainder.
inline std::uint64_t DivideStep(Uint128* r, std::uint64_t u, Uint128 d) {
  const std::uint64_t dh = High(d);
  const std::uint64_t dl = Low(d);
  std::uint64_t q = ~std::uint64_t{0};
  if (High(*r) < dh) {
    std::uint64_t ignored;
    DivideWide(*r, dh, &q, &ignored);
  }
  // Estimated from the top limbs alone, q is at most two above the quotient (the divisor's top
  // bit is set). The product q * d, as a top part of 128 bits and a low limb:
  const Uint128 low = static_cast<Uint128>(q) * dl;
  Uint128 productTop = static_cast<Uint128>(q) * dh + High(low);
  std::uint64_t productLow = Low(low);
  while (productTop > *r || (productTop == *r && productLow > u)) {
    --q;
    productTop -= static_cast<Uint128>(dh) + (productLow < dl ? 1 : 0);
    productLow -= dl;
  }
  // The remainder is below d: its top part fits a limb.
  const std::uint64_t borrow = u < productLow ? 1 : 0;
  *r = Join(static_cast<std::uint64_t>(*r - productTop - borrow), u - productLow);
  return q;
}

}  // namespace detail

// *quotient = n / d and *remainder = n % d for d != 0, when the quotient is below 2^128; false
// (nothing written) otherwise.
[[gnu::always_inline]] inline bool Divide(const Uint256& n, Uint128 d, Uint128* quotient,
                                          Uint128* remainder) {
  if (High(d) == 0) {
    const std::uint64_t d0 = Low(d);
    if ((n.w[3] | n.w[2] | n.w[1]) == 0) {
      *quotient = n.w[0] / d0;
      *remainder = n.w[0] % d0;
      return true;
    }
    if (n.w[3] != 0 || n.w[2] >= d0) return false;
    std::uint64_t q1, q0, r;
    DivideWide(Join(n.w[2], n.w[1]), d0, &q1, &r);
    DivideWide(Join(r, n.w[0]), d0, &q0, &r);
    *quotient = Join(q1, q0);
    *remainder = r;
    return true;
  }
  // The quotient fits 128 bits exactly when n's top half is below d.
  if (Join(n.w[3], n.w[2]) >= d) return false;
  // Both sides shifted so that d's top bit is set: the quotient stays, the remainder is shifted.
  const int s = __builtin_clzll(High(d));
  std::uint64_t u[4] = {n.w[0], n.w[1], n.w[2], n.w[3]};
  if (s != 0) {
    for (int k = 3; k > 0; --k)
      u[k] = (u[k] << s) | (u[k - 1] >> (64 - s));
    u[0] <<= s;
  }
  const Uint128 dn = d << s;
  Uint128 r = Join(u[3], u[2]);
  const std::uint64_t q1 = detail::DivideStep(&r, u[1], dn);
  const std::uint64_t q0 = detail::DivideStep(&r, u[0], dn);
  *quotient = Join(q1, q0);
  *remainder = r >> s;
  return true;
}

}  // namespace tarvex::words
