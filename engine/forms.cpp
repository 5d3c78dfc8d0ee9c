#include "engine/forms.hpp"

#include "engine/allocation.hpp"
#include "engine/assign.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {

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
  RoundModeScope rounding(mode);
  std::int8_t intLen, precision;
  WidestAttributes(a, b, &intLen, &precision, t);
  // A packed t of the widest shape is the temporary itself: what NASN would copy back is what
  // it holds. (Not when b is t: b is read after a has gone in.)
  if (IsPacked(t) && t->IntLen == intLen && t->Precision == precision && b != t) {
    NASN(a, t);
    primitive(b, t);
    return t;
  }
  // The temporary lives on the stack: packed, at most 127 + 127 digits.
  std::uint8_t block[128];
  RtObject temp{0, intLen, precision, block};
  NCL(&temp);
  NASN(a, &temp);
  // Out of Memory within the primitive is reported and leaves t as it was: t is written whole
  // or not at all.
  const long failed = FailedAllocations();
  primitive(b, &temp);
  if (FailedAllocations() == failed) NASN(&temp, t);
  return t;
}

}  // namespace tarvex
