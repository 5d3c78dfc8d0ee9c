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

bool ParsePlainDecimal(std::string_view text, PlainDecimal* out) {
  PlainDecimal d;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    d.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  std::string_view integer = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (integer.empty() && fraction.empty()) return false;
  if (!digits(integer) || !digits(fraction)) return false;
  while (!integer.empty() && integer.front() == '0')
    integer.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0')
    fraction.remove_suffix(1);
  d.integer = integer;
  d.fraction = fraction;
  *out = d;
  return true;
}

bool IsPlainDecimal(std::string_view text) {
  PlainDecimal ignored;
  return ParsePlainDecimal(text, &ignored);
}

bool SameFieldValue(std::string_view a, std::string_view b, std::uint16_t fieldType) {
  if (a == b) return true;
  if (!IsNumericFieldType(fieldType)) return false;
  PlainDecimal x;
  PlainDecimal y;
  return ParsePlainDecimal(a, &x) && ParsePlainDecimal(b, &y) && x == y;
}

DataSource::~DataSource() = default;

std::string DataSource::ControlName(ControlHandle control) const {
  const FormHost::ControlEntry* entry = host_->Entry(control);
  return entry != nullptr && entry->control != nullptr ? entry->control->name()
                                                       : std::string("a removed control");
}

std::string DataSource::RecordName() const {
  return HasTable() ? "record " + std::to_string(position_) + " of " + table_->table()
                    : "the record of " + name_;
}

const DataSource::LoadedField* DataSource::LoadedBy(ControlHandle control) const {
  for (const LoadedField& loaded : loaded_) {
    if (loaded.control == control) return &loaded;
  }
  return nullptr;
}

std::vector<ControlHandle> DataSource::BoundControls() const {
  std::vector<ControlHandle> bound;
  for (const auto& c : form_->controls_) {
    const FormHost::ControlEntry* entry = host_->Entry(c->handle());
    if (entry == nullptr) continue;
    const std::string* field = entry->properties.StandardText(model::kStdPropDataField);
    if (field != nullptr && !field->empty()) bound.push_back(c->handle());
  }
  return bound;
}

void DataSource::MoveTo(std::vector<DataFieldValue> record) {
  record_ = std::move(record);
  hasRecord_ = true;
  loaded_.clear();
  loadError_.reset();
  Load(BoundControls());
}

void DataSource::Load(const std::vector<ControlHandle>& controls) {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  std::optional<LoadFailure> first;
  for (const ControlHandle control : controls) {
    std::erase_if(loaded_, [control](const LoadedField& l) { return l.control == control; });
    const FormHost::ControlEntry* entry = host.Entry(control);
    if (entry == nullptr) continue;
    const std::string* bound = entry->properties.StandardText(model::kStdPropDataField);
    if (bound == nullptr || bound->empty()) continue;
    const std::string field = *bound;
    DataAccessBlock block{};
    block.DataSource = handle_;
    block.BoundControl = control;
    host.pendingError_.reset();
    const std::int32_t result =
        host.CallControlProc(control, HostMsgDataAvailable, 0, PointerParam(&block));
    if (result == 0) {
      loaded_.push_back(LoadedField{control, field});
      continue;
    }
    std::string text = host.pendingError_ && host.pendingError_->number == result
                           ? host.pendingError_->text
                           : HostErrorText(result);
    host.pendingError_.reset();
    // The control shows nothing of a record it could not load, and stores nothing of it. (A
    // field the record lacks is a wrong name, not a value: the control is left as it is.)
    FormHost::ControlEntry* again = result == kErrDataFieldNotFound ? nullptr : host.Entry(control);
    if (again != nullptr) {
      const char* cleared = "";
      again->flags |= kControlFlagLoading;
      host.SetProperty(control, model::kPropValueString, PointerParam(cleared));
      if (FormHost::ControlEntry* after = host.Entry(control)) {
        after->flags &= ~(kControlFlagLoading | kControlFlagValueChanged);
      }
    }
    host.pendingError_.reset();
    if (!first) {
      first = LoadFailure{result, ControlName(control) + " cannot load field " + field + " of " +
                                      RecordName() + ": " + text};
    }
  }
  call.Finish();
  if (first) {
    loadError_ = first;
    throw HostRuntimeError(first->number, first->text);
  }
}

void DataSource::BeforeBindingChange(ControlHandle control) {
  if (LoadedBy(control) == nullptr) return;
  if ((host_->HostSetControlFlags(control, 0, 0) & kControlFlagValueChanged) != 0) Update();
}

void DataSource::BindingChanged(ControlHandle control, bool load) {
  std::erase_if(loaded_, [control](const LoadedField& l) { return l.control == control; });
  if (load && hasRecord_) Load({control});
}

void DataSource::Reshaped(ControlHandle control) {
  if (hasRecord_ && LoadedBy(control) != nullptr) Load({control});
}

