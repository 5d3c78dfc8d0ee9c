// Number to text: the display text of a control (NOUPH) and the plain value text (NOUCP, NOUP).
//
// Each routine writes a zero-terminated text of at most outSize - 1 characters into out,
// cutting what does not fit; with outSize 0 it writes nothing. A value without digit storage
// raises NullInternalPointer and leaves out as it was; so does a value that is neither packed
// nor zoned, without a report.
#pragma once

#include <cstddef>

#include "engine/rt_object.hpp"
#include "text/attributes.hpp"

namespace tarvex {

// Longest value text of a number the registry holds: "-", 37 digits, the point, 37 digits.
inline constexpr int kValueTextMax = 76;

// The display text: OB, the sign-before text, the integer digits grouped by 3S and 4S with ZL
// for leading zeros, DP and every fraction digit, the sign-after text, OA. A null list means the
// defaults. A sign nibble other than D and F is shown as "!" before and after the digits.
void NOUPH(const RtObject* value, const AttributeList* attributes, char* out, std::size_t outSize);

// The value text: "-" for sign D (a negative zero too), the integer digits without leading
// zeros ("0" when none), then decimalChar and exactly Precision fraction digits. A sign nibble
// other than D and F is written as a leading "!", so the text never scans as a number.
void NOUCP(char decimalChar, char* out, std::size_t outSize, const RtObject* value);

// NOUCP with ".".
void NOUP(const RtObject* value, char* out, std::size_t outSize);

}  // namespace tarvex
