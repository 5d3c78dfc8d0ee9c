// The control procedure's rows for the number registry, the number properties and the edit
// field: each adapts a routed message to the handler's own parameters.
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"

namespace tarvex {

std::int32_t RouteControlCreated(const ControlMessage& message);
std::int32_t RouteControlDestroyed(const ControlMessage& message);

std::int32_t RouteSetNumID(const ControlMessage& message);
std::int32_t RouteSetDigitsAfterDP(const ControlMessage& message);
std::int32_t RouteSetDigitsBeforeDP(const ControlMessage& message);
std::int32_t RouteSetArrayDimension(const ControlMessage& message);
std::int32_t RouteSetArrayBase(const ControlMessage& message);
std::int32_t RouteSetArrayElement(const ControlMessage& message);
std::int32_t RouteSetNumID1(const ControlMessage& message);
std::int32_t RouteSetNumID2(const ControlMessage& message);
std::int32_t RouteSetOperation(const ControlMessage& message);

std::int32_t RouteSetValueString(const ControlMessage& message);
std::int32_t RouteAfterSetText(const ControlMessage& message);
std::int32_t RouteAfterSetAutoRefresh(const ControlMessage& message);
std::int32_t RouteRefreshMethod(const ControlMessage& message);
std::int32_t RouteSetMask(const ControlMessage& message);
std::int32_t RouteSetParmString(const ControlMessage& message);

}  // namespace tarvex
