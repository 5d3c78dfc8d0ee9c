/*
 * Turns a control handle into its record and registry slot; a missing record or failed slot check
 * is raised here, and its code is left in result for the handler to return.
 */
#include "editfield/shown_number.hpp"

#include <cassert>

#include "host/binding.hpp"
#include "host/ctl_errors.hpp"

namespace tarvex {

bool FetchShownNumber(ControlHandle control, ShownNumber* shown, std::int32_t* result,
                      WithoutNumber withoutNumber) {
  *result = 0;
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    *result = RaiseCtlError(CtlError::HostPointerNull);
    return false;
  }
  if (data->NumID < 1 && withoutNumber == WithoutNumber::Quiet) return false;
  const CtlError check = SlotCheck(data->NumID, data->ArrayDimension);
  if (check != CtlError::None) {
    *result = RaiseCtlError(check);
    return false;
  }
  // Under Checked a NumID of 0 can pass SlotCheck, but it has no slot to look up.
  if (data->NumID == 0) return false;
  NumberSlot* slot = SlotAt(data->NumID);
  assert(slot->scalar != nullptr && slot->attributes != nullptr &&
         (data->ArrayDimension <= 0 || slot->array != nullptr) &&
         "a slot that passed SlotCheck holds its number");
  *shown = ShownNumber{data, data->NumID, slot};
  return true;
}

}  // namespace tarvex
