// The properties that create a control's number in its slot and change its shape: NumID, the
// digit counts, the array properties, and the operand slots NumID1 and NumID2.
//
// Values out of range are corrected by setting the property again through the host (the
// re-entrant call does the work). Setting NumID never raises: a failed creation shows "Err:"
// and the error number in the control and leaves NumID 0.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// The clamps: digits after into 0..37, before into 0..37 and at least 1 when after is 0;
// dimension 0, 2..10000 (1 becomes 2), base 0..20000.
struct DigitCounts {
  int before;
  int after;
};
DigitCounts ClampDigits(DigitCounts counts);
struct ArrayShape {
  int dimension;
  int base;
};
ArrayShape ClampArrayShape(ArrayShape shape);

// Each takes the new value as the host passes it (a 16-bit value in the low word).
std::int32_t SetNumID(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetDigitsAfterDP(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetDigitsBeforeDP(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetArrayDimension(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetArrayBase(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetArrayElement(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetNumID1(ControlHandle control, WindowHandle window, LongParam value);
std::int32_t SetNumID2(ControlHandle control, WindowHandle window, LongParam value);

}  // namespace tarvex
