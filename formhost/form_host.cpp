#include "formhost/form_host.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "formhost/names.hpp"
#include "host/data_access.hpp"
#include "host/messages.hpp"
#include "host/model/model_tables.hpp"
#include "host/module.hpp"

namespace tarvex::formhost {

namespace {

constexpr char kFormClass[] = "TarvexHostForm";
constexpr char kDialogClass[] = "TarvexHostDialog";
constexpr std::uint16_t kIdOk = 1;

// The module's state is module-wide: one host may load it at a time.
bool& HostAlive() {
  static bool alive = false;
  return alive;
}

std::string HostErrorText(int number) {
  switch (number) {
    case kErrOverflow:
      return "Overflow";
    case kErrOutOfMemory:
      return "Out of memory";
    case kErrInvalidPropertyValue:
      return "Invalid property value";
    case kErrNotSettableAtRunTime:
      return "Property cannot be set at run time";
    case kErrNotSettableAtDesignTime:
      return "Property cannot be set at design time";
    case kErrPropertyNotFound:
      return "Property not found";
    case kErrEventNotFound:
      return "Event not found";
    case kErrDataFieldNotFound:
      return "Item not found in this collection";
    default:
      return "Error " + std::to_string(number);
  }
}

// What the host knows of its standard properties: their type and starting value.
struct StandardProperty {
  std::uint16_t code;
  std::uint8_t type;
  std::uint8_t enumMax;
  PropertyValue initial;
};

const StandardProperty kStandardProperties[] = {
    {model::kStdPropBackColor, 5, 0, std::int64_t{kColorWindow}},
    {model::kStdPropForeColor, 5, 0, std::int64_t{kColorWindowText}},
    {model::kStdPropBorderStyle, 6, 1, std::int64_t{0}},
    {model::kStdPropText, 1, 0, std::string()},
    {model::kStdPropDataField, 1, 0, std::string()},
};

StandardProperty StandardInfo(std::uint16_t code) {
  for (const StandardProperty& s : kStandardProperties) {
    if (s.code == code) return s;
  }
  return {code, 2, 0, std::int64_t{0}};
}

// Parameter types of the standard events the control raises (all integers by reference).
std::vector<std::uint16_t> StandardEventParams(std::uint16_t code) {
  switch (code) {
    case model::kStdEventKeyDown:
      return {model::kEventParamInteger, model::kEventParamInteger};  // KeyCode, Shift
    case model::kStdEventKeyPress:
      return {model::kEventParamInteger};  // KeyAscii
    default:
      return {};
  }
}

bool IsInputMessage(std::uint16_t message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
      return true;
    default:
      return false;
  }
}

std::string BoundedText(const char* text) {
  return text == nullptr ? std::string() : std::string(text, strnlen(text, kMaxHostString));
}

void WriteLE(std::uint8_t* at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t ReadLE(const std::uint8_t* at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value |= std::uint32_t{at[i]} << (8 * i);
  return value;
}

}  // namespace

HostRuntimeError::HostRuntimeError(int number, std::string text)
    : std::runtime_error("error " + std::to_string(number) + ": " + text),
      number_(number),
      text_(std::move(text)) {}

// ---------------------------------------------------------------- events

bool EventArgs::IsString(std::size_t i) const {
  return i < params_.size() && params_[i].isString;
}

std::string EventArgs::String(std::size_t i) const {
  return IsString(i) ? params_[i].text : std::string();
}

std::int16_t EventArgs::Integer(std::size_t i) const {
  if (i >= params_.size() || params_[i].integer == nullptr) return 0;
  return *params_[i].integer;
}

void EventArgs::SetInteger(std::size_t i, std::int16_t value) {
  if (i < params_.size() && params_[i].integer != nullptr) *params_[i].integer = value;
}

// ---------------------------------------------------------------- loading and unloading

void FormHost::ProgramCall::Finish() {
  finished_ = true;
  // A call made from an event handler leaves what is pending to the program's outermost call.
  if (--host_.programDepth_ == 0) {
    host_.windows_.PumpMessages();
    host_.RaisePending();
  }
}

FormHost::FormHost(const ModuleImage& image, HostOptions options)
    : image_(image), options_(std::move(options)) {
  if (HostAlive()) throw std::logic_error("the module is already loaded by another host");
  std::string error;
  const auto intl =
      ResolveIntlSettings(options_.intlSettingsFile, EnvironmentNumericLocale(), &error);
  if (!intl) throw std::runtime_error(error);
  intl_ = *intl;
  windows_.SetProfileString("Intl", "sDecimal", intl_.decimal);
  windows_.SetProfileString("Intl", "sThousand", intl_.thousand);
  windows_.RegisterClass(WindowClass{0, nullptr, 0, 0, instance_, kFormClass});
  windows_.RegisterClass(WindowClass{0, nullptr, 0, 0, instance_, kDialogClass});

  const auto init = ExportAs<InitProc>(FindExport(image_.exports, "VBINITCC"));
  const auto modelInfo = ExportAs<ModelInfoProc>(FindExport(image_.exports, "VBGETMODELINFO"));
  termProc_ = ExportAs<TermProc>(FindExport(image_.exports, "VBTERMCC"));
  exitProc_ = ExportAs<ExitProc>(FindExport(image_.exports, "WEP"));
  if (init == nullptr || modelInfo == nullptr || termProc_ == nullptr || exitProc_ == nullptr) {
    throw std::runtime_error("the module lacks one of its start-up entries");
  }
  if (!image_.load(instance_, this, &windows_)) throw std::runtime_error("the module did not load");
  HostAlive() = true;
  if (init(options_.hostVersion, options_.designTime ? 0 : 1) == 0) {
    exitProc_(0);
    HostAlive() = false;
    throw std::runtime_error("the module refused to start (VBINITCC answered 0)");
  }
  loaded_ = true;
  try {
    auto learned = LearnModel(image_.dataSegment(), modelInfo(options_.hostVersion));
    if (!learned) throw std::runtime_error("the model cannot be read: " + learned.error);
    model_ = std::move(*learned.value);
    controlProc_ = ExportAs<ControlProc>(FindExport(image_.exports, model_.controlProc));
    if (controlProc_ == nullptr) throw std::runtime_error("the model names no control procedure");
  } catch (...) {
    termProc_();
    exitProc_(0);
    HostAlive() = false;
    throw;
  }
}

FormHost::~FormHost() {
  while (!forms_.empty()) {
    try {
      DestroyForm(*forms_.back());
    } catch (...) {
      // Errors of the last messages have no program left to receive them.
    }
  }
  if (loaded_) {
    termProc_();
    exitProc_(0);
  }
  HostAlive() = false;
}

// ---------------------------------------------------------------- forms and controls

Form& FormHost::CreateForm(std::string name) {
  auto form = std::unique_ptr<Form>(new Form());
  form->host_ = this;
  form->name_ = std::move(name);
  form->window_ =
      windows_.CreateWindow(kFormClass, form->name_.c_str(), 0, 0, 0, 640, 480, 0, 0, instance_, 0);
  windows_.SetActiveWindow(form->window_);
  forms_.push_back(std::move(form));
  return *forms_.back();
}

void FormHost::DestroyForm(Form& form) {
  while (!form.controls_.empty())
    DestroyControl(*form.controls_.back());
  windows_.DestroyWindow(form.window_);
  std::erase_if(forms_, [&form](const std::unique_ptr<Form>& f) { return f.get() == &form; });
}

Control& Form::AddControl(std::string name) {
  return host_->NewControl(*this, std::move(name), nullptr);
}

Control& Form::LoadControl(std::string name, const SavedProperties& saved) {
  return host_->NewControl(*this, std::move(name), &saved);
}

void Form::RemoveControl(Control& control) {
  host_->DestroyControl(control);
}

Control* Form::Find(std::string_view name) {
  for (auto& c : controls_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

Control* Form::Focus() {
  const WindowHandle focus = host_->windows_.GetFocus();
  for (auto& c : controls_) {
    if (c->window() == focus) return c.get();
  }
  return nullptr;
}

void Form::SetFocus(Control& control) {
  control.Focus();
}

DataSource& Form::AddDataSource(std::string name) {
  auto source = std::unique_ptr<DataSource>(new DataSource());
  source->host_ = host_;
  source->form_ = this;
  source->name_ = std::move(name);
  source->handle_ = host_->nextControl_++;
  host_->dataSources_[source->handle_] = source.get();
  dataSources_.push_back(std::move(source));
  return *dataSources_.back();
}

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
    const auto it = entry->standard.find(model::kStdPropDataField);
    if (it == entry->standard.end()) continue;
    const auto* field = std::get_if<std::string>(&it->second);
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

std::int32_t FormHost::AnswerDataSource(DataSource& source, std::uint16_t message,
                                        LongParam longParam) {
  auto* block = ParamPointer<DataAccessBlock>(longParam);
  if (block == nullptr) return 0;
  auto name = strings_.find(block->FieldName);
  if (name == strings_.end()) return kErrDataFieldNotFound;
  auto same = [&](const DataFieldValue& f) { return SameIgnoringCase(f.name, name->second.text); };
  auto field = std::find_if(source.record_.begin(), source.record_.end(), same);
  if (field == source.record_.end()) return kErrDataFieldNotFound;
  if (message == HostMsgDataGet && block->RequestKind == kDataRequestType) {
    block->Answer = field->type;
  } else if (message == HostMsgDataGet && block->RequestKind == kDataRequestValue) {
    const HostString value = nextString_++;
    strings_[value] = StringEntry{field->text, block->BoundControl, 0};
    block->Answer = value;
  } else if (message == HostMsgDataPut && block->RequestKind == kDataRequestValue) {
    field->text = HostDerefString(block->Answer);
  }
  return 0;
}

void FormHost::WriteDefaults(ControlEntry& entry) {
  for (const PropertyDescription& p : model_.properties) {
    if (p.IsStandard()) {
      entry.standard[p.standardCode] = StandardInfo(p.standardCode).initial;
      continue;
    }
    const std::size_t width = model::PropertyTypeWidth(p.dataType);
    // A string's default is no string; only values are written.
    if (width == 0 || p.dataType == 1 || p.dataOffset + width > model_.ctlDataSize) continue;
    WriteLE(entry.record.get() + p.dataOffset, p.defaultValue, width);
  }
}

Control& FormHost::NewControl(Form& form, std::string name, const SavedProperties* saved) {
  ProgramCall call(*this);
  const ControlHandle handle = nextControl_++;
  ControlEntry& entry = controls_[handle];
  // Never smaller than the record the module works on, whatever the model declares.
  const std::size_t size = std::max<std::size_t>(model_.ctlDataSize, sizeof(CtlData));
  entry.record = std::make_unique<std::uint8_t[]>(size);
  std::fill_n(entry.record.get(), size, std::uint8_t{0});
  WriteDefaults(entry);

  auto control = std::unique_ptr<Control>(new Control());
  control->host_ = this;
  control->form_ = &form;
  control->name_ = std::move(name);
  control->handle_ = handle;
  entry.control = control.get();
  Control& created = *control;
  form.controls_.push_back(std::move(control));

  auto forget = [&] {
    for (auto it = strings_.begin(); it != strings_.end();) {
      it = it->second.owner == handle ? strings_.erase(it) : std::next(it);
    }
    controls_.erase(handle);
    std::erase_if(form.controls_,
                  [&created](const std::unique_ptr<Control>& c) { return c.get() == &created; });
  };

  if (saved != nullptr) {
    for (const auto& [propertyName, value] : *saved) {
      const PropertyDescription* p = PropertyByName(propertyName);
      if (p == nullptr) {
        forget();
        RaiseHostError(kErrPropertyNotFound);
      }
      if (p->IsStandard()) {
        controls_[handle].standard[p->standardCode] = value;
        continue;
      }
      if (!p->Has(model::kPropSaved)) {
        forget();
        RaiseHostError(kErrInvalidPropertyValue);
      }
      if (p->dataType == 1) {
        const std::string* text = std::get_if<std::string>(&value);
        if (text == nullptr) {
          forget();
          RaiseHostError(kErrInvalidPropertyValue);
        }
        StoreAtOffset(handle, *p, PointerParam(text->c_str()));
      } else {
        const std::int64_t* number = std::get_if<std::int64_t>(&value);
        if (number == nullptr) {
          forget();
          RaiseHostError(kErrInvalidPropertyValue);
        }
        StoreAtOffset(handle, *p, static_cast<LongParam>(*number));
      }
    }
  }

  const std::int16_t index = static_cast<std::int16_t>(form.controls_.size() - 1);
  const Rect placement{8, static_cast<std::int16_t>(8 + 32 * index), 168,
                       static_cast<std::int16_t>(32 + 32 * index)};
  const WindowHandle window = windows_.CreateWindowWithHandler(
      model_.parentClass.c_str(), model_.windowStyle, form.window_, instance_,
      [this, handle](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
        return DeliverWindowMessage(handle, w, m, wp, lp);
      },
      placement);
  if (window == 0) {
    forget();
    RaiseHostError(kErrOutOfMemory);
  }
  controls_[handle].window = window;
  created.window_ = window;
  if (const auto* text = std::get_if<std::string>(&controls_[handle].standard[model::kStdPropText]);
      text != nullptr && !text->empty()) {
    windows_.SetWindowTextDirect(window, *text);
  }

  int firstError = 0;
  if (saved == nullptr) {
    firstError = CallControlProc(handle, HostMsgInitialize, 0, 0);
  }
  const std::int32_t createdResult = CallControlProc(handle, HostMsgCreated, 0, 0);
  if (firstError == 0) firstError = createdResult;
  call.Finish();
  if (firstError != 0) RaiseModuleError(firstError);
  return created;
}

void FormHost::DestroyControl(Control& control) {
  ProgramCall call(*this);
  const ControlHandle handle = control.handle();
  Form& form = control.form();
  if (ControlEntry* entry = Entry(handle)) windows_.DestroyWindow(entry->window);
  // Strings the control did not release die with it: the host owns every string.
  for (auto it = strings_.begin(); it != strings_.end();) {
    it = it->second.owner == handle ? strings_.erase(it) : std::next(it);
  }
  controls_.erase(handle);
  std::erase_if(form.controls_,
                [&control](const std::unique_ptr<Control>& c) { return c.get() == &control; });
  call.Finish();
}

FormHost::ControlEntry* FormHost::Entry(ControlHandle control) {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : &it->second;
}

std::uint32_t FormHost::ControlFlags(const Control& control) const {
  auto it = controls_.find(control.handle());
  return it == controls_.end() ? 0 : it->second.flags;
}

const PropertyDescription* FormHost::Property(std::uint16_t index) const {
  return index < model_.properties.size() ? &model_.properties[index] : nullptr;
}

const PropertyDescription* FormHost::PropertyByName(std::string_view name) const {
  if (const PropertyDescription* own = model_.FindProperty(name)) return own;
  for (const PropertyDescription& p : model_.properties) {
    if (p.IsStandard() && StandardPropertyName(p.standardCode) == name) return &p;
  }
  return nullptr;
}

const EventDescription* FormHost::EventByName(std::string_view name) const {
  if (const EventDescription* own = model_.FindEvent(name)) return own;
  for (const EventDescription& e : model_.events) {
    if (e.IsStandard() && StandardEventName(e.standardCode) == name) return &e;
  }
  return nullptr;
}

// ---------------------------------------------------------------- messages to the control

std::int32_t FormHost::CallControlProc(ControlHandle control, std::uint16_t message,
                                       std::uint16_t wordParam, LongParam longParam) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr) return 0;
  return controlProc_(control, entry->window, message, wordParam, longParam);
}

std::int32_t FormHost::DeliverWindowMessage(ControlHandle control, WindowHandle window,
                                            std::uint16_t message, std::uint16_t wordParam,
                                            LongParam longParam) {
  if (Entry(control) == nullptr)
    return windows_.CallClassProc(window, message, wordParam, longParam);
  const std::uint32_t serial = errorSerial_;
  const std::int32_t result = controlProc_(control, window, message, wordParam, longParam);
  // A handler of an input message reports an error as its result, like a property message.
  if (IsInputMessage(message) && errorSerial_ != serial && pendingError_ &&
      result == pendingError_->number && !deferred_) {
    deferred_ = std::make_exception_ptr(HostRuntimeError(result, pendingError_->text));
    pendingError_.reset();
  }
  return result;
}

void FormHost::MoveRecord(ControlHandle control) {
  if (!options_.moveRecords) return;
  ControlEntry* entry = Entry(control);
  if (entry == nullptr || !entry->record) return;
  const std::size_t size = std::max<std::size_t>(model_.ctlDataSize, sizeof(CtlData));
  auto moved = std::make_unique<std::uint8_t[]>(size);
  std::memcpy(moved.get(), entry->record.get(), size);
  entry->record = std::move(moved);
}

// ---------------------------------------------------------------- properties

HostErrorCode FormHost::StoreAtOffset(ControlHandle control, const PropertyDescription& p,
                                      LongParam value) {
  ControlEntry* entry = Entry(control);
  const std::size_t width = model::PropertyTypeWidth(p.dataType);
  if (entry == nullptr || width == 0 || p.dataOffset + width > model_.ctlDataSize) return 0;
  std::uint8_t* at = entry->record.get() + p.dataOffset;
  if (p.dataType == 1) {
    const HostString old = ReadLE(at, 4);
    const HostString fresh = nextString_++;
    strings_[fresh] = StringEntry{BoundedText(ParamPointer<const char>(value)), control, 0};
    WriteLE(at, fresh, 4);
    // The host replaces the string it stored; the one it replaces is gone.
    if (old != 0) strings_.erase(old);
  } else {
    WriteLE(at, Low32(value), width);
  }
  return 0;
}

void FormHost::ReadFromOffset(ControlHandle control, const PropertyDescription& p,
                              void* destination) {
  ControlEntry* entry = Entry(control);
  const std::size_t width = model::PropertyTypeWidth(p.dataType);
  if (entry == nullptr || destination == nullptr || width == 0) return;
  if (p.dataOffset + width > model_.ctlDataSize) return;
  const std::uint8_t* at = entry->record.get() + p.dataOffset;
  if (p.dataType == 1) {
    auto it = strings_.find(ReadLE(at, 4));
    const HostString copy = nextString_++;
    strings_[copy] =
        StringEntry{it == strings_.end() ? std::string() : it->second.text, control, 0};
    std::memcpy(destination, &copy, sizeof copy);
  } else {
    std::memcpy(destination, at, width);
  }
}

void FormHost::ApplyStandardProperty(ControlHandle control, std::uint16_t code) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr) return;
  if (code == model::kStdPropText) {
    const auto* text = std::get_if<std::string>(&entry->standard[code]);
    const std::string copy = text == nullptr ? std::string() : *text;
    windows_.SendMessage(entry->window, WM_SETTEXT, 0, PointerParam(copy.c_str()));
  }
}

