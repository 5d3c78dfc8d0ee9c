// Addition and subtraction. Operands first, target last; each routine returns the target.
#pragma once

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex {

TARVEX_ADD_ROUTINES(TARVEX_DECLARE_ROUTINE)

}  // namespace tarvex
