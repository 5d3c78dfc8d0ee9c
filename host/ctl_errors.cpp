/*
 * Turns control codes and engine failures into a number with a text, and passes them to the host.
 * The Report functions only compose into the caller's buffer; the Raise functions compose into a
 * local one and call the host unless the number is 0. Control codes all pass through
 * ComposeCtlError, while engine failures are read from the shared engine state, which is cleared
 * by the report.
 */
#include "host/ctl_errors.hpp"

#include <cstdio>
#include <cstring>

#include "engine/rt_state.hpp"
#include "host/binding.hpp"
#include "host/ctl_data.hpp"

namespace tarvex {

namespace {

// Indexed by code, so the order must follow CtlError. Entry 4 begins with a space because the slot
// count is put before it; entries 24 and 26 end with one because a position follows.
constexpr const char* kMessages[kCtlErrorCount] = {
    "Unassigned Error Number",
    "Unassigned Error Number",
    "NumID is zero or negative.",
    "NumID is invalid (too high).",
    " maximum TARVEX objects reached.",
    "Invalid Operation Code.",
    "Internal number could not be constructed successfully.",
    "Can only set ArrayElement if ArrayDimension is positive.",
    "ArrayElement too low for numeric array - forced to Base.",
    "ArrayElement too high for numeric array - forced to Base+Dimension-1.",
    "NumID1 is zero or negative.",
    "NumID1 is invalid (too high).",
    "NumID2 is zero or negative.",
    "NumID2 is invalid (too high).",
    "Operation with 'all' only valid for numeric array.",
    "NumID1 must be numeric array for SumAr1 operation.",
    "NumID2 must be numeric array for SumAr2 operation.",
    "SortA or SortD operation only valid for numeric array.",
    "LookUp1 or LookUp2 operation only valid for numeric array.",
    "Internal Pointer is NULL.",
    "Internal Pointer is NULL.",
    "Internal Pointer is NULL.",
    "Can not set Text directly (set ValueString instead).",
    "Internal VB Pointer is NULL.",
    "Bad ValueString character at position ",
    "Out of memory for copy/paste.",
    "Bad ParmString character at position ",
    "ParmString not set for operation.",
    "OverflowError property no longer supported - please remove from program.",
};

// The text shows what follows the prefix of the engine's messages.
constexpr std::size_t kEngineMessagePrefixLength = sizeof kRtMessagePrefix - 1;

void ClearText(std::span<char> buffer) {
  if (!buffer.empty()) buffer[0] = '\0';
}

// snprintf into the span, cutting at its end.
template <typename... Args>
void Compose(std::span<char> buffer, const char* format, Args... args) {
  if (buffer.empty()) return;
  std::snprintf(buffer.data(), buffer.size(), format, args...);
}

bool IsPositionCode(int code) {
  return code == static_cast<int>(CtlError::BadValueStringChar) ||
         code == static_cast<int>(CtlError::BadParmStringChar);
}

// A null position means that the caller has none. Code 4 gives "TARVEX Error (28254): 20 maximum
// TARVEX objects reached."; code 24 at position 3 gives "TARVEX Error (28274): Bad ValueString
// character at position 3."
std::int16_t ComposeCtlError(int code, const int* position, std::span<char> buffer) {
  const char* message = CtlErrorMessage(code);
  // Code 0 has an entry in the table, so the null test alone would report None as an error.
  if (code <= 0 || message == nullptr) {
    ClearText(buffer);
    return 0;
  }
  const int number = kCtlErrorBase + code;
  if (code == static_cast<int>(CtlError::RegistryFull)) {
    // The registry's slot count comes first.
    Compose(buffer, "TARVEX Error (%d): %d%s", number, kMaxNumID, message);
  } else if (position != nullptr && IsPositionCode(code)) {
    Compose(buffer, "TARVEX Error (%d): %s%d.", number, message, *position);
  } else {
    Compose(buffer, "TARVEX Error (%d): %s", number, message);
  }
  return static_cast<std::int16_t>(number);
}

}  // namespace

const char* CtlErrorMessage(int code) {
  if (code < 0 || code >= kCtlErrorCount) return nullptr;
  return kMessages[code];
}

std::int16_t ReportCtlError(int code, std::span<char> buffer) {
  return ComposeCtlError(code, nullptr, buffer);
}

std::int16_t ReportCtlError(CtlError code, std::span<char> buffer) {
  return ReportCtlError(static_cast<int>(code), buffer);
}

std::int16_t ReportCtlErrorAt(int code, int position, std::span<char> buffer) {
  return ComposeCtlError(code, &position, buffer);
}

std::int16_t ReportCtlErrorAt(CtlError code, int position, std::span<char> buffer) {
  return ReportCtlErrorAt(static_cast<int>(code), position, buffer);
}

std::int16_t ReportEngineError(std::span<char> buffer) {
  RtState& rt = Rt();
  if (rt.LastError == 0) {
    ClearText(buffer);
    return 0;
  }
  const int number = kEngineErrorBase + rt.LastError;
  // The length is bounded by the array, so the scan stays inside Message even if it holds no
  // terminator.
  const std::size_t length = strnlen(rt.Message, sizeof rt.Message);
  // A message no longer than the prefix has nothing after it; the empty text avoids pointing past
  // its end.
  const char* rest =
      length > kEngineMessagePrefixLength ? rt.Message + kEngineMessagePrefixLength : "";
  Compose(buffer, "TARVEX Error (%d): %s", number, rest);
  // Marks the failure as reported, so a second report gives 0 until the engine fails again. It
  // comes after the number and text have been taken.
  rt.LastError = 0;
  return static_cast<std::int16_t>(number);
}

namespace {

// Number 0 means nothing to report: the host is not called, and the handler gets 0 as its message
// result.
std::int32_t Raise(std::int16_t number, const char* text) {
  if (number == 0) return 0;
  return Host().HostSetErrorMessage(number, text);
}

}  // namespace

std::int32_t RaiseCtlError(CtlError code) {
  char text[kErrorTextSize];
  const std::int16_t number = ReportCtlError(code, text);
  return Raise(number, text);
}

std::int32_t RaiseCtlErrorAt(CtlError code, int position) {
  char text[kErrorTextSize];
  const std::int16_t number = ReportCtlErrorAt(code, position, text);
  return Raise(number, text);
}

// EngineErrorNote::Raise restores its saved error and message into the engine state just before
// calling this, since the text is built from that state.
std::int32_t RaiseEngineError() {
  char text[kErrorTextSize];
  const std::int16_t number = ReportEngineError(text);
  return Raise(number, text);
}

std::int32_t RaiseInvalidPropertyValue() {
  return Raise(kInvalidPropertyValueError, "");
}

}  // namespace tarvex