HostErrorCode FormHost::SetProperty(ControlHandle control, std::uint16_t index, LongParam value) {
  const PropertyDescription* p = Property(index);
  ControlEntry* entry = Entry(control);
  if (p == nullptr || entry == nullptr) return kErrInvalidPropertyValue;
  if (p->IsStandard()) {
    const StandardProperty info = StandardInfo(p->standardCode);
    if (info.type == 1) {
      entry->standard[p->standardCode] = BoundedText(ParamPointer<const char>(value));
    } else if (info.type == 5) {
      entry->standard[p->standardCode] = std::int64_t{Low32(value)};
    } else {
      entry->standard[p->standardCode] = std::int64_t{static_cast<std::int16_t>(LowWord(value))};
    }
    ApplyStandardProperty(control, p->standardCode);
    const auto result =
        static_cast<HostErrorCode>(CallControlProc(control, HostMsgSetProperty, index, value));
    if (ControlEntry* again = Entry(control)) {
      if (p->standardCode == model::kStdPropBorderStyle) windows_.RecalcFrame(again->window);
      if (info.type == 5) windows_.InvalidateRect(again->window, nullptr, true);
    }
    return result;
  }
  if (p->Has(model::kPropStoreBeforeSet)) StoreAtOffset(control, *p, value);
  if (!p->Has(model::kPropSendSet)) return 0;
  return static_cast<HostErrorCode>(CallControlProc(control, HostMsgSetProperty, index, value));
}

