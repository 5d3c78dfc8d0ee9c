#include "engine/add.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/assign.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"

namespace tarvex {

namespace {

// a + b exactly, with `precision` decimals (at least each operand's), b's sign turned round when
// `subtract`; false when an operand is outside the word-wide routines' reach. W holds both
// operands at that precision and a carry digit.
template <int W>
[[gnu::always_inline]] inline bool ExactSum(const RtObject* a, const RtObject* b, bool subtract,
                                            int precision, words::DecimalWords<W>* sum,
                                            bool* negative) {
  words::Operand<W> x, y;
  if (!words::Read(a, &x) || !words::Read(b, &y)) return false;
  const bool yNegative = y.negative != subtract;
  words::ShiftUp(x.digits, precision - a->Precision);
  words::ShiftUp(y.digits, precision - b->Precision);
  if (x.negative == yNegative) {
    *sum = x.digits;
    words::Add(*sum, y.digits);
    *negative = x.negative;
  } else {
    const int order = words::Compare(x.digits, y.digits);
    *sum = order >= 0 ? x.digits : y.digits;
    words::Subtract(*sum, order >= 0 ? y.digits : x.digits);
    *negative = order >= 0 ? x.negative : yNegative;
  }
  return true;
}

// t := t + x, with x's sign turned round when `subtract`; false when an operand is outside the
// word-wide routines' reach (t is then untouched).
bool AddWordWide(const RtObject* x, bool subtract, RtObject* t) {
  const int precision = std::max(t->Precision, x->Precision);
  const int digits = std::max(t->IntLen, x->IntLen) + 1 + precision;  // with a carry digit
  return words::WithWordsFor(digits, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::DecimalWords<W> sum;
    bool negative;
    if (!ExactSum(t, x, subtract, precision, &sum, &negative)) return false;
    words::FitResult(sum, precision, negative, t, words::ZeroRule::kWholeValue);
    return true;
  });
}

// t := a + b (b's sign turned round when `subtract`) when the exact result fits the widest
// temporary of a, b and t: what the temporary would pass on to t is then that result. False,
// with t untouched, otherwise or when an operand is outside the word-wide routines' reach.
[[gnu::noinline]] bool AddIntoWordWide(const RtObject* a, const RtObject* b, bool subtract,
                                       RtObject* t) {
  const int intLen = std::max({a->IntLen, b->IntLen, t->IntLen});
  const int widest = std::max({a->Precision, b->Precision, t->Precision});
  const int precision = std::max(a->Precision, b->Precision);
  return words::WithWordsFor(intLen + 1 + widest, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::DecimalWords<W> sum;
    bool negative;
    if (!ExactSum(a, b, subtract, precision, &sum, &negative) ||
        words::DigitCount(sum) > intLen + precision) {
      return false;
    }
    words::FitResult(sum, precision, negative, t, words::ZeroRule::kWholeValue);
    return true;
  });
}

// t := a + b (b's sign turned round when `subtract`) for blocks of one format and shape, C words
// each, added where their digits stand: the sum is exact in that shape, so nothing is rounded
// or widened. False, with t untouched, when the sum needs a digit more or an operand holds
// nibbles the word-wide routines leave to the digit rows.
template <class Lanes, int C>
[[gnu::always_inline]] inline bool AddSameShapeWords(const RtObject& a, const RtObject& b,
                                                     bool subtract, const RtObject& t, int tot) {
  const words::BlockShape<Lanes, C> shape(tot);
  words::BlockWords<C> x, y, sum;
  bool xNegative, yNegative;
  if (!words::ReadBlockWords(a, shape, &x, &xNegative) ||
      !words::ReadBlockWords(b, shape, &y, &yNegative)) {
    return false;
  }
  yNegative = yNegative != subtract;
  bool negative;
  unsigned carry = 0;
  if (xNegative == yNegative) {
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k)
      sum.w[k] = Lanes::Add(x.w[k], y.w[k], carry, &carry);
    if ((sum.w[C - 1] & ~shape.topMask) != 0 || carry != 0) return false;
    negative = xNegative;
  } else {
    // The smaller magnitude from the larger (its ten's complement added); the larger's sign.
    bool xLarger = true;
#pragma GCC unroll 5
    for (int k = C - 1; k >= 0; --k) {
      if (x.w[k] != y.w[k]) {
        xLarger = x.w[k] > y.w[k];
        break;
      }
    }
    if (!xLarger) std::swap(x, y);
    carry = 1;
#pragma GCC unroll 5
    for (int k = 0; k < C; ++k)
      sum.w[k] = Lanes::Add(x.w[k], Lanes::kNines - y.w[k], carry, &carry);
    negative = xLarger ? xNegative : yNegative;
  }
  std::uint64_t any = 0;
