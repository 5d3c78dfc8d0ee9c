// Focus behaviour: on a focus gain the control shows its ActiveBackColor and puts the caret on
// a digit position (the units position of a zero value, else where the selection started); on
// a focus loss its own background colour comes back. Nothing is committed on a focus change.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// WM_SETFOCUS and WM_KILLFOCUS, with their parameters; each runs the host's default processing
// of the message and returns its result.
std::int32_t FocusGained(ControlHandle control, WindowHandle window, std::uint16_t wordParam,
                         LongParam longParam);
std::int32_t FocusLost(ControlHandle control, WindowHandle window, std::uint16_t wordParam,
                       LongParam longParam);

}  // namespace tarvex
