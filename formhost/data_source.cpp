#include "formhost/data_source.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "formhost/form_host.hpp"
#include "formhost/names.hpp"
#include "host/data_access.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::formhost {

namespace {

// The first occurrence of `from` becomes `to`.
std::string ReplaceFirst(std::string text, std::string_view from, std::string_view to) {
  if (from.empty() || from == to) return text;
  if (const std::size_t at = text.find(from); at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A decimal text of the file as the bound controls read it: the point becomes the first
// character of the user's separator, which a control's load takes whatever its own point (an
// empty separator leaves the point).
std::string WithLocaleSeparator(std::string text, std::string_view separator) {
  return separator.empty() ? text : ReplaceFirst(std::move(text), ".", separator.substr(0, 1));
}

// A decimal text of a bound control as the file has it, read as the control's load reads the
// separator: the whole separator, or where it does not occur its first character, is the point.
std::string WithoutLocaleSeparator(std::string text, std::string_view separator) {
  if (separator.empty()) return text;
  if (text.find(separator) == std::string::npos) separator = separator.substr(0, 1);
  return ReplaceFirst(std::move(text), separator, ".");
}

// The fields whose decimals the bound controls read and write with the user's separator: the
// locale decimals, and the integers, since an INTEGER column may hold a real and a control
// with decimals writes its value text as it is. Floating-point fields carry "." both ways.
bool UsesLocaleSeparator(std::uint16_t type) {
  return type == kFieldLocaleDecimal || type == kFieldLong;
}

}  // namespace

DataSource::~DataSource() = default;

void DataSource::MoveTo(std::vector<DataFieldValue> record) {
  record_ = std::move(record);
  Notify(HostMsgDataAvailable);
}

void DataSource::Update() {
  // A table without a current record (an empty one) has nothing to store into.
  if (HasTable() && position_ == 0) return;
  storers_.clear();
  for (DataFieldValue& field : record_)
    field.stored = false;
  try {
    Notify(HostMsgDataRequest);
  } catch (...) {
    MarkStorersChanged();
    throw;
  }
  if (!HasTable()) return;
  std::vector<FieldChange> changes;
  for (std::size_t i = 0; i < record_.size(); ++i) {
    if (!record_[i].stored) continue;
    std::string text = record_[i].text;
    // The controls write these fields with the user's separator; the file has ".".
    if (UsesLocaleSeparator(record_[i].type)) {
      text = WithoutLocaleSeparator(std::move(text), host_->Intl().decimal);
    }
    changes.push_back(FieldChange{i, std::move(text)});
  }
  try {
    table_->WriteRecord(position_, changes);
  } catch (...) {
    MarkStorersChanged();
    throw;
  }
  storers_.clear();
}

void DataSource::MarkStorersChanged() {
  for (const ControlHandle control : storers_)
    host_->HostSetControlFlags(control, kControlFlagValueChanged, kControlFlagValueChanged);
  storers_.clear();
}

const RecordTable& DataSource::Table() const {
  if (!HasTable()) throw std::logic_error("the data source holds no table");
  return *table_;
}

std::int64_t DataSource::Count() const {
  return Table().Count();
}

bool DataSource::Move(std::int64_t position) {
  if (position < 1 || position > Count()) return false;
  if (position_ != 0) Update();
  std::vector<DataFieldValue> record = ExchangeRecord(table_->ReadRecord(position));
  position_ = position;
  MoveTo(std::move(record));
  return true;
}

std::vector<std::pair<std::string, ColumnValue>> DataSource::Current() {
  const RecordTable& table = Table();
  if (position_ == 0) {
    throw HostRuntimeError(kErrDataNoCurrentRecord, "no current record in " + table.table());
  }
  std::vector<ColumnValue> values = table_->ReadRecord(position_);
  std::vector<std::pair<std::string, ColumnValue>> current;
  for (std::size_t i = 0; i < values.size(); ++i)
    current.emplace_back(table.Columns()[i].name, std::move(values[i]));
  return current;
}

std::vector<DataFieldValue> DataSource::ExchangeRecord(
    const std::vector<ColumnValue>& values) const {
  std::vector<DataFieldValue> record;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const TableColumn& column = table_->Columns()[i];
    DataFieldValue field{column.name, column.fieldType, table_->FieldText(values[i])};
    // A host string ends at its first NUL: such a value, like a blob, is binary data.
    if (values[i].kind == ColumnValue::Kind::Blob || field.text.find('\0') != std::string::npos) {
      field.type = kFieldBinary;
    }
    if (UsesLocaleSeparator(field.type)) {
      field.text = WithLocaleSeparator(std::move(field.text), host_->Intl().decimal);
    }
    record.push_back(std::move(field));
  }
  return record;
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
  std::optional<FormHost::PendingError> firstText;  // before a later control's error replaces it
  for (const ControlHandle control : bound) {
    DataAccessBlock block{};
    block.DataSource = handle_;
    block.BoundControl = control;
    const std::int32_t result = host.CallControlProc(control, message, 0, PointerParam(&block));
    if (firstError == 0 && result != 0) {
      firstError = result;
      firstText = host.pendingError_;
    }
  }
  call.Finish();
  if (firstError != 0) {
    host.pendingError_ = std::move(firstText);
    host.RaiseModuleError(firstError);
  }
}

std::int32_t DataSource::Answer(std::uint16_t message, LongParam longParam,
                                HostStringTable& strings) {
  auto* block = ParamPointer<DataAccessBlock>(longParam);
  if (block == nullptr) return 0;
  const std::string* name = strings.Find(block->FieldName);
  if (name == nullptr) return kErrDataFieldNotFound;
  auto same = [name](const DataFieldValue& f) { return SameIgnoringCase(f.name, *name); };
  auto field = std::find_if(record_.begin(), record_.end(), same);
  if (field == record_.end()) {
    const std::string text = "no field named " + *name + " in " +
                             (HasTable() ? table_->table() : "the record of " + name_);
    return host_->HostSetErrorMessage(kErrDataFieldNotFound, text.c_str());
  }
  if (message == HostMsgDataGet && block->RequestKind == kDataRequestType) {
    block->Answer = field->type;
  } else if (message == HostMsgDataGet && block->RequestKind == kDataRequestValue) {
    block->Answer = strings.Create(field->text, block->BoundControl);
  } else if (message == HostMsgDataPut && block->RequestKind == kDataRequestValue) {
    const std::string* value = strings.Find(block->Answer);
    field->text = value == nullptr ? std::string() : *value;
    field->stored = true;
    if (std::find(storers_.begin(), storers_.end(), block->BoundControl) == storers_.end()) {
      storers_.push_back(block->BoundControl);
    }
  }
  return 0;
}

}  // namespace tarvex::formhost
