#include "editfield/display.hpp"

#include <cassert>
#include <cstring>

#include "editfield/refused_characters.hpp"
#include "editfield/shown_number.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/engine_error_note.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/number_to_text.hpp"

namespace tarvex {

namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// The position of the last digit at or after from in a text of that length; -1 when none.
int LastDigit(const char* text, int length, int from) {
  for (int p = length - 1; p >= (from < 0 ? 0 : from); --p) {
    if (IsDigit(text[p])) return p;
  }
  return -1;
}

// A slot that holds a whole number, or null.
NumberSlot* ReadySlot(int numId) {
  if (numId < 1 || numId > kMaxNumID) return nullptr;
  NumberSlot* slot = SlotAt(numId);
  if (slot->scalar == nullptr || slot->attributes == nullptr) return nullptr;
  return slot;
}

}  // namespace

std::int16_t CaretToAnchor(const char* text, int pos) {
  if (text == nullptr) return -1;
  if (pos < 0) pos = 0;
  const int length = static_cast<int>(std::strlen(text));
  if (pos >= length) return -1;
  const int last = LastDigit(text, length, pos);
  if (last < 0) return -1;
  int count = 0;
  for (int p = pos; p < last; ++p) {
    if (IsDigit(text[p]) || (p > 0 && IsDigit(text[p - 1]))) ++count;
  }
  return static_cast<std::int16_t>(count);
}

int AnchorToCaret(int n, const char* text, int anchor) {
  if (text == nullptr) return 0;
  const int last = LastDigit(text, static_cast<int>(std::strlen(text)), 0);
  if (last < 0) return 0;
  if (anchor < 0) return last + 1;
  int k = anchor;
  int caret = last;
  for (int p = last; p >= 0; --p) {
    if (IsDigit(text[p])) {
      caret = p;
      --k;
      --n;
      if (k < 0 || n <= 0) break;
    } else if (p > 0 && IsDigit(text[p - 1])) {
      caret = p;
      --k;
      if (k < 0) break;
    }
  }
  return caret < 0 ? 0 : caret;
}

void SpliceValueText(int numId, const char* valueText, const char* displayText, int start,
                     int length, const char* insertion, char* out, std::size_t outSize,
                     std::int16_t* anchor) {
  if (out == nullptr || outSize == 0) return;
  if (valueText == nullptr) valueText = "";
  if (displayText == nullptr) displayText = "";
  if (insertion == nullptr) insertion = "";
  const int displayLength = static_cast<int>(std::strlen(displayText));
  if (start < 0) start = 0;
  if (start > displayLength) start = displayLength;
  if (length < 0) length = 0;
  std::int16_t caretAnchor = CaretToAnchor(displayText, start + length);

  // The kept text never passes the value string's bound, whatever the buffer.
  const std::size_t room = (outSize - 1 < kValueStringMax ? outSize - 1 : kValueStringMax);
  std::size_t used = 0;
  auto append = [&](char ch) {
    if (used < room) out[used++] = ch;
  };

  const char* v = valueText;
  append(*v == '-' ? '-' : '0');
  if (*v == '-') ++v;
  bool point = false;

  for (int i = 0; i < start; ++i) {
    if (*v != '\0' && !IsDigit(*v)) {
      append(*v++);
      point = true;
    }
    if (IsDigit(displayText[i])) {
      append(displayText[i]);
      while (*v != '\0' && !IsDigit(*v))
        ++v;
      if (*v != '\0') ++v;
    }
  }

  char held = '\0';
  if (length > 0) {
    int digits = 0;
    for (int i = start; i < start + length && i < displayLength; ++i) {
      if (IsDigit(displayText[i])) ++digits;
    }
    int passed = 0;
    while (passed < digits && *v != '\0') {
      if (IsDigit(*v)) {
        ++passed;
        if (point) ++caretAnchor;
      } else if (!point) {
        held = *v;
        caretAnchor = static_cast<std::int16_t>(std::strlen(v + 1));
      }
      ++v;
    }
  }

  NumberSlot* slot = SlotAt(numId);
  for (const char* s = insertion; *s != '\0'; ++s) {
    if (!IsDigit(*s)) continue;
    append(*s);
    if (slot != nullptr && HasSlotFlag(*slot, slotflags::kPendingMinus) && *s != '0') {
      ClearSlotFlag(*slot, slotflags::kPendingMinus);
      out[0] = '-';
    }
    if (point) --caretAnchor;
  }

  if (held != '\0') append(held);
  for (; *v != '\0'; ++v)
    append(*v);
  out[used] = '\0';
  if (anchor != nullptr) *anchor = caretAnchor;
}