#pragma GCC unroll 5
  for (int k = 0; k < C; ++k)
    any |= sum.w[k];
  words::WriteBlockWords(t, shape, sum, any == 0 || !negative ? kSignPositive : kSignNegative);
  return true;
}

// AddSameShapeWords for the wider blocks (at most five words); by words, not digits, so that the
// ways for wide shapes stay few.
template <class Lanes>
[[gnu::always_inline]] inline bool AddSameShapeWide(const RtObject& a, const RtObject& b,
                                                    bool subtract, const RtObject& t) {
  const int tot = TotLen(&t);
  switch (words::BlockWordsFor<Lanes>(tot)) {
    case 2:
      return AddSameShapeWords<Lanes, 2>(a, b, subtract, t, tot);
    case 3:
      return AddSameShapeWords<Lanes, 3>(a, b, subtract, t, tot);
    case 4:
      return AddSameShapeWords<Lanes, 4>(a, b, subtract, t, tot);
    case 5:
      return AddSameShapeWords<Lanes, 5>(a, b, subtract, t, tot);
    default:
      return false;
  }
}

// Packed operands whose widest shape, with a carry digit, fits one word take a shorter way: the
// digits are read once, added as one BCD word and fitted without the general shapes. It works
// on copies of the headers, which stores into the blocks cannot change.
[[gnu::always_inline]] inline bool FitsOnePackedWord(const RtObject& a, const RtObject& b,
                                                     const RtObject& t) {
  return IsPacked(&a) && IsPacked(&b) && IsPacked(&t) &&
         std::max({a.IntLen, b.IntLen, t.IntLen}) + 1 +
                 std::max({a.Precision, b.Precision, t.Precision}) <=
             words::DecimalWords<1>::kDigits;
}

// a + b, b's sign turned round when `subtract`, exact at the larger of their decimals; false
// when an operand holds a nibble the word-wide routines leave to the digit rows.
[[gnu::always_inline]] inline bool SumPackedWords(const RtObject& a, const RtObject& b,
                                                  bool subtract, std::uint64_t* sum, bool* negative,
                                                  int* precision) {
  std::uint64_t da, db;
  bool na, nb;
  if (!words::ReadPackedWord(a, &da, &na) || !words::ReadPackedWord(b, &db, &nb)) return false;
  *precision = std::max(a.Precision, b.Precision);
  da <<= 4 * (*precision - a.Precision);
  db <<= 4 * (*precision - b.Precision);
  nb = nb != subtract;
  unsigned carry;
  if (na == nb) {
    *sum = words::AddWord(da, db, 0, &carry);
    *negative = na;
  } else {
    // The smaller magnitude from the larger (its ten's complement added); the larger's sign.
    const bool aLarger = da >= db;
    *sum = words::AddWord(aLarger ? da : db, words::kNines - (aLarger ? db : da), 1, &carry);
    *negative = aLarger ? na : nb;
  }
  return true;
}

// t := value, which has `precision` decimals and fits t's packed word; rounded as RoundMode
// says when it has more decimals than t.
[[gnu::always_inline]] inline void FitPackedSum(std::uint64_t value, int precision, bool negative,
                                                const RtObject& t) {
  if (precision <= t.Precision) {
    words::FitPackedWord(value, precision, negative, t);
    return;
  }
  RtObject target = t;
  words::FitResult(words::DecimalWords<1>{{value}}, precision, negative, &target,
                   words::ZeroRule::kWholeValue);
}

// An add or subtract routine: its mnemonic, whether it subtracts, and its rounding (the
// caller's RoundMode, for the routines that take it).
struct AddRoutine {
  const char* mnemonic;
  bool subtract;
  RoutineRounding rounding;

  Rounding RoundingNow() const {
    return rounding == RoutineRounding::Caller ? CurrentRounding() : RoundingFor(rounding);
  }
};

