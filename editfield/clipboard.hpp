// Cut, copy and paste between the display text and the platform's plain-text clipboard. Copy
// takes the selected display characters; cut and paste change the value, never the display
// directly: only the digits of a pasted text are inserted.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// WM_COPY, also Ctrl+C and Ctrl+Insert. Works whether or not the control shows a number.
std::int32_t CopySelection(ControlHandle control, WindowHandle window);
// WM_CUT, also Ctrl+X and Shift+Delete. The selection is deleted only once it is on the
// clipboard.
std::int32_t CutSelection(ControlHandle control, WindowHandle window);
// WM_PASTE, also Ctrl+V and Shift+Insert: a keyboard edit.
std::int32_t PasteClipboard(ControlHandle control, WindowHandle window);

}  // namespace tarvex
