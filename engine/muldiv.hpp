// Multiplication, division and division with remainder. Operands first, target last.
#pragma once

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

TARVEX_MULDIV_ROUTINES(TARVEX_DECLARE_ROUTINE)

}  // namespace tarvex
