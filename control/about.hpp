// The design-time About box: the property list's "(About)" entry asks for a popup window, which
// opens the modal About dialog once the host shows it.
//
// Idle -> popup requested (flag set, window created) -> shown (it posts itself the request)
// -> dialog open until OK -> the host destroys the popup (flag cleared) -> idle. While the flag
// is set, further requests get no window.
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"
#include "host/handles.hpp"

namespace tarvex {

// What the popup posts to itself when it is shown: run the About dialog.
inline constexpr std::uint16_t kRunAboutDialogMessage = 0x0400;

// HostMsgPropertyPopup: a hidden popup window for the "(About)" entry (its handle in the low
// word), 0 while one exists, the host's own answer for any other property.
std::int32_t OpenAboutPopup(const ControlMessage& message);

// The window procedure of the popup class "FCPopup".
std::int32_t FLASHPOPUPWNDPROC(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                               LongParam longParam);
// The About dialog's procedure: only its OK button ends it, with result 1.
std::int16_t ABOUTDLG(WindowHandle dialog, std::uint16_t message, std::uint16_t wordParam,
                      LongParam longParam);

}  // namespace tarvex
