// The host's own run-time errors: their numbers and texts, and HostRuntimeError, the exception
// through which they and the module's errors reach the program. An error about one property or
// event of one control names it ("Price.Min") in its detail, which follows the text.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvex::formhost {

inline constexpr int kErrOverflow = 6;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrNotSettableAtRunTime = 382;
inline constexpr int kErrNotSettableAtDesignTime = 387;
inline constexpr int kErrPropertyNotFound = 422;
inline constexpr int kErrEventNotFound = 459;
// A data source's errors.
inline constexpr int kErrDataNoCurrentRecord = 3021;
inline constexpr int kErrDataFileNotFound = 3024;
inline constexpr int kErrDataDatabase = 3049;
inline constexpr int kErrDataConflict = 3197;
inline constexpr int kErrDataTableNotFound = 3078;
inline constexpr int kErrDataNotExact = 3163;
inline constexpr int kErrDataConstraint = 3164;
inline constexpr int kErrFieldTypeNotLoadable = 3259;
inline constexpr int kErrDataLocked = 3260;
inline constexpr int kErrDataFieldNotFound = 3265;

class HostRuntimeError : public std::runtime_error {
 public:
  HostRuntimeError(int number, std::string text, std::string detail = {});
  int number() const { return number_; }
  const std::string& text() const { return text_; }
  // What the error is about ("Price.Min"); empty when it is about no one property or event.
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  std::string text_;
  std::string detail_;
};

// The text the host shows for one of its error numbers; "Error N" for any other.
std::string HostErrorText(int number);

// "text (detail)", or the text alone when there is no detail: how the host shows an error.
std::string HostErrorMessage(const std::string& text, const std::string& detail);

// Throws the host's own error of that number, with its text and what it is about.
[[noreturn]] void RaiseHostError(int number, std::string detail = {});

}  // namespace tarvex::formhost
