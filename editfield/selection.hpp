// The selection properties SelStart, SelLength and SelText: reads give the edit window's
// selection in the display text; setting SelText replaces the selection by the digits of the
// new text, through the value, as a keyboard edit.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// Reads: the window's selection is stored in SelStart and SelLength, and the value written to
// destination (a 16-bit number, or a new HostString for SelText).
std::int32_t GetSelStart(ControlHandle control, WindowHandle window, void* destination);
std::int32_t GetSelLength(ControlHandle control, WindowHandle window, void* destination);
std::int32_t GetSelText(ControlHandle control, WindowHandle window, void* destination);

// Sets, with the new value in value (a 16-bit number in the low word, or a pointer to the new
// text). A negative SelStart or SelLength is error 380.
std::int32_t SetSelStart(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetSelLength(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetSelText(ControlHandle control, WindowHandle window, LongParam value);

}  // namespace tarvex
