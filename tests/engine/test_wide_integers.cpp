// The 128- and 256-bit helpers against a long division one bit at a time and a product built
// from additions, on random operands of every limb length and on the edges of the quotient
// estimate (divisors with their top bit set or just below a limb, quotients just below 2^128).
#include "engine/wide_integers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace tarvex::words {
namespace {

bool operator==(const Uint256& a, const Uint256& b) {
  return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
}

bool Bit(const Uint256& n, int k) {
  return ((n.w[k / 64] >> (k % 64)) & 1) != 0;
}

// n / d one bit at a time; false when the quotient needs more than 128 bits.
bool DivideBitByBit(const Uint256& n, Uint128 d, Uint128* quotient, Uint128* remainder) {
  Uint128 q = 0;
  Uint128 r = 0;
  for (int k = 255; k >= 0; --k) {
    const bool carry = (r >> 127) != 0;
    r = (r << 1) | (Bit(n, k) ? 1 : 0);
    const bool subtract = carry || r >= d;
    if (subtract) r -= d;
    if (k >= 128 && subtract) return false;
    if (k < 128 && subtract) q |= Uint128{1} << k;
  }
  *quotient = q;
  *remainder = r;
  return true;
}

// a * b by shifts and additions.
Uint256 MultiplyByAdding(Uint128 a, Uint128 b) {
  Uint256 sum{};
  Uint256 shifted{{Low(a), High(a), 0, 0}};
  for (int k = 0; k < 128; ++k) {
    if (((b >> k) & 1) != 0) {
      unsigned carry = 0;
      for (int i = 0; i < 4; ++i) {
        const Uint128 s = static_cast<Uint128>(sum.w[i]) + shifted.w[i] + carry;
        sum.w[i] = Low(s);
        carry = static_cast<unsigned>(High(s));
      }
    }
    for (int i = 3; i > 0; --i)
      shifted.w[i] = (shifted.w[i] << 1) | (shifted.w[i - 1] >> 63);
    shifted.w[0] <<= 1;
  }
  return sum;
}

// A random value of `bits` bits (the top one set), or zero for 0 bits.
Uint128 RandomValue(std::mt19937_64& random, int bits) {
  if (bits == 0) return 0;
  Uint128 v = Join(random(), random());
  if (bits < 128) v &= (Uint128{1} << bits) - 1;
  return v | (Uint128{1} << (bits - 1));
}

TEST(WideIntegers, MultiplyFullMatchesAdditions) {
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 20000; ++i) {
    const Uint128 a = RandomValue(random, static_cast<int>(random() % 129));
    const Uint128 b = RandomValue(random, static_cast<int>(random() % 129));
    EXPECT_TRUE(MultiplyFull(a, b) == MultiplyByAdding(a, b)) << "case " << i;
  }
  const Uint128 largest = ~Uint128{0};
  EXPECT_TRUE(MultiplyFull(largest, largest) == MultiplyByAdding(largest, largest));
}

TEST(WideIntegers, DivideMatchesLongDivision) {
  std::mt19937_64 random(1225);
  const auto check = [](const Uint256& n, Uint128 d, const char* what, int i) {
    Uint128 q = 7, r = 7, wantQ = 0, wantR = 0;
    const bool fits = DivideBitByBit(n, d, &wantQ, &wantR);
    ASSERT_EQ(Divide(n, d, &q, &r), fits) << what << " case " << i;
    if (fits) {
      EXPECT_TRUE(q == wantQ && r == wantR) << what << " case " << i;
    } else {
      EXPECT_TRUE(q == 7 && r == 7) << what << " case " << i << ": nothing written";
    }
  };
  for (int i = 0; i < 20000; ++i) {
    // Numerators of every length, divisors of every length; many quotients do not fit.
    const Uint128 high = RandomValue(random, static_cast<int>(random() % 129));
    const Uint128 low = RandomValue(random, static_cast<int>(random() % 129));
    const Uint256 n{{Low(low), High(low), Low(high), High(high)}};
    const Uint128 d = RandomValue(random, 1 + static_cast<int>(random() % 128));
    check(n, d, "random", i);
    // A numerator just below d * 2^128: the largest quotient that fits, with the estimate at
    // its limit.
    const Uint128 top = d - 1;
    check({{random(), random(), Low(top), High(top)}}, d, "largest quotient", i);
    // A product plus a remainder, with the divisor's top bit set or just below a limb.
    const Uint128 q = RandomValue(random, static_cast<int>(random() % 129));
    for (Uint128 divisor : {d | (Uint128{1} << 127), (Uint128{1} << 64) - 1 - (d >> 120),
                            (Uint128{1} << 64) + (d >> 120)}) {
      Uint256 product = MultiplyFull(q, divisor);
      const Uint128 r = RandomValue(random, 127) % divisor;
      const Uint128 lowSum = Join(product.w[1], product.w[0]) + r;
      const bool carry = lowSum < r;
      product.w[0] = Low(lowSum);
      product.w[1] = High(lowSum);
      if (carry && ++product.w[2] == 0) ++product.w[3];
      check(product, divisor, "product plus remainder", i);
    }
  }
}

TEST(WideIntegers, DivideByPowerOfTenMatchesLongDivision) {
  std::mt19937_64 random(10);
  for (int k = 1; k <= kMaxPowerOfTen64; ++k) {
    const Uint128 p = kPowersOfTen128[k];
    const auto check = [&](const Uint256& n, const char* what) {
      Uint128 q = 7, wantQ, wantR;
      std::uint64_t r = 7;
      const bool fits = DivideBitByBit(n, p, &wantQ, &wantR);
      ASSERT_EQ(DivideByPowerOfTen(n, k, &q, &r), fits) << what << " by 10^" << k;
      if (fits) {
        EXPECT_TRUE(q == wantQ && r == wantR) << what << " by 10^" << k;
      }
    };
    const std::uint64_t most = ~std::uint64_t{0};
    const auto below = static_cast<std::uint64_t>(p - 1);
    check({{0, 0, 0, 0}}, "zero");
    check({{static_cast<std::uint64_t>(p) - 1, 0, 0, 0}}, "10^k - 1");
    check({{static_cast<std::uint64_t>(p), 0, 0, 0}}, "10^k");
    check({{most, 0, 0, 0}}, "2^64 - 1");
    check({{most, most, below, 0}}, "the largest quotient");
    check({{0, 0, below + 1, 0}}, "a quotient of 2^128");
    for (int i = 0; i < 5000; ++i) {
      const Uint128 q = RandomValue(random, static_cast<int>(random() % 129));
      Uint256 n = MultiplyFull(q, p);
      const std::uint64_t rest = random() % static_cast<std::uint64_t>(p);
      const Uint128 lowSum = Join(n.w[1], n.w[0]) + rest;
      if (lowSum < rest && ++n.w[2] == 0) ++n.w[3];
      n.w[0] = Low(lowSum);
      n.w[1] = High(lowSum);
      check(n, "a product plus a remainder");
    }
  }
}

}  // namespace
}  // namespace tarvex::words
