// The value object and its constructors, attribute changes and storage lending.
#pragma once

#include <cstdint>

#include "engine/routine_table.hpp"
#include "engine/rt_value.hpp"

namespace tarvex {

// Constructors: overwrite the whole header (a previous block is not released) and return obj.
RtObject* NCOCC(std::int8_t intLen, std::int8_t precision, RtObject* obj);
RtObject* NCOCCC(char format, std::int8_t intLen, std::int8_t precision, RtObject* obj);
// Packed, with the source assigned by NASN instead of cleared.
RtObject* NCOCCN(std::int8_t intLen, std::int8_t precision, const RtObject* source, RtObject* obj);
RtObject* NCOCII(char format, std::int16_t intLen, std::int16_t precision, RtObject* obj);
RtObject* NCOII(std::int16_t intLen, std::int16_t precision, RtObject* obj);
RtObject* NCON(const RtObject* source, RtObject* obj);

RtObject* NCL(RtObject* obj);
void NumDestroy(RtObject* obj);
RtObject* NSGP(std::uint8_t* storage, RtObject* obj);

TARVEX_RESIZE_ROUTINES(TARVEX_DECLARE_ROUTINE)

}  // namespace tarvex
