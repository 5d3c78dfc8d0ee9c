/*
 * Hands routed messages to the handlers for control lifetime, number properties, operations and
 * display, and returns their results as they are. What differs from one function to the next is
 * how much of the message goes along: all of it, the new property value in longParam, or just the
 * control and window. No state is kept here.
 */
#include "control/number_routes.hpp"

#include "editfield/display.hpp"
#include "editfield/mask_parm.hpp"
#include "handlers/control_lifecycle.hpp"
#include "handlers/number_properties.hpp"
#include "handlers/operation_dispatch.hpp"

namespace tarvex {

// The two lifetime handlers get the message number and both parameters as well, so they have the
// whole message to work with.
std::int32_t RouteControlCreated(const ControlMessage& m) {
  return ControlCreated(m.control, m.window, m.message, m.wordParam, m.longParam);
}
std::int32_t RouteControlDestroyed(const ControlMessage& m) {
  return ControlDestroyed(m.control, m.window, m.message, m.wordParam, m.longParam);
}

// The property setters receive longParam unchanged; nothing is narrowed or range-checked before
// the handler sees it.
std::int32_t RouteSetNumID(const ControlMessage& m) {
  return SetNumID(m.control, m.window, m.longParam);
}
std::int32_t RouteSetDigitsAfterDP(const ControlMessage& m) {
  return SetDigitsAfterDP(m.control, m.window, m.longParam);
}
std::int32_t RouteSetDigitsBeforeDP(const ControlMessage& m) {
  return SetDigitsBeforeDP(m.control, m.window, m.longParam);
}
std::int32_t RouteSetArrayDimension(const ControlMessage& m) {
  return SetArrayDimension(m.control, m.window, m.longParam);
}
std::int32_t RouteSetArrayBase(const ControlMessage& m) {
  return SetArrayBase(m.control, m.window, m.longParam);
}
std::int32_t RouteSetArrayElement(const ControlMessage& m) {
  return SetArrayElement(m.control, m.window, m.longParam);
}
std::int32_t RouteSetNumID1(const ControlMessage& m) {
  return SetNumID1(m.control, m.window, m.longParam);
}
std::int32_t RouteSetNumID2(const ControlMessage& m) {
  return SetNumID2(m.control, m.window, m.longParam);
}

// The value being set is not passed on: RunOperation gets only the control and window.
std::int32_t RouteSetOperation(const ControlMessage& m) {
  return RunOperation(m.control, m.window);
}

std::int32_t RouteSetValueString(const ControlMessage& m) {
  return SetValueString(m.control, m.window, m.longParam);
}
// From here on, only SetParmString's neighbours' pattern applies: the handler gets no value and
// works from the control and window alone.
std::int32_t RouteAfterSetText(const ControlMessage& m) {
  return AfterSetText(m.control, m.window);
}
std::int32_t RouteAfterSetAutoRefresh(const ControlMessage& m) {
  return AfterSetAutoRefresh(m.control, m.window);
}
std::int32_t RouteRefreshMethod(const ControlMessage& m) {
  return RefreshMethod(m.control, m.window);
}
std::int32_t RouteSetMask(const ControlMessage& m) {
  return SetMask(m.control, m.window);
}
std::int32_t RouteSetParmString(const ControlMessage& m) {
  return SetParmString(m.control, m.window);
}

}  // namespace tarvex