HostErrorCode FormHost::GetProperty(ControlHandle control, std::uint16_t index, void* destination) {
  const PropertyDescription* p = Property(index);
  ControlEntry* entry = Entry(control);
  if (p == nullptr || entry == nullptr || destination == nullptr) {
    return kErrInvalidPropertyValue;
  }
  if (p->IsStandard()) {
    const StandardProperty info = StandardInfo(p->standardCode);
    if (info.type == 1) {
      std::string text;
      if (p->standardCode == model::kStdPropText) {
        text = windows_.WindowText(entry->window);
      } else if (const auto* s = std::get_if<std::string>(&entry->standard[p->standardCode])) {
        text = *s;
      }
      const HostString copy = nextString_++;
      strings_[copy] = StringEntry{std::move(text), control, 0};
      std::memcpy(destination, &copy, sizeof copy);
      return 0;
    }
    const auto* number = std::get_if<std::int64_t>(&entry->standard[p->standardCode]);
    const std::uint32_t value = number == nullptr ? 0 : static_cast<std::uint32_t>(*number);
    if (info.type == 5) {
      std::memcpy(destination, &value, 4);
    } else {
      const auto word = static_cast<std::uint16_t>(value);
      std::memcpy(destination, &word, 2);
    }
    return 0;
  }
  if (p->Has(model::kPropReadWithGet)) {
    return static_cast<HostErrorCode>(
        CallControlProc(control, HostMsgGetProperty, index, PointerParam(destination)));
  }
  if (p->Has(model::kPropReadFromOffset)) {
    ReadFromOffset(control, *p, destination);
    return 0;
  }
  // Neither way of reading: the model's default.
  if (p->dataType == 1) {
    const HostString copy = nextString_++;
    strings_[copy] = StringEntry{std::string(), control, 0};
    std::memcpy(destination, &copy, sizeof copy);
  } else {
    std::memcpy(destination, &p->defaultValue, model::PropertyTypeWidth(p->dataType));
  }
  return 0;
}

