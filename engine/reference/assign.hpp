// Assignment between numbers of any shape, the digit loaders, and the attributes of temporaries.
#pragma once

#include <cstdint>

#include "engine/reference/rt_object.hpp"

namespace tarvex::reference {

// target := source, aligned at the point; surplus decimals truncated or rounded by RoundMode,
// surplus integer digits refused (OverflowCheck 1, target unchanged) or dropped (0).
RtObject* NASN(const RtObject* source, RtObject* target);
RtObject* NZAN(const RtObject* source, RtObject* target);  // NASN with RoundMode 0
RtObject* NZRN(const RtObject* source, RtObject* target);  // NASN with RoundMode 1

// Digit loaders: write the target's TotLen digits, in its format, from a zoned or a packed
// source block of the target's shape. Digits are moved as they stand.
RtObject* NVZP(const std::uint8_t* source, RtObject* target);
RtObject* NVPP(const std::uint8_t* source, RtObject* target);

// The largest IntLen and the largest Precision of a, b and target (signed comparisons).
void WidestAttributes(const RtObject* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target);

}  // namespace tarvex::reference
