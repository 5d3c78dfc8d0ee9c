/*
 * Runs an arithmetic primitive under a chosen rounding mode, either directly on the target or by
 * way of a temporary.
 */
#include "engine/reference/forms.hpp"

#include "engine/reference/assign.hpp"
#include "engine/rt_state.hpp"

namespace tarvex::reference {

RtObject* InPlaceWithMode(const char* mnemonic, std::uint16_t mode, InPlaceRoutine primitive,
                          const RtObject* x, RtObject* t) {
  OperationScope op(mnemonic);
  RoundModeScope rounding(mode);
  return primitive(x, t);
}

RtObject* ThroughWidestTemporary(const char* mnemonic, std::uint16_t mode, InPlaceRoutine primitive,
                                 const RtObject* a, const RtObject* b, RtObject* t) {
  OperationScope op(mnemonic);
  // Checked up front so that a missing operand never reaches t through the temporary.
  if (!HasDigits(t) || !HasDigits(a) || !HasDigits(b)) {
    RtRaise(RtError::NullInternalPointer);
    return t;
  }
  // Must outlive the closing NASN, which drops decimals by the same mode when t has fewer than the
  // temporary.
  RoundModeScope rounding(mode);
  std::int8_t intLen, precision;
  WidestAttributes(a, b, &intLen, &precision, t);
  RtObject temp;
  NCOCCN(intLen, precision, a, &temp);
  primitive(b, &temp);
  // The first write to t, so t may be the same object as a or b.
  NASN(&temp, t);
  NumDestroy(&temp);
  return t;
}

}  // namespace tarvex::reference