void FormHost::ProgramSet(Control& control, const PropertyDescription& p,
                          const PropertyValue& value) {
  ProgramCall call(*this);
  if (!options_.designTime && p.Has(model::kPropNoRuntimeSet)) {
    RaiseHostError(kErrNotSettableAtRunTime);
  }
  if (options_.designTime && p.Has(model::kPropNotInDesignList)) {
    RaiseHostError(kErrNotSettableAtDesignTime);
  }
  std::uint8_t type = p.dataType;
  std::uint8_t enumMax = p.enumMax;
  if (p.IsStandard()) {
    const StandardProperty info = StandardInfo(p.standardCode);
    type = info.type;
    enumMax = info.enumMax;
  }
  HostErrorCode result = 0;
  if (type == 1) {
    const std::string* text = std::get_if<std::string>(&value);
    if (text == nullptr) RaiseHostError(kErrInvalidPropertyValue);
    if (text->size() > kMaxHostString) RaiseHostError(kErrOutOfMemory);
    const std::string copy = *text;  // the pointer must outlive the call
    result = SetProperty(control.handle(), p.index, PointerParam(copy.c_str()));
  } else {
    const std::int64_t* number = std::get_if<std::int64_t>(&value);
    if (number == nullptr) RaiseHostError(kErrInvalidPropertyValue);
    std::int64_t v = *number;
    switch (type) {
      case 2:
        if (v < -32768 || v > 32767) RaiseHostError(kErrOverflow);
        v = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        break;
      case 4:
        v = v != 0 ? 0xFFFF : 0;  // True is -1
        break;
      case 6:
        if (v < 0 || v > enumMax) RaiseHostError(kErrInvalidPropertyValue);
        break;
      case 5:
        if (v < 0 || v > 0xFFFFFFFFll) RaiseHostError(kErrInvalidPropertyValue);
        break;
      default:
        RaiseHostError(kErrInvalidPropertyValue);
    }
    result = SetProperty(control.handle(), p.index, static_cast<LongParam>(v));
  }
  call.Finish();
  if (result != 0) RaiseModuleError(result);
}

