/*
 * Turns an error number into its text and throws it as an exception. RaiseHostError looks the text
 * up with HostErrorText, and the HostRuntimeError it throws keeps number, text and detail apart
 * while what() joins them through HostErrorMessage. Number 380 with the detail "Price.Min" reads
 * "error 380: Invalid property value (Price.Min)".
 */
#include "formhost/host_errors.hpp"

#include <utility>

namespace tarvex::formhost {

// The base class is built before the members, so the message is composed from text and detail
// while they are still whole; the moves that empty them come after.
HostRuntimeError::HostRuntimeError(int number, std::string text, std::string detail)
    : std::runtime_error("error " + std::to_string(number) + ": " + HostErrorMessage(text, detail)),
      number_(number),
      text_(std::move(text)),
      detail_(std::move(detail)) {}

std::string HostErrorMessage(const std::string& text, const std::string& detail) {
  return detail.empty() ? text : text + " (" + detail + ")";
}

std::string HostErrorText(int number) {
  switch (number) {
    case kErrOverflow:
      return "Overflow";
    case kErrOutOfMemory:
      return "Out of memory";
    case kErrInvalidPropertyValue:
      return "Invalid property value";
    case kErrNotSettableAtRunTime:
      return "Property cannot be set at run time";
    case kErrNotSettableAtDesignTime:
      return "Property cannot be set at design time";
    case kErrPropertyNotFound:
      return "Property not found";
    case kErrEventNotFound:
      return "Event not found";
    case kErrDataNoCurrentRecord:
      return "No current record";
    case kErrDataFileNotFound:
      return "File not found";
    case kErrDataDatabase:
      return "Database error";
    case kErrDataConflict:
      return "Two controls changed one field differently";
    case kErrDataTableNotFound:
      return "Table not found";
    case kErrDataNotExact:
      return "The field cannot hold the value exactly";
    case kErrDataConstraint:
      return "The database refused the record";
    case kErrDataLocked:
      return "Database locked";
    case kErrFieldTypeNotLoadable:
      return "Invalid field data type";
    case kErrDataFieldNotFound:
      return "Item not found in this collection";
    // A number without a text here can still be raised: 11 gives "Error 11", and what() reads
    // "error 11: Error 11".
    default:
      return "Error " + std::to_string(number);
  }
}

void RaiseHostError(int number, std::string detail) {
  throw HostRuntimeError(number, HostErrorText(number), std::move(detail));
}

}  // namespace tarvex::formhost
