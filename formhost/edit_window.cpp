// The built-in edit window: one line of text with a selection and a caret, edited by keys,
// the mouse and the clipboard messages.
#include <algorithm>
#include <cassert>
#include <string>

#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

// An edit window's selection is two positions in its text: the anchor, which stays put while a
// selection is extended, and the caret, which moves. EditProc answers text and selection queries
// itself and hands the other messages to EditMessage, which turns keys, clicks and clipboard
// messages into calls of MoveCaret, CopySelection and ReplaceSelection. Deleting, typing and
// pasting share one path: the range between anchor and caret is set first, then ReplaceSelection
// puts the new text, perhaps empty, in its place. Both positions must stay within 0 and the text's
// length, which the assertions check before and after an edit.
void WindowSystem::MoveCaret(WindowHandle window, int position, bool extend) {
  Window* w = Find(window);
  if (w == nullptr) return;
  position = std::clamp(position, 0, static_cast<int>(w->text.size()));
  w->caret = position;
  if (!extend) w->anchor = position;
}

// The length itself is a valid position, since the caret may stand after the last character; an
// empty text allows only 0.
bool WindowSystem::SelectionInsideText(const Window& w) {
  const auto length = static_cast<int>(w.text.size());
  return w.text.size() <= kMaxWindowText && w.anchor >= 0 && w.anchor <= length && w.caret >= 0 &&
         w.caret <= length;
}

void WindowSystem::ReplaceSelection(WindowHandle window, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr) return;
  assert(SelectionInsideText(*w) && "the selection lies inside the window's text");
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  std::string next = w->text.substr(0, start);
  // Room is what the limit leaves once the selected text is gone, so replacing five characters in
  // a full window still admits five. Longer text is cut at its end, and the text after the
  // selection is kept whole.
  const std::size_t room = kMaxWindowText - (w->text.size() - (end - start));
  next.append(text.substr(0, room));
  next.append(w->text.substr(end));
  w->text = std::move(next);
  // The caret goes after what was really inserted, not after what was offered; with the anchor
  // beside it nothing stays selected.
  const int caret = start + static_cast<int>(std::min(text.size(), room));
  w->anchor = w->caret = caret;
  assert(SelectionInsideText(*w) && "a replaced selection leaves the caret inside the text");
}

void WindowSystem::CopySelection(WindowHandle window) {
  const Window* w = Find(window);
  if (w == nullptr) return;
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  // An empty selection leaves the clipboard's content alone, so copying or cutting with nothing
  // selected does not wipe it.
  if (start == end) return;
  SetClipboardText(std::string_view(w->text).substr(start, end - start));
}

std::int32_t WindowSystem::EditProc(WindowHandle window, Window* w, std::uint16_t message,
                                    std::uint16_t wordParam, LongParam longParam) {
  assert(SelectionInsideText(*w) && "the selection lies inside the window's text");
  // The text and the selection are asked for many times a keystroke: answered at once.
  switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      // The answer is dereferenced unchecked, so only messages that TextMessage answers may be
      // listed here.
      return *TextMessage(*w, message, wordParam, longParam);
    case EM_GETSEL:
      // The lower position goes in the low word, whichever way the selection was made: anchor 5
      // and caret 2 give 2 and 5.
      return static_cast<std::int32_t>(
          MakeLong(static_cast<std::uint16_t>(std::min(w->anchor, w->caret)),
                   static_cast<std::uint16_t>(std::max(w->anchor, w->caret))));
    default:
      return EditMessage(window, w, message, wordParam, longParam);
  }
}

