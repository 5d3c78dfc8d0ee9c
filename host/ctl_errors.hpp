// Error presentation: the control's own error codes and their messages, the engine's errors,
// and the composition of the text a handler hands to HostSetErrorMessage.
//
// Lives beside the host services rather than in control/ because the registry and the edit
// field report through it too, and they may not depend on control/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/rt_state.hpp"

namespace tarvex {

// The control's error codes; the error number is kCtlErrorBase + code.
enum class CtlError : std::int16_t {
  None = 0,
  Unassigned1 = 1,
  NumIDNotPositive = 2,
  NumIDTooHigh = 3,
  RegistryFull = 4,
  InvalidOperation = 5,
  NumberNotConstructed = 6,
  ArrayElementNeedsArray = 7,
  ArrayElementTooLow = 8,
  ArrayElementTooHigh = 9,
  NumID1NotPositive = 10,
  NumID1TooHigh = 11,
  NumID2NotPositive = 12,
  NumID2TooHigh = 13,
  AllNeedsArray = 14,
  SumAr1NeedsArray = 15,
  SumAr2NeedsArray = 16,
  SortNeedsArray = 17,
  LookUpNeedsArray = 18,
  NoScalar = 19,
  NoArray = 20,
  NoAttributes = 21,
  TextSetDirectly = 22,
  HostPointerNull = 23,
  BadValueStringChar = 24,
  ClipboardOutOfMemory = 25,
  BadParmStringChar = 26,
  ParmStringNotSet = 27,
  OverflowErrorWithdrawn = 28,
};

inline constexpr std::int16_t kCtlErrorBase = 28250;
inline constexpr std::int16_t kEngineErrorBase = 28100;
inline constexpr int kCtlErrorCount = 29;  // codes 0 to 28

// The error numbers a host sees for a code of the control and for a failure of the engine.
inline constexpr std::int16_t CtlErrorNumber(CtlError code) {
  return static_cast<std::int16_t>(kCtlErrorBase + static_cast<std::int16_t>(code));
}
inline constexpr std::int16_t EngineErrorNumber(RtError kind) {
  return static_cast<std::int16_t>(kEngineErrorBase + RtErrorNumber(kind));
}

// The host's own number for an invalid property value; the control raises it with an empty
// text, so the host shows its own.
inline constexpr std::int16_t kInvalidPropertyValueError = 380;

// Every composed text is shorter than this; a buffer of this size always holds it whole.
inline constexpr std::size_t kErrorTextSize = 128;

// The message of a code, or null outside 0 to 28.
const char* CtlErrorMessage(int code);

// Composes "TARVEX Error (<28250 + code>): <message>" into buffer and returns the number;
// a code of 0 or less (or outside the table) gives an empty text and 0. The text is cut to
// the buffer, which always ends with a terminator (an empty buffer is left alone).
std::int16_t ReportCtlError(int code, std::span<char> buffer);
std::int16_t ReportCtlError(CtlError code, std::span<char> buffer);

// As ReportCtlError; for codes 24 and 26 the 1-based position and "." follow the message.
std::int16_t ReportCtlErrorAt(int code, int position, std::span<char> buffer);
std::int16_t ReportCtlErrorAt(CtlError code, int position, std::span<char> buffer);

// If the engine's LastError is set: composes "TARVEX Error (<28100 + LastError>): " and the
// engine's Message without its kRtMessagePrefix, clears LastError and returns the number.
// Otherwise an empty text and 0.
std::int16_t ReportEngineError(std::span<char> buffer);

// The same, handed to HostSetErrorMessage: the result is what a handler returns as its
// message result (0 when there is nothing to report).
std::int32_t RaiseCtlError(CtlError code);
std::int32_t RaiseCtlErrorAt(CtlError code, int position);
std::int32_t RaiseEngineError();
// kInvalidPropertyValueError with an empty text.
std::int32_t RaiseInvalidPropertyValue();

}  // namespace tarvex
