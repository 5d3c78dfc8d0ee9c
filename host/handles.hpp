// The host's handles and the small value types that cross the boundary between the host and
// the module.
//
// A message's long parameter and an event parameter slot carry either a 32-bit value or a
// pointer, so they are pointer-sized. Everything that is a value (a colour, a 16-bit number in
// the low word, a handle) uses only the low 32 bits.
#pragma once

#include <cstdint>

namespace tarvex {

// A control of the host, 0 for none.
using ControlHandle = std::uint32_t;
// A host-owned zero-terminated string, 0 for none (read as empty).
using HostString = std::uint32_t;
// A host-owned counted string, 0 for none.
using HostLongString = std::uint32_t;
// A window of the platform, 0 for none.
using WindowHandle = std::uint32_t;
// The module's instance as the platform's loader names it.
using ModuleInstance = std::uint16_t;
// A movable global memory block of the platform, 0 for none.
using GlobalHandle = std::uint32_t;
// A drawing object (device context, pen, brush, font) of the platform, 0 for none.
using GdiHandle = std::uint32_t;
// A host colour: bit 31 set names a system colour (index in the low byte), else 0x00BBGGRR.
using HostColor = std::uint32_t;

// Long parameter of a message: a 32-bit value, or a pointer.
using LongParam = std::intptr_t;
// One entry of an event parameter block: a pointer to a number, or a HostLongString.
using EventParamSlot = std::uintptr_t;

// A host service result: 0 success, otherwise a host error number.
using HostErrorCode = std::int16_t;

inline constexpr std::uint16_t LowWord(LongParam value) {
  return static_cast<std::uint16_t>(static_cast<std::uintptr_t>(value) & 0xFFFFu);
}
inline constexpr std::uint16_t HighWord(LongParam value) {
  return static_cast<std::uint16_t>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFFu);
}
inline constexpr std::uint32_t Low32(LongParam value) {
  return static_cast<std::uint32_t>(static_cast<std::uintptr_t>(value) & 0xFFFFFFFFu);
}
inline constexpr LongParam MakeLong(std::uint16_t low, std::uint16_t high) {
  return static_cast<LongParam>((static_cast<std::uint32_t>(high) << 16) | low);
}
// A 16-bit signed property value as a long parameter (low word, as the host sends it).
inline constexpr LongParam WordValue(std::int16_t value) {
  return static_cast<LongParam>(static_cast<std::uint16_t>(value));
}
template <typename T>
inline LongParam PointerParam(T* pointer) {
  return reinterpret_cast<LongParam>(pointer);
}
template <typename T>
inline T* ParamPointer(LongParam value) {
  return reinterpret_cast<T*>(value);
}

// 16-bit booleans: 0 false, -1 true, any non-zero value true.
inline constexpr std::int16_t kTrue16 = -1;
inline constexpr std::int16_t kFalse16 = 0;
inline constexpr bool IsTrue16(std::int16_t value) {
  return value != 0;
}

// A rectangle in pixels, as the platform's 16-bit records have it.
struct Rect {
  std::int16_t left;
  std::int16_t top;
  std::int16_t right;
  std::int16_t bottom;
};

// The platform's window procedure and dialog procedure.
using WindowProc = std::int32_t (*)(WindowHandle window, std::uint16_t message,
                                    std::uint16_t wordParam, LongParam longParam);
using DialogProc = std::int16_t (*)(WindowHandle dialog, std::uint16_t message,
                                    std::uint16_t wordParam, LongParam longParam);
// The control procedure that a model registers.
using ControlProc = std::int32_t (*)(ControlHandle control, WindowHandle window,
                                     std::uint16_t message, std::uint16_t wordParam,
                                     LongParam longParam);

}  // namespace tarvex
