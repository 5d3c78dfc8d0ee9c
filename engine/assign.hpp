// Assignment between numbers of any shape, the digit loaders, and the attributes of temporaries.
//
// NASN aligns the source at the point; surplus decimals are truncated or rounded by RoundMode,
// surplus integer digits refused (OverflowCheck 1, target unchanged) or dropped (0). The digit
// loaders write the target's TotLen digits, in its format, from a zoned or a packed source block
// of the target's shape; digits are moved as they stand.
#pragma once

#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

TARVEX_ASSIGN_ROUTINES(TARVEX_DECLARE_ROUTINE)

// The largest IntLen and the largest Precision of a, b and target (signed comparisons).
void WidestAttributes(const RtObject* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target);

}  // namespace tarvex
