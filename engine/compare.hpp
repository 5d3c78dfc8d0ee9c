// Comparisons and sign tests. The sign nibble is part of the value: negative zero is just
// below zero and distinct from it. Each comparison answers for y, the subject, against x.
#pragma once

#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

TARVEX_COMPARE_ROUTINES(TARVEX_DECLARE_ROUTINE)

}  // namespace tarvex