// t := t + x, or t - x, by the routine, for operands of every shape. Kept out of line so that
// the ways for one shape stay short.
[[gnu::noinline]] RtObject* AddInPlaceAnyShape(const AddRoutine& routine, const RtObject* x,
                                               RtObject* t) {
  OperationScope op(routine.mnemonic);
  const bool subtract = routine.subtract;
  if (!OperandsHaveDigits(t, x)) return t;
  RoundModeScope rounding(routine.RoundingNow());
  if (FitsOnePackedWord(*t, *x, *t)) {
    const RtObject tv = *t, xv = *x;
    std::uint64_t sum;
    bool negative;
    int precision;
    if (SumPackedWords(tv, xv, subtract, &sum, &negative, &precision)) {
      FitPackedSum(sum, precision, negative, tv);
      return t;
    }
  }
  if (AddWordWide(x, subtract, t)) return t;
  return subtract ? digit_rows::NSPN(x, t) : digit_rows::NAPN(x, t);
}

// t := a + b, or a - b, by the routine, for operands of every shape. Kept out of line so that
// the ways for one shape stay short.
[[gnu::noinline]] RtObject* AddIntoAnyShape(const AddRoutine& routine, const RtObject* a,
                                            const RtObject* b, RtObject* t) {
  OperationScope op(routine.mnemonic);
  const bool subtract = routine.subtract;
  const Rounding rounding = routine.RoundingNow();
  if (HasDigits(t) && HasDigits(a) && HasDigits(b)) {
    RoundModeScope mode(rounding);
    if (FitsOnePackedWord(*a, *b, *t)) {
      const RtObject tv = *t, av = *a, bv = *b;
      std::uint64_t sum;
      bool negative;
      int precision;
      if (SumPackedWords(av, bv, subtract, &sum, &negative, &precision) &&
          (sum & ~words::NibbleMask(std::max({av.IntLen, bv.IntLen, tv.IntLen}) + precision)) ==
              0) {
        FitPackedSum(sum, precision, negative, tv);
        return t;
      }
    }
    if (AddIntoWordWide(a, b, subtract, t)) return t;
  }
  return ThroughWidestTemporary(routine.mnemonic, rounding, subtract ? NSPN : NAPN, NASN, a, b, t);
}

// Blocks of up to three words (47 packed digits, 24 zoned) have a way for each number of digits,
// its loads, stores and masks fixed; wider ones share a way for each number of words.
inline constexpr int kWordsWithOwnWays = 3;

// The same-shape way for kTot digits, or (kTot 0) for any wider shape.
template <class Lanes, int kTot>
[[gnu::always_inline]] inline bool AddOneShape(const RtObject& a, const RtObject& b, bool subtract,
                                               const RtObject& t) {
  if constexpr (kTot > 0) {
    return AddSameShapeWords<Lanes, words::BlockWordsFor<Lanes>(kTot)>(a, b, subtract, t, kTot);
  } else {
    return AddSameShapeWide<Lanes>(a, b, subtract, t);
  }
}

// The in-place and three-operand routines for operands of one format and shape: the same-shape
// way, which raises nothing, and the way for every shape when it declines.
template <class Lanes, int kTot>
RtObject* AddInPlaceOneShape(const AddRoutine& routine, const RtObject* x, RtObject* t) {
  if (!AddOneShape<Lanes, kTot>(*t, *x, routine.subtract, *t)) {
    return AddInPlaceAnyShape(routine, x, t);
  }
  PassQuietOperation();
  return t;
}
template <class Lanes, int kTot>
RtObject* AddIntoOneShape(const AddRoutine& routine, const RtObject* a, const RtObject* b,
                          RtObject* t) {
  if (!AddOneShape<Lanes, kTot>(*a, *b, routine.subtract, *t)) {
    return AddIntoAnyShape(routine, a, b, t);
  }
  PassQuietOperation();
  return t;
}

struct OneShapeWays {
  RtObject* (*inPlace)(const AddRoutine& routine, const RtObject* x, RtObject* t);
  RtObject* (*into)(const AddRoutine& routine, const RtObject* a, const RtObject* b, RtObject* t);
};

// The digits of a shape with ways of its own; 0 for the ways of the wider shapes.
template <class Lanes>
constexpr int OwnWayDigits(int tot) {
  return tot >= 1 && words::BlockWordsFor<Lanes>(tot) <= kWordsWithOwnWays ? tot : 0;
}

