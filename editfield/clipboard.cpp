#include "editfield/clipboard.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "editfield/clipboard_number.hpp"
#include "editfield/edit_window.hpp"
#include "editfield/shown_number.hpp"
#include "engine/compare.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/host_texts.hpp"
#include "host/platform.hpp"
#include "registry/number_registry.hpp"
#include "text/text_to_number.hpp"

namespace tarvex {

namespace {

enum class CopyOutcome {
  Copied,
  NotCopied,  // nothing selected, or the clipboard could not be opened or would not take it
  Failed,     // an error to report
};

// On return *selection holds the window's selection before clamping, which CutSelection passes on;
// *error leaves 0 only with Failed.
CopyOutcome CopyToClipboard(ControlHandle control, WindowHandle window, TextSelection* selection,
                            std::int32_t* error) {
  *error = 0;
  if (!StoreWindowSelection(control, window, selection)) {
    *error = RaiseCtlError(CtlError::HostPointerNull);
    return CopyOutcome::Failed;
  }
  char display[kWindowTextMax + 1];
  ReadWindowText(window, display);
  // Keeps the copy inside the text: start 3 and length 10 on 5 characters become start 3 and
  // length 2.
  const TextSelection cut = ClampSelection(*selection, static_cast<int>(std::strlen(display)));
  if (cut.length < 1) return CopyOutcome::NotCopied;

  WindowsPlatform& platform = Platform();
  const auto size = static_cast<std::uint32_t>(cut.length + 1);
  // The clipboard needs a movable block. Filling it before the clipboard is opened means that a
  // failed allocation leaves the old contents in place.
  const GlobalHandle block = platform.GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size);
  if (block == 0) {
    *error = RaiseCtlError(CtlError::ClipboardOutOfMemory);
    return CopyOutcome::Failed;
  }
  auto* bytes = static_cast<char*>(platform.GlobalLock(block));
  if (bytes == nullptr) {
    platform.GlobalFree(block);
    *error = RaiseCtlError(CtlError::ClipboardOutOfMemory);
    return CopyOutcome::Failed;
  }
  std::memcpy(bytes, display + cut.start, static_cast<std::size_t>(cut.length));
  bytes[cut.length] = '\0';
  platform.GlobalUnlock(block);

  if (!platform.OpenClipboard(window)) {
    platform.GlobalFree(block);
    return CopyOutcome::NotCopied;
  }
  platform.EmptyClipboard();
  const bool taken = platform.SetClipboardData(CF_TEXT, block) != 0;
  platform.CloseClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it is freed here only after a
  // refusal.
  if (!taken) {
    platform.GlobalFree(block);
    return CopyOutcome::NotCopied;
  }
  return CopyOutcome::Copied;
}

// The control's number, when it shows one and EditProtect allows an edit; false otherwise,
// with *result the message result.
bool EditableNumber(ControlHandle control, std::int32_t* result) {
  ShownNumber shown;
  if (!FetchShownNumber(control, &shown, result)) return false;
  if (IsTrue16(shown.data->EditProtect)) {
    Platform().MessageBeep(0);
    return false;
  }
  return true;
}

// A paste replaces the whole value when everything is selected, or nothing on a zero.
bool ReplacesWholeValue(const EditTexts& texts, const NumberSlot& slot) {
  const TextSelection sel = texts.selection;
  if (sel.length == 0) return NumIsZero(slot.scalar) != 0;
  return sel.start == 0 && sel.length == texts.displayLength;
}

// The masks of the module's other numbers, whose fixed texts a pasted number may carry.
std::size_t OtherMasks(int numId, const AttributeList* (&lists)[kMaxNumID]) {
  std::size_t count = 0;
  for (int id = 1; id <= kMaxNumID; ++id) {
    const NumberSlot* slot = SlotAt(id);
    if (id != numId && slot->attributes != nullptr) lists[count++] = slot->attributes;
  }
  return count;
}

// Loads a pasted number as the control's new value: its sign (an unsigned one completes a
// pending minus), its integer digits, and as many fraction digits as the number keeps (a
// keyboard edit never rounds). False, with nothing done, when the value text would be longer
// than a load takes.
bool CommitPastedNumber(const EditTexts& texts, const PastedNumber& number, std::int32_t* result) {
  NumberSlot* slot = SlotAt(texts.numId);
  const int fractionDigits = slot->scalar->Precision;
  const std::size_t integerLength = std::strlen(number.integer);
  const std::size_t kept =
      std::min(std::strlen(number.fraction), static_cast<std::size_t>(fractionDigits));
  if (integerLength + kept + 1 > kLoadableTextMax) return false;

  const bool nonZero =
      integerLength > 0 ||
      std::string_view(number.fraction).find_first_not_of('0') != std::string_view::npos;
  bool negative = number.negative;
  if (nonZero && HasSlotFlag(*slot, slotflags::kPendingMinus)) {
    ClearSlotFlag(*slot, slotflags::kPendingMinus);
    if (!number.signedText) negative = true;
  }
  char text[kValueStringMax + 1];
  std::size_t used = 0;
  if (negative) text[used++] = '-';
  if (integerLength == 0) text[used++] = '0';
  std::memcpy(text + used, number.integer, integerLength);
  used += integerLength;
  if (kept > 0) {
    text[used++] = ValueDecimalChar(*slot);
    std::memcpy(text + used, number.fraction, kept);
    used += kept;
  }
  text[used] = '\0';

  // The caret goes after the last pasted digit: after the kept fraction digits, or in front of
  // the point when the text had none.
  std::int16_t anchor = -1;
  if (fractionDigits > 0 && !number.point) {
    anchor = static_cast<std::int16_t>(fractionDigits);
  } else if (fractionDigits > 0 && kept < static_cast<std::size_t>(fractionDigits)) {
    anchor = static_cast<std::int16_t>(fractionDigits - static_cast<int>(kept) - 1);
  }
  slot->CaretAnchor = anchor;
  *result = CommitEdit(texts.control, texts.window, texts.numId, text, true);
  return true;
}

}  // namespace

