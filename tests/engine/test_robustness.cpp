// Random raw blocks and shapes through every routine. Under the sanitizer build this shows that
// no routine reads or writes outside a block; in every build it checks the invariants that hold
// for any input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/engine_test_support.hpp"
#include "tests/seed_from_environment.hpp"

namespace tarvex::testing {
namespace {

struct Named1 {
  const char* name;
  InPlace f;
};
struct Named2 {
  const char* name;
  TwoOperand f;
};

// The names are kept beside the pointers only so that a failure can say which routine was drawn.
// The test picks by index, so adding or reordering entries changes what a given seed runs.
const Named1 kInPlace[] = {{"NASN", NASN}, {"NZAN", NZAN}, {"NZRN", NZRN}, {"NAPN", NAPN},
                           {"NADN", NADN}, {"NARN", NARN}, {"NSPN", NSPN}, {"NSUN", NSUN},
                           {"NSRN", NSRN}, {"NMPN", NMPN}, {"NMUN", NMUN}, {"NMRN", NMRN},
                           {"NDPN", NDPN}, {"NDIN", NDIN}, {"NDRN", NDRN}};
const Named2 kTwo[] = {{"NADNN", NADNN}, {"NARNN", NARNN}, {"NSUNN", NSUNN}, {"NSRNN", NSRNN},
                       {"NMUNN", NMUNN}, {"NMRNN", NMRNN}, {"NDINN", NDINN}, {"NDRNN", NDRNN}};

// Any number that RtErrorText can name is accepted; 0 is tested apart because it means no error
// and has no text.
bool KnownError(int e) {
  return e == 0 || RtErrorText(static_cast<std::uint16_t>(e)) != nullptr;
}

// Source of test numbers driven by one generator, so a seed repeats a run only while the draws
// stay the same: adding or removing a Pick changes the cases that follow.
class RandomNumbers {
 public:
  explicit RandomNumbers(unsigned seed) : rng_(seed) {}

  // A number of any shape the engine can meet: 16-bit shapes, and now and then the wide shapes
  // of the engine's own temporaries; canonical digits or raw bytes.
  RtObject Make(bool canonical) {
    RtObject n;
    if (Pick(8) == 0) {
      NCOCCC(Pick(2) ? 'P' : 'Z', static_cast<std::int8_t>(Pick(128)),
             static_cast<std::int8_t>(Pick(128)), &n);
    } else {
      int il = Pick(38), pr = Pick(38);
      // A number needs at least one digit, so the shape 0,0 becomes 1,0.
      if (il + pr == 0) il = 1;
      NCOCII(Pick(2) ? 'P' : 'Z', static_cast<std::int16_t>(il), static_cast<std::int16_t>(pr), &n);
    }
    const int size = NumStorageSize(&n);
    // Ranges from 0 to the full width, so canonical numbers vary in magnitude; 0 digits gives a
    // zero, which can still get the negative sign.
    const int digitsUsed = Pick(TotLen(&n) + 1);
    for (int i = 0; i < size; ++i) {
      n.Storage[i] = static_cast<std::uint8_t>(Pick(256));
    }
    if (canonical) Canonicalize(n, digitsUsed);
    return n;
  }

  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  // Digits 0..9 with leading zeros, sign 0xF or 0xD.
  void Canonicalize(RtObject& n, int digitsUsed) {
    const int tot = TotLen(&n);
    const std::uint8_t sign = Pick(2) ? 0xF : 0xD;
    std::vector<int> d(static_cast<std::size_t>(tot), 0);
    // Digits are aligned right: with four digits and two used, positions 2 and 3 are drawn and 0
    // and 1 stay zero.
    for (int i = tot - digitsUsed; i < tot; ++i)
      d[static_cast<std::size_t>(i)] = Pick(10);
    if (IsZoned(&n)) {
      for (int i = 0; i < tot; ++i)
        n.Storage[i] = static_cast<std::uint8_t>(0xF0 | d[static_cast<std::size_t>(i)]);
      // In zoned form the sign replaces the zone half of the last byte, so a negative number
      // ending in 5 ends in 0xD5.
      n.Storage[tot - 1] =
          static_cast<std::uint8_t>((sign << 4) | d[static_cast<std::size_t>(tot - 1)]);
    } else {
      // Packed form holds two digits a byte with the sign in the last nibble. Four digits take 3
      // bytes: nibble 0 is padding, 1 to 4 are digits and 5 is the sign. Three digits fill 2 bytes
      // with no padding.
      const int size = tot / 2 + 1;
      const int nibbles = 2 * size;
      std::vector<int> nib(static_cast<std::size_t>(nibbles), 0);
      for (int i = 0; i < tot; ++i) {
        const int at = nibbles - 1 - tot + i;
        nib[static_cast<std::size_t>(at)] = d[static_cast<std::size_t>(i)];
      }
      nib[static_cast<std::size_t>(nibbles - 1)] = sign;
      for (int b = 0; b < size; ++b) {
        const auto high = 2 * static_cast<std::size_t>(b);
        n.Storage[b] = static_cast<std::uint8_t>(nib[high] << 4 | nib[high + 1]);
      }
    }
  }

