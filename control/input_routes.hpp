// The control procedure's rows for what a user does to a control: keystrokes, the selection
// properties, the clipboard and focus changes. Each adapts a routed message to its handler.
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"

namespace tarvex {

std::int32_t RouteKeyDown(const ControlMessage& message);
std::int32_t RouteCharacter(const ControlMessage& message);
std::int32_t RouteCut(const ControlMessage& message);
std::int32_t RouteCopy(const ControlMessage& message);
std::int32_t RoutePaste(const ControlMessage& message);
std::int32_t RouteSetFocus(const ControlMessage& message);
std::int32_t RouteKillFocus(const ControlMessage& message);

std::int32_t RouteGetSelStart(const ControlMessage& message);
std::int32_t RouteGetSelLength(const ControlMessage& message);
std::int32_t RouteGetSelText(const ControlMessage& message);
std::int32_t RouteSetSelStart(const ControlMessage& message);
std::int32_t RouteSetSelLength(const ControlMessage& message);
std::int32_t RouteSetSelText(const ControlMessage& message);

}  // namespace tarvex
