// The digit-row engine: every routine of the engine, one digit at a time in rows of ints.
//
// It keeps the engine's results exactly (bytes, error numbers and messages) and is the yardstick
// the word-wide engine is tested against. The word-wide engine also hands it the inputs it does
// not take on itself (nibbles above 9, sign nibbles other than 0xF and 0xD, very wide temporaries).
// Routines share the engine's state (Rt(), the allocation seam) but not its functions.
#pragma once

#include "engine/reference/add.hpp"
#include "engine/reference/assign.hpp"
#include "engine/reference/compare.hpp"
#include "engine/reference/muldiv.hpp"
#include "engine/reference/rt_object.hpp"
#include "engine/rt_state.hpp"
