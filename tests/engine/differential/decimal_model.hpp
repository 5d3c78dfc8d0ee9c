// An exact reference model of the engine's assignment and arithmetic, written without any of the
// engine's code: a number is a sign and a scaled integer, every result is computed exactly and
// then cut to the target by the engine's rules (truncation toward zero or half-up rounding on
// the first dropped digit, the overflow rule, the sign of a zero). The composite routines are
// modelled step by step through the same temporaries as the engine uses, since their double
// rounding and their failure outcomes come from those steps.
#pragma once

#include <string>
#include <string_view>

#include "tests/engine/differential/big_unsigned.hpp"

namespace tarvex::decimal_model {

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

// Every routine of the model, each once: its name, its operation, how it rounds (Caller: under
// RoundMode as it stands; Truncate and Round: RoundMode 0 or 1 for the call, then put back) and
// its operands.
#define TARVEX_MODEL_ROUTINES(X)            \
  X(NASN, Assign, Caller, OneOperand)       \
  X(NZAN, Assign, Truncate, OneOperand)     \
  X(NZRN, Assign, Round, OneOperand)        \
  X(NAPN, Add, Caller, OneOperand)          \
  X(NADN, Add, Truncate, OneOperand)        \
  X(NARN, Add, Round, OneOperand)           \
  X(NSPN, Subtract, Caller, OneOperand)     \
  X(NSUN, Subtract, Truncate, OneOperand)   \
  X(NSRN, Subtract, Round, OneOperand)      \
  X(NADNN, Add, Truncate, TwoOperands)      \
  X(NARNN, Add, Round, TwoOperands)         \
  X(NSUNN, Subtract, Truncate, TwoOperands) \
  X(NSRNN, Subtract, Round, TwoOperands)    \
  X(NMPN, Multiply, Caller, OneOperand)     \
  X(NMUN, Multiply, Truncate, OneOperand)   \
  X(NMRN, Multiply, Round, OneOperand)      \
  X(NMUNN, Multiply, Truncate, TwoOperands) \
  X(NMRNN, Multiply, Round, TwoOperands)    \
  X(NDPN, Divide, Caller, OneOperand)       \
  X(NDIN, Divide, Truncate, OneOperand)     \
  X(NDRN, Divide, Round, OneOperand)        \
  X(NDINN, Divide, Truncate, TwoOperands)   \
  X(NDRNN, Divide, Round, TwoOperands)      \
  X(NDMNNN, Divide, Truncate, DivRem)

enum class Routine {
#define TARVEX_MODEL_ROUTINE_ENUMERATOR(name, operation, rounding, arity) name,
  TARVEX_MODEL_ROUTINES(TARVEX_MODEL_ROUTINE_ENUMERATOR)
#undef TARVEX_MODEL_ROUTINE_ENUMERATOR
};

enum class Operation { Assign, Add, Subtract, Multiply, Divide };
enum class Rounding { Caller, Truncate, Round };
enum class Arity {
  OneOperand,   // (x, t): t := t op x, or t := x for the assignments
  TwoOperands,  // (a, b, t): t := a op b
  DivRem,       // (a, b, r, q)
};

struct RoutineTraits {
  Routine routine;
  const char* name;
  Operation operation;
  Rounding rounding;
  Arity arity;
};

// In the order of Routine, so a routine's traits are kRoutines[routine].
inline constexpr RoutineTraits kRoutines[] = {
#define TARVEX_MODEL_ROUTINE_TRAITS(name, operation, rounding, arity) \
  {Routine::name, #name, Operation::operation, Rounding::rounding, Arity::arity},
    TARVEX_MODEL_ROUTINES(TARVEX_MODEL_ROUTINE_TRAITS)
#undef TARVEX_MODEL_ROUTINE_TRAITS
};

constexpr const RoutineTraits& TraitsOf(Routine routine) {
  return kRoutines[static_cast<int>(routine)];
}
constexpr Arity ArityOf(Routine routine) {
  return TraitsOf(routine).arity;
}
constexpr const char* NameOf(Routine routine) {
  return TraitsOf(routine).name;
}
constexpr Operation OperationOf(Routine routine) {
  return TraitsOf(routine).operation;
}
// True when the routine runs under RoundMode as it stands (so both values are worth testing).
constexpr bool UsesCallerRoundMode(Routine routine) {
  return TraitsOf(routine).rounding == Rounding::Caller;
}

// The modes and the error record the routines share, like the engine's state.
class DecimalModel {
 public:
  int roundMode = 0;
  int overflowCheck = 1;
  int lastError = 0;

  void NASN(const ModelNumber& source, ModelNumber& target);

  void NAPN(const ModelNumber& x, ModelNumber& t);
  void NSPN(const ModelNumber& x, ModelNumber& t);
  void NMPN(const ModelNumber& x, ModelNumber& t);
  void NDPN(const ModelNumber& x, ModelNumber& t);

  // Any routine: a primitive above under the routine's rounding, through a temporary for two
  // operands, or division with remainder. r is used by NDMNNN only; t is the target (q for it).
  void Run(Routine routine, const ModelNumber& a, const ModelNumber& b, ModelNumber& r,
           ModelNumber& t);

 private:
  void Raise(int error) { lastError = error; }
  void DividePacked(const ModelNumber& x, ModelNumber& t);
  // The primitive of an operation: t := t op x, or t := x for Assign.
  void Apply(Operation operation, const ModelNumber& x, ModelNumber& t);
  // Through a packed temporary of the widest attributes holding a.
  void ThroughTemporary(Operation operation, const ModelNumber& a, const ModelNumber& b,
                        ModelNumber& t);
  void DivRem(const ModelNumber& a, const ModelNumber& b, ModelNumber& r, ModelNumber& q);
};

}  // namespace tarvex::decimal_model
