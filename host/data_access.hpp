// The block a data source control and a bound control exchange (HostMsgDataAvailable,
// HostMsgDataRequest, HostMsgDataGet, HostMsgDataPut): byte-exact, little-endian. Only the named
// fields are read or written; the others stay as they are.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/handles.hpp"

namespace tarvex {

#pragma pack(push, 1)
struct DataAccessBlock {
  std::uint16_t unused0;
  std::uint16_t OperationCode;  // on HostMsgDataAvailable: 0x52, 0x48, 0x4D mean nothing to load
  ControlHandle DataSource;     // target of the bound control's requests
  ControlHandle BoundControl;   // whose ValueString receives a loaded value
  HostString FieldName;
  std::uint16_t unused16;
  std::uint16_t RequestKind;  // 2: the field's type; 1: the field's value
  std::uint8_t unused20[6];
  std::uint32_t Answer;  // a type code in the low 16 bits, or a HostString value
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little,
              "DataAccessBlock fields are read in place as little-endian values");
static_assert(sizeof(DataAccessBlock) == 30);
static_assert(offsetof(DataAccessBlock, OperationCode) == 2);
static_assert(offsetof(DataAccessBlock, DataSource) == 4);
static_assert(offsetof(DataAccessBlock, BoundControl) == 8);
static_assert(offsetof(DataAccessBlock, FieldName) == 12);
static_assert(offsetof(DataAccessBlock, RequestKind) == 18);
static_assert(offsetof(DataAccessBlock, Answer) == 26);

inline constexpr std::uint16_t kDataRequestType = 2;
inline constexpr std::uint16_t kDataRequestValue = 1;

// Operation codes of HostMsgDataAvailable that leave nothing to load.
inline constexpr std::uint16_t kDataNothingToLoad[] = {0x52, 0x48, 0x4D};

// Field type codes. A bound control loads 2 to 7 and 10 to 12: 5 is a decimal text with the
// user's locale separator, 6 and 7 floating-point numbers, the others texts taken as they are.
inline constexpr std::uint16_t kFieldBoolean = 1;
inline constexpr std::uint16_t kFieldLong = 4;
inline constexpr std::uint16_t kFieldLocaleDecimal = 5;
inline constexpr std::uint16_t kFieldSingle = 6;
inline constexpr std::uint16_t kFieldDouble = 7;
inline constexpr std::uint16_t kFieldDate = 8;
inline constexpr std::uint16_t kFieldBinary = 9;
inline constexpr std::uint16_t kFieldText = 10;
inline constexpr bool IsLoadableFieldType(std::uint16_t type) {
  return (type >= 2 && type <= 7) || (type >= 10 && type <= 12);
}
// The types whose texts are numbers: 2 to 7.
inline constexpr bool IsNumericFieldType(std::uint16_t type) {
  return type >= 2 && type <= kFieldDouble;
}
inline constexpr bool IsFloatFieldType(std::uint16_t type) {
  return type == kFieldSingle || type == kFieldDouble;
}

// A double in plain decimal notation ("-" and digits, "." and fraction digits when it has any)
// with the shortest digits that read back to the same double: 0.29, 1500 for 1.5e3, "-0" for
// a negative zero. out holds kShortestPlainSize characters with the terminator, which is
// enough for any finite double; the length written, 0 for a value that is not finite.
inline constexpr std::size_t kShortestPlainSize = 352;
std::size_t WriteShortestPlain(double value, char (&out)[kShortestPlainSize]);
// The whole text as a double the way std::from_chars reads one (an optional "-", digits with
// an optional "." and an optional exponent; no "+", no spaces), in any locale: false, and the
// value unchanged, when the text is not one.
bool ReadDoubleText(std::string_view text, double* value);

// The host's error for a field of a type that cannot be loaded.
inline constexpr std::int16_t kFieldTypeNotLoadableError = 3259;
// The host's error for a field whose value has more integer digits than the control: Overflow.
inline constexpr std::int16_t kFieldDoesNotFitError = 6;

}  // namespace tarvex
