// Data binding: a control bound to a field of a data source (a version-3 host's DataField,
// property 71) loads the field's value when the data source moves to a record and hands its
// value back when the data source stores one, through the DataAccessBlock of host/.
//
// Host flag 0x10 says that the value changed since it was loaded; only such a value is stored.
// The load itself never sets it: the value changed report of the edit field stays quiet while
// flag 0x20 (a value is being loaded) is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "control/tarvexproc.hpp"
#include "host/host_texts.hpp"

namespace tarvex {

// Longest floating-point text a load makes, and its fraction places.
inline constexpr std::size_t kFloatTextMax = 125;
inline constexpr std::size_t kFloatFractionPlaces = 37;

// The conversions between a field's text and the value text of a number whose decimal point is
// valueDecimal; localeDecimal is the user's "sDecimal" (at most 7 characters). Each result is
// cut to kValueStringMax characters and ends with a terminator.
using ValueTextBuffer = char[kValueStringMax + 1];

// Locale-decimal fields: the first occurrence of the locale's separator becomes the decimal
// point (or, when it does not occur, its first character does; a text stays as it is when the
// point is that first character); a store turns the decimal point back into the separator (or
// leaves it, when it is the separator's first character), so that the stored text reads back to
// the same value.
void LocaleDecimalToValueText(std::string_view field, std::string_view localeDecimal,
                              char valueDecimal, ValueTextBuffer& out);
void ValueTextToLocaleDecimal(std::string_view value, std::string_view localeDecimal,
                              char valueDecimal, ValueTextBuffer& out);
// Floating-point fields: the field's text is read as a double whatever the process locale
// ("." its point) and written in plain decimal notation with the shortest digits that read back
// to the same double: at most 125 integer digits, at most 37 fraction places, at most 125
// characters in all. A text that is not one whole finite number is passed on unchanged (cut to
// kValueStringMax), for the value commit to refuse. A store writes "." as the point.
void FloatFieldToValueText(std::string_view field, char valueDecimal, ValueTextBuffer& out);
void ValueTextToFloatField(std::string_view value, char valueDecimal, ValueTextBuffer& out);

// HostMsgDataAvailable: loads the bound field into ValueString. 0, the data source's or the
// value commit's error, or 3259 for a field that cannot be loaded.
std::int32_t LoadBoundField(const ControlMessage& message);
// HostMsgDataRequest: stores a changed value into the bound field. 0, the data source's error,
// or 3259 for a field that cannot be loaded; the changed flag is cleared only when the data
// source took the value.
std::int32_t StoreBoundField(const ControlMessage& message);

}  // namespace tarvex
