// The variants shared by the arithmetic routines. Internal to the engine.
#pragma once

#include <cstdint>

#include "engine/reference/rt_object.hpp"

namespace tarvex::reference {

using InPlaceRoutine = RtObject* (*)(const RtObject*, RtObject*);

// The primitive with RoundMode set to `mode` for its duration.
RtObject* InPlaceWithMode(const char* mnemonic, std::uint16_t mode, InPlaceRoutine primitive,
                          const RtObject* x, RtObject* t);

// t := a (op) b: a's value goes into a packed temporary of the widest attributes, the primitive
// applies b to it, and NASN fits the temporary to t. When the primitive refuses (overflow,
// divide by zero) the temporary still holds a, which t then receives.
RtObject* ThroughWidestTemporary(const char* mnemonic, std::uint16_t mode, InPlaceRoutine primitive,
                                 const RtObject* a, const RtObject* b, RtObject* t);

}  // namespace tarvex::reference
