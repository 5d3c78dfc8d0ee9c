#include "engine/compare.hpp"

#include <algorithm>

#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"

namespace tarvex {
namespace {

// Not an order: the shapes are beyond the words.
constexpr int kTooWide = 2;

// Magnitudes aligned at the point, nibbles as they stand: -1, 0 or 1 for |y| against |x|, or
// kTooWide. BCD words order as their digits do, so one word comparison decides.
int CompareMagnitudes(const RtObject* x, const RtObject* y) {
  const int precision = std::max(x->Precision, y->Precision);
  const int digits = std::max(x->IntLen, y->IntLen) + precision;
  // Stays kTooWide when no word count fits and the lambda never runs.
  int order = kTooWide;
  words::WithWordsFor(digits + 1, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::DecimalWords<W> a, b;
    words::LoadNibbles(x, &a);
    words::LoadNibbles(y, &b);
    // Scales both to the larger precision: x = 1.5 and y = 1.25 become 150 and 125, giving -1.
    words::ShiftUp(a, precision - x->Precision);
    words::ShiftUp(b, precision - y->Precision);
    order = words::Compare(b, a);
    return true;
  });
  return order;
}

// Any sign nibble but 0xD orders as positive; NEQN alone also tells different positive
// nibbles apart.
std::int16_t Compare(const char* mnemonic, RoutineOperation want, const RtObject* x,
                     const RtObject* y) {
  OperationScope op(mnemonic);
  if (!OperandsHaveDigits(y, x)) return 0;
  const std::uint8_t xs = SignNibble(x);
  const std::uint8_t ys = SignNibble(y);
  const bool xNegative = xs == kSignNegative;
  const bool yNegative = ys == kSignNegative;
  const bool bySign = want == RoutineOperation::Equal ? xs != ys : xNegative != yNegative;
  const int magnitudes = bySign ? 0 : CompareMagnitudes(x, y);
  if (magnitudes == kTooWide) {
    return want == RoutineOperation::Equal     ? digit_rows::NEQN(x, y)
           : want == RoutineOperation::Greater ? digit_rows::NGTN(x, y)
                                               : digit_rows::NLTN(x, y);
  }
  if (want == RoutineOperation::Equal) return !bySign && magnitudes == 0 ? 1 : 0;
  int order;  // y against x
  if (bySign) {
    order = yNegative ? -1 : 1;
  } else {
    order = yNegative ? -magnitudes : magnitudes;
  }
  return (want == RoutineOperation::Greater ? order > 0 : order < 0) ? 1 : 0;
}

}  // namespace

// NEQN, NGTN, NLTN.
TARVEX_COMPARE_ROUTINES(TARVEX_DEFINE_VARIANT)

std::int16_t NumIsNegative(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  return SignNibble(n) == kSignNegative ? 1 : 0;
}

std::int16_t NumIsZero(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  const int size = NumStorageSize(n);
  const std::uint8_t* s = n->Storage;
  if (IsZoned(n)) return std::all_of(s, s + size, [](std::uint8_t b) { return b == 0xF0; });
  return s[size - 1] == 0x0F && std::all_of(s, s + size - 1, [](std::uint8_t b) { return b == 0; })
             ? 1
             : 0;
}

std::int16_t NumIsPositive(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  if (SignNibble(n) == kSignNegative) return 0;
  const int size = NumStorageSize(n);
  const std::uint8_t* s = n->Storage;
  if (IsZoned(n)) return std::any_of(s, s + size, [](std::uint8_t b) { return b > 0xF0; });
  return s[size - 1] > 0x0F || std::any_of(s, s + size - 1, [](std::uint8_t b) { return b != 0; })
             ? 1
             : 0;
}

}  // namespace tarvex
