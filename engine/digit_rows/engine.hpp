// The digit-row engine: every number routine of the engine, one digit at a time in rows of ints.
//
// It keeps the engine's results exactly (bytes, error numbers and messages) and is the yardstick
// the word-wide engine is tested against. The word-wide engine also hands it the inputs it does
// not take on itself (nibbles above 9, sign nibbles other than 0xF and 0xD, very wide temporaries).
// Routines share the engine's state (Rt(), the allocation seam), the value objects and the
// routine variants, but not their arithmetic.
#pragma once

#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_object.hpp"

namespace tarvex::digit_rows {

TARVEX_NUMBER_ROUTINES(TARVEX_DECLARE_ROUTINE)

// NCOCCN with this engine's assignment.
RtObject* NCOCCN(std::int8_t intLen, std::int8_t precision, const RtObject* source, RtObject* obj);

// The digit loaders' frame: checks the target and the source, then writes target's TotLen
// digits, in its format, from a block of its shape in the format `sourceZoned` says. `convert`
// may write them first (true when it did); the digit rows write them otherwise.
using DigitConverter = bool (*)(const std::uint8_t* source, bool sourceZoned, RtObject* target);
RtObject* LoadDigits(const char* mnemonic, const std::uint8_t* source, bool sourceZoned,
                     RtObject* target, DigitConverter convert);

}  // namespace tarvex::digit_rows
