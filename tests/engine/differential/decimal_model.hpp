// An exact reference model of the engine's assignment and arithmetic, written without any of the
// engine's code: a number is a sign and a scaled integer, every result is computed exactly and
// then cut to the target by the documented rules (truncation toward zero or half-up rounding on
// the first dropped digit, the overflow rule, the sign of a zero). The composite routines are
// modelled step by step through the same temporaries as the engine uses, since their double
// rounding and their failure outcomes come from those steps.
#pragma once

#include <string>
#include <string_view>

#include "tests/engine/differential/big_unsigned.hpp"

namespace tarvex::model {

inline constexpr int kErrorDivideByZero = 36;
inline constexpr int kErrorNumericOverflow = 81;

struct ModelNumber {
  char format = 'P';  // 'P' packed or 'Z' zoned
  int intLen = 1;
  int precision = 0;
  bool negative = false;  // the sign nibble is 0xD; may be set on a zero (a negative zero)
  BigUnsigned digits;     // the digit string read as an integer; below 10^TotLen

  int TotLen() const { return intLen + precision; }
  bool IsZeroDigits() const { return digits.IsZero(); }
};

// A zero of the given shape.
ModelNumber MakeZero(char format, int intLen, int precision);

// Reads "-12.30", "+5", ".5", "-0.00" into the given shape. A leading '-' sets the negative
// sign even on zero. Digits beyond the shape are a programming error of the caller (asserted).
ModelNumber ParseNumber(char format, int intLen, int precision, std::string_view text);

// "-012.30": every digit of the shape, '-' for a negative sign nibble (also on zero).
std::string ToText(const ModelNumber& n);

// Numeric equality of sign nibble and digits, ignoring format and shape padding.
bool SameValue(const ModelNumber& a, const ModelNumber& b);

enum class Routine {
  NASN,
  NZAN,
  NZRN,
  NAPN,
  NADN,
  NARN,
  NSPN,
  NSUN,
  NSRN,
  NADNN,
  NARNN,
  NSUNN,
  NSRNN,
  NMPN,
  NMUN,
  NMRN,
  NMUNN,
  NMRNN,
  NDPN,
  NDIN,
  NDRN,
  NDINN,
  NDRNN,
  NDMNNN,
};

enum class Arity {
  OneOperand,   // (x, t): t := t op x, or t := x for the assignments
  TwoOperands,  // (a, b, t): t := a op b
  DivRem,       // (a, b, r, q)
};

Arity ArityOf(Routine routine);
const char* NameOf(Routine routine);
// True when the routine runs under RoundMode as it stands (so both values are worth testing).
bool UsesCallerRoundMode(Routine routine);

// The modes and the error record the routines share, like the engine's state.
class DecimalModel {
 public:
  int roundMode = 0;
  int overflowCheck = 1;
  int lastError = 0;

  void NASN(const ModelNumber& source, ModelNumber& target);
  void NZAN(const ModelNumber& source, ModelNumber& target);
  void NZRN(const ModelNumber& source, ModelNumber& target);

  void NAPN(const ModelNumber& x, ModelNumber& t);
  void NSPN(const ModelNumber& x, ModelNumber& t);
  void NMPN(const ModelNumber& x, ModelNumber& t);
  void NDPN(const ModelNumber& x, ModelNumber& t);

  // The fixed-mode and two-operand variants, and division with remainder.
  // r is used by NDMNNN only; t is the target (q for NDMNNN).
  void Run(Routine routine, const ModelNumber& a, const ModelNumber& b, ModelNumber& r,
           ModelNumber& t);

 private:
  void Raise(int error) { lastError = error; }
  void DividePacked(const ModelNumber& x, ModelNumber& t);
  // Through a packed temporary of the widest attributes holding a.
  template <typename Apply>
  void ThroughTemporary(const ModelNumber& a, const ModelNumber& b, ModelNumber& t, Apply apply);
  void DivRem(const ModelNumber& a, const ModelNumber& b, ModelNumber& r, ModelNumber& q);
};

}  // namespace tarvex::model