void PlaceCaretFromAnchor(ControlHandle control, WindowHandle window, int numId) {
  NumberSlot* slot = SlotAt(numId);
  const CtlData* data = Host().HostDerefControl(control);
  if (slot == nullptr || data == nullptr) return;
  const int digits = data->DigitsBeforeDP + data->DigitsAfterDP;
  char text[kWindowTextMax + 1];
  ReadWindowText(window, text);
  const auto caret = static_cast<std::uint16_t>(AnchorToCaret(digits, text, slot->CaretAnchor));
  assert(caret <= std::strlen(text) && "the caret lies inside the window's text");
  Platform().SendMessage(window, EM_SETSEL, 0, MakeLong(caret, caret));
  Platform().ShowCaret(window);
}

namespace {

// Writes the control's own display text to Text. The after-set of Text ends the cycle; when
// the write never reached it (the host refused it), the cycle is ended here so that the number
// does not stay blocked for commits.
void WriteOwnText(ControlHandle control, int numId, const char* text) {
  Host().HostSetControlProperty(control, model::kPropStdText, PointerParam(text));
  NumberSlot* slot = SlotAt(numId);
  if (slot != nullptr && HasSlotFlag(*slot, slotflags::kRefreshInProgress)) {
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    ClearSlotFlag(*slot, slotflags::kTextChangePending);
    ClearSlotFlag(*slot, slotflags::kRestoreCaret);
  }
}

}  // namespace

void ReportBoundValueChanged(ControlHandle control) {
  VbHost& host = Host();
  if (host.HostVersion() < model::kHostVersion3) return;
  if ((host.HostSetControlFlags(control, 0, 0) & kControlFlagLoading) != 0) return;
  host.HostSetControlFlags(control, kControlFlagValueChanged, kControlFlagValueChanged);
}

std::int32_t RefreshDisplay(ControlHandle control, WindowHandle window, int numId,
                            const char* valueText) {
  if (numId < 1 || numId > kMaxNumID || valueText == nullptr) return 0;
  NumberSlot* slot = SlotAt(numId);
  if (!HasSlotFlag(*slot, slotflags::kRefreshInProgress)) return 0;
  char value[kValueStringMax + 1];
  CopyBounded(valueText, kValueStringMax, value);

  // A commit stores the value text just before its refresh: that string is kept.
  if (!RecordStringHolds(control, RecordString::ValueString, value) &&
      !ReplaceRecordString(control, RecordString::ValueString, value)) {
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    return RaiseCtlError(CtlError::HostPointerNull);
  }

  if (HasSlotFlag(*slot, slotflags::kValueChangePending)) {
    ClearSlotFlag(*slot, slotflags::kValueChangePending);
    // The event code runs as a program: what it sets is committed, not taken for the control's
    // own refresh. The cycle goes on afterwards with whatever value the number then holds.
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    Host().HostFireEvent(control, model::kEventValueChange, nullptr);
    SetSlotFlag(*slot, slotflags::kRefreshInProgress);
    ReportBoundValueChanged(control);
  }

  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  if (!IsTrue16(data->AutoRefresh) || ReadySlot(numId) == nullptr) {
    // The cycle ends without a display rewrite: there is no caret to put back either.
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    ClearSlotFlag(*slot, slotflags::kRestoreCaret);
    return 0;
  }

  EngineErrorNote errors;
  Rt().LastError = 0;
  char windowText[kWindowTextMax + 1];
  ReadWindowText(window, windowText);
  char display[kWindowTextMax + 1];
  display[0] = '\0';  // NOUPH writes a whole text or none
  NOUPH(slot->scalar, slot->attributes, display, sizeof display);
  errors.Note();
  if (std::strcmp(display, windowText) != 0) {
    SetSlotFlag(*slot, slotflags::kTextChangePending);
    WriteOwnText(control, numId, display);
  } else {
    ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
    if (HasSlotFlag(*slot, slotflags::kRestoreCaret)) {
      ClearSlotFlag(*slot, slotflags::kRestoreCaret);
      PlaceCaretFromAnchor(control, window, numId);
    }
  }
  return errors.Raise();
}

