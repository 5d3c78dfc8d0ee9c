/*
 * Moves text between the edit window and the clipboard as CF_TEXT. Copy puts the selected display
 * characters into a global memory block and hands that over. Cut runs the same copy first, then
 * splices an empty insertion over the selection; paste splices in the digits it finds. Both edits
 * first pass EditableNumber and end in SpliceAndCommit, so the display follows from the committed
 * value.
 */
#include "editfield/clipboard.hpp"

#include <cstring>
#include <string_view>

#include "editfield/edit_window.hpp"
#include "editfield/shown_number.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/host_texts.hpp"
#include "host/platform.hpp"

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
  // A bounded copy of the digits, taken while the block is locked: the text may lack its
  // terminator, hold NUL bytes or be far longer than a number.
  char digits[kInsertedDigitsMax + 1];
  // GlobalSize bounds the view; copying stops at the first NUL or when the value text has no room
  // left, so "1,234" gives "1234".
  InsertedDigits(std::string_view(bytes, platform.GlobalSize(block)), texts, texts.selection.start,
                 texts.selection.length, digits);
  // The clipboard still owns this block, so it is unlocked but not freed. Closing before the
  // commit keeps the clipboard from being held while event code runs.
  platform.GlobalUnlock(block);
  platform.CloseClipboard();

  // Text without digits leaves an empty insertion, which deletes the selection.
  return SpliceAndCommit(texts, texts.selection.start, texts.selection.length, digits, true);
}

}  // namespace tarvex
