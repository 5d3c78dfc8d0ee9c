/*
 * Applies a changed Mask or ParmString to the number a control shows. SetMask parses the mask into
 * the slot's attribute list, then compares the decimal character before and after to choose
 * between redrawing the display and rebuilding the value text. SetParmString scans the operand and
 * either marks it accepted or writes a normalized text back to the property. Both share the slot's
 * flags, and SetMask rewrites an accepted ParmString when the decimal character changes.
 */
#include "editfield/mask_parm.hpp"

#include <cassert>
#include <cstring>

#include "editfield/display.hpp"
#include "editfield/refused_characters.hpp"
#include "editfield/shown_number.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/engine_error_note.hpp"
#include "host/host_texts.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/number_to_text.hpp"

namespace tarvex {

namespace {

// Room for a whole Mask and the DV item appended to it.
constexpr std::size_t kMaskWorkSize = kMaskMax + 8;

}  // namespace

std::int32_t SetMask(ControlHandle control, WindowHandle window) {
  VbHost& host = Host();
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result)) return result;
  const CtlData* data = shown.data;
  const std::int16_t numId = shown.numId;
  if (data->Mask == 0) return RaiseCtlError(CtlError::HostPointerNull);

  char mask[kMaskWorkSize];
  ReadHostString(data->Mask, kMaskMax, mask);
  NumberSlot* slot = SlotAt(numId);
  // Read before the parse, which may change the attributes this character comes from.
  const char oldDv = ValueDecimalChar(*slot);
  // A mask without a DV item keeps the current character: with '.' in force, an empty Mask is
  // stored as "[DV.]". The item takes six bytes with its terminator, within the eight spare bytes
  // of the buffer.
  if (std::strstr(mask, "[DV") == nullptr) {
    const std::size_t length = std::strlen(mask);
    const char item[] = {'[', 'D', 'V', oldDv, ']', '\0'};
    std::memcpy(mask + length, item, sizeof item);
    if (!ReplaceRecordString(control, RecordString::Mask, mask)) {
      return RaiseCtlError(CtlError::HostPointerNull);
    }
    slot = SlotAt(numId);
    if (slot->scalar == nullptr || slot->attributes == nullptr) {
      return RaiseCtlError(CtlError::NoScalar);
    }
  }

  // Engine failures are collected and raised only at the end, so the display is still brought up
  // to date after one.
  EngineErrorNote errors;
  Rt().LastError = 0;
  ParseAttributeText(slot->attributes, mask);
  errors.Note();
  const char newDv = ValueDecimalChar(*slot);

  std::int32_t result = 0;
  if (newDv == oldDv) {
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
    if (IsTrue16(data->AutoRefresh)) {
      char display[kWindowTextMax + 1] = "";
      NOUPH(slot->scalar, slot->attributes, display, sizeof display);
      errors.Note();
      char windowText[kWindowTextMax + 1];
      ReadWindowText(window, windowText);
      // Only a display that really differs from the window's text counts as a pending text change.
      if (std::strcmp(display, windowText) != 0) {
        SetSlotFlag(*slot, slotflags::kTextChangePending);
      }
      // While this flag is set, CommitValueText returns at once, so shown text is not taken for a
      // new value.
      SetSlotFlag(*slot, slotflags::kRefreshInProgress);
      SetSlotFlag(*slot, slotflags::kRestoreCaret);
      host.HostSetControlProperty(control, model::kPropStdText, PointerParam(display));
      slot = SlotAt(numId);
      // If the flag is still set after the host call, both marks are taken back here so that
      // neither outlives this refresh.
      if (HasSlotFlag(*slot, slotflags::kRefreshInProgress)) {
        ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
        ClearSlotFlag(*slot, slotflags::kTextChangePending);
      }
    }
  } else {
    // The digits stay the same and only the separator moves: 1.5 becomes "1,5" when the mask
    // brings in a comma.
    char value[kValueStringMax + 1] = "";
    NOUCP(newDv, value, sizeof value, slot->scalar);
    errors.Note();
    SetSlotFlag(*slot, slotflags::kRefreshInProgress);
    result = RefreshDisplay(control, window, numId, value);

    // An accepted ParmString follows the new decimal character.
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
    slot = SlotAt(numId);
    char parm[kValueStringMax + 1];
    ReadHostString(data->ParmString, kValueStringMax, parm);
    if (parm[0] != '\0' && HasSlotFlag(*slot, slotflags::kParmStringValid)) {
      if (char* at = std::strchr(parm, oldDv)) *at = newDv;
      host.HostSetControlProperty(control, model::kPropParmString, PointerParam(parm));
    }
  }
  if (errors.Any()) return errors.Raise();
  return result;
}

std::int32_t SetParmString(ControlHandle control, WindowHandle) {
  VbHost& host = Host();
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result)) return result;
  const CtlData* data = shown.data;
  NumberSlot* slot = shown.slot;
  // Cleared first, so a null or refused text leaves the operand unaccepted.
  ClearSlotFlag(*slot, slotflags::kParmStringValid);
  if (data->ParmString == 0) return 0;

  const char c = ValueDecimalChar(*slot);
  char parm[kValueStringMax + 1];
  ReadHostString(data->ParmString, kValueStringMax, parm);
  assert(host.HostDerefControl(control) == data &&
         "reading a host string leaves the record in place");
  // The scan works in place and may delete characters; this copy keeps the text as received for
  // the error event and the comparison below.
  char received[kValueStringMax + 1];
  std::memcpy(received, parm, sizeof received);
  const auto badChar = static_cast<BadCharPolicy>(data->ParmError);
  const char* normalized = "";
  if (const std::size_t refused = ScanUnderPolicy(parm, c, badChar, &normalized); refused != 0) {
    return AnswerRefusedCharacter(control, badChar, refused, received, CtlError::BadParmStringChar,
                                  model::kEventParmError);
  }
  // Compared with the text as stored, so that deleted characters are written back too.
  if (std::strcmp(normalized, received) == 0) {
    SetSlotFlag(*slot, slotflags::kParmStringValid);
    return 0;
  }
  char accepted[kValueStringMax + 1];
  CopyBounded(normalized, kValueStringMax, accepted);
  // The accepted flag stays clear on this path; it is set only by a run that finds the stored text
  // already normalized.
  return host.HostSetControlProperty(control, model::kPropParmString, PointerParam(accepted));
}

}  // namespace tarvex
