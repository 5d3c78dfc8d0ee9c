// The control procedure: the one entry through which the host delivers every window message
// and every host control message of every control, and its routing tables.
#pragma once

#include <cstdint>
#include <span>

#include "host/handles.hpp"

namespace tarvex {

std::int32_t TARVEXPROC(ControlHandle control, WindowHandle window, std::uint16_t message,
                        std::uint16_t wordParam, LongParam longParam);

struct ControlMessage {
  ControlHandle control;
  WindowHandle window;
  std::uint16_t message;
  std::uint16_t wordParam;
  LongParam longParam;
};

using MessageHandler = std::int32_t (*)(const ControlMessage& message);

// How a routed message reaches its handler.
enum class RouteKind : std::uint8_t {
  Handler,           // the handler alone; its result is the message's result
  DefaultThenAfter,  // the host's default processing, then the handler; the default's result
};

// One row of a routing table. A row without a handler leaves its message to the host's default
// processing; `owner` names the subsystem the message belongs to.
struct Route {
  std::uint16_t key;  // the message, or the property index for HostMsgSetProperty
  RouteKind kind;
  MessageHandler handler;
  const char* owner;
};

std::span<const Route> WindowMessageRoutes();
std::span<const Route> HostMessageRoutes();
std::span<const Route> SetPropertyRoutes();
std::span<const Route> GetPropertyRoutes();
std::span<const Route> MethodRoutes();

// The host's default processing of the message.
std::int32_t PassToHost(const ControlMessage& message);

}  // namespace tarvex
