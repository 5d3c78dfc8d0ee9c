// The routines that run a primitive of this engine under a RoundMode of their own, made from
// the routine table: in place through InPlaceWithMode, into a target through the widest
// temporary.
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"

namespace tarvex::digit_rows {
namespace {

// This engine's primitive of each operation that has one (RoundMode as it stands).
constexpr InPlaceRoutine PrimitiveFor(RoutineOperation operation) {
  constexpr InPlaceRoutine kPrimitives[] = {NASN, NAPN, NSPN, NMPN, NDPN};
  static_assert(static_cast<int>(RoutineOperation::Divide) == 4, "one primitive an operation");
  return kPrimitives[static_cast<int>(operation)];
}

template <RoutineShape kShape, RoutineOperation kOperation, class... Numbers>
RtObject* RunVariant(const char* mnemonic, Rounding rounding, Numbers... numbers) {
  if constexpr (kShape == RoutineShape::InPlace) {
    return InPlaceWithMode(mnemonic, rounding, PrimitiveFor(kOperation), numbers...);
  } else {
    return ThroughWidestTemporary(mnemonic, rounding, PrimitiveFor(kOperation), NASN, numbers...);
  }
}

}  // namespace

TARVEX_ASSIGN_ROUTINES(TARVEX_DEFINE_VARIANT)
TARVEX_ADD_ROUTINES(TARVEX_DEFINE_VARIANT)
TARVEX_MULDIV_ROUTINES(TARVEX_DEFINE_VARIANT)

}  // namespace tarvex::digit_rows
