/*
 * Ties a control's life to a slot of the number registry. Creation finds a slot and stores its
 * index through the NumID property, so the number itself is built by that property's handler and
 * not here. Destruction gives back the text heap, the slot and the record's strings, each read
 * from the control's record. Both handlers run the host's default procedure first and return its
 * result unless a step of their own raises an error.
 */
#include "handlers/control_lifecycle.hpp"

#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

namespace {

constexpr std::int16_t kBorderSingle = 1;

// A slot counts as free while its scalar is null. Slot 0 is not tried, so 0 can mean that none is
// free.
int LowestFreeSlot() {
  for (int k = 1; k <= kMaxNumID; ++k) {
    if (SlotAt(k)->scalar == nullptr) return k;
  }
  return 0;
}

}  // namespace

std::int32_t ControlCreated(ControlHandle control, WindowHandle window, std::uint16_t message,
                            std::uint16_t wordParam, LongParam longParam) {
  VbHost& host = Host();
  const std::int32_t result =
      host.HostDefControlProc(control, window, message, wordParam, longParam);
  if (result != 0) return result;

  const int k = LowestFreeSlot();
  // NumID 0 makes SetNumID show the registry-full error in the control, and this flag lets
  // SetArrayDimension refuse such a control later.
  if (k == 0) Registry().registryFull = 1;
  host.HostSetControlProperty(control, model::kPropNumID, WordValue(static_cast<std::int16_t>(k)));

  if (!ReplaceRecordString(control, RecordString::About, kAboutText)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // FirstPass is set before the defaults, so a control whose record already has it keeps its own
  // border and colours.
  if (data->FirstPass == 0) {
    host.HostSetControlProperty(control, model::kPropFirstPass, WordValue(kTrue16));
    host.HostSetControlProperty(control, model::kPropStdBorderStyle, WordValue(kBorderSingle));
    host.HostSetControlProperty(control, model::kPropStdBackColor,
                                static_cast<LongParam>(kColorWindow));
    host.HostSetControlProperty(control, model::kPropActiveBackColor,
                                static_cast<LongParam>(kColorWindow));
    host.HostSetControlProperty(control, model::kPropStdForeColor,
                                static_cast<LongParam>(kColorWindowText));
  }
  return result;
}

std::int32_t ControlDestroyed(ControlHandle control, WindowHandle window, std::uint16_t message,
                              std::uint16_t wordParam, LongParam longParam) {
  VbHost& host = Host();
  const std::int32_t result =
      host.HostDefControlProc(control, window, message, wordParam, longParam);
  CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);

  if (data->TextHeap != 0) {
    Platform().GlobalUnlock(data->TextHeap);
    Platform().GlobalFree(data->TextHeap);
    data->TextHeap = 0;
  }
  // The range test keeps a NumID outside the registry from reaching ReleaseSlot.
  if (data->NumID >= 0 && data->NumID <= kMaxNumID) ReleaseSlot(data->NumID);

  for (const RecordString which :
       {RecordString::Operation, RecordString::ValueString, RecordString::Mask, RecordString::About,
        RecordString::SelText, RecordString::ParmString}) {
    const HostString string = StringField(*data, which);
    if (string == 0) continue;
    host.HostDestroyString(string);
    // The record is looked up again after the host call instead of reusing the old pointer, and
    // its field is zeroed so that it no longer names the destroyed string.
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
    SetStringField(*data, which, 0);
  }
  return result;
}

}  // namespace tarvex