std::int32_t WindowSystem::EditMessage(WindowHandle window, Window* w, std::uint16_t message,
                                       std::uint16_t wordParam, LongParam longParam) {
  const int length = static_cast<int>(w->text.size());
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  switch (message) {
    case WM_NCCREATE:
      return 1;
    case EM_SETSEL: {
      // The words are read as signed, so that 0xFFFF arrives as -1, which has a meaning of its own
      // in either place.
      int from = static_cast<std::int16_t>(LowWord(longParam));
      int to = static_cast<std::int16_t>(HighWord(longParam));
      if (from == -1) {  // drop the selection, keep the caret
        w->anchor = w->caret;
        return 1;
      }
      // An end of -1 stands for the end of the text: 0 and -1 select all of it. Other values
      // outside the text are clamped, and a start beyond the end is kept, leaving the caret before
      // the anchor.
      if (to == -1) to = length;
      w->anchor = std::clamp(from, 0, length);
      w->caret = std::clamp(to, 0, length);
      return 1;
    }
    case EM_GETRECT:
      if (Rect* rect = ParamPointer<Rect>(longParam)) *rect = w->formatRect;
      return 0;
    case EM_SETRECT:
      if (const Rect* rect = ParamPointer<const Rect>(longParam)) w->formatRect = *rect;
      return 0;
    case WM_SETFOCUS:
      w->caretVisible = true;
      return 0;
    case WM_KILLFOCUS:
      w->caretVisible = false;
      return 0;
    case WM_LBUTTONDOWN: {
      const int x = static_cast<std::int16_t>(LowWord(longParam));
      SetFocus(window);
      // Adding half a character before dividing picks the nearest gap between characters. Were
      // kCharWidth 8, x = 11 would give position 1 and x = 12 position 2; MoveCaret clamps clicks
      // beyond the text.
      MoveCaret(window, (x + kCharWidth / 2) / kCharWidth, false);
      return 0;
    }
    case WM_CHAR: {
      const auto ch = static_cast<unsigned char>(wordParam & 0xFF);
      if (ch == VK_BACK) {
        // Backspace without a selection first selects the character before the caret: in "abc"
        // with the caret at 2, the anchor moves to 1, "b" is removed and the caret ends at 1. At
        // the start there is nothing to select and the text stays as it is.
        if (start == end && start > 0) w->anchor = start - 1;
        ReplaceSelection(window, "");
      } else if (ch == 0x03) {
        CopySelection(window);
      } else if (ch == 0x18) {
        CopySelection(window);
        ReplaceSelection(window, "");
      } else if (ch == 0x16) {
        const std::string pasted = ClipboardText();
        ReplaceSelection(window, pasted);
      } else if (ch >= 0x20 && ch != 0x7F) {
        const char text[1] = {static_cast<char>(ch)};
        ReplaceSelection(window, std::string_view(text, 1));
      }
      return 0;
    }
    case WM_KEYDOWN: {
      const bool shift = keyboard_.IsDown(VK_SHIFT);
      switch (wordParam) {
        case VK_LEFT:
        case VK_UP:
          // An arrow without Shift collapses a selection to its edge instead of stepping: from a
          // selection of 2 to 5, left goes to 2 and right to 5. A step to -1 or past the end is
          // clamped by MoveCaret.
          MoveCaret(window, shift || start == end ? w->caret - 1 : start, shift);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          MoveCaret(window, shift || start == end ? w->caret + 1 : end, shift);
          return 0;
        case VK_HOME:
          MoveCaret(window, 0, shift);
          return 0;
        case VK_END:
          MoveCaret(window, length, shift);
          return 0;
        case VK_DELETE:
          // Delete mirrors Backspace by moving the caret one character on, so the range removed
          // lies after the old position; at the end of the text nothing is removed.
          if (start == end && end < length) w->caret = end + 1;
          ReplaceSelection(window, "");
          return 0;
        default:
          return 0;
      }
    }
    case WM_CUT:
      CopySelection(window);
      ReplaceSelection(window, "");
      return 0;
    case WM_COPY:
      CopySelection(window);
      return 0;
    case WM_PASTE: {
      const std::string pasted = ClipboardText();
      ReplaceSelection(window, pasted);
      return 0;
    }
    case WM_NCPAINT:
      PaintBorder(window);
      return 0;
    case WM_PAINT:
      PaintEditClient(window);
      return 0;
    case WM_SETFONT:
      w->font = wordParam;
      return 0;
    case WM_GETFONT:
      return static_cast<std::int32_t>(w->font);
    default:
      return 0;
  }
}

}  // namespace tarvex::formhost
