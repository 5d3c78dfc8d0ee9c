// Numbers a word at a time. Internal to the engine.
//
// `DecimalWords` holds up to 80 decimal digits as BCD, sixteen to a 64-bit word, the least
// significant word first and the units digit in the lowest nibble. Packed and zoned blocks are
// read into it and written from it a word at a time; adding and subtracting are word-wide BCD
// (SWAR) operations. Multiplication and division work on `Limbs`, base 10^8 in 32-bit limbs,
// which eight BCD digits convert to and from without a loop per digit.
//
// Every exact result goes through `FitResult`, the one place where a result is rounded on its
// first dropped digit, checked against the target's integer digits and written.
#pragma once

#include <cstdint>

#include "engine/rt_value.hpp"

namespace tarvex::words {

inline constexpr int kWords = 5;
inline constexpr int kDigits = 16 * kWords;  // 80
// Widest operand the word-wide routines take; wider temporaries go the digit-row way.
inline constexpr int kMaxOperandDigits = 76;

struct DecimalWords {
  std::uint64_t w[kWords];
};

// An operand read for arithmetic: its digits and whether its sign nibble is 0xD.
struct Operand {
  DecimalWords digits;
  bool negative;
};

// Reads n (which HasDigits) when every digit nibble is 0..9, the sign nibble is 0xF or 0xD
// and TotLen is at most kMaxOperandDigits; false otherwise (the caller takes the digit-row way).
bool Read(const RtObject* n, Operand* out);

// Writes the low TotLen(t) digits of d into t's block in t's format, with the sign nibble.
void Write(RtObject* t, const DecimalWords& d, std::uint8_t sign);

// Which zero a result that keeps no digit in the target window is: positive when the whole
// kept value is zero (assignment, addition, division), or whenever the window is zero
// (multiplication).
enum class ZeroRule { kWholeValue, kWindow };

// t := exact (with `precision` decimals, at most kDigits digits), truncated or rounded half up
// (RoundMode 1) on the first dropped digit. Digits left of t's window are refused under
// OverflowCheck 1 (Numeric Overflow, t unchanged, false) and dropped otherwise. A zero result
// takes the positive sign as `rule` says.
// `exactUsed`: the low words of exact that may be non-zero.
bool FitResult(const DecimalWords& exact, int precision, bool negative, RtObject* t,
               ZeroRule rule, int exactUsed = kWords);

// ---- Word-wide BCD -------------------------------------------------------------------------
// `used`: the low words that may be non-zero in the operands and in the result; the words
// above are neither read nor written.

bool IsZero(const DecimalWords& d, int used = kWords);
// `used`: the low words that may be non-zero in either operand (and, for Add, in the sum).
int Compare(const DecimalWords& a, const DecimalWords& b, int used = kWords);  // -1, 0, 1
// Number of significant digits (0 for zero).
int DigitCount(const DecimalWords& d, int used = kWords);
// d * 10^n; digits pushed past kDigits are lost.
void ShiftUp(DecimalWords& d, int n, int used = kWords);
// floor(d / 10^n).
void ShiftDown(DecimalWords& d, int n, int used = kWords);
// Digit k (0 = units).
int DigitAt(const DecimalWords& d, int k);
// Keeps digits 0 .. n-1.
void KeepLow(DecimalWords& d, int n, int used = kWords);
// a += b (the carry out of the top word used is dropped).
void Add(DecimalWords& a, const DecimalWords& b, int used = kWords);
// a -= b for a >= b.
void Subtract(DecimalWords& a, const DecimalWords& b, int used = kWords);

// ---- Base 10^8 limbs -------------------------------------------------------------------

inline constexpr std::uint32_t kLimbBase = 100000000;
inline constexpr int kMaxLimbs = 24;

struct Limbs {
  int n;  // limbs in use; the top one may be zero
  std::uint32_t v[kMaxLimbs];
};

void ToLimbs(const DecimalWords& d, Limbs* out);
// False when the value has more than kDigits digits.
bool FromLimbs(const Limbs& l, DecimalWords* out);
// a * b; a.n + b.n must not exceed kMaxLimbs.
void Multiply(const Limbs& a, const Limbs& b, Limbs* out);
// floor(num / den) for den != 0; num.n + 1 must not exceed kMaxLimbs.
void Divide(const Limbs& num, const Limbs& den, Limbs* quotient);

}  // namespace tarvex::words