PropertyValue FormHost::ProgramGet(Control& control, const PropertyDescription& p) {
  ProgramCall call(*this);
  std::uint8_t type = p.IsStandard() ? StandardInfo(p.standardCode).type : p.dataType;
  std::uint8_t buffer[8] = {};
  const HostErrorCode result = GetProperty(control.handle(), p.index, buffer);
  call.Finish();
  if (result != 0) RaiseModuleError(result);
  switch (type) {
    case 1: {
      HostString handle = 0;
      std::memcpy(&handle, buffer, sizeof handle);
      auto it = strings_.find(handle);
      std::string text = it == strings_.end() ? std::string() : it->second.text;
      if (it != strings_.end()) strings_.erase(it);
      return text;
    }
    case 5:
      return std::int64_t{ReadLE(buffer, 4)};
    case 6:
      return std::int64_t{static_cast<std::uint16_t>(ReadLE(buffer, 2))};
    default:
      return std::int64_t{static_cast<std::int16_t>(ReadLE(buffer, 2))};
  }
}

// ---------------------------------------------------------------- errors

void FormHost::RaiseHostError(int number) {
  throw HostRuntimeError(number, HostErrorText(number));
}

void FormHost::RaiseModuleError(int number) {
  std::string text = pendingError_ && pendingError_->number == number ? pendingError_->text
                                                                      : HostErrorText(number);
  pendingError_.reset();
  throw HostRuntimeError(number, std::move(text));
}

