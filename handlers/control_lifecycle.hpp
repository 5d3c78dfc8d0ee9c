// A control's creation and destruction as the registry sees them: the created message gives
// the control the lowest free slot and its one-time defaults; the destruction releases the
// slot, the text heap and the strings the control keeps in its record.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

inline constexpr char kAboutText[] = "Click on \"...\" for About Box";

// HostMsgCreated.
std::int32_t ControlCreated(ControlHandle control, WindowHandle window, std::uint16_t message,
                            std::uint16_t wordParam, LongParam longParam);
// WM_NCDESTROY.
std::int32_t ControlDestroyed(ControlHandle control, WindowHandle window, std::uint16_t message,
                              std::uint16_t wordParam, LongParam longParam);

}  // namespace tarvex
