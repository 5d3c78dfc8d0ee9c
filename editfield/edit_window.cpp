#include "editfield/edit_window.hpp"

#include <algorithm>
#include <cstring>

#include "editfield/display.hpp"
#include "editfield/edit_state.hpp"
#include "editfield/shown_number.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

TextSelection ReadWindowSelection(WindowHandle window) {
  const std::int32_t answer = Platform().SendMessage(window, EM_GETSEL, 0, 0);
  const int start = LowWord(answer);
  const int end = HighWord(answer);
  return TextSelection{start, end > start ? end - start : 0};
}

bool StoreWindowSelection(ControlHandle control, WindowHandle window, TextSelection* selection) {
  *selection = ReadWindowSelection(window);
  // The edit window's answer went through the host: the record may have moved.
  CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return false;
  data->SelStart = static_cast<std::int16_t>(selection->start);
  data->SelLength = static_cast<std::int16_t>(selection->length);
  return true;
}

void SelectWindowRange(WindowHandle window, int start, int end) {
  Platform().SendMessage(
      window, EM_SETSEL, 0,
      MakeLong(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)));
}

void PlaceCaretAt(WindowHandle window, int pos) {
  SelectWindowRange(window, pos, pos);
  Platform().ShowCaret(window);
}

TextSelection ClampSelection(TextSelection selection, int textLength) {
  const int start = std::clamp(selection.start, 0, textLength);
  const int length = std::clamp(selection.length, 0, textLength - start);
  return TextSelection{start, length};
}

std::int32_t CommitEdit(ControlHandle control, WindowHandle window, int numId, const char* text,
                        bool keyboardEdit) {
  NumberSlot* slot = SlotAt(numId);
  if (slot == nullptr) return 0;
  SetSlotFlag(*slot, slotflags::kRestoreCaret);
  if (keyboardEdit) SetSlotFlag(*slot, slotflags::kKeyboardEdit);
  ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
  const std::int32_t result = CommitValueText(control, window, numId, text);
  // A commit that stopped before its load (a nesting too deep, a refused text) leaves no flag
  // of this edit for the next one. Inside another commit (event code typing), the caret to
  // restore may be that commit's: its own cycle consumes it.
  slot = SlotAt(numId);
  ClearSlotFlag(*slot, slotflags::kKeyboardEdit);
  if (EditState().commitDepth == 0) ClearSlotFlag(*slot, slotflags::kRestoreCaret);
  return result;
}

bool ReadEditTexts(ControlHandle control, WindowHandle window, TextSelection selection,
                   EditTexts* texts, std::int32_t* result) {
  ShownNumber shown;
  if (!FetchShownNumber(control, &shown, result)) return false;
  texts->control = control;
  texts->window = window;
  texts->numId = shown.numId;
  texts->digits = shown.data->DigitsBeforeDP + shown.data->DigitsAfterDP;
  ReadHostString(shown.data->ValueString, kValueStringMax, texts->value);
  ReadWindowText(window, texts->display);
  texts->displayLength = static_cast<int>(std::strlen(texts->display));
  texts->selection = ClampSelection(selection, texts->displayLength);
  return true;
}

bool ReadEditTextsAtSelection(ControlHandle control, WindowHandle window, EditTexts* texts,
                              std::int32_t* result) {
  TextSelection selection;
  if (!StoreWindowSelection(control, window, &selection)) {
    *result = RaiseCtlError(CtlError::HostPointerNull);
    return false;
  }
  return ReadEditTexts(control, window, selection, texts, result);
}

std::int32_t SpliceAndCommit(const EditTexts& texts, int start, int length, const char* insertion,
                             bool keyboardEdit) {
  NumberSlot* slot = SlotAt(texts.numId);
  char spliced[kValueStringMax + 1];
  SpliceValueText(texts.numId, texts.value, texts.display, start, length, insertion, spliced,
                  sizeof spliced, &slot->CaretAnchor);
  return CommitEdit(texts.control, texts.window, texts.numId, spliced, keyboardEdit);
}

void InsertedDigits(std::string_view inserted, const EditTexts& texts, int start, int length,
                    char* out) {
  // The spliced text is what the edit keeps of the value text and the inserted digits: the
  // digits that the selection replaces leave room for as many.
  char kept[kValueStringMax + 1];
  SpliceValueText(texts.numId, texts.value, texts.display, start, length, "", kept, sizeof kept,
                  nullptr);
  const std::size_t keptLength = std::strlen(kept);
  const std::size_t room = keptLength >= kLoadableTextMax ? 0 : kLoadableTextMax - keptLength;
  std::size_t used = 0;
  for (const char ch : inserted) {
    if (ch == '\0' || used == room) break;
    if (IsDigitChar(ch)) out[used++] = ch;
  }
  out[used] = '\0';
}

}  // namespace tarvex
