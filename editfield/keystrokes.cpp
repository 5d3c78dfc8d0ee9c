#include "editfield/keystrokes.hpp"

#include <cstring>
#include <optional>

#include "editfield/clipboard.hpp"
#include "editfield/display.hpp"
#include "editfield/edit_window.hpp"
#include "editfield/shown_number.hpp"
#include "engine/compare.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/attributes.hpp"

namespace tarvex {

namespace {

constexpr unsigned char kCarriageReturn = 13;
// The anchor that AnchorToCaret turns into the position before the first digit.
constexpr std::int16_t kAnchorFirstDigit = 999;

// A caret that a digit may be typed at: inside the digits, or right after the last one or
// right before the first one.
bool CaretTakesDigit(const EditTexts& t, int s) {
  if (NoDigitFrom(t.display, s) &&
      !(s > 0 && s <= t.displayLength && IsDigitChar(t.display[s - 1]))) {
    return false;
  }
  if (NoDigitBefore(t.display, s) && !IsDigitChar(t.display[s])) return false;
  return true;
}

// The caret snaps to the nearest digit position.
void NormalizeCaret(const EditTexts& t, int caret) {
  NumberSlot* slot = SlotAt(t.numId);
  slot->CaretAnchor = CaretToAnchor(t.display, caret);
  PlaceCaretAt(t.window, AnchorToCaret(t.digits, t.display, slot->CaretAnchor));
}

void PlaceCaretByAnchor(const EditTexts& t, int anchor) {
  PlaceCaretAt(t.window, AnchorToCaret(t.digits, t.display, anchor));
}

void Beep() {
  Platform().MessageBeep(0);
}

std::int32_t TypeDigit(const EditTexts& t, char digit) {
  const TextSelection sel = t.selection;
  if (sel.length == 0 && !CaretTakesDigit(t, sel.start)) {
    Beep();
    NormalizeCaret(t, sel.start);
    return 0;
  }
  const CtlData* data = Host().HostDerefControl(t.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // A full fraction cannot grow at its end.
  if (CaretToAnchor(t.display, sel.start) == -1 && data->DigitsAfterDP != 0) {
    Beep();
    return 0;
  }
  const char insertion[2] = {digit, '\0'};
  return SpliceAndCommit(t, sel.start, sel.length, insertion, true);
}

std::int32_t TypePlus(const EditTexts& t) {
  NumberSlot* slot = SlotAt(t.numId);
  ClearSlotFlag(*slot, slotflags::kPendingMinus);
  if (NumIsNegative(slot->scalar) == 0) {
    NormalizeCaret(t, t.selection.start);
    return 0;
  }
  slot->CaretAnchor = CaretToAnchor(t.display, t.selection.start);
  return CommitEdit(t.control, t.window, t.numId, t.value[0] == '-' ? t.value + 1 : t.value, false);
}

std::int32_t TypeMinus(const EditTexts& t) {
  NumberSlot* slot = SlotAt(t.numId);
  if (NumIsPositive(slot->scalar) != 0) {
    slot->CaretAnchor = CaretToAnchor(t.display, t.selection.start);
    char negated[kValueStringMax + 1];
    negated[0] = '-';
    CopyBounded(t.value, kValueStringMax - 1, negated + 1);
    return CommitEdit(t.control, t.window, t.numId, negated, false);
  }
  if (NumIsZero(slot->scalar) != 0) SetSlotFlag(*slot, slotflags::kPendingMinus);
  NormalizeCaret(t, t.selection.start);
  return 0;
}

// The decimal point moves to the caret: the display's digits before the caret become the
// integer part, the value text's next digits the fraction.
std::int32_t TypeDecimalPoint(const EditTexts& t) {
  const CtlData* data = Host().HostDerefControl(t.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const int fractionDigits = data->DigitsAfterDP;
  if (fractionDigits <= 0) {
    Beep();
    return 0;
  }
  const int s = t.selection.start;
  if (!CaretTakesDigit(t, s)) {
    Beep();
    NormalizeCaret(t, s);
    return 0;
  }
  NumberSlot* slot = SlotAt(t.numId);
  slot->CaretAnchor = static_cast<std::int16_t>(slot->scalar->Precision - 1);

  char text[kValueStringMax + 1];
  std::size_t used = 0;
  auto append = [&](char ch) {
    if (used < kValueStringMax) text[used++] = ch;
  };
  const char* v = t.value;
  if (*v == '-') append(*v++);
  // The display may be stale (AutoRefresh False, another control of the number): the walk over
  // the value text stops at its end whatever the display holds.
  for (int i = 0; i < s; ++i) {
    if (!IsDigitChar(t.display[i])) continue;
    append(t.display[i]);
    while (*v != '\0' && !IsDigitChar(*v))
      ++v;
    if (*v != '\0') ++v;
  }
  append(ValueDecimalChar(*slot));
  for (int taken = 0; taken < fractionDigits && *v != '\0'; ++v) {
    if (!IsDigitChar(*v)) continue;
    append(*v);
    ++taken;
  }
  text[used] = '\0';
  return CommitEdit(t.control, t.window, t.numId, text, true);
}

std::int32_t TypeBackspace(const EditTexts& t) {
  const TextSelection sel = t.selection;
  if (sel.length > 0) return SpliceAndCommit(t, sel.start, sel.length, "", false);
  if (sel.start == 0) return 0;
  const int p = sel.start - 1;
  if (IsDigitChar(t.display[p])) return SpliceAndCommit(t, p, 1, "", false);
  if (NoDigitBefore(t.display, p) || NoDigitFrom(t.display, p)) {
    // In the fixed text before the first digit or after the last.
    Beep();
    NormalizeCaret(t, p);
    return 0;
  }
  // A separator or the decimal point between digits: the caret steps over it.
  NumberSlot* slot = SlotAt(t.numId);
  std::int16_t anchor = CaretToAnchor(t.display, p);
  if (HasSlotFlag(*slot, slotflags::kBackspaceKeyDown)) {
    if (p > 0 && !IsDigitChar(t.display[p - 1])) ++anchor;
  } else {
    --anchor;
  }
  slot->CaretAnchor = anchor;
  PlaceCaretByAnchor(t, anchor);
  return 0;
}

// Delete takes the character after the caret out of the value, as Backspace the one before it.
std::int32_t DeleteForward(const EditTexts& t) {
  const TextSelection sel = t.selection;
  if (sel.length > 0) return SpliceAndCommit(t, sel.start, sel.length, "", false);
  const int s = sel.start;
  if (s >= t.displayLength) return 0;
  if (IsDigitChar(t.display[s])) return SpliceAndCommit(t, s, 1, "", false);
  if (NoDigitBefore(t.display, s) || NoDigitFrom(t.display, s)) {
    Beep();
    NormalizeCaret(t, s + 1);
    return 0;
  }
  // A separator or the decimal point between digits: the caret steps over it.
  NumberSlot* slot = SlotAt(t.numId);
  slot->CaretAnchor = static_cast<std::int16_t>(CaretToAnchor(t.display, s) - 1);
  PlaceCaretByAnchor(t, slot->CaretAnchor);
  return 0;
}

void FireKeyDown(ControlHandle control, std::uint16_t virtualKey, LongParam keyData) {
  std::int16_t keyCode = static_cast<std::int16_t>(virtualKey);
  std::int16_t shift = (Low32(keyData) & kKeyDataAltDown) != 0 ? 4 : 0;
  // The block lists the parameters last first.
  const EventParamSlot params[2] = {reinterpret_cast<EventParamSlot>(&shift),
                                    reinterpret_cast<EventParamSlot>(&keyCode)};
  Host().HostFireEvent(control, model::kEventKeyDown, params);
}

bool KeyIsDown(std::uint16_t virtualKey) {
  return (Platform().GetKeyState(static_cast<std::int16_t>(virtualKey)) & kKeyStateDown) != 0;
}

// One key-down: the key, and the texts it is handled on.
struct KeyDown {
  ControlHandle control;
  WindowHandle window;
  std::uint16_t virtualKey;
  LongParam keyData;
  EditTexts& texts;

  // The edit window's own processing, for the key or another one.
  std::int32_t PassOn(std::uint16_t asKey) const {
    return Host().HostDefControlProc(control, window, WM_KEYDOWN, asKey, keyData);
  }
  // Fires the key-down event and reads the texts again: its code may have changed anything.
  bool FireAndReread(std::int32_t* result) {
    FireKeyDown(control, virtualKey, keyData);
    return ReadEditTexts(control, window, texts.selection, &texts, result);
  }
};

// With Control or Shift held, and for Tab: the clipboard keys, and the keys the edit window
// would otherwise act on behind the value (Shift+Delete, Ctrl+Delete); the rest goes to the
// edit window. Nothing when the key is not one of these.
std::optional<std::int32_t> PressKeyWithModifier(const KeyDown& key) {
  if (KeyIsDown(VK_CONTROL)) {
    switch (key.virtualKey) {
      case 'X':
        return CutSelection(key.control, key.window);
      case 'C':
      case VK_INSERT:
        return CopySelection(key.control, key.window);
      case 'V':
        return PasteClipboard(key.control, key.window);
      case VK_DELETE:
        return 0;
      default:
        return key.PassOn(key.virtualKey);
    }
  }
  if (KeyIsDown(VK_SHIFT)) {
    switch (key.virtualKey) {
      case VK_DELETE:
        return CutSelection(key.control, key.window);
      case VK_INSERT:
        return PasteClipboard(key.control, key.window);
      default:
        return key.PassOn(key.virtualKey);
    }
  }
  if (key.virtualKey == VK_TAB) return key.PassOn(key.virtualKey);
  return std::nullopt;
}

bool MovesCaret(std::uint16_t virtualKey) {
  return virtualKey == VK_RIGHT || virtualKey == VK_DOWN || virtualKey == VK_LEFT ||
         virtualKey == VK_UP || virtualKey == VK_HOME || virtualKey == VK_END;
}

// The caret keys: from digit position to digit position inside the digits, one character at a
// time (the edit window's own way) in the fixed texts around them.
std::int32_t MoveCaretByKey(KeyDown& key, TextSelection selection) {
  std::int32_t result = 0;
  EditTexts& texts = key.texts;
  if (!ReadEditTexts(key.control, key.window, selection, &texts, &result)) return result;
  const int s = texts.selection.start;
  const bool outsideDigits = NoDigitBefore(texts.display, s) || NoDigitFrom(texts.display, s);
  int anchor = 0;
  switch (key.virtualKey) {
    case VK_RIGHT:
    case VK_DOWN:
      if (outsideDigits) return key.PassOn(VK_RIGHT);
      if (!key.FireAndReread(&result)) return result;
      anchor = CaretToAnchor(texts.display, texts.selection.start) - 1;
      break;
    case VK_LEFT:
    case VK_UP:
      if (outsideDigits) return key.PassOn(VK_LEFT);
      if (!key.FireAndReread(&result)) return result;
      anchor = CaretToAnchor(texts.display, texts.selection.start) + 1;
      break;
    case VK_HOME:
      if (s != 0 && NoDigitBefore(texts.display, s)) return key.PassOn(key.virtualKey);
      if (!key.FireAndReread(&result)) return result;
      anchor = kAnchorFirstDigit;
      break;
    default:  // VK_END
      if (s < texts.displayLength && NoDigitFrom(texts.display, s)) {
        return key.PassOn(key.virtualKey);
      }
      if (!key.FireAndReread(&result)) return result;
      anchor = -1;
      break;
  }
  PlaceCaretByAnchor(texts, anchor);
  return 0;
}

std::int32_t PressDelete(KeyDown& key) {
  ClearSlotFlag(*SlotAt(key.texts.numId), slotflags::kBackspaceKeyDown);
  std::int32_t result = 0;
  if (!key.FireAndReread(&result)) return result;
  const CtlData* data = Host().HostDerefControl(key.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  if (IsTrue16(data->EditProtect)) {
    Beep();
    return 0;
  }
  return DeleteForward(key.texts);
}

}  // namespace

bool NoDigitBefore(const char* text, int pos) {
  const int length = static_cast<int>(std::strlen(text));
  if (pos >= length) return false;
  for (int p = 0; p < pos; ++p) {
    if (IsDigitChar(text[p])) return false;
  }
  return true;
}

bool NoDigitFrom(const char* text, int pos) {
  const int length = static_cast<int>(std::strlen(text));
  for (int p = pos < 0 ? 0 : pos; p < length; ++p) {
    if (IsDigitChar(text[p])) return false;
  }
  return true;
}

std::int32_t TypeCharacter(ControlHandle control, WindowHandle window, std::uint16_t code) {
  VbHost& host = Host();
  const auto ch = static_cast<unsigned char>(code & 0xFF);
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const NumberSlot* slot =
      data->NumID >= 1 && data->NumID <= kMaxNumID ? SlotAt(data->NumID) : nullptr;
  const bool backspaceKeyDown = slot != nullptr && HasSlotFlag(*slot, slotflags::kBackspaceKeyDown);

  std::int16_t keyAscii = ch;
  if (ch != VK_BACK || backspaceKeyDown) {
    const EventParamSlot params[1] = {reinterpret_cast<EventParamSlot>(&keyAscii)};
    host.HostFireEvent(control, model::kEventKeyPress, params);
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  }
  if (IsTrue16(data->EditProtect)) {
    if (!IsCommandKeyCharacter(ch)) Beep();
    return 0;
  }
  // The event code may drop the character; another code it sets does not change it.
  if (keyAscii == 0) return 0;

  EditTexts texts;
  if (std::int32_t result; !ReadEditTextsAtSelection(control, window, &texts, &result)) {
    return result;
  }
  if (ch >= '0' && ch <= '9') return TypeDigit(texts, static_cast<char>(ch));
  if (ch == '+') return TypePlus(texts);
  if (ch == '-') return TypeMinus(texts);
  const NumberSlot& shown = *SlotAt(texts.numId);
  if (ch == static_cast<unsigned char>(GetAttribute(shown.attributes, Attribute::DI)[0])) {
    return TypeDecimalPoint(texts);
  }
  if (ch == VK_BACK) return TypeBackspace(texts);
  // Enter is refused with a beep; any other character names no edit and is dropped without one.
  if (ch == kCarriageReturn) Beep();
  return 0;
}

std::int32_t PressKeyDown(ControlHandle control, WindowHandle window, std::uint16_t virtualKey,
                          LongParam keyData) {
  // The selection is stored at once; the texts are read by the keys that look at them before
  // their event. Nothing runs in between that could change them.
  TextSelection selection;
  if (!StoreWindowSelection(control, window, &selection)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result)) return result;
  // The edit window's selection lies inside its text: cut to the longest display, it is the
  // selection that reading the texts would give.
  EditTexts texts;
  texts.numId = shown.numId;
  texts.selection = ClampSelection(selection, static_cast<int>(kWindowTextMax));
  KeyDown key{control, window, virtualKey, keyData, texts};

  if (const std::optional<std::int32_t> handled = PressKeyWithModifier(key)) return *handled;
  if (MovesCaret(virtualKey)) return MoveCaretByKey(key, selection);
  switch (virtualKey) {
    case VK_BACK: {
      // The edit itself comes with the character: here the key is only marked, on the number
      // the event code leaves.
      FireKeyDown(control, virtualKey, keyData);
      std::int32_t result = 0;
      if (!FetchShownNumber(control, &shown, &result)) return result;
      SetSlotFlag(*shown.slot, slotflags::kBackspaceKeyDown);
      return 0;
    }
    case VK_DELETE:
      return PressDelete(key);
    default:
      ClearSlotFlag(*SlotAt(key.texts.numId), slotflags::kBackspaceKeyDown);
      FireKeyDown(control, virtualKey, keyData);
      return 0;
  }
}

}  // namespace tarvex
