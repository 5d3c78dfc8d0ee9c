// Multiplication, division and division with remainder. Operands first, target last.
#pragma once

#include "engine/reference/rt_object.hpp"

namespace tarvex::reference {

RtObject* NMPN(const RtObject* x, RtObject* t);  // t := t * x, RoundMode as it stands
RtObject* NMUN(const RtObject* x, RtObject* t);
RtObject* NMRN(const RtObject* x, RtObject* t);
RtObject* NMUNN(const RtObject* a, const RtObject* b, RtObject* t);
RtObject* NMRNN(const RtObject* a, const RtObject* b, RtObject* t);

RtObject* NDPN(const RtObject* x, RtObject* t);  // t := t / x, RoundMode as it stands
RtObject* NDIN(const RtObject* x, RtObject* t);
RtObject* NDRN(const RtObject* x, RtObject* t);
RtObject* NDINN(const RtObject* a, const RtObject* b, RtObject* t);
RtObject* NDRNN(const RtObject* a, const RtObject* b, RtObject* t);

// q := a / b truncated to q's decimals; r := a - b * q, which has a's sign. Returns q.
RtObject* NDMNNN(const RtObject* a, const RtObject* b, RtObject* r, RtObject* q);

}  // namespace tarvex::reference