  std::mt19937 rng_;
};

// Canonical input gives canonical output: digits 0..9 and a sign of 0xF or 0xD.
bool Canonical(const RtObject* n) {
  const int size = NumStorageSize(n);
  const int tot = TotLen(n);
  if (IsZoned(n)) {
    for (int i = 0; i < tot - 1; ++i) {
      if ((n->Storage[i] >> 4) != 0xF || (n->Storage[i] & 0x0F) > 9) return false;
    }
    const int z = n->Storage[tot - 1] >> 4;
    return (z == 0xF || z == 0xD) && (n->Storage[tot - 1] & 0x0F) <= 9;
  }
  const int s = n->Storage[size - 1] & 0x0F;
  if (s != 0xF && s != 0xD) return false;
  // An even digit count leaves a padding nibble in front, so the digit check starts at 1 and the
  // final return checks that the padding is zero.
  for (int nibble = (tot % 2 == 0 ? 1 : 0); nibble < 2 * size - 1; ++nibble) {
    const int v = nibble % 2 == 0 ? n->Storage[nibble / 2] >> 4 : n->Storage[nibble / 2] & 0x0F;
    if (v > 9) return false;
  }
  return tot % 2 != 0 || (n->Storage[0] >> 4) == 0;
}

// The default is fixed so that ordinary runs repeat; the seed printed with a failure can be set in
// the environment to replay it.
unsigned Seed() {
  return FromEnvironment("TARVEX_ROBUST_SEED", 20261222u);
}

int Cases() {
  return FromEnvironment("TARVEX_ROBUST_CASES", 3000);
}

TEST(EngineRobustness, AnyInputKeepsTheInvariants) {
  const unsigned seed = Seed();
  RandomNumbers rnd(seed);
  for (int c = 0; c < Cases(); ++c) {
    ResetEngine();
    // About two cases in three use canonical numbers; the rest are raw bytes, for which only the
    // weaker checks below apply.
    const bool canonical = rnd.Pick(3) != 0;
    Rt().RoundMode = static_cast<std::uint16_t>(rnd.Pick(2));
    Rt().OverflowCheck = static_cast<std::uint16_t>(rnd.Pick(2));
    RtObject a = rnd.Make(canonical), b = rnd.Make(canonical), t = rnd.Make(canonical),
             r = rnd.Make(canonical);
    // Taken before the call, because a routine may change the target's value but not its shape.
    const int tSize = NumStorageSize(&t);
    // With 15 in-place and 8 two-operand routines the draw is 0 to 26: 0 to 14 and 15 to 22 pick
    // from the tables, 23 is NDMNNN and 24 to 26 are the comparisons.
    const int which = rnd.Pick(static_cast<int>(std::size(kInPlace) + std::size(kTwo) + 4));
    std::string name;
    if (which < static_cast<int>(std::size(kInPlace))) {
      name = kInPlace[which].name;
      kInPlace[which].f(&a, &t);
    } else if (which < static_cast<int>(std::size(kInPlace) + std::size(kTwo))) {
      const Named2& f = kTwo[which - std::size(kInPlace)];
      name = f.name;
      f.f(&a, &b, &t);
    } else if (which == static_cast<int>(std::size(kInPlace) + std::size(kTwo))) {
      name = "NDMNNN";
      NDMNNN(&a, &b, &r, &t);
      if (canonical) {
        EXPECT_TRUE(Canonical(&r)) << name << " seed " << seed << " case " << c;
      }
    } else {
      name = "compare";
      const int eq = NEQN(&a, &t), gt = NGTN(&a, &t), lt = NLTN(&a, &t);
      // Exactly one of the three relations must hold for canonical numbers. For raw bytes the sum
      // is compared with itself, so the calls run but no result is demanded.
      EXPECT_EQ(eq + gt + lt, canonical ? 1 : eq + gt + lt) << "seed " << seed << " case " << c;
      EXPECT_LE(NumIsZero(&t) + NumIsPositive(&t) + NumIsNegative(&t), 1);
    }
    EXPECT_EQ(Rt().Depth, 0) << name;
    EXPECT_EQ(Rt().CurrentOp, nullptr) << name;
    EXPECT_TRUE(KnownError(Rt().LastError)) << name << " error " << Rt().LastError;
    EXPECT_EQ(NumStorageSize(&t), tSize) << name;
    if (canonical) {
      EXPECT_TRUE(Canonical(&t)) << name << " seed " << seed << " case " << c << " gives "
                                 << Num::HexOf(&t);
    }
    // Released before the break below, so a failing case gives its blocks back too.
    for (RtObject* n : {&a, &b, &t, &r})
      NumDestroy(n);
    // EXPECT checks do not end a test, so the loop stops here to keep the output to the first
    // failing case.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace tarvex::testing
