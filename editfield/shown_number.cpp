#include "editfield/shown_number.hpp"

#include "host/binding.hpp"
#include "host/ctl_errors.hpp"

namespace tarvex {

bool FetchShownNumber(ControlHandle control, ShownNumber* shown, std::int32_t* result) {
  *result = 0;
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    *result = RaiseCtlError(CtlError::HostPointerNull);
    return false;
  }
  if (data->NumID < 1) return false;
  const CtlError check = SlotCheck(data->NumID, data->ArrayDimension);
  if (check != CtlError::None) {
    *result = RaiseCtlError(check);
    return false;
  }
  *shown = ShownNumber{data, data->NumID, SlotAt(data->NumID)};
  return true;
}

}  // namespace tarvex