void FormHost::RaisePending() {
  if (!deferred_) return;
  std::exception_ptr pending = std::exchange(deferred_, nullptr);
  std::rethrow_exception(pending);
}

// ---------------------------------------------------------------- the host services

std::int16_t FormHost::HostRegisterModel(ModuleInstance, std::uint32_t model) {
  if (!ReadModel(image_.dataSegment(), model)) return 0;
  registeredModels_.push_back(model);
  return 1;
}

CtlData* FormHost::HostDerefControl(ControlHandle control) {
  ControlEntry* entry = Entry(control);
  return entry == nullptr ? nullptr : reinterpret_cast<CtlData*>(entry->record.get());
}

std::int32_t FormHost::HostDefControlProc(ControlHandle control, WindowHandle window,
                                          std::uint16_t message, std::uint16_t wordParam,
                                          LongParam longParam) {
  std::int32_t result = 0;
  switch (message) {
    case HostMsgGetProperty:
      if (const PropertyDescription* p = Property(wordParam)) {
        ReadFromOffset(control, *p, ParamPointer<void>(longParam));
      }
      break;
    case HostMsgCreated:
    case HostMsgInitialize:
    case HostMsgSetProperty:
    case HostMsgPropertyPopup:
    case HostMsgMethod:
    case HostMsgHelp:
    case HostMsgDataAvailable:
    case HostMsgDataRequest:
    case HostMsgCtlColor:
      break;
    default:
      result = windows_.CallClassProc(window, message, wordParam, longParam);
      break;
  }
  MoveRecord(control);
  return result;
}

HostErrorCode FormHost::HostFireEvent(ControlHandle control, std::uint16_t eventIndex,
                                      const EventParamSlot* params) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr || eventIndex >= model_.events.size()) return 0;
  const EventDescription& event = model_.events[eventIndex];
  const std::string name =
      event.IsStandard() ? std::string(StandardEventName(event.standardCode)) : event.name;
  auto found = entry->handlers.find(name);
  const bool own = found != entry->handlers.end();
  if (name.empty() || (!own && !eventFallback_)) {
    MoveRecord(control);
    return 0;
  }
  const EventHandler handler = own ? found->second : eventFallback_;
  const std::vector<std::uint16_t> types =
      event.IsStandard() ? StandardEventParams(event.standardCode) : event.paramTypes;
  EventArgs args;
  args.control_ = entry->control;
  args.event_ = name;
  if (params != nullptr) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      // The block lists the parameters last first.
      const EventParamSlot slot = params[types.size() - 1 - i];
      EventArgs::Param param;
      if (types[i] == model::kEventParamString) {
        param.isString = true;
        auto text = longStrings_.find(static_cast<HostLongString>(slot));
        if (text != longStrings_.end()) param.text = text->second;
      } else {
        param.integer = reinterpret_cast<std::int16_t*>(slot);
      }
      args.params_.push_back(std::move(param));
    }
  }
  try {
    handler(args);
  } catch (...) {
    // The program's error surfaces when the module has returned to the host.
    if (!deferred_) deferred_ = std::current_exception();
  }
  MoveRecord(control);
  return 0;
}

HostErrorCode FormHost::HostSetControlProperty(ControlHandle control, std::uint16_t index,
                                               LongParam value) {
  const HostErrorCode result = SetProperty(control, index, value);
  MoveRecord(control);
  return result;
}

HostErrorCode FormHost::HostGetControlProperty(ControlHandle control, std::uint16_t index,
                                               void* destination) {
  return GetProperty(control, index, destination);
}

HostString FormHost::HostCreateString(ControlHandle control, const char* text) {
  const HostString handle = nextString_++;
  strings_[handle] = StringEntry{BoundedText(text), control, 0};
  MoveRecord(control);
  return handle;
}

void FormHost::HostDestroyString(HostString string) {
  auto it = strings_.find(string);
  if (it == strings_.end()) {
    if (string != 0) ++badStringReleases_;
    return;
  }
  const ControlHandle owner = it->second.owner;
  strings_.erase(it);
  MoveRecord(owner);
}

const char* FormHost::HostDerefString(HostString string) {
  auto it = strings_.find(string);
  return it == strings_.end() ? "" : it->second.text.c_str();
}

