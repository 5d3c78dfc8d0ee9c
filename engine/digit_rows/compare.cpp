
#include <algorithm>

#include "engine/digit_rows/digits.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"

namespace tarvex::digit_rows {
namespace {

// Digit of n at `pos` in a frame of L integer positions counted from the left (1-based), zero
// outside the number's own digits.
int AlignedDigit(const RtObject* n, int L, int pos) {
  const int i = pos - (L - n->IntLen) - 1;
  return i >= 0 && i < TotLen(n) ? digits::At(n, i) : 0;
}

// Magnitudes aligned at the point: -1, 0 or 1 for |y| against |x|.
int CompareMagnitudes(const RtObject* x, const RtObject* y) {
  const int L = std::max(x->IntLen, y->IntLen);
  const int P = std::max(x->Precision, y->Precision);
  for (int pos = 1; pos <= L + P; ++pos) {
    const int dx = AlignedDigit(x, L, pos);
    const int dy = AlignedDigit(y, L, pos);
    if (dx != dy) return dy > dx ? 1 : -1;
  }
  return 0;
}

// Any sign nibble but 0xD orders as positive; NEQN alone also tells different positive
// nibbles apart.
std::int16_t Compare(const char* mnemonic, RoutineOperation want, const RtObject* x,
                     const RtObject* y) {
  OperationScope op(mnemonic);
  if (!OperandsHaveDigits(y, x)) return 0;
  const std::uint8_t xs = digits::Sign(x);
  const std::uint8_t ys = digits::Sign(y);
  if (want == RoutineOperation::Equal) return xs == ys && CompareMagnitudes(x, y) == 0 ? 1 : 0;
  const bool xNegative = xs == kSignNegative;
  const bool yNegative = ys == kSignNegative;
  int order;  // y against x
  if (xNegative != yNegative) {
    order = yNegative ? -1 : 1;
  } else {
    order = CompareMagnitudes(x, y);
    if (yNegative) order = -order;
  }
  return (want == RoutineOperation::Greater ? order > 0 : order < 0) ? 1 : 0;
}

}  // namespace

// NEQN, NGTN, NLTN.
TARVEX_COMPARE_ROUTINES(TARVEX_DEFINE_VARIANT)

std::int16_t NumIsNegative(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  return digits::Sign(n) == kSignNegative ? 1 : 0;
}

// The sign tests read the digits one at a time, with the nibbles that are neither digit nor
// sign: the zones of a zoned number, and the pad nibble before an even count of packed digits.
namespace {

int Zone(const RtObject* n, int i) {
  return n->Storage[i] >> 4;
}

int PadNibble(const RtObject* n) {
  return TotLen(n) % 2 == 0 ? n->Storage[0] >> 4 : 0;
}

}  // namespace

// Positive zero: every digit 0, the sign 0xF, every zone 0xF, the pad nibble 0.
std::int16_t NumIsZero(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  if (digits::Sign(n) != kSignPositive || !digits::AllDigitsZero(n)) return 0;
  if (IsZoned(n)) {
    for (int i = 0; i < TotLen(n) - 1; ++i) {
      if (Zone(n, i) != 0xF) return 0;
    }
    return 1;
  }
  return PadNibble(n) == 0 ? 1 : 0;
}

// Not negative, and some digit counts: zoned, a digit not 0 under a zone 0xF (the last digit's
// zone is the sign); packed, a digit or the pad nibble not 0.
std::int16_t NumIsPositive(const RtObject* n) {
  if (!OperandsHaveDigits(n)) return 0;
  if (digits::Sign(n) == kSignNegative) return 0;
  const int tot = TotLen(n);
  for (int i = 0; i < tot; ++i) {
    if (digits::At(n, i) != 0 && (!IsZoned(n) || Zone(n, i) == 0xF)) return 1;
  }
  return !IsZoned(n) && PadNibble(n) != 0 ? 1 : 0;
}

}  // namespace tarvex::digit_rows