std::int32_t AfterSetText(ControlHandle control, WindowHandle window) {
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result)) return result;
  const std::int16_t numId = shown.numId;
  NumberSlot& slot = *shown.slot;

  if (HasSlotFlag(slot, slotflags::kRefreshInProgress)) {
    ClearSlotFlag(slot, slotflags::kRefreshInProgress);
    if (HasSlotFlag(slot, slotflags::kRestoreCaret)) {
      ClearSlotFlag(slot, slotflags::kRestoreCaret);
      PlaceCaretFromAnchor(control, window, numId);
    }
    if (HasSlotFlag(slot, slotflags::kTextChangePending)) {
      ClearSlotFlag(slot, slotflags::kTextChangePending);
      Host().HostFireEvent(control, model::kEventTextChange, nullptr);
    }
    return 0;
  }

  // A program wrote Text: the display goes back to the formatted value.
  EngineErrorNote errors;
  Rt().LastError = 0;
  char display[kWindowTextMax + 1];
  display[0] = '\0';  // NOUPH writes a whole text or none
  NOUPH(slot.scalar, slot.attributes, display, sizeof display);
  errors.Note();
  SetSlotFlag(slot, slotflags::kRefreshInProgress);
  ClearSlotFlag(slot, slotflags::kTextChangePending);
  WriteOwnText(control, numId, display);
  errors.Raise();
  return RaiseCtlError(CtlError::TextSetDirectly);
}

namespace {

// The after-set of AutoRefresh and the Refresh method: the caret goes next to the decimal point
// and the display text is written even when it is unchanged.
std::int32_t RewriteDisplay(ControlHandle control, WindowHandle window) {
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result)) return result;
  const CtlData* data = shown.data;
  const std::int16_t numId = shown.numId;
  NumberSlot& slot = *shown.slot;

  if (data->DigitsAfterDP <= 0) {
    slot.CaretAnchor = -1;
  } else if (data->DigitsBeforeDP <= 0) {
    slot.CaretAnchor = static_cast<std::int16_t>(data->DigitsAfterDP - 1);
  } else {
    slot.CaretAnchor = data->DigitsAfterDP;
  }
  SetSlotFlag(slot, slotflags::kRestoreCaret);

  EngineErrorNote errors;
  Rt().LastError = 0;
  char display[kWindowTextMax + 1];
  display[0] = '\0';  // NOUPH writes a whole text or none
  NOUPH(slot.scalar, slot.attributes, display, sizeof display);
  errors.Note();
  char windowText[kWindowTextMax + 1];
  ReadWindowText(window, windowText);
  if (std::strcmp(display, windowText) != 0) SetSlotFlag(slot, slotflags::kTextChangePending);
  SetSlotFlag(slot, slotflags::kRefreshInProgress);
  WriteOwnText(control, numId, display);
  return errors.Raise();
}

}  // namespace

std::int32_t AfterSetAutoRefresh(ControlHandle control, WindowHandle window) {
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  if (!IsTrue16(data->AutoRefresh)) return 0;
  return RewriteDisplay(control, window);
}

std::int32_t RefreshMethod(ControlHandle control, WindowHandle window) {
  return RewriteDisplay(control, window);
}

std::int32_t SetValueString(ControlHandle control, WindowHandle window, LongParam longParam) {
  const char* received = ParamPointer<const char>(longParam);
  if (received == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);

  // The text stays the host's for the whole message; the commit and the refresh copy it at once.
  if (data->NumID != 0) {
    const std::int16_t numId = data->NumID;
    const CtlError check = SlotCheck(numId, data->ArrayDimension);
    if (check != CtlError::None) return RaiseCtlError(check);
    if (HasSlotFlag(*SlotAt(numId), slotflags::kRefreshInProgress)) {
      return RefreshDisplay(control, window, numId, received);
    }
    return CommitValueText(control, window, numId, received);
  }

  // No number: the text is only kept, in normalized form.
  char text[kValueStringMax + 1];
  CopyBounded(received, kValueStringMax, text);
  const char* normalized = "";
  ScanUnderPolicy(text, '.', BadCharPolicy::IgnoreChar, &normalized);
  char kept[kValueStringMax + 1];
  CopyBounded(normalized, kValueStringMax, kept);
  if (std::strcmp(kept, text) != 0) {
    Host().HostSetControlProperty(control, model::kPropValueString, PointerParam(kept));
    return 0;
  }
  if (!ReplaceRecordString(control, RecordString::ValueString, kept)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  return 0;
}

}  // namespace tarvex
