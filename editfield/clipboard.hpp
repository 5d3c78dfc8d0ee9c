// Cut, copy and paste between the display text and the platform's plain-text clipboard. Copy
// takes the selected display characters; cut and paste change the value, never the display
// directly. A paste over the whole value (everything selected, or nothing on a zero) of a text
// that reads as one number (clipboard_number.hpp) loads that number; any other paste inserts
// only the digits of the text.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// WM_COPY, also Ctrl+C and Ctrl+Insert. Works whether or not the control shows a number.
std::int32_t CopySelection(ControlHandle control, WindowHandle window);
// WM_CUT, also Ctrl+X and Shift+Delete. The selection is deleted only once it is on the
// clipboard.
std::int32_t CutSelection(ControlHandle control, WindowHandle window);
// WM_PASTE, also Ctrl+V and Shift+Insert: a keyboard edit, loaded under OverflowKey.
std::int32_t PasteClipboard(ControlHandle control, WindowHandle window);

// The characters that Ctrl+C, Ctrl+X, Ctrl+V and the host's undo keys Ctrl+Z and Ctrl+Y make:
// their keys act at key-down (or do nothing), so the character that follows is no typing, and
// EditProtect does not beep at it.
inline bool IsCommandKeyCharacter(unsigned char ch) {
  return ch == 0x03 || ch == 0x18 || ch == 0x16 || ch == 0x1A || ch == 0x19;
}

}  // namespace tarvex
