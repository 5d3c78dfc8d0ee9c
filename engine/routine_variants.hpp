// The routine variants both engines build on, each taking the engine's own primitives and
// assignment, so that the word-wide and the digit-row engine share them without sharing their
// arithmetic. Internal to the engine.
#pragma once

#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_state.hpp"
#include "engine/rt_value.hpp"

namespace tarvex {

// True when every operand HasDigits; otherwise Null Internal Pointer is raised, and the
// routine leaves its target as it is.
template <class... Numbers>
[[gnu::always_inline]] inline bool OperandsHaveDigits(const Numbers*... n) {
  if ((HasDigits(n) && ...)) [[likely]]
    return true;
  RtRaise(RtError::NullInternalPointer);
  return false;
}

// An in-place primitive (t op= x) or an assignment (t := x).
using InPlaceRoutine = RtObject* (*)(const RtObject*, RtObject*);

// The primitive with RoundMode set to `rounding` for its duration.
RtObject* InPlaceWithMode(const char* mnemonic, Rounding rounding, InPlaceRoutine primitive,
                          const RtObject* x, RtObject* t);

// t := a (op) b: a's value goes into a packed temporary of the widest attributes, the primitive
// applies b to it, and `assign` fits the temporary to t. When the primitive refuses (overflow,
// divide by zero) the temporary still holds a, which t then receives.
RtObject* ThroughWidestTemporary(const char* mnemonic, Rounding rounding, InPlaceRoutine primitive,
                                 InPlaceRoutine assign, const RtObject* a, const RtObject* b,
                                 RtObject* t);

// NCOCCN: a packed number of the attributes given, holding source as `assign` puts it there.
RtObject* ConstructAssigned(const char* mnemonic, std::int8_t intLen, std::int8_t precision,
                            const RtObject* source, RtObject* obj, InPlaceRoutine assign);

// NTII and NTPI: one attribute changed through a temporary of the new shape that `assign`
// fills; on any refusal or failed assignment the object keeps its attributes, value and block.
enum class Attribute { kIntLen, kPrecision };
RtObject* ChangeAttribute(const char* mnemonic, Attribute which, int newValue, RtObject* obj,
                          InPlaceRoutine assign);

// The rounding a routine of the table sets for its duration (Caller rows set none).
constexpr Rounding RoundingFor(RoutineRounding rounding) {
  return rounding == RoutineRounding::HalfUp ? Rounding::kHalfUp : Rounding::kTruncate;
}

// Defines, for a row of the table that truncates or rounds half up in place or into a target,
// the routine that runs its operation under that rounding:
//   RunVariant<RoutineShape::shape, RoutineOperation::operation>(mnemonic, rounding, args...)
// of the engine's own namespace; for an attribute change, ChangeAttribute with the engine's
// NASN; for a comparison, the engine's Compare(mnemonic, operation, x, y). The other rows (the
// primitives, the loaders, the sign tests, NDMNNN) are written out.
#define TARVEX_DEFINE_VARIANT(name, shape, operation, rounding, meaning) \
  TARVEX_VARIANT_##shape##_##rounding(name, shape, operation, rounding)
#define TARVEX_VARIANT_BODY(name, shape, operation, rounding)                \
  TARVEX_RETURNS_##shape name TARVEX_PARAMS_##shape {                        \
    return RunVariant<RoutineShape::shape, RoutineOperation::operation>(     \
        #name, RoundingFor(RoutineRounding::rounding), TARVEX_ARGS_##shape); \
  }
#define TARVEX_VARIANT_InPlace_Truncate TARVEX_VARIANT_BODY
#define TARVEX_VARIANT_InPlace_HalfUp TARVEX_VARIANT_BODY
#define TARVEX_VARIANT_Into_Truncate TARVEX_VARIANT_BODY
#define TARVEX_VARIANT_Into_HalfUp TARVEX_VARIANT_BODY
#define TARVEX_VARIANT_InPlace_Caller(name, shape, operation, rounding)
#define TARVEX_VARIANT_Resize_Caller(name, shape, operation, rounding)                   \
  RtObject* name(std::int16_t count, RtObject* n) {                                      \
    return ChangeAttribute(#name,                                                        \
                           RoutineOperation::operation == RoutineOperation::ChangeIntLen \
                               ? Attribute::kIntLen                                      \
                               : Attribute::kPrecision,                                  \
                           count, n, NASN);                                              \
  }
#define TARVEX_VARIANT_Relation_None(name, shape, operation, rounding) \
  std::int16_t name(const RtObject* x, const RtObject* y) {            \
    return Compare(#name, RoutineOperation::operation, x, y);          \
  }
#define TARVEX_VARIANT_Test_None(name, shape, operation, rounding)
#define TARVEX_VARIANT_Load_None(name, shape, operation, rounding)
#define TARVEX_VARIANT_WithRemainder_Truncate(name, shape, operation, rounding)

}  // namespace tarvex
