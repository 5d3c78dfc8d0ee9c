// Characters a number text cannot hold, in ValueString and ParmString: found by ScanNumberText
// and answered under the control's ValueError or ParmError.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/ctl_errors.hpp"
#include "host/handles.hpp"

namespace tarvex {

// The values of ValueError and ParmError.
enum class BadCharPolicy : std::uint16_t {
  Message = 0,      // raise the error, with the character's position
  Event = 1,        // fire the error event with the text and the position
  IgnoreValue = 2,  // leave the value as it is
  IgnoreChar = 3,   // drop the character and take the rest
};

// Scans text with ScanNumberText and decimalChar, in place. Under IgnoreChar each refused
// character is deleted and the rest scanned again, so the result is 0; under any other policy
// the result is the 1-based position of the first refused character, 0 when there is none.
// *normalized is what the last scan left.
std::size_t ScanUnderPolicy(char* text, char decimalChar, BadCharPolicy policy,
                            const char** normalized);

// The answer to a refused character at a position: under Message the error is raised at it,
// under Event the event fires with text and the position (passed by reference); otherwise 0.
std::int32_t AnswerRefusedCharacter(ControlHandle control, BadCharPolicy policy,
                                    std::size_t position, const char* text, CtlError error,
                                    std::uint16_t event);

}  // namespace tarvex