// The ways for each number of digits of the format of Lanes.
template <class Lanes, int... kTot>
constexpr std::array<OneShapeWays, sizeof...(kTot)> OneShapeWaysByDigits(
    std::integer_sequence<int, kTot...>) {
  return {OneShapeWays{&AddInPlaceOneShape<Lanes, OwnWayDigits<Lanes>(kTot)>,
                       &AddIntoOneShape<Lanes, OwnWayDigits<Lanes>(kTot)>}...};
}
template <class Lanes>
constexpr auto kOneShapeWays =
    OneShapeWaysByDigits<Lanes>(std::make_integer_sequence<int, kMaxTotLen + 1>{});

// IntLen and Precision of n in one number.
[[gnu::always_inline]] inline std::uint16_t Shape(const RtObject& n) {
  std::uint16_t shape;
  static_assert(offsetof(RtObject, Precision) == offsetof(RtObject, IntLen) + 1);
  std::memcpy(&shape, &n.IntLen, sizeof shape);
  return shape;
}

// The ways for a, b and t when they have one format and shape (packed or zoned, no negative
// count, at most kMaxTotLen digits) and storage; null otherwise.
[[gnu::always_inline]] inline const OneShapeWays* WaysForOneShape(const RtObject* a,
                                                                  const RtObject* b,
                                                                  const RtObject* t) {
  if (a == nullptr || b == nullptr || t == nullptr) return nullptr;
  const std::uint16_t shape = Shape(*t);
  // The sign bits of IntLen and Precision, and bit 7 of the flags (neither packed nor zoned).
  constexpr std::uint16_t kNegativeCounts = 0x8080;
  constexpr std::uint8_t kNeitherFormat = 0x80;
  if (Shape(*a) != shape || Shape(*b) != shape ||
      (((a->Flags ^ t->Flags) | (b->Flags ^ t->Flags)) & rtflags::kFormatTestMask) != 0 ||
      (t->Flags & kNeitherFormat) != 0 || (shape & kNegativeCounts) != 0 || a->Storage == nullptr ||
      b->Storage == nullptr || t->Storage == nullptr) {
    return nullptr;
  }
  // Wider temporaries, as the 8-bit constructors make, take the general way.
  const auto tot = static_cast<std::size_t>(TotLen(t));
  if (tot >= kOneShapeWays<words::PackedLanes>.size()) return nullptr;
  return IsZoned(t) ? &kOneShapeWays<words::ZonedLanes>[tot]
                    : &kOneShapeWays<words::PackedLanes>[tot];
}

// t := t + x, or t - x, by the routine.
[[gnu::always_inline]] inline RtObject* AddForInPlace(const AddRoutine& routine, const RtObject* x,
                                                      RtObject* t) {
  if (const OneShapeWays* ways = WaysForOneShape(t, x, t)) return ways->inPlace(routine, x, t);
  return AddInPlaceAnyShape(routine, x, t);
}

// t := a + b, or a - b, by the routine.
[[gnu::always_inline]] inline RtObject* AddForInto(const AddRoutine& routine, const RtObject* a,
                                                   const RtObject* b, RtObject* t) {
  if (const OneShapeWays* ways = WaysForOneShape(a, b, t)) return ways->into(routine, a, b, t);
  return AddIntoAnyShape(routine, a, b, t);
}

}  // namespace

// Contract: on success t holds the exact t + x, or t - x, truncated or rounded half up
// (RoundMode, or the routine's own rounding) on its first dropped digit; a zero result is
// positive unless its non-zero digits fell left of t under OverflowCheck 0. On overflow under
// OverflowCheck 1, or without digits, t is unchanged.
#define TARVEX_DEFINE_ADD(name, shape, operation, rounding, meaning)      \
  TARVEX_RETURNS_##shape name TARVEX_PARAMS_##shape {                     \
    static constexpr AddRoutine kRoutine{                                 \
        #name, RoutineOperation::operation == RoutineOperation::Subtract, \
        RoutineRounding::rounding};                                       \
    return AddFor##shape(kRoutine, TARVEX_ARGS_##shape);                  \
  }
TARVEX_ADD_ROUTINES(TARVEX_DEFINE_ADD)
#undef TARVEX_DEFINE_ADD

}  // namespace tarvex
