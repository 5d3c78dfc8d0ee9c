// The control's model tables: the constant data the host reads to learn the control.
//
// Everything lives in one byte image of the module's data segment (little-endian, byte-packed).
// A text or list field is the 16-bit offset of its target inside that image; a pointer the host
// holds (model, model-information record) is a 32-bit far pointer: the data segment's selector
// in the high word, the offset in the low word. Procedure fields hold an ExportId.
//
// Offset 0 of the segment is reserved, so offset 0 always means "none".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/ctl_data.hpp"

namespace tarvex::model {

// ---- Property indices (the same in all three models) ----

inline constexpr std::uint16_t kPropStdBackColor = 12;
inline constexpr std::uint16_t kPropStdForeColor = 13;
inline constexpr std::uint16_t kPropStdBorderStyle = 20;  // 0 none, 1 single line
inline constexpr std::uint16_t kPropStdText = 23;

inline constexpr std::uint16_t kPropAutoRefresh = 24;
inline constexpr std::uint16_t kPropNumID = 25;
inline constexpr std::uint16_t kPropDigitsAfterDP = 26;
inline constexpr std::uint16_t kPropDigitsBeforeDP = 27;
inline constexpr std::uint16_t kPropArrayDimension = 28;
inline constexpr std::uint16_t kPropArrayBase = 29;
inline constexpr std::uint16_t kPropValueString = 30;
inline constexpr std::uint16_t kPropMask = 31;
inline constexpr std::uint16_t kPropOperation = 32;
inline constexpr std::uint16_t kPropArrayElement = 33;
inline constexpr std::uint16_t kPropNumID1 = 34;
inline constexpr std::uint16_t kPropNumID2 = 35;
inline constexpr std::uint16_t kPropRound = 36;
inline constexpr std::uint16_t kPropCompareResult = 37;
inline constexpr std::uint16_t kPropOverflowError = 38;
inline constexpr std::uint16_t kPropFirstPass = 39;
inline constexpr std::uint16_t kPropAbout = 40;
inline constexpr std::uint16_t kPropSelStart = 41;
inline constexpr std::uint16_t kPropSelLength = 42;
inline constexpr std::uint16_t kPropSelText = 43;
inline constexpr std::uint16_t kPropEditProtect = 44;
inline constexpr std::uint16_t kPropActiveBackColor = 45;
inline constexpr std::uint16_t kPropOverflowKey = 46;
inline constexpr std::uint16_t kPropOverflowCode = 47;
inline constexpr std::uint16_t kPropParmString = 48;
inline constexpr std::uint16_t kPropAppearance = 49;
inline constexpr std::uint16_t kPropValueError = 50;
inline constexpr std::uint16_t kPropParmError = 51;

inline constexpr std::uint16_t kPropStdDataField = 71;  // the bound field name, version 3 only

inline constexpr std::uint16_t kFirstControlProperty = 24;
inline constexpr std::uint16_t kControlPropertyCount = 28;

// Entries of each property list, not counting the closing 0.
inline constexpr std::uint16_t kPropertyCountV1 = 52;
inline constexpr std::uint16_t kPropertyCountV2 = 70;
inline constexpr std::uint16_t kPropertyCountV3 = 73;

// ---- Event indices ----

inline constexpr std::uint16_t kEventClick = 0;
inline constexpr std::uint16_t kEventDefault = 5;
inline constexpr std::uint16_t kEventKeyDown = 6;
inline constexpr std::uint16_t kEventKeyPress = 7;
inline constexpr std::uint16_t kEventValueChange = 9;
inline constexpr std::uint16_t kEventTextChange = 10;
inline constexpr std::uint16_t kEventOverflowKey = 11;
inline constexpr std::uint16_t kEventOverflowCode = 12;
inline constexpr std::uint16_t kEventValueError = 13;
inline constexpr std::uint16_t kEventParmError = 14;

inline constexpr std::uint16_t kFirstControlEvent = 9;
inline constexpr std::uint16_t kControlEventCount = 6;
inline constexpr std::uint16_t kEventCount = 18;  // not counting the closing 0

// ---- Host standard codes (list entries the host defines itself) ----

inline constexpr std::uint16_t kStandardCodeMin = 0xF000;
constexpr bool IsStandardCode(std::uint16_t entry) {
  return entry >= kStandardCodeMin;
}

inline constexpr std::uint16_t kStdPropBackColor = 0xFFFC;
inline constexpr std::uint16_t kStdPropForeColor = 0xFFFB;
inline constexpr std::uint16_t kStdPropBorderStyle = 0xFFE8;
inline constexpr std::uint16_t kStdPropText = 0xFFE4;
inline constexpr std::uint16_t kStdPropDataField = 0xFFD6;

inline constexpr std::uint16_t kStdEventClick = 0xFFFF;
inline constexpr std::uint16_t kStdEventKeyDown = 0xFFFA;
inline constexpr std::uint16_t kStdEventKeyPress = 0xFFF9;

// ---- Property-information flags: low byte the data type, the rest these bits ----

inline constexpr std::uint32_t kPropertyTypeMask = 0x000000FF;
inline constexpr std::uint32_t kPropStoreBeforeSet = 0x00000200;  // host stores, then sends set
inline constexpr std::uint32_t kPropSendSet = 0x00000400;         // host sends HostMsgSetProperty
inline constexpr std::uint32_t kPropNotInDesignList = 0x00000800;
inline constexpr std::uint32_t kPropNoRuntimeSet = 0x00001000;
inline constexpr std::uint32_t kPropReadFromOffset = 0x00002000;
inline constexpr std::uint32_t kPropReadWithGet = 0x00004000;  // host asks HostMsgGetProperty
inline constexpr std::uint32_t kPropSaved = 0x00010000;
inline constexpr std::uint32_t kPropHostFirstPass = 0x00400000;

enum class PropertyType : std::uint8_t {
  String = 1,   // HostString handle, 4 bytes
  Integer = 2,  // signed 16-bit
  Boolean = 4,  // 16-bit, 0 false, non-zero true
  Color = 5,    // 32-bit host colour
  Enumeration = 6,
};

// Bytes the value takes in CtlData; 0 for a code that is no type.
constexpr std::size_t PropertyTypeWidth(std::uint8_t type) {
  switch (type) {
    case 1:
    case 5:
      return 4;
    case 2:
    case 4:
    case 6:
      return 2;
    default:
      return 0;
  }
}

// Event parameter type codes.
inline constexpr std::uint16_t kEventParamInteger = 1;
inline constexpr std::uint16_t kEventParamString = 6;

// ---- Values common to the three model records ----

inline constexpr std::uint16_t kHostVersion1 = 0x0100;
inline constexpr std::uint16_t kHostVersion2 = 0x0200;
inline constexpr std::uint16_t kHostVersion3 = 0x0300;

inline constexpr std::uint32_t kModelFlags = 0x00000037;
inline constexpr std::uint16_t kModelClassStyle = 0x0003;
inline constexpr std::uint32_t kModelWindowStyle = 0x00000006;
inline constexpr std::uint16_t kToolboxPictureId = 8000;
inline constexpr std::uint8_t kNoValueProperty = 0xFF;

// ---- Record layouts: field offsets and sizes in bytes ----

namespace model_record {
inline constexpr std::size_t kHostVersion = 0;       // 16
inline constexpr std::size_t kFlags = 2;             // 32
inline constexpr std::size_t kControlProc = 6;       // 32, ExportId
inline constexpr std::size_t kClassStyle = 10;       // 16
inline constexpr std::size_t kWindowStyle = 12;      // 32
inline constexpr std::size_t kCtlDataSize = 16;      // 16
inline constexpr std::size_t kPictureId = 18;        // 16
inline constexpr std::size_t kDefaultName = 20;      // 16, text
inline constexpr std::size_t kClassName = 22;        // 16, text
inline constexpr std::size_t kParentClass = 24;      // 16, text
inline constexpr std::size_t kPropertyList = 26;     // 16, list
inline constexpr std::size_t kEventList = 28;        // 16, list
inline constexpr std::size_t kDefaultProperty = 30;  // 8
inline constexpr std::size_t kDefaultEvent = 31;     // 8
inline constexpr std::size_t kValueProperty = 32;    // 8, 0xFF none
inline constexpr std::size_t kReserved = 33;         // 24, zero
inline constexpr std::size_t kSize = 36;
static_assert(kReserved + 3 == kSize);
}  // namespace model_record

namespace property_info {
inline constexpr std::size_t kName = 0;        // 16, text
inline constexpr std::size_t kFlags = 2;       // 32
inline constexpr std::size_t kDataOffset = 6;  // 8
inline constexpr std::size_t kBitInfo = 7;     // 8
inline constexpr std::size_t kDefault = 8;     // 32
inline constexpr std::size_t kEnumTexts = 12;  // 16, text of the first string; 0 none
inline constexpr std::size_t kEnumMax = 14;    // 8
inline constexpr std::size_t kSize = 15;
static_assert(kEnumMax + 1 == kSize);
}  // namespace property_info

namespace event_info {
inline constexpr std::size_t kName = 0;        // 16, text
inline constexpr std::size_t kParamCount = 2;  // 16
inline constexpr std::size_t kParamWords = 4;  // 16
inline constexpr std::size_t kParamTypes = 6;  // 16, list of one code per parameter; 0 none
inline constexpr std::size_t kProfile = 8;     // 16, text
inline constexpr std::size_t kFlags = 10;      // 32
inline constexpr std::size_t kSize = 14;
static_assert(kFlags + 4 == kSize);
}  // namespace event_info

namespace model_info {
inline constexpr std::size_t kHostVersion = 0;  // 16
inline constexpr std::size_t kModelList = 2;    // 32, far pointer to far pointers, null-ended
inline constexpr std::size_t kSize = 6;
static_assert(kModelList + 4 == kSize);
}  // namespace model_info

// ---- Far pointers into the data segment ----

// The selector the module's data segment is known by; any non-zero value would do.
inline constexpr std::uint16_t kDataSegmentSelector = 0x0017;

constexpr std::uint32_t FarPointer(std::uint16_t offset) {
  return (std::uint32_t{kDataSegmentSelector} << 16) | offset;
}

// The offset a far pointer names in the data segment; nothing for a null pointer or one into
// another segment. Whether the offset lies inside the segment is the reader's check.
constexpr std::optional<std::uint16_t> FarPointerOffset(std::uint32_t pointer) {
  if ((pointer >> 16) != kDataSegmentSelector) return std::nullopt;
  return static_cast<std::uint16_t>(pointer & 0xFFFF);
}

// ---- The data and the version rule ----

// The module's data segment: every text, list and record above, byte for byte.
std::span<const std::uint8_t> ModuleDataSegment();

// Version choice, the same at registration and at the model query: up to 0x0100 the
// version-1 model, 0x0101 to 0x0200 version 2, anything higher version 3.
constexpr int ModelVersionForHostVersion(std::uint16_t hostVersion) {
  if (hostVersion <= 0x0100) return 1;
  if (hostVersion <= 0x0200) return 2;
  return 3;
}

// Offsets in the data segment of the model record and the model-information record of model
// version 1, 2 or 3; 0 for any other number.
std::uint16_t ModelOffset(int modelVersion);
std::uint16_t ModelInfoOffset(int modelVersion);

// The same as far pointers, as the host receives them (0 for any other number).
std::uint32_t ModelPointer(int modelVersion);
std::uint32_t ModelInfoPointer(int modelVersion);

// The model to register, and the model-information record to answer, for a host version.
std::uint32_t ModelForHostVersion(std::uint16_t hostVersion);
std::uint32_t ModelInfoForHostVersion(std::uint16_t hostVersion);

// Which model (1, 2 or 3) a far pointer names; 0 when it names none of them.
int ModelVersionOfPointer(std::uint32_t modelPointer);

// Names of the control's own properties (indices 24 to 51) and events (9 to 14) as the
// records carry them; empty for every other index, host standard entries included.
std::string_view ControlPropertyName(std::uint16_t propertyIndex);
std::string_view ControlEventName(std::uint16_t eventIndex);

}  // namespace tarvex::model
