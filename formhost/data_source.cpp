#include "formhost/data_source.hpp"

#include <algorithm>

#include "formhost/form_host.hpp"
#include "formhost/names.hpp"
#include "host/data_access.hpp"
#include "host/messages.hpp"
#include "host/model/model_tables.hpp"

namespace tarvex::formhost {

void DataSource::MoveTo(std::vector<DataFieldValue> record) {
  record_ = std::move(record);
  Notify(HostMsgDataAvailable);
}

void DataSource::Update() {
  Notify(HostMsgDataRequest);
}

void DataSource::Notify(std::uint16_t message) {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  std::vector<ControlHandle> bound;
  for (const auto& c : form_->controls_) {
    FormHost::ControlEntry* entry = host.Entry(c->handle());
    if (entry == nullptr) continue;
    const std::string* field = entry->properties.StandardText(model::kStdPropDataField);
    if (field != nullptr && !field->empty()) bound.push_back(c->handle());
  }
  int firstError = 0;
  for (const ControlHandle control : bound) {
    DataAccessBlock block{};
    block.DataSource = handle_;
    block.BoundControl = control;
    const std::int32_t result = host.CallControlProc(control, message, 0, PointerParam(&block));
    if (firstError == 0) firstError = result;
  }
  call.Finish();
  if (firstError != 0) host.RaiseModuleError(firstError);
}

std::int32_t DataSource::Answer(std::uint16_t message, LongParam longParam,
                                HostStringTable& strings) {
  auto* block = ParamPointer<DataAccessBlock>(longParam);
  if (block == nullptr) return 0;
  const std::string* name = strings.Find(block->FieldName);
  if (name == nullptr) return kErrDataFieldNotFound;
  auto same = [name](const DataFieldValue& f) { return SameIgnoringCase(f.name, *name); };
  auto field = std::find_if(record_.begin(), record_.end(), same);
  if (field == record_.end()) return kErrDataFieldNotFound;
  if (message == HostMsgDataGet && block->RequestKind == kDataRequestType) {
    block->Answer = field->type;
  } else if (message == HostMsgDataGet && block->RequestKind == kDataRequestValue) {
    block->Answer = strings.Create(field->text, block->BoundControl);
  } else if (message == HostMsgDataPut && block->RequestKind == kDataRequestValue) {
    const std::string* value = strings.Find(block->Answer);
    field->text = value == nullptr ? std::string() : *value;
  }
  return 0;
}

}  // namespace tarvex::formhost
