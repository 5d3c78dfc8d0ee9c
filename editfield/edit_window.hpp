// The edit window's selection and caret as the keystroke, selection, clipboard and focus
// handlers use them, and the commit of an edit made through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "host/host_texts.hpp"
#include "text/text_to_number.hpp"

namespace tarvex {

struct TextSelection {
  int start = 0;
  int length = 0;  // 0 when the end is not after the start
};

inline bool IsDigitChar(char ch) {
  return ch >= '0' && ch <= '9';
}

// The window's selection (start, end), read from the window.
TextSelection ReadWindowSelection(WindowHandle window);

// Reads the window's selection into the control's SelStart and SelLength. False when the
// record is out of reach.
bool StoreWindowSelection(ControlHandle control, WindowHandle window, TextSelection* selection);

// Selects start..end in the window.
void SelectWindowRange(WindowHandle window, int start, int end);
// Selects the empty range at pos and shows the caret.
void PlaceCaretAt(WindowHandle window, int pos);

// A selection cut to a text of textLength characters.
TextSelection ClampSelection(TextSelection selection, int textLength);

// Commits text as the number's new value after an edit of the display: the caret returns to the
// number's CaretAnchor, a keyboard edit loads under OverflowKey. The edit's flags never outlive
// the commit, also when the commit stops early.
std::int32_t CommitEdit(ControlHandle control, WindowHandle window, int numId, const char* text,
                        bool keyboardEdit);

// What an edit works on: the control's number, its value text, the display text and the
// window's selection cut to the display.
struct EditTexts {
  ControlHandle control;
  WindowHandle window;
  std::int16_t numId;
  int digits;  // DigitsBeforeDP + DigitsAfterDP
  TextSelection selection;
  char value[kValueStringMax + 1];
  char display[kWindowTextMax + 1];
  int displayLength;
};

// Fetches the control's number and reads its texts, with the given selection. False when there
// is nothing to edit; *result is then the message result (an error, or 0 without a number).
bool ReadEditTexts(ControlHandle control, WindowHandle window, TextSelection selection,
                   EditTexts* texts, std::int32_t* result);

// The same with the window's selection, which is stored in SelStart and SelLength first.
bool ReadEditTextsAtSelection(ControlHandle control, WindowHandle window, EditTexts* texts,
                              std::int32_t* result);

// Replaces display characters start..start+length-1 by the digits of insertion, keeping the
// caret in front of the digits after the edit, and commits the value text this makes.
std::int32_t SpliceAndCommit(const EditTexts& texts, int start, int length, const char* insertion,
                             bool keyboardEdit);

// The digits of an inserted text (a paste or SelText, up to its first NUL), as many as keep the
// value text spliced over display characters start..start+length-1 loadable; the rest are
// dropped. out holds kInsertedDigitsMax + 1.
inline constexpr std::size_t kInsertedDigitsMax = kLoadableTextMax;
void InsertedDigits(std::string_view inserted, const EditTexts& texts, int start, int length,
                    char* out);

}  // namespace tarvex
