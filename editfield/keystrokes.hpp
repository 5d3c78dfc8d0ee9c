// Keystroke editing: the character and key-down handlers of a control. The edit window never
// edits its own text from the keyboard; every character, Backspace and Delete becomes a new
// value text that is committed and shown again, and the caret keys move from digit position to
// digit position over the separators and the fixed texts of the display.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// No digit lies before pos (false when pos is at or past the end of the text).
bool NoDigitBefore(const char* text, int pos);
// No digit lies at or after pos (true when pos is at or past the end).
bool NoDigitFrom(const char* text, int pos);

// WM_CHAR: the character in the low byte of code.
std::int32_t TypeCharacter(ControlHandle control, WindowHandle window, std::uint16_t code);

// WM_KEYDOWN: the virtual key and the key data (bit 29 the Alt state).
std::int32_t PressKeyDown(ControlHandle control, WindowHandle window, std::uint16_t virtualKey,
                          LongParam keyData);

}  // namespace tarvex