const char* FormHost::HostLockString(HostString string) {
  auto it = strings_.find(string);
  if (it == strings_.end()) return nullptr;
  ++it->second.locks;
  return it->second.text.c_str();
}

void FormHost::HostUnlockString(HostString string) {
  auto it = strings_.find(string);
  if (it != strings_.end() && it->second.locks > 0) --it->second.locks;
}

std::int32_t FormHost::HostSendControlMsg(ControlHandle target, std::uint16_t message,
                                          std::uint16_t wordParam, LongParam longParam) {
  if (auto source = dataSources_.find(target); source != dataSources_.end()) {
    return AnswerDataSource(*source->second, message, longParam);
  }
  const std::int32_t result = CallControlProc(target, message, wordParam, longParam);
  MoveRecord(target);
  return result;
}

HostLongString FormHost::HostCreateLongString(const char* bytes, std::uint16_t length) {
  const HostLongString handle = nextLongString_++;
  longStrings_[handle] = bytes == nullptr ? std::string() : std::string(bytes, length);
  return handle;
}

void FormHost::HostDestroyLongString(HostLongString string) {
  if (longStrings_.erase(string) == 0 && string != 0) ++badStringReleases_;
}

std::int16_t FormHost::HostSetErrorMessage(std::int16_t number, const char* text) {
  pendingError_ = PendingError{number, BoundedText(text)};
  ++errorSerial_;
  return number;
}

std::int16_t FormHost::HostDialogBox(ModuleInstance instance, const char* templateName,
                                     DialogProc procedure, LongParam initParam) {
  dialogsRun_.push_back(BoundedText(templateName));
  if (procedure == nullptr) return -1;
  const WindowHandle dialog = windows_.CreateWindow(kDialogClass, templateName, WS_POPUP, 0, 0, 0,
                                                    0, 0, 0, instance, initParam);
  if (dialog == 0) return -1;
  procedure(dialog, WM_INITDIALOG, 0, initParam);
  if (!windows_.DialogResult(dialog)) {
    if (dialogDriver_) {
      dialogDriver_(dialog, procedure);
    } else {
      procedure(dialog, WM_COMMAND, kIdOk, 0);
    }
  }
  // A dialog its procedure never ended is closed by the host.
  const std::int16_t result = windows_.DialogResult(dialog).value_or(-1);
  windows_.DestroyWindow(dialog);
  return result;
}

std::uint16_t FormHost::HostVersion() {
  return options_.hostVersion;
}

std::uint32_t FormHost::HostSetControlFlags(ControlHandle control, std::uint32_t mask,
                                            std::uint32_t value) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr) return 0;
  const std::uint32_t previous = entry->flags;
  entry->flags = (previous & ~mask) | (value & mask);
  return previous;
}

std::uint32_t FormHost::SystemColor(std::uint8_t index) {
  // The classic desktop scheme, as 0x00BBGGRR.
  static constexpr std::uint32_t kColors[25] = {
      0xC0C0C0,  // 0 scroll bar
      0x808000,  // 1 desktop
      0x800000,  // 2 active caption
      0xFFFFFF,  // 3 inactive caption
      0xFFFFFF,  // 4 menu
      0xFFFFFF,  // 5 window background
      0x000000,  // 6 window frame
      0x000000,  // 7 menu text
      0x000000,  // 8 window text
      0xFFFFFF,  // 9 caption text
      0xC0C0C0,  // 10 active border
      0xC0C0C0,  // 11 inactive border
      0xFFFFFF,  // 12 application workspace
      0x800000,  // 13 highlight
      0xFFFFFF,  // 14 highlight text
      0xC0C0C0,  // 15 button face
      0x808080,  // 16 button shadow
      0x808080,  // 17 grey text
      0x000000,  // 18 button text
      0x000000,  // 19 inactive caption text
      0xFFFFFF,  // 20 button highlight
      0x000000,  // 21 dark shadow
      0xC0C0C0,  // 22 light
      0x000000,  // 23 tooltip text
      0xE1FFFF,  // 24 tooltip background
  };
  return index < 25 ? kColors[index] : 0;
}

std::uint32_t FormHost::HostTranslateColor(ControlHandle, HostColor color) {
  if ((color & kSystemColorFlag) != 0) return SystemColor(static_cast<std::uint8_t>(color));
  return color & 0x00FFFFFFu;
}

// ---------------------------------------------------------------- the program's control

void Control::Set(std::string_view property, const PropertyValue& value) {
  if (property == "Enabled") {
    FormHost::ProgramCall call(*host_);
    const std::int64_t* on = std::get_if<std::int64_t>(&value);
    if (on == nullptr) host_->RaiseHostError(kErrInvalidPropertyValue);
    if (FormHost::ControlEntry* entry = host_->Entry(handle_)) entry->enabled = *on != 0;
    host_->windows_.EnableWindow(window_, *on != 0);
    call.Finish();
    return;
  }
  const PropertyDescription* p = host_->PropertyByName(property);
  if (p == nullptr) host_->RaiseHostError(kErrPropertyNotFound);
  host_->ProgramSet(*this, *p, value);
}

