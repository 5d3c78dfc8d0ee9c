// The control's model as its documentation tables list it, written out independently of the
// tables in host/model so that the tests compare the data segment against it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex::model::expected {

// One row per property record. The index is the row's place in a model's property list and is not
// stored in the record. The other fields are compared with the record's bytes: name offset at 0,
// flags at 2, dataOffset at 6, default at 8, text offset at 12, enumMax at 14.
struct Property {
  std::uint16_t index;
  std::string_view name;
  std::uint32_t flags;
  std::uint8_t dataOffset;
  std::uint32_t defaultValue;
  // Empty means that the record's text offset must be 0. Otherwise the texts must follow each
  // other in the segment in this order.
  std::vector<std::string_view> enumTexts;
  // The highest choice, not the number of choices: six texts give 5, two give 1. It is 0 where
  // there are no texts.
  std::uint8_t enumMax;
};

inline const std::vector<std::string_view> kOverflowTexts = {
    "0 - TruncateBeep", "1 - Truncate", "2 - IgnoreBeep",
    "3 - Ignore",       "4 - GenEvent", "5 - BumpBeforeDP"};
inline const std::vector<std::string_view> kErrorTexts = {"0 - Message", "1 - Event",
                                                          "2 - IgnoreValue", "3 - IgnoreChar"};

// The rows run from 24 to 51 without a gap, directly after the 24 standard entries. The text lists
// have to stay defined above this table, because its initializer copies them at start-up.
inline const std::vector<Property> kControlProperties = {
    {24, "AutoRefresh", 0x00012604, 0, 0, {}, 0},
    {25, "NumID", 0x00003E02, 2, 0, {}, 0},
    {26, "DigitsAfterDP", 0x00012602, 6, 0, {}, 0},
    {27, "DigitsBeforeDP", 0x00012602, 4, 0, {}, 0},
    {28, "ArrayDimension", 0x00012602, 8, 0, {}, 0},
    {29, "ArrayBase", 0x00012602, 10, 0, {}, 0},
    {30, "ValueString", 0x00012401, 12, 0, {}, 0},
    {31, "Mask", 0x00012601, 16, 0, {}, 0},
    {32, "Operation", 0x00002E01, 20, 0, {}, 0},
    {33, "ArrayElement", 0x00002E02, 24, 0, {}, 0},
    {34, "NumID1", 0x00002E02, 26, 0, {}, 0},
    {35, "NumID2", 0x00002E02, 28, 0, {}, 0},
    {36, "Round", 0x00012604, 30, 0, {}, 0},
    {37, "CompareResult", 0x00002E04, 32, 0, {}, 0},
    {38, "OverflowError", 0x00012E04, 34, 0, {}, 0},
    {39, "FirstPass", 0x00413A04, 36, 0, {}, 0},
    {40, "(About)", 0x00003001, 38, 0, {}, 0},
    {41, "SelStart", 0x00004C02, 42, 0, {}, 0},
    {42, "SelLength", 0x00004C02, 44, 0, {}, 0},
    {43, "SelText", 0x00004E01, 46, 0, {}, 0},
    {44, "EditProtect", 0x00012204, 50, 0, {}, 0},
    {45, "ActiveBackColor", 0x00012405, 52, 0x00FFFFFF, {}, 0},
    {46, "OverflowKey", 0x00012206, 56, 0, kOverflowTexts, 5},
    {47, "OverflowCode", 0x00012206, 58, 0, kOverflowTexts, 5},
    {48, "ParmString", 0x00002E01, 62, 0, {}, 0},
    {49, "Appearance", 0x00012606, 66, 0, {"0 - Flat", "1 - 3D"}, 1},
    {50, "ValueError", 0x00012206, 68, 0, kErrorTexts, 3},
    {51, "ParmError", 0x00012206, 70, 0, kErrorTexts, 3},
};

// The position is the property index, so the order matters: 0xFFFC stands at index 12 and 0xFFE4
// at 23.
inline constexpr std::array<std::uint16_t, 24> kStandardProperties = {
    0xFFFF, 0xFFFE, 0xFFFA, 0xFFF9, 0xFFF8, 0xFFF7, 0xFFF5, 0xFFEB, 0xFFEA, 0xFFE6, 0xFFFD, 0xFFF6,
    0xFFFC, 0xFFFB, 0xFFF2, 0xFFF1, 0xFFF0, 0xFFEF, 0xFFEE, 0xFFED, 0xFFE8, 0xFFEC, 0xFFE7, 0xFFE4};

// The whole list of a model version: standard codes where the entry is one, 0 where the entry
// is one of the control's own records.
inline std::vector<std::uint16_t> PropertyListShape(int modelVersion) {
  std::vector<std::uint16_t> list(kStandardProperties.begin(), kStandardProperties.end());
  // Adds 28 zeros at indices 24 to 51, which gives version 1 its 52 entries.
  list.resize(52, 0);
  // Version 2 gets 18 equal codes at 52 to 69. Version 3 starts from the same 70 and grows to 73.
  if (modelVersion >= 2) list.resize(70, 0xFFE1);
  if (modelVersion == 3) {
    list.push_back(0xFFD5);
    list.push_back(0xFFD6);
    list.push_back(0xFFD7);
  }
  return list;
}

struct Event {
  std::uint16_t index;
  std::string_view name;
  std::uint16_t paramCount;
  // Twice paramCount in every row here: one parameter gives 2, two give 4.
  std::uint16_t paramWords;
  std::vector<std::uint16_t> paramTypes;
  std::string_view profile;
};

// Indices 9 to 14 are the six zero places in kEventListShape, so a new event has to change both
// tables.
inline const std::vector<Event> kControlEvents = {
    {9, "ValueChange", 0, 0, {}, ""},
    {10, "TextChange", 0, 0, {}, ""},
    {11, "OverflowKey", 1, 2, {6}, "NewValue as String"},
    {12, "OverflowCode", 1, 2, {6}, "NewValue as String"},
    {13, "ValueError", 2, 4, {6, 1}, "NewValue as String, ErrorPosition as Integer"},
    {14, "ParmError", 2, 4, {6, 1}, "NewValue as String, ErrorPosition as Integer"},
};

// 0 where the entry is one of the control's own records.
inline constexpr std::array<std::uint16_t, 18> kEventListShape = {
    0xFFFF, 0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB, 0xFFF7, 0xFFFA, 0xFFF9, 0xFFF8,
    0,      0,      0,      0,      0,      0,      0xFFF6, 0xFFF5, 0xFFF4};

}  // namespace tarvex::model::expected
