// Addition and subtraction. Operands first, target last; each routine returns the target.
#pragma once

#include "engine/reference/rt_object.hpp"

namespace tarvex::reference {

RtObject* NAPN(const RtObject* x, RtObject* t);  // t := t + x, RoundMode as it stands
RtObject* NADN(const RtObject* x, RtObject* t);  // truncating
RtObject* NARN(const RtObject* x, RtObject* t);  // rounding
RtObject* NADNN(const RtObject* a, const RtObject* b, RtObject* t);  // t := a + b, truncating
RtObject* NARNN(const RtObject* a, const RtObject* b, RtObject* t);  // rounding

RtObject* NSPN(const RtObject* x, RtObject* t);  // t := t - x, RoundMode as it stands
RtObject* NSUN(const RtObject* x, RtObject* t);
RtObject* NSRN(const RtObject* x, RtObject* t);
RtObject* NSUNN(const RtObject* a, const RtObject* b, RtObject* t);  // t := a - b
RtObject* NSRNN(const RtObject* a, const RtObject* b, RtObject* t);

}  // namespace tarvex::reference