void Control::Set(std::uint16_t index, const PropertyValue& value) {
  const PropertyDescription* p = host_->Property(index);
  if (p == nullptr) host_->RaiseHostError(kErrPropertyNotFound);
  host_->ProgramSet(*this, *p, value);
}

PropertyValue Control::Get(std::string_view property) {
  if (property == "Enabled") {
    return std::int64_t{host_->windows_.IsWindowEnabled(window_) ? -1 : 0};
  }
  const PropertyDescription* p = host_->PropertyByName(property);
  if (p == nullptr) host_->RaiseHostError(kErrPropertyNotFound);
  return host_->ProgramGet(*this, *p);
}

PropertyValue Control::Get(std::uint16_t index) {
  const PropertyDescription* p = host_->Property(index);
  if (p == nullptr) host_->RaiseHostError(kErrPropertyNotFound);
  return host_->ProgramGet(*this, *p);
}

std::int64_t Control::GetNumber(std::string_view property) {
  const PropertyValue value = Get(property);
  const std::int64_t* number = std::get_if<std::int64_t>(&value);
  return number == nullptr ? 0 : *number;
}

std::string Control::GetString(std::string_view property) {
  const PropertyValue value = Get(property);
  const std::string* text = std::get_if<std::string>(&value);
  return text == nullptr ? std::string() : *text;
}

// The program's event code may remove the control while the module handles a message: after
// the first message, these calls use only what they copied from it.

void Control::Focus() {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  host.windows_.SetFocus(window_);
  call.Finish();
}

void Control::Paint() {
  FormHost& host = *host_;
  const WindowHandle window = window_;
  const ControlHandle handle = handle_;
  FormHost::ProgramCall call(host);
  WindowSystem& windows = host.windows_;
  windows.SendMessage(window, WM_NCPAINT, 0, 0);
  const GdiHandle dc = windows.GetDC(window);
  // The brush answered belongs to the control; the host only uses it.
  host.CallControlProc(handle, HostMsgCtlColor, static_cast<std::uint16_t>(dc), 0);
  windows.ReleaseDC(window, dc);
  windows.SendMessage(window, WM_PAINT, 0, 0);
  call.Finish();
}

bool Control::OpenPropertyPopup(std::string_view property) {
  FormHost& host = *host_;
  const PropertyDescription* p = host.PropertyByName(property);
  if (p == nullptr) host.RaiseHostError(kErrPropertyNotFound);
  FormHost::ProgramCall call(host);
  WindowSystem& windows = host.windows_;
  const std::int32_t answer = host.CallControlProc(handle_, HostMsgPropertyPopup, p->index, 0);
  const auto popup = static_cast<WindowHandle>(LowWord(answer));
  const bool shown = popup != 0 && windows.IsWindow(popup);
  if (shown) {
    windows.SendMessage(popup, WM_SHOWWINDOW, 1, 0);
    windows.PumpMessages();
    windows.DestroyWindow(popup);
  }
  call.Finish();
  return shown;
}

void Control::ContextHelp(std::uint8_t kind, std::uint8_t index) {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  const auto item = static_cast<std::uint16_t>(kind | (index << 8));
  host.CallControlProc(handle_, HostMsgHelp, item, static_cast<LongParam>(host.model_.pointer));
  call.Finish();
}

void Control::Type(std::string_view text) {
  FormHost& host = *host_;
  const WindowHandle window = window_;
  FormHost::ProgramCall call(host);
  if (host.windows_.GetFocus() != window) host.windows_.SetFocus(window);
  // Keys go to whichever window has the focus, so a removed control takes no more of them.
  if (host.windows_.GetFocus() == window) host.windows_.TypeText(text);
  call.Finish();
}

void Control::PressKey(std::uint16_t virtualKey, Modifiers modifiers) {
  FormHost& host = *host_;
  const WindowHandle window = window_;
  FormHost::ProgramCall call(host);
  if (host.windows_.GetFocus() != window) host.windows_.SetFocus(window);
  if (host.windows_.GetFocus() == window) host.windows_.PressKey(virtualKey, modifiers);
  call.Finish();
}

void Control::Click(int characterPosition, bool rightButton) {
  FormHost& host = *host_;
  const WindowHandle window = window_;
  FormHost::ProgramCall call(host);
  const LongParam at =
      MakeLong(static_cast<std::uint16_t>(characterPosition * kCharWidth), kCharHeight / 2);
  host.windows_.SendMessage(window, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, at);
  host.windows_.SendMessage(window, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  call.Finish();
}

void Control::On(std::string_view event, EventHandler handler) {
  const EventDescription* e = host_->EventByName(event);
  if (e == nullptr) host_->RaiseHostError(kErrEventNotFound);
  if (FormHost::ControlEntry* entry = host_->Entry(handle_)) {
    entry->handlers[std::string(event)] = std::move(handler);
  }
}

std::string Control::DisplayText() const {
  return host_->windows_.WindowText(window_);
}

std::pair<int, int> Control::Selection() const {
  return host_->windows_.Selection(window_);
}

}  // namespace tarvex::formhost
