// Text to number: validating and normalizing a number text, and loading one into a number.
//
// A number text: optional leading white space, an optional "-" or "+", digits with at most one
// decimal-point character among them (either side may be empty), optionally one trailing "-"
// or "+" (never two minus signs in all), optional trailing white space. After its leading
// zeros the text may hold at most 99 characters up to its last non-blank one.
#pragma once

#include <cstddef>

#include "engine/rt_object.hpp"

namespace tarvex {

// The longest normalized text NPVCP and NPWCP load.
inline constexpr std::size_t kLoadableTextMax = 98;

// 0 when `text` is a number; then *normalized (when not null) points at its normalized form,
// held by the text module until the next scan: "-" for a non-zero negative, the integer digits
// without leading zeros ("0" when none), and only if a fraction digit is not zero, the point
// and the fraction without trailing zeros. Zero is "0". A null or empty text is "0".
// Otherwise the position of the refused character, counting the first of `text` as 1, and
// *normalized points at an empty text. Raises nothing.
std::size_t ScanNumberText(const char* text, char decimalChar, const char** normalized);

// Loads the number in `text` into value, keeping its IntLen integer and Precision fraction
// digits; NPVCP drops further fraction digits, NPWCP rounds half up on the first dropped one.
// Integer digits that do not fit raise NumericOverflow under OverflowCheck 1 (value unchanged)
// and are dropped under 0. A bad text or a normalized text over 98 characters raises
// BadNumberInString; a value without storage NullInternalPointer; a null text NullPointer; an
// empty text changes nothing. Returns value.
RtObject* NPVCP(char decimalChar, const char* text, RtObject* value);
RtObject* NPWCP(char decimalChar, const char* text, RtObject* value);

}  // namespace tarvex
