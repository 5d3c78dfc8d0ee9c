/*
 * Reads and writes the selection properties of a control. The getters first store the window's
 * selection in the record, so that both agree before the answer is given. The setters of start and
 * length go the other way: they adjust the record, then select the range in the window, cut to the
 * displayed text. Setting the selected text is an edit of the number: its digits are spliced into
 * the value text and committed.
 */
#include "editfield/selection.hpp"

#include <algorithm>
#include <cstring>

#include "editfield/edit_window.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/host_texts.hpp"

namespace tarvex {

namespace {

// Reads the window's selection into the record and writes one of its fields to destination.
template <typename Field>
std::int32_t GetSelectionField(ControlHandle control, WindowHandle window, void* destination,
                               Field field) {
  TextSelection selection;
  if (!StoreWindowSelection(control, window, &selection)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // A null destination still leaves the record updated from the window.
  if (destination != nullptr) {
    const std::int16_t value = field(*data);
    std::memcpy(destination, &value, sizeof value);
  }
  return 0;
}

int DisplayLength(WindowHandle window) {
  char display[kWindowTextMax + 1];
  ReadWindowText(window, display);
  return static_cast<int>(std::strlen(display));
}

}  // namespace

std::int32_t GetSelStart(ControlHandle control, WindowHandle window, void* destination) {
  return GetSelectionField(control, window, destination,
                           [](const CtlData& data) { return data.SelStart; });
}

std::int32_t GetSelLength(ControlHandle control, WindowHandle window, void* destination) {
  return GetSelectionField(control, window, destination,
                           [](const CtlData& data) { return data.SelLength; });
}

std::int32_t GetSelText(ControlHandle control, WindowHandle window, void* destination) {
  TextSelection selection;
  if (!StoreWindowSelection(control, window, &selection)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  char display[kWindowTextMax + 1];
  ReadWindowText(window, display);
  selection = ClampSelection(selection, static_cast<int>(std::strlen(display)));
  // The clamp keeps this index inside the text. In "1,234.50" with start 2 and length 3 the NUL
  // lands on index 5, and the string made from index 2 is "234".
  display[selection.start + selection.length] = '\0';
  const HostString text = Host().HostCreateString(control, display + selection.start);
  if (destination != nullptr) {
    std::memcpy(destination, &text, sizeof text);
  } else {
    // With no destination to hand the new string to, it is destroyed here, as nothing else would
    // hold its handle.
    Host().HostDestroyString(text);
  }
  return 0;
}

std::int32_t SetSelStart(ControlHandle control, WindowHandle window, LongParam value) {
  // Only the low word counts, taken as signed: 40000 becomes -25536 and is refused.
  const auto start = static_cast<std::int16_t>(LowWord(value));
  if (start < 0) return RaiseInvalidPropertyValue();
  // The length is read before the record is fetched, so no window call lies between getting the
  // record pointer and writing through it.
  const int length = DisplayLength(window);
  CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // A new start collapses the selection to a caret; setting the same start again keeps its length.
  // With 8 characters shown, a start of 20 is stored as 8.
  if (start != data->SelStart) {
    data->SelLength = 0;
    data->SelStart = static_cast<std::int16_t>(std::min<int>(start, length));
  }
  // The stored values may reach past the present display when the start did not change, so the
  // range is cut for the window; the cut is not written back.
  const TextSelection selection = ClampSelection({data->SelStart, data->SelLength}, length);
  SelectWindowRange(window, selection.start, selection.start + selection.length);
  return 0;
}

std::int32_t SetSelLength(ControlHandle control, WindowHandle window, LongParam value) {
  const auto requested = static_cast<std::int16_t>(LowWord(value));
  if (requested < 0) return RaiseInvalidPropertyValue();
  const int length = DisplayLength(window);
  CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const int start = std::clamp<int>(data->SelStart, 0, length);
  // With 8 characters shown and SelStart 5, a requested length of 10 is stored as 3 and the window
  // selects 5 to 8.
  data->SelLength = static_cast<std::int16_t>(std::min<int>(requested, length - start));
  SelectWindowRange(window, start, start + data->SelLength);
  return 0;
}

std::int32_t SetSelText(ControlHandle control, WindowHandle window, LongParam value) {
  const char* received = ParamPointer<const char>(value);
  if (received == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  char inserted[kWindowTextMax + 1];
  CopyBounded(received, kWindowTextMax, inserted);
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // EditProtect keeps the value from every edit but a program's own ValueString.
  if (IsTrue16(data->EditProtect) || inserted[0] == '\0') return 0;

  EditTexts texts;
  if (std::int32_t result; !ReadEditTextsAtSelection(control, window, &texts, &result)) {
    return result;
  }
  char digits[kInsertedDigitsMax + 1];
  // A text without digits yields an empty insertion and still reaches the splice, which then takes
  // out the selected digits.
  InsertedDigits(inserted, texts, texts.selection.start, texts.selection.length, digits);
  // Committed as a keyboard edit, so the new value loads under OverflowKey just as a typed digit
  // does.
  return SpliceAndCommit(texts, texts.selection.start, texts.selection.length, digits, true);
}

}  // namespace tarvex
