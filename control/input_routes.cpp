/*
 * Unpacks a routed message into the arguments an edit-field handler takes and returns that
 * handler's result unchanged. Control and window go first in each call; wordParam and longParam
 * follow only where the handler uses them. The functions keep no state between calls.
 */
#include "control/input_routes.hpp"

#include "editfield/clipboard.hpp"
#include "editfield/focus.hpp"
#include "editfield/keystrokes.hpp"
#include "editfield/selection.hpp"

namespace tarvex {

std::int32_t RouteKeyDown(const ControlMessage& m) {
  return PressKeyDown(m.control, m.window, m.wordParam, m.longParam);
}
std::int32_t RouteCharacter(const ControlMessage& m) {
  return TypeCharacter(m.control, m.window, m.wordParam);
}
std::int32_t RouteCut(const ControlMessage& m) {
  return CutSelection(m.control, m.window);
}
std::int32_t RouteCopy(const ControlMessage& m) {
  return CopySelection(m.control, m.window);
}
std::int32_t RoutePaste(const ControlMessage& m) {
  return PasteClipboard(m.control, m.window);
}
std::int32_t RouteSetFocus(const ControlMessage& m) {
  return FocusGained(m.control, m.window, m.wordParam, m.longParam);
}
std::int32_t RouteKillFocus(const ControlMessage& m) {
  return FocusLost(m.control, m.window, m.wordParam, m.longParam);
}

// For a property read, longParam carries the address the value goes to, so it becomes an untyped
// pointer here; the handler decides what type it writes there.
std::int32_t RouteGetSelStart(const ControlMessage& m) {
  return GetSelStart(m.control, m.window, ParamPointer<void>(m.longParam));
}
std::int32_t RouteGetSelLength(const ControlMessage& m) {
  return GetSelLength(m.control, m.window, ParamPointer<void>(m.longParam));
}
std::int32_t RouteGetSelText(const ControlMessage& m) {
  return GetSelText(m.control, m.window, ParamPointer<void>(m.longParam));
}
// For a property write, longParam goes on as it came, with no conversion or range check on the
// way.
std::int32_t RouteSetSelStart(const ControlMessage& m) {
  return SetSelStart(m.control, m.window, m.longParam);
}
std::int32_t RouteSetSelLength(const ControlMessage& m) {
  return SetSelLength(m.control, m.window, m.longParam);
}
std::int32_t RouteSetSelText(const ControlMessage& m) {
  return SetSelText(m.control, m.window, m.longParam);
}

}  // namespace tarvex
