// The host's handling of properties: the module's sets and reads by the model's flags, and the
// program's, over each control's PropertyStore.
#include <string>

#include "formhost/form_host.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::formhost {

// Only the text and the border style reach the window here; a value under another code changes
// nothing in it. A text value that holds no string sets the window's text to empty.
void FormHost::ApplyStandardProperty(ControlEntry& entry, std::uint16_t code,
                                     const PropertyValue& value) {
  if (code == model::kStdPropText) {
    // A copy: the window's processing may set the text again.
    const std::string* text = std::get_if<std::string>(&value);
    const std::string copy = text == nullptr ? std::string() : *text;
    windows_.SendMessage(entry.window, WM_SETTEXT, 0, PointerParam(copy.c_str()));
  }
  if (code == model::kStdPropBorderStyle) windows_.SetStyle(entry.window, WindowStyle(entry));
}

// An unknown index or control is refused before anything changes. Otherwise the result is the
// control procedure's answer, or 0 when the model's flags do not have the set sent to it.
HostErrorCode FormHost::SetProperty(ControlHandle control, std::uint16_t index, LongParam value) {
  const PropertyDescription* p = Property(index);
  ControlEntry* entry = Entry(control);
  if (p == nullptr || entry == nullptr) return kErrInvalidPropertyValue;
  if (p->IsStandard()) {
    // The store takes the new value first, since what SetStandardArgument returns is what the
    // window is given. The control's procedure is told last, when both already hold it.
    ApplyStandardProperty(*entry, p->standardCode,
                          entry->properties.SetStandardArgument(*p, value));
    const auto result =
        static_cast<HostErrorCode>(CallControlProc(control, HostMsgSetProperty, index, value));
    // The procedure may have led to the control's destruction, which erases its entry. The entry
    // is therefore looked up afresh, and a control that is gone gets no repaint.
    if (ControlEntry* again = Entry(control)) {
      if (p->standardCode == model::kStdPropBorderStyle) windows_.RecalcFrame(again->window);
      if (KindOf(*p).type == model::PropertyType::Color) {
        windows_.InvalidateRect(again->window, nullptr, true);
      }
    }
    return result;
  }
  // With both flags set, the value is already at its offset when the procedure runs. With neither,
  // the set reports success and changes nothing.
  if (p->Has(model::kPropStoreBeforeSet)) entry->properties.StoreAtOffset(*p, value);
  if (!p->Has(model::kPropSendSet)) return 0;
  return static_cast<HostErrorCode>(CallControlProc(control, HostMsgSetProperty, index, value));
}

HostErrorCode FormHost::GetProperty(ControlHandle control, std::uint16_t index, void* destination) {
  const PropertyDescription* p = Property(index);
  ControlEntry* entry = Entry(control);
  if (p == nullptr || entry == nullptr || destination == nullptr) {
    return kErrInvalidPropertyValue;
  }
  PropertyStore& store = entry->properties;
  if (p->IsStandard()) {
    // The text is the window's: the control may have changed it since the last set.
    if (p->standardCode == model::kStdPropText) {
      store.WriteReply(KindOf(*p), windows_.WindowText(entry->window), destination);
    } else {
      store.WriteReply(KindOf(*p), store.Standard(p->standardCode), destination);
    }
    return 0;
  }
  // This flag wins over reading from the offset: the procedure fills the destination itself, and
  // its result is the error code.
  if (p->Has(model::kPropReadWithGet)) {
    return static_cast<HostErrorCode>(
        CallControlProc(control, HostMsgGetProperty, index, PointerParam(destination)));
  }
  if (p->Has(model::kPropReadFromOffset)) {
    store.ReadFromOffset(*p, destination);
  } else {
    store.ReadDefault(*p, destination);  // neither way of reading
  }
  return 0;
}

void FormHost::ProgramSet(Control& control, const PropertyDescription& p,
                          const PropertyValue& value) {
  ProgramCall call(*this);
  if (!options_.designTime && p.Has(model::kPropNoRuntimeSet)) {
    RaiseHostError(kErrNotSettableAtRunTime, PropertySubject(control, p));
  }
  if (options_.designTime && p.Has(model::kPropNotInDesignList)) {
    RaiseHostError(kErrNotSettableAtDesignTime, PropertySubject(control, p));
  }
  std::string text;  // a string's argument points into it until the set returns
  LongParam argument = 0;
  if (const int refusal = ArgumentForSet(KindOf(p), value, &text, &argument); refusal != 0) {
    RaiseHostError(refusal, PropertySubject(control, p));
  }
  const bool dataField = p.IsStandard() && p.standardCode == model::kStdPropDataField;
  // A change of the field the control shows now is stored before it shows another.
  if (dataField) {
    for (const auto& source : control.form().dataSources_)
      source->BeforeBindingChange(control.handle());
  }
  // A new shape of the number shows the loaded value anew: no change of the field, unless the
  // value was changed before.
  const bool reshapes =
      !p.IsStandard() && (p.index == model::kPropDigitsBeforeDP ||
                          p.index == model::kPropDigitsAfterDP || p.index == model::kPropMask);
  const bool changedBefore =
      (HostSetControlFlags(control.handle(), 0, 0) & kControlFlagValueChanged) != 0;
  // Event code may remove the control during the set: its name is kept while it is there, and
  // the error's subject is made only for an error.
  const std::string controlName{std::string_view{control.name()}};  // a copy: it outlives the set
  Form& form = control.form();
  const ControlHandle handle = control.handle();
  const HostErrorCode result = SetProperty(handle, p.index, argument);
  call.Finish();
  if (result != 0) RaiseModuleError(result, PropertySubject(controlName, p));
  // A control its event code removed has no binding left to change.
  if (Entry(handle) == nullptr) return;
  // A control given its field while its form's data source has a record loads it at once.
  // The data sources whose record has the field load it; a field no record has is reported
  // by the next move.
  if (dataField) {
    const std::string* field = std::get_if<std::string>(&value);
    for (const auto& source : form.dataSources_) {
      source->BindingChanged(handle, field != nullptr && source->HasField(*field));
    }
  }
  if (reshapes && !changedBefore) {
    for (const auto& source : form.dataSources_)
      source->Reshaped(handle);
  }
}

PropertyValue FormHost::ProgramGet(Control& control, const PropertyDescription& p) {
  ProgramCall call(*this);
  const std::string controlName{std::string_view{control.name()}};  // a copy: it outlives the set
  std::uint8_t reply[8] = {};
  const HostErrorCode result = GetProperty(control.handle(), p.index, reply);
  call.Finish();
  if (result != 0) RaiseModuleError(result, PropertySubject(controlName, p));
  return ValueFromReply(KindOf(p), reply, strings_);
}

}  // namespace tarvex::formhost
