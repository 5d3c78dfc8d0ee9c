// The number a control shows, fetched and checked the one way every edit-field handler needs.
#pragma once

#include <cstdint>

#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

struct ShownNumber {
  const CtlData* data;  // valid until the next host call
  std::int16_t numId;
  NumberSlot* slot;
};

// Fetches the control's record and its number. False when there is nothing to work on; then
// *result is the message result to return: the error of a missing record or of a bad NumID, or
// 0 for a control without a number.
bool FetchShownNumber(ControlHandle control, ShownNumber* shown, std::int32_t* result);

}  // namespace tarvex
