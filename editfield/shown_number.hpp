// The number a control shows, fetched and checked the one way every handler of a control's
// number needs.
#pragma once

#include <cstdint>

#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

struct ShownNumber {
  const CtlData* data;  // valid until the next host call
  std::int16_t numId;
  NumberSlot* slot;  // holds the number: scalar, attribute list and, for an array, the array
};

// How a control without a number (NumID below 1) is answered.
enum class WithoutNumber {
  Quiet,    // nothing to do, and no error
  Checked,  // SlotCheck's code: registry full for NumID 0, not positive below it; else no error
};

// Fetches the control's record and its number. False when there is nothing to work on; then
// *result is the message result to return: the error of a missing record or of a failed
// SlotCheck, or 0 for a control without a number.
bool FetchShownNumber(ControlHandle control, ShownNumber* shown, std::int32_t* result,
                      WithoutNumber withoutNumber = WithoutNumber::Quiet);

}  // namespace tarvex
