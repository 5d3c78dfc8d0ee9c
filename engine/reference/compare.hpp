// Comparisons and sign tests. The sign nibble is part of the value: negative zero is just
// below zero and distinct from it.
#pragma once

#include <cstdint>

#include "engine/reference/rt_object.hpp"

namespace tarvex::reference {

// Each answers for y, the subject, against x.
std::int16_t NEQN(const RtObject* x, const RtObject* y);  // 1 when y == x
std::int16_t NGTN(const RtObject* x, const RtObject* y);  // 1 when y > x
std::int16_t NLTN(const RtObject* x, const RtObject* y);  // 1 when y < x

std::int16_t NumIsNegative(const RtObject* n);  // sign 0xD, negative zero included
std::int16_t NumIsZero(const RtObject* n);      // positive zero only
std::int16_t NumIsPositive(const RtObject* n);  // sign not 0xD and some digit not 0

}  // namespace tarvex::reference
