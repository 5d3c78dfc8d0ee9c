// The small handlers of the control procedure that belong to no other subsystem.
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"

namespace tarvex {

// HostMsgInitialize: the defaults of a new control, written straight into CtlData.
std::int32_t WriteInitialValues(const ControlMessage& message);
// WM_KEYUP, WM_MOUSEMOVE: SelStart and SelLength follow the edit window's selection.
std::int32_t TrackSelection(const ControlMessage& message);
// WM_LBUTTONDOWN, WM_RBUTTONDOWN: the standard click event.
std::int32_t RaiseClick(const ControlMessage& message);
// Set OverflowError: the property is withdrawn; using it on a control with a number is an error.
std::int32_t SetOverflowError(const ControlMessage& message);
// Set ActiveBackColor: kept in CtlData, and the window is repainted.
std::int32_t SetActiveBackColor(const ControlMessage& message);
// HostMsgHelp: context help for a property, an event or the control.
std::int32_t RequestHelp(const ControlMessage& message);

}  // namespace tarvex