bool DataSource::HasField(std::string_view name) const {
  return std::any_of(record_.begin(), record_.end(),
                     [name](const DataFieldValue& f) { return SameIgnoringCase(f.name, name); });
}

void DataSource::Update() {
  // A table without a current record (an empty one) has nothing to store into.
  if (HasTable() && position_ == 0) return;
  storers_.clear();
  fieldStorers_.assign(record_.size(), 0);
  for (DataFieldValue& field : record_)
    field.stored = false;
  try {
    RequestStores();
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
  } catch (const HostRuntimeError& e) {
    std::string names;
    for (const ControlHandle control : storers_)
      names += (names.empty() ? "" : ", ") + ControlName(control);
    MarkStorersChanged();
    // Nothing can store into a record deleted meanwhile: the way on is to drop the changes.
    if (e.number() == kErrDataNoCurrentRecord) {
      throw HostRuntimeError(e.number(), e.text() + ": the changes of " + names +
                                             " cannot be stored; discard them to move on");
    }
    throw;
  } catch (...) {
    MarkStorersChanged();
    throw;
  }
  storers_.clear();
  // Another control showing a field just written shows what was written.
  std::vector<ControlHandle> reload;
  for (const LoadedField& loaded : loaded_) {
    for (std::size_t i = 0; i < record_.size(); ++i) {
      if (record_[i].stored && fieldStorers_[i] != loaded.control &&
          SameIgnoringCase(record_[i].name, loaded.field)) {
        reload.push_back(loaded.control);
      }
    }
  }
  if (!reload.empty()) {
    record_ = ExchangeRecord(table_->ReadRecord(position_));
    Load(reload);
  }
}

void DataSource::Discard() {
  for (const ControlHandle control : BoundControls())
    host_->HostSetControlFlags(control, kControlFlagValueChanged, 0);
  storers_.clear();
  if (!hasRecord_) return;
  if (HasTable()) {
    if (position_ == 0) return;
    std::vector<ColumnValue> values;
    try {
      values = table_->ReadRecord(position_);
    } catch (const HostRuntimeError& e) {
      if (e.number() != kErrDataNoCurrentRecord) throw;
      loaded_.clear();  // the record is gone: nothing of it can be stored
      return;
    }
    MoveTo(ExchangeRecord(values));
    return;
  }
  MoveTo(record_);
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
    } else if (field.type == kFieldText && (field.text.empty() || IsPlainDecimal(field.text))) {
      // A number kept as text has "." as its point whatever the user's locale, as the file is
      // the same for every user: it is exchanged as a locale decimal, both ways.
      field.type = kFieldLocaleDecimal;
    }
    if (UsesLocaleSeparator(field.type)) {
      field.text = WithLocaleSeparator(std::move(field.text), host_->Intl().decimal);
    }
    record.push_back(std::move(field));
  }
  return record;
}

void DataSource::RequestStores() {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  int firstError = 0;
  std::optional<FormHost::PendingError> firstText;  // before a later control's error replaces it
  // Only a control that loaded its field of this record has a change of it to store.
  std::vector<ControlHandle> loaded;
  for (const ControlHandle control : BoundControls()) {
    if (LoadedBy(control) != nullptr) loaded.push_back(control);
  }
  for (const ControlHandle control : loaded) {
    DataAccessBlock block{};
    block.DataSource = handle_;
    block.BoundControl = control;
    const std::int32_t result =
        host.CallControlProc(control, HostMsgDataRequest, 0, PointerParam(&block));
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
    // Only a control that loaded this field of this record changes it.
    const LoadedField* loaded = LoadedBy(block->BoundControl);
    if (loaded == nullptr || !SameIgnoringCase(loaded->field, field->name)) return 0;
    const std::string* value = strings.Find(block->Answer);
    const std::string text = value == nullptr ? std::string() : *value;
    const std::size_t at = static_cast<std::size_t>(field - record_.begin());
    if (fieldStorers_.size() != record_.size()) fieldStorers_.assign(record_.size(), 0);
    const ControlHandle earlier = fieldStorers_[at];
    if (field->stored && earlier != block->BoundControl &&
        !SameFieldValue(field->text, text, field->type)) {
      const std::string conflict =
          ControlName(earlier) + " and " + ControlName(block->BoundControl) + " changed field " +
          field->name + " of " + RecordName() + " to " + field->text + " and " + text +
          ": nothing is written (change one back, or discard the "
          "changes)";
      return host_->HostSetErrorMessage(kErrDataConflict, conflict.c_str());
    }
    field->text = text;
    field->stored = true;
    fieldStorers_[at] = block->BoundControl;
    if (std::find(storers_.begin(), storers_.end(), block->BoundControl) == storers_.end()) {
      storers_.push_back(block->BoundControl);
    }
  }
  return 0;
}

}  // namespace tarvex::formhost