std::int32_t CopySelection(ControlHandle control, WindowHandle window) {
  TextSelection selection;
  std::int32_t error = 0;
  CopyToClipboard(control, window, &selection, &error);
  return error;
}

std::int32_t CutSelection(ControlHandle control, WindowHandle window) {
  if (std::int32_t result; !EditableNumber(control, &result)) return result;
  TextSelection selection;
  std::int32_t error = 0;
  // Without the copy on the clipboard nothing is deleted.
  if (CopyToClipboard(control, window, &selection, &error) != CopyOutcome::Copied) return error;
  // The texts are read afresh after the copy, and the selection is clamped again to the display as
  // it now stands.
  EditTexts texts;
  if (std::int32_t result; !ReadEditTexts(control, window, selection, &texts, &result)) {
    return result;
  }
  if (texts.selection.length <= 0) return 0;
  return SpliceAndCommit(texts, texts.selection.start, texts.selection.length, "", false);
}

std::int32_t PasteClipboard(ControlHandle control, WindowHandle window) {
  if (std::int32_t result; !EditableNumber(control, &result)) return result;
  EditTexts texts;
  if (std::int32_t result; !ReadEditTextsAtSelection(control, window, &texts, &result)) {
    return result;
  }

  WindowsPlatform& platform = Platform();
  if (!platform.OpenClipboard(window)) return 0;
  const GlobalHandle block = platform.GetClipboardData(CF_TEXT);
  if (block == 0) {
    platform.CloseClipboard();
    return 0;
  }
  const auto* bytes = static_cast<const char*>(platform.GlobalLock(block));
  if (bytes == nullptr) {
    platform.CloseClipboard();
    return RaiseCtlError(CtlError::ClipboardOutOfMemory);
  }
  // Bounded copies of the text and of its digits, taken while the block is locked: the text
  // may lack its terminator, hold NUL bytes or be far longer than a number.
  std::string_view clipboard(bytes, platform.GlobalSize(block));
  clipboard = clipboard.substr(0, clipboard.find('\0'));
  char pasted[kPastedNumberTextMax + 2];
  const std::size_t pastedLength = std::min(clipboard.size(), kPastedNumberTextMax + 1);
  std::memcpy(pasted, clipboard.data(), pastedLength);
  char digits[kInsertedDigitsMax + 1];
  InsertedDigits(clipboard, texts, texts.selection.start, texts.selection.length, digits);
  platform.GlobalUnlock(block);
  platform.CloseClipboard();

  // Over the whole value, a text that reads as one number is that number.
  if (ReplacesWholeValue(texts, *SlotAt(texts.numId))) {
    const AttributeList* others[kMaxNumID];
    const std::size_t otherCount = OtherMasks(texts.numId, others);
    PastedNumber number;
    std::int32_t result = 0;
    if (ReadPastedNumber(std::string_view(pasted, pastedLength), SlotAt(texts.numId)->attributes,
                         std::span(others, otherCount), &number) &&
        CommitPastedNumber(texts, number, &result)) {
      return result;
    }
  }
  return SpliceAndCommit(texts, texts.selection.start, texts.selection.length, digits, true);
}

}  // namespace tarvex
