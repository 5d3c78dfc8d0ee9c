#include "engine/routine_variants.hpp"

#include <algorithm>

#include "engine/allocation.hpp"
#include "engine/assign.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

RtObject* InPlaceWithMode(const char* mnemonic, Rounding rounding, InPlaceRoutine primitive,
                          const RtObject* x, RtObject* t) {
  OperationScope op(mnemonic);
  RoundModeScope mode(rounding);
  return primitive(x, t);
}

RtObject* ThroughWidestTemporary(const char* mnemonic, Rounding rounding, InPlaceRoutine primitive,
                                 InPlaceRoutine assign, const RtObject* a, const RtObject* b,
                                 RtObject* t) {
  OperationScope op(mnemonic);
  // Checked up front so that a missing operand never reaches t through the temporary.
  if (!OperandsHaveDigits(t, a, b)) return t;
  RoundModeScope mode(rounding);
  std::int8_t intLen, precision;
  WidestAttributes(a, b, &intLen, &precision, t);
  // A packed t of the widest shape is the temporary itself: what the assignment would copy back
  // is what it holds. (Not when b is t: b is read after a has gone in.)
  if (IsPacked(t) && t->IntLen == intLen && t->Precision == precision && b != t) {
    assign(a, t);
    primitive(b, t);
    return t;
  }
  // The temporary lives on the stack: packed, at most 127 + 127 digits.
  std::uint8_t block[128];
  RtObject temp{0, intLen, precision, block};
  NCL(&temp);
  assign(a, &temp);
  // Out of Memory within the primitive is reported and leaves t as it was: t is written whole
  // or not at all.
  const long failed = FailedAllocations();
  primitive(b, &temp);
  if (FailedAllocations() == failed) assign(&temp, t);
  return t;
}

RtObject* ConstructAssigned(const char* mnemonic, std::int8_t intLen, std::int8_t precision,
                            const RtObject* source, RtObject* obj, InPlaceRoutine assign) {
  OperationScope op(mnemonic);
  // NCOCC's construction and its failures, which the outer routine's name then carries; the
  // cleared block stands when the assignment refuses the source.
  NCOCC(intLen, precision, obj);
  if (obj->Storage == nullptr) return obj;
  assign(source, obj);
  return obj;
}

RtObject* ChangeAttribute(const char* mnemonic, Attribute which, int newValue, RtObject* obj,
                          InPlaceRoutine assign) {
  OperationScope op(mnemonic);
  const int current = which == Attribute::kIntLen ? obj->IntLen : obj->Precision;
  if (newValue == current) return obj;
  if (obj->Storage == nullptr) {
    RtRaise(RtError::NullInternalPointer);
    return obj;
  }
  if ((obj->Flags & rtflags::kChangeLockMask) != 0 || IsLent(obj)) {
    RtRaise(RtError::AttributeChangeNotAllowed);
    return obj;
  }
  if (newValue < 0 || newValue > 37) {
    RtRaise(which == Attribute::kIntLen ? RtError::BadNumIntLen : RtError::BadNumPrecision);
    return obj;
  }
  const int newIntLen = which == Attribute::kIntLen ? newValue : obj->IntLen;
  const int newPrecision = which == Attribute::kPrecision ? newValue : obj->Precision;
  if (newIntLen + newPrecision == 0 || newIntLen + newPrecision > kMaxTotLen) {
    RtRaise(RtError::BadNumTotLen);
    return obj;
  }
  if (!OperandsHaveDigits(obj)) return obj;
  RtObject temp;
  NCOCII(IsZoned(obj) ? 'Z' : 'P', static_cast<std::int16_t>(newIntLen),
         static_cast<std::int16_t>(newPrecision), &temp);
  if (temp.Storage == nullptr) {
    NumDestroy(&temp);
    return obj;
  }
  // Only a shrinking integer part under the overflow check, or a rounding carry, can fail.
  RtState& s = Rt();
  const bool watch =
      which == Attribute::kPrecision || (newIntLen < obj->IntLen && s.OverflowCheck == 1);
  const std::uint16_t saved = s.LastError;
  if (watch) s.LastError = 0;
  assign(obj, &temp);
  if (watch) {
    if (s.LastError != 0) {
      NumDestroy(&temp);
      return obj;
    }
    s.LastError = saved;
  }
  std::uint8_t* oldStorage = obj->Storage;
  obj->IntLen = static_cast<std::int8_t>(newIntLen);
  obj->Precision = static_cast<std::int8_t>(newPrecision);
  obj->Storage = temp.Storage;
  temp.Storage = oldStorage;
  NumDestroy(&temp);
  return obj;
}

void WidestAttributes(const RtObject* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target) {
  *intLen = std::max({a->IntLen, b->IntLen, target->IntLen});
  *precision = std::max({a->Precision, b->Precision, target->Precision});
}

}  // namespace tarvex
