// Adapters from a routed message to a handler's own parameters: a routing row names the handler
// and which of the message's parts it takes.
#pragma once

#include <cstdint>

#include "control/tarvexproc.hpp"
#include "host/handles.hpp"

namespace tarvex {

// Handler(control, window)
template <auto Handler>
std::int32_t WithControl(const ControlMessage& m) {
  return Handler(m.control, m.window);
}

// Handler(control, window, wordParam)
template <auto Handler>
std::int32_t WithWordParam(const ControlMessage& m) {
  return Handler(m.control, m.window, m.wordParam);
}

// Handler(control, window, longParam)
template <auto Handler>
std::int32_t WithLongParam(const ControlMessage& m) {
  return Handler(m.control, m.window, m.longParam);
}

// Handler(control, window, wordParam, longParam)
template <auto Handler>
std::int32_t WithBothParams(const ControlMessage& m) {
  return Handler(m.control, m.window, m.wordParam, m.longParam);
}

// Handler(control, window, where), longParam pointing at where a property's value goes.
template <auto Handler>
std::int32_t WithValueOut(const ControlMessage& m) {
  return Handler(m.control, m.window, ParamPointer<void>(m.longParam));
}

// Handler(control, window, message, wordParam, longParam)
template <auto Handler>
std::int32_t WithWholeMessage(const ControlMessage& m) {
  return Handler(m.control, m.window, m.message, m.wordParam, m.longParam);
}

}  // namespace tarvex
