// The number registry: the module-wide table of 21 number slots (index 0 never holds a number),
// the registry-full flag, the validity check every handler applies to a control's number, and
// the release of slots.
//
// A slot is occupied exactly when its scalar is present; scalar, array (when the number is an
// array) and attribute list are created together and released together. The slot owns them and
// the remainder of a divide-with-remainder.
#pragma once

#include <cstdint>

#include "engine/array/rt_array.hpp"
#include "engine/rt_object.hpp"
#include "host/ctl_data.hpp"
#include "host/ctl_errors.hpp"
#include "text/attributes.hpp"

namespace tarvex {

inline constexpr int kSlotCount = kMaxNumID + 1;

// Bits of NumberSlot::SlotFlags: the coordination flags of one number's display cycle. They
// belong to the number, so every control showing it shares them.
namespace slotflags {
inline constexpr std::uint8_t kRefreshInProgress = 0x01;  // the control writes its own texts
inline constexpr std::uint8_t kPendingMinus = 0x02;       // next non-zero digit makes it negative
inline constexpr std::uint8_t kKeyboardEdit = 0x04;       // next commit is a keyboard commit
inline constexpr std::uint8_t kBackspaceKeyDown = 0x08;
inline constexpr std::uint8_t kRestoreCaret = 0x10;        // place the caret after the rewrite
inline constexpr std::uint8_t kValueChangePending = 0x20;  // fire ValueChange at the refresh
inline constexpr std::uint8_t kTextChangePending = 0x40;   // fire TextChange when Text is written
inline constexpr std::uint8_t kParmStringValid = 0x80;     // the ParmString was accepted
}  // namespace slotflags

struct NumberSlot {
  RtObject* scalar;  // the value; for an array number a copy of the element last shown
  RtArray* array;    // only while ArrayDimension > 0
  AttributeList* attributes;
  RtObject* remainder;  // made by the first divide-with-remainder on the slot
  std::uint8_t SlotFlags;
  std::int16_t CaretAnchor;  // digit positions right of the caret; -1 after the last digit
};

struct NumberRegistry {
  NumberSlot slots[kSlotCount];
  std::int16_t registryFull;  // 1 after a creation found all 20 slots taken
};

NumberRegistry& Registry();

// The load reset: every slot empty, the flag clear. Numbers still held (a module loaded again
// in the same process) are released first.
void ResetNumberRegistry();

// The slot of a NumID from 0 to 20, else null.
NumberSlot* SlotAt(int numId);

// The validity code of a control's number; first match wins: registry full for NumID 0 (4),
// NumID 0 (0, no number), negative (2), above 20 (3), no scalar (19), an array expected but
// absent (20), no attribute list (21), else 0.
CtlError SlotCheck(std::int16_t numId, std::int16_t arrayDimension);

// Destroys and frees the slot's objects, clears SlotFlags and the registry-full flag. Does
// nothing outside 0 to 20.
void ReleaseSlot(int numId);
// The same for every slot; the registry-full flag is left as it is.
void ReleaseAllSlots();

// A new, empty object for a slot (construct it with the engine), or null when the allocation
// fails; DestroyScalar and DestroyArray destroy and free one (null is fine).
RtObject* NewScalar();
RtArray* NewArray();
void DestroyScalar(RtObject* number);
void DestroyArray(RtArray* array);

// The decimal-point character of the number's value texts (its DV attribute).
char ValueDecimalChar(const NumberSlot& slot);

inline bool HasSlotFlag(const NumberSlot& slot, std::uint8_t flag) {
  return (slot.SlotFlags & flag) != 0;
}
inline void SetSlotFlag(NumberSlot& slot, std::uint8_t flag) {
  slot.SlotFlags = static_cast<std::uint8_t>(slot.SlotFlags | flag);
}
inline void ClearSlotFlag(NumberSlot& slot, std::uint8_t flag) {
  slot.SlotFlags = static_cast<std::uint8_t>(slot.SlotFlags & ~flag);
}

}  // namespace tarvex
