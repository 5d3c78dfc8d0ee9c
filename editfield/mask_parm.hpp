// Mask and ParmString: the two texts that configure a number rather than being its value.
// Mask is an attribute text applied to the number's attribute list (it always ends up holding a
// DV item); ParmString is a constant operand, kept in normalized form with the number's DV
// character and marked accepted by ParmStringValid.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

std::int32_t SetMask(ControlHandle control, WindowHandle window);
std::int32_t SetParmString(ControlHandle control, WindowHandle window);

}  // namespace tarvex
