/*
 * Answers equality, order and sign questions about decimal numbers without changing them. The
 * order tests settle on sign first, then walk both digit strings from the left, aligned at the
 * decimal point, so numbers of different shapes compare by value. An operand without digits raises
 * NullInternalPointer and answers 0, the same as a false result.
 */
#include "engine/reference/compare.hpp"

#include <algorithm>

#include "engine/reference/digits.hpp"
#include "engine/rt_state.hpp"

namespace tarvex::reference {
namespace {

// Digit of n at `pos` in a frame of L integer positions counted from the left (1-based), zero
// outside the number's own digits.
int AlignedDigit(const RtObject* n, int L, int pos) {
  // With L 3, a number of IntLen 1 has its first digit at pos 3 (index 0); pos 1 gives index -2
  // and reads as zero.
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

enum class Relation { kEqual, kGreater, kLess };

// Any sign nibble but 0xD orders as positive; NEQN alone also tells different positive
// nibbles apart.
std::int16_t Compare(const char* mnemonic, Relation want, const RtObject* x, const RtObject* y) {
  OperationScope op(mnemonic);
  if (!HasDigits(y) || !HasDigits(x)) {
    RtRaise(RtError::NullInternalPointer);
    return 0;
  }
  const std::uint8_t xs = digits::Sign(x);
  const std::uint8_t ys = digits::Sign(y);
  // The sign nibbles must be identical: 5 signed 0xC and 5 signed 0xF are not equal, yet neither
  // is greater or less.
  if (want == Relation::kEqual) return xs == ys && CompareMagnitudes(x, y) == 0 ? 1 : 0;
  const bool xNegative = xs == kSignNegative;
  const bool yNegative = ys == kSignNegative;
  int order;  // y against x
  if (xNegative != yNegative) {
    // Decided before any digit is read, which puts negative zero below positive zero.
    order = yNegative ? -1 : 1;
  } else {
    order = CompareMagnitudes(x, y);
    // Between negatives the larger magnitude is the smaller value: for x -2 and y -3, 1 becomes
    // -1.
    if (yNegative) order = -order;
  }
  return (want == Relation::kGreater ? order > 0 : order < 0) ? 1 : 0;
}

bool CheckTested(const RtObject* n) {
  if (HasDigits(n)) return true;
  RtRaise(RtError::NullInternalPointer);
  return false;
}

}  // namespace

std::int16_t NEQN(const RtObject* x, const RtObject* y) {
  return Compare("NEQN", Relation::kEqual, x, y);
}
std::int16_t NGTN(const RtObject* x, const RtObject* y) {
  return Compare("NGTN", Relation::kGreater, x, y);
}
std::int16_t NLTN(const RtObject* x, const RtObject* y) {
  return Compare("NLTN", Relation::kLess, x, y);
}

std::int16_t NumIsNegative(const RtObject* n) {
  if (!CheckTested(n)) return 0;
  return digits::Sign(n) == kSignNegative ? 1 : 0;
}

// Matches the exact bytes NCL writes, so zero digits signed 0xC or 0xD answer 0.
std::int16_t NumIsZero(const RtObject* n) {
  if (!CheckTested(n)) return 0;
  const int size = NumStorageSize(n);
  const std::uint8_t* s = n->Storage;
  if (IsZoned(n)) return std::all_of(s, s + size, [](std::uint8_t b) { return b == 0xF0; });
  return s[size - 1] == 0x0F && std::all_of(s, s + size - 1, [](std::uint8_t b) { return b == 0; })
             ? 1
             : 0;
}

std::int16_t NumIsPositive(const RtObject* n) {
  if (!CheckTested(n)) return 0;
  if (digits::Sign(n) == kSignNegative) return 0;
  const int size = NumStorageSize(n);
  const std::uint8_t* s = n->Storage;
  if (IsZoned(n)) return std::any_of(s, s + size, [](std::uint8_t b) { return b > 0xF0; });
  // The last packed byte keeps its digit above the sign nibble, so a value over 0x0F means that
  // digit is not 0.
  return s[size - 1] > 0x0F || std::any_of(s, s + size - 1, [](std::uint8_t b) { return b != 0; })
             ? 1
             : 0;
}

}  // namespace tarvex::reference
