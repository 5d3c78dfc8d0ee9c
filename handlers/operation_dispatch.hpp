// The Operation property: a program runs an operation by assigning its name. The handler runs
// at once, inside the assignment, on the control's own number (the target), with the numbers
// of NumID1 and NumID2, the ParmString or zero as operands, and shows the target's new value
// through ValueString or answers in CompareResult (and ArrayElement, for a search).
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// Operations nested deeper than this (event code that answers each change with another
// operation) are dropped: they change nothing and report nothing.
inline constexpr int kMaxOperationDepth = 16;

// Set Operation: 0, or the error the host raises in the program.
std::int32_t RunOperation(ControlHandle control, WindowHandle window);

// The dispatcher's module-wide state (how deeply operations are nested) back to its start.
void ResetOperationState();

}  // namespace tarvex
