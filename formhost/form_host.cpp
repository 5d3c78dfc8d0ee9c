// FormHost's loading and unloading of the module, its forms and the controls on them, the
// messages it passes to the control and the host services the module calls.
#include "formhost/form_host.hpp"

#include <cassert>
#include <utility>

#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"

namespace tarvex::formhost {

namespace {

// Runs one loaded module: it finds the module's entries, reads its model, and gives each control a
// handle, an entry with its properties, and a window whose messages go to the module's control
// procedure. The module calls back through the Host services, which find the control again by
// handle. Calls from the program are bracketed by ProgramCall. Errors thrown by event handlers, or
// reported while an input message is handled, wait in deferred_ until Finish rethrows them, so
// they do not unwind through the module. Loading, starting, creating forms, destroying them and
// ending the module must keep that order.
constexpr char kFormClass[] = "TarvexHostForm";
constexpr char kDialogClass[] = "TarvexHostDialog";

// The module's state is module-wide: one host may load it at a time.
bool& HostAlive() {
  // Set once the module has loaded, and cleared by the destructor or by a constructor that fails
  // after that point.
  static bool alive = false;
  return alive;
}

// Parameter types of the standard events the control raises (all integers by reference).
std::vector<std::uint16_t> StandardEventParams(std::uint16_t code) {
  // Types are listed first parameter first, the reverse of the block that HostFireEvent reads. A
  // code not listed here gives its handler no parameters.
  switch (code) {
    case model::kStdEventKeyDown:
      return {model::kEventParamInteger, model::kEventParamInteger};  // KeyCode, Shift
    case model::kStdEventKeyPress:
      return {model::kEventParamInteger};  // KeyAscii
    default:
      return {};
  }
}

// These are the messages for which DeliverWindowMessage turns a reported error into one for the
// program; with other messages the result is passed on as it is.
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

}  // namespace

// ---------------------------------------------------------------- loading and unloading

void FormHost::ProgramCall::Finish() {
  assert(!finished_ && host_.programDepth_ > 0 && "a program call finishes once, inside its host");
  finished_ = true;
  // Posted messages wait for the program's outermost call, as a message loop would run them.
  if (--host_.programDepth_ == 0) host_.windows_.PumpMessages();
  // The error is taken after the pump, so one raised by a posted message belongs to this call too.
  // The enclosing call's own error is put back before the throw, or it would be lost.
  std::exception_ptr pending = std::exchange(host_.deferred_, std::move(enclosing_));
  if (pending) std::rethrow_exception(pending);
}

FormHost::FormHost(const ModuleImage& image, HostOptions options)
    : image_(image), options_(std::move(options)) {
  // Thrown before anything is set: a constructor that throws runs no destructor, so the other
  // host's mark stays in place.
  if (HostAlive()) throw std::logic_error("the module is already loaded by another host");
  std::string error;
  const auto intl =
      ResolveIntlSettings(options_.intlSettingsFile, EnvironmentNumericLocale(), &error);
  if (!intl) throw std::runtime_error(error);
  intl_ = *intl;
  // The separators are stored before the module is loaded and started, so they are already there
  // if its start-up code asks for them.
  windows_.SetProfileString("Intl", "sDecimal", intl_.decimal);
  windows_.SetProfileString("Intl", "sThousand", intl_.thousand);
  windows_.RegisterClass(WindowClass{0, nullptr, 0, 0, instance_, kFormClass});
  windows_.RegisterClass(WindowClass{0, nullptr, 0, 0, instance_, kDialogClass});

  const auto init = ExportAs<InitProc>(FindExport(image_.exports, "VBINITCC"));
  const auto modelInfo = ExportAs<ModelInfoProc>(FindExport(image_.exports, "VBGETMODELINFO"));
  termProc_ = ExportAs<TermProc>(FindExport(image_.exports, "VBTERMCC"));
  exitProc_ = ExportAs<ExitProc>(FindExport(image_.exports, "WEP"));
  // All four entries are checked before the load, so a missing one leaves nothing to undo.
  if (init == nullptr || modelInfo == nullptr || termProc_ == nullptr || exitProc_ == nullptr) {
    throw std::runtime_error("the module lacks one of its start-up entries");
  }
  if (!image_.load(instance_, this, &windows_)) throw std::runtime_error("the module did not load");
  HostAlive() = true;
  // The second argument is 0 at design time and 1 otherwise. An answer of 0 means that start-up
  // did not take place, so only the exit entry is called, without the termination entry that pairs
  // with it.
  if (init(options_.hostVersion, options_.designTime ? 0 : 1) == 0) {
    exitProc_(0);
    HostAlive() = false;
    throw std::runtime_error("the module refused to start (VBINITCC answered 0)");
  }
  loaded_ = true;
  try {
    // The model is read only now, after the module's start-up has run. The name index and the
    // control procedure's export name both come from it, so they follow.
    auto learned = LearnModel(image_.dataSegment(), modelInfo(options_.hostVersion));
    if (!learned) throw std::runtime_error("the model cannot be read: " + learned.error);
    model_ = std::move(*learned.value);
    IndexPropertyNames();
    controlProc_ = ExportAs<ControlProc>(FindExport(image_.exports, model_.controlProc));
    if (controlProc_ == nullptr) throw std::runtime_error("the model names no control procedure");
  } catch (...) {
    // The destructor will not run for a host whose constructor throws, so the module is ended here
    // in the same order as there.
    termProc_();
    exitProc_(0);
    HostAlive() = false;
    throw;
  }
}

FormHost::~FormHost() {
  // When DestroyControl throws, it does so from Finish, after Forget has removed the control. The
  // next pass therefore finds fewer controls, and the loop comes to an end.
  while (!forms_.empty()) {
    try {
      DestroyForm(*forms_.back());
    } catch (...) {
      // Errors of the last messages have no program left to receive them.
    }
  }
  if (loaded_) {
    // Windows go first, because destroying them still sends messages to the module's control
    // procedure.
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
  // The form reflects its controls' colour requests to them, as HostMsgCtlColor.
  form->window_ = windows_.CreateWindowWithHandler(
      kFormClass, 0, 0, instance_,
      [this](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
        return FormWindowMessage(w, m, wp, lp);
      },
      Rect{0, 0, 640, 480});
  windows_.SetWindowTextDirect(form->window_, form->name_);
  windows_.SetActiveWindow(form->window_);
  forms_.push_back(std::move(form));
  // The reference stays good when forms_ grows, since the vector holds pointers and the form
  // itself does not move.
  return *forms_.back();
}

void FormHost::DestroyForm(Form& form) {
  // Forget takes the destroyed control out of this same list, which is what ends the loop; going
  // from the back removes the newest first.
  while (!form.controls_.empty())
    DestroyControl(*form.controls_.back());
  // dataSources_ is keyed by the handles of sources that the form owns, so its entries go before
  // the form is freed.
  for (const auto& source : form.dataSources_)
    dataSources_.erase(source->handle());
  windows_.DestroyWindow(form.window_);
  std::erase_if(forms_, [&form](const std::unique_ptr<Form>& f) { return f.get() == &form; });
}

Control& FormHost::NewControl(Form& form, std::string name, const SavedProperties* saved) {
  ProgramCall call(*this);
  const ControlHandle handle = nextControl_++;
  ControlEntry& entry = controls_.try_emplace(handle, model_, handle, strings_).first->second;

  auto control = std::unique_ptr<Control>(new Control());
  control->host_ = this;
  control->form_ = &form;
  control->name_ = std::move(name);
  control->handle_ = handle;
  entry.control = control.get();
  Control& created = *control;
  form.controls_.push_back(std::move(control));

  if (saved != nullptr) {
    for (const auto& [propertyName, value] : *saved) {
      const PropertyDescription* p = PropertyByName(propertyName);
      const int refusal =
          p == nullptr ? kErrPropertyNotFound : entry.properties.StoreSaved(*p, value);
      if (refusal != 0) {
        std::string subject = created.name() + "." + propertyName;
        Forget(created);
        RaiseHostError(refusal, std::move(subject));
      }
    }
  }

  const std::int16_t index = static_cast<std::int16_t>(form.controls_.size() - 1);
  const Rect placement{8, static_cast<std::int16_t>(8 + 32 * index), 168,
                       static_cast<std::int16_t>(32 + 32 * index)};
  const WindowHandle window = windows_.CreateWindowWithHandler(
      model_.parentClass.c_str(), WindowStyle(entry), form.window_, instance_,
      [this, handle](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
        return DeliverWindowMessage(handle, w, m, wp, lp);
      },
      placement);
  if (window == 0) {
    Forget(created);
    RaiseHostError(kErrOutOfMemory);
  }
  // The control procedure fires no events while its window is created, so no event code can
  // have removed the control meanwhile.
  assert(Entry(handle) == &entry && "the control's entry outlives the creation of its window");
  entry.window = window;
  created.window_ = window;
  if (const std::string* text = entry.properties.StandardText(model::kStdPropText);
      text != nullptr && !text->empty()) {
    windows_.SetWindowTextDirect(window, *text);
  }

  int firstError = 0;
  if (saved == nullptr) {
    firstError = CallControlProc(handle, HostMsgInitialize, 0, 0);
  }
  const std::int32_t createdResult = CallControlProc(handle, HostMsgCreated, 0, 0);
  if (firstError == 0) firstError = createdResult;
  StartHistory(handle);
  call.Finish();
  if (firstError != 0) RaiseModuleError(firstError);
  return created;
}

void FormHost::DestroyControl(Control& control) {
  ProgramCall call(*this);
  if (ControlEntry* entry = Entry(control.handle())) windows_.DestroyWindow(entry->window);
  // The entry is looked up again, because destroying the window runs module code and perhaps event
  // handlers, after which the first pointer may no longer hold.
  if (ControlEntry* entry = Entry(control.handle()); entry != nullptr && entry->brush != 0) {
    windows_.DeleteObject(entry->brush);
  }
  Forget(control);
  call.Finish();
}

void FormHost::Forget(Control& control) {
  // The handle is copied first, as the last statement frees the control. The caller's reference is
  // dead once this returns.
  const ControlHandle handle = control.handle();
  // Strings the control did not release die with it: the host owns every string.
  strings_.ReleaseOwnedBy(handle);
  // Entry answers from this cache, so it must drop the handle before the entry is erased, or a
  // later lookup could return a dangling pointer.
  lastControl_.Forget(handle);
  controls_.erase(handle);
  std::erase_if(control.form().controls_,
                [&control](const std::unique_ptr<Control>& c) { return c.get() == &control; });
}

FormHost::ControlEntry* FormHost::Entry(ControlHandle control) {
  return lastControl_.Find(controls_, control);
}

std::uint32_t FormHost::ControlFlags(const Control& control) const {
  // Being const, this searches the map itself and not through the cache. A control that is gone
  // answers 0, the same as one with no flags set.
  auto it = controls_.find(control.handle());
  return it == controls_.end() ? 0 : it->second.flags;
}

const PropertyDescription* FormHost::Property(std::uint16_t index) const {
  // Indexes arrive from the module and in message words, so one beyond the model gives null and
  // the callers must check for it.
  return index < model_.properties.size() ? &model_.properties[index] : nullptr;
}

// A name stands for the model's first own property of that name, else its first standard one.
void FormHost::IndexPropertyNames() {
  propertyIndex_.clear();
  // Own properties are entered first and try_emplace keeps what is there: if property 0 is
  // standard and property 3 is an own one of the same name, the name gives 3.
  for (const bool standard : {false, true}) {
    for (std::size_t i = 0; i < model_.properties.size(); ++i) {
      const PropertyDescription& p = model_.properties[i];
      if (p.IsStandard() != standard) continue;
      const std::string_view name = standard ? StandardPropertyName(p.standardCode) : p.name;
      propertyIndex_.try_emplace(std::string(name), static_cast<std::uint16_t>(i));
    }
  }
}

const PropertyDescription* FormHost::PropertyByName(std::string_view name) const {
  const auto it = propertyIndex_.find(name);
  return it == propertyIndex_.end() ? nullptr : &model_.properties[it->second];
}

const EventDescription* FormHost::EventByName(std::string_view name) const {
  // The model's lookup comes first, so an event it finds wins over a standard event with the same
  // name.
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
  return CallModule(control, entry->window, message, wordParam, longParam);
}

std::int32_t FormHost::DeliverWindowMessage(ControlHandle control, WindowHandle window,
                                            std::uint16_t message, std::uint16_t wordParam,
                                            LongParam longParam) {
  if (Entry(control) == nullptr)
    return windows_.CallClassProc(window, message, wordParam, longParam);
  const std::uint32_t serial = errorSerial_;
  const std::int32_t result = CallModule(control, window, message, wordParam, longParam);
  // A handler of an input message reports an error as its result, like a property message.
  if (IsInputMessage(message) && errorSerial_ != serial && pendingError_ &&
      result == pendingError_->number && !deferred_) {
    const std::string& text = pendingError_->text;
    deferred_ = std::make_exception_ptr(
        HostRuntimeError(result, text.empty() ? HostErrorText(result) : text));
    pendingError_.reset();
  }
  return result;
}

void FormHost::MoveRecord(ControlHandle control) {
  // The services below call this last, when they no longer need the record. With the option on, a
  // pointer from HostDerefControl should be fetched again after such a call.
  if (!options_.moveRecords) return;
  if (ControlEntry* entry = Entry(control)) entry->properties.MoveRecord();
}

// ---------------------------------------------------------------- errors

void FormHost::RaiseModuleError(int number, std::string detail) {
  std::string text = pendingError_ && pendingError_->number == number ? pendingError_->text : "";
  pendingError_.reset();
  // A module error without a text of its own shows the host's text for the number.
  if (text.empty()) text = HostErrorText(number);
  throw HostRuntimeError(number, std::move(text), std::move(detail));
}

void FormHost::DeferModuleError(int number, std::string detail) {
  std::string text = pendingError_ && pendingError_->number == number ? pendingError_->text : "";
  pendingError_.reset();
  if (text.empty()) text = HostErrorText(number);
  if (!deferred_) {
    deferred_ =
        std::make_exception_ptr(HostRuntimeError(number, std::move(text), std::move(detail)));
  }
}

std::string FormHost::PropertySubject(const Control& control, const PropertyDescription& p) const {
  return PropertySubject(control.name(), p);
}

std::string FormHost::PropertySubject(std::string_view controlName, const PropertyDescription& p) {
  const std::string_view name = p.IsStandard() ? StandardPropertyName(p.standardCode) : p.name;
  std::string subject;
  subject.reserve(controlName.size() + 1 + name.size());
  subject.append(controlName).append(1, '.').append(name);
  return subject;
}

// ---------------------------------------------------------------- the host services

std::int16_t FormHost::HostRegisterModel(ModuleInstance, std::uint32_t model) {
  // A model that cannot be read is refused with 0 and not remembered.
  if (!ReadModel(image_.dataSegment(), model)) return 0;
  registeredModels_.push_back(model);
  return 1;
}

CtlData* FormHost::HostDerefControl(ControlHandle control) {
  ControlEntry* entry = Entry(control);
  return entry == nullptr ? nullptr : entry->properties.Record();
}

std::int32_t FormHost::HostDefControlProc(ControlHandle control, WindowHandle window,
                                          std::uint16_t message, std::uint16_t wordParam,
                                          LongParam longParam) {
  std::int32_t result = 0;
  switch (message) {
    case HostMsgGetProperty:
      if (const PropertyDescription* p = Property(wordParam); p != nullptr) {
        if (ControlEntry* entry = Entry(control)) {
          entry->properties.ReadFromOffset(*p, ParamPointer<void>(longParam));
        }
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
      break;
    case HostMsgCtlColor:
      result = static_cast<std::int32_t>(AnswerColors(control, wordParam));
      break;
    default:
      if (message == WM_KEYDOWN) NoteHistoryKey(control, wordParam);
      result = windows_.CallClassProc(window, message, wordParam, longParam);
      break;
  }
  MoveRecord(control);
  return result;
}

GdiHandle FormHost::AnswerColors(ControlHandle control, GdiHandle dc) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr) return 0;
  auto color = [&](std::uint16_t code) {
    // A colour property that is absent or not an integer counts as 0, which is black.
    const auto* value = std::get_if<std::int64_t>(&entry->properties.Standard(code));
    return HostTranslateColor(control, value == nullptr ? 0 : static_cast<HostColor>(*value));
  };
  const std::uint32_t back = color(model::kStdPropBackColor);
  windows_.SetTextColor(dc, color(model::kStdPropForeColor));
  windows_.SetBkColor(dc, back);
  // One brush a control, made again when its colour changes.
  if (entry->brush == 0 || windows_.ColorOf(entry->brush) != back) {
    // The old brush is deleted before its handle is overwritten. The entry owns the brush returned
    // here, and DestroyControl deletes the last one.
    if (entry->brush != 0) windows_.DeleteObject(entry->brush);
    entry->brush = windows_.CreateSolidBrush(back);
  }
  return entry->brush;
}

std::int32_t FormHost::FormWindowMessage(WindowHandle form, std::uint16_t message,
                                         std::uint16_t wordParam, LongParam longParam) {
  if (message == WM_CTLCOLOR) {
    const auto child = static_cast<WindowHandle>(LowWord(longParam));
    for (const auto& [handle, entry] : controls_) {
      // The low word of the parameter names the child window being painted. The loop is left with
      // the call, so it does not matter if the module changes controls_ meanwhile. A child that is
      // no control of the host gets the class's answer.
      if (entry.window == child)
        return CallControlProc(handle, HostMsgCtlColor, wordParam, longParam);
    }
  }
  return windows_.CallClassProc(form, message, wordParam, longParam);
}

// The border follows the property alone: a nonzero value adds the bit, while zero or a missing
// property removes it even if the model's style has it.
std::uint32_t FormHost::WindowStyle(ControlEntry& entry) {
  const auto* border =
      std::get_if<std::int64_t>(&entry.properties.Standard(model::kStdPropBorderStyle));
  const bool bordered = border != nullptr && *border != 0;
  return bordered ? model_.windowStyle | WS_BORDER : model_.windowStyle & ~WS_BORDER;
}

HostErrorCode FormHost::HostFireEvent(ControlHandle control, std::uint16_t eventIndex,
                                      const EventParamSlot* params) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr || eventIndex >= model_.events.size()) return 0;
  const EventDescription& event = model_.events[eventIndex];
  const std::string_view name =
      event.IsStandard() ? StandardEventName(event.standardCode) : std::string_view(event.name);
  auto found = entry->handlers.find(name);
  const bool own = found != entry->handlers.end();
  // An event without a name reaches no handler, not even the fallback.
  if (name.empty() || (!own && !eventFallback_)) {
    MoveRecord(control);
    return 0;
  }
  // The handler is copied, because its code may replace the control's handlers or destroy the
  // control while it runs. For the same reason entry is not used after the call.
  const EventHandler handler = own ? found->second : eventFallback_;
  const std::vector<std::uint16_t> types =
      event.IsStandard() ? StandardEventParams(event.standardCode) : event.paramTypes;
  EventArgs args;
  args.control_ = entry->control;
  args.event_ = std::string(name);
  if (params != nullptr) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      // The block lists the parameters last first.
      const EventParamSlot slot = params[types.size() - 1 - i];
      EventArgs::Param param;
      if (types[i] == model::kEventParamString) {
        param.isString = true;
        // Strings are handed over as copies, and one the host does not know arrives as empty text.
        const std::string* text = strings_.FindLong(static_cast<HostLongString>(slot));
        if (text != nullptr) param.text = *text;
      } else {
        // Integers are passed as a pointer to the module's own variable, so a value written
        // through it is seen by the module when the event returns.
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
  // The string is recorded under its control, which lets Forget release those the module leaves
  // behind.
  const HostString handle = strings_.Create(BoundedView(text), control);
  MoveRecord(control);
  return handle;
}

void FormHost::HostDestroyString(HostString string) {
  // Release names the owner, if there is one, so that the owner's record can be moved as after
  // other calls.
  if (const auto owner = strings_.Release(string)) MoveRecord(*owner);
}

const char* FormHost::HostDerefString(HostString string) {
  const std::string* text = strings_.Find(string);
  // An unknown handle reads as an empty string, so the module gets a pointer it can read in either
  // case.
  return text == nullptr ? "" : text->c_str();
}

const char* FormHost::HostLockString(HostString string) {
  return strings_.Lock(string);
}

void FormHost::HostUnlockString(HostString string) {
  strings_.Unlock(string);
}

std::int32_t FormHost::HostSendControlMsg(ControlHandle target, std::uint16_t message,
                                          std::uint16_t wordParam, LongParam longParam) {
  // Data sources have handles but no window or control procedure, so they are looked up first and
  // answer directly. The word parameter is not passed on to them.
  if (auto source = dataSources_.find(target); source != dataSources_.end()) {
    return source->second->Answer(message, longParam, strings_);
  }
  const std::int32_t result = CallControlProc(target, message, wordParam, longParam);
  MoveRecord(target);
  return result;
}

HostLongString FormHost::HostCreateLongString(const char* bytes, std::uint16_t length) {
  // The length is counted, so the bytes may include zeros. A null pointer gives an empty string
  // whatever the length says.
  return strings_.CreateLong(bytes == nullptr ? std::string() : std::string(bytes, length));
}

void FormHost::HostDestroyLongString(HostLongString string) {
  strings_.ReleaseLong(string);
}

std::int16_t FormHost::HostSetErrorMessage(std::int16_t number, const char* text) {
  pendingError_ = PendingError{number, BoundedText(text)};
  // Counted even when number and text repeat, so that DeliverWindowMessage notices the same error
  // reported twice. The number is returned so that the module can pass it straight on as its
  // result.
  ++errorSerial_;
  return number;
}

std::int16_t FormHost::HostDialogBox(ModuleInstance instance, const char* templateName,
                                     DialogProc procedure, LongParam initParam) {
  ShownDialog shown;
  shown.name = BoundedText(templateName);
  const DialogTemplate* found =
      image_.resources == nullptr ? nullptr : FindDialog(*image_.resources, shown.name);
  if (found != nullptr) {
    shown.caption = BoundedText(found->caption);
    shown.width = found->width;
    shown.height = found->height;
    for (const DialogItem& item : found->items) {
      shown.items.push_back(ShownDialog::Item{item.windowClass, item.id, BoundedText(item.text),
                                              item.x, item.y, item.width, item.height});
    }
  }
  // Recorded before the checks, so a dialog that could not open is listed too, with its result
  // still -1.
  dialogsShown_.push_back(shown);
  // No template or no procedure: the dialog does not open.
  if (found == nullptr || procedure == nullptr) return -1;
  // A dialog unit is a quarter of the font's average width and an eighth of its height.
  const auto pixelsX = [](std::int16_t units) {
    // Multiplying before dividing keeps the fraction: were kCharWidth 7, 10 units would give 70 /
    // 4 = 17, while dividing first would give 10.
    return static_cast<std::int16_t>(units * kCharWidth / 4);
  };
  const auto pixelsY = [](std::int16_t units) {
    return static_cast<std::int16_t>(units * kCharHeight / 8);
  };
  const WindowHandle dialog = windows_.CreateWindow(
      kDialogClass, shown.caption.c_str(), found->style, pixelsX(found->x), pixelsY(found->y),
      pixelsX(found->width), pixelsY(found->height), 0, 0, instance, initParam);
  if (dialog == 0) return -1;
  procedure(dialog, WM_INITDIALOG, 0, initParam);
  ModalDialog running(windows_, dialog, procedure, shown);
  // The procedure may end the dialog while it initialises; then no button is pressed.
  if (!running.Ended()) {
    if (dialogDriver_) {
      dialogDriver_(running);
    } else {
      // Without a driver the dialog gets a single OK, which its procedure is free to ignore.
      running.Command(IDOK);
    }
  }
  // A dialog its procedure never ended is closed by the host.
  const std::int16_t result = windows_.DialogResult(dialog).value_or(-1);
  windows_.DestroyWindow(dialog);
  dialogsShown_.back().result = result;
  return result;
}

ReadResult<Picture> FormHost::ToolboxPicture() const {
  const BitmapResource* bitmap =
      image_.resources == nullptr ? nullptr : FindBitmap(*image_.resources, model_.pictureId);
  if (bitmap == nullptr) {
    // A missing picture is reported in the result, not thrown, as the picture's decoding also
    // answers with a result.
    return ReadResult<Picture>{std::nullopt,
                               "the module has no picture " + std::to_string(model_.pictureId)};
  }
  return DecodeBitmap(bitmap->bytes);
}

std::uint16_t FormHost::HostVersion() {
  return options_.hostVersion;
}

std::uint32_t FormHost::HostSetControlFlags(ControlHandle control, std::uint32_t mask,
                                            std::uint32_t value) {
  ControlEntry* entry = Entry(control);
  if (entry == nullptr) return 0;
  const std::uint32_t previous = entry->flags;
  // Only the bits in the mask change: flags 0101 with mask 0011 and value 0010 become 0110, and
  // 0101 is returned. A mask of 0 just reads the flags.
  entry->flags = (previous & ~mask) | (value & mask);
  return previous;
}

std::uint32_t FormHost::HostTranslateColor(ControlHandle, HostColor color) {
  // With the flag set, the low byte is an index into the system colours; otherwise the low 24 bits
  // are the colour itself and the top byte is dropped.
  if ((color & kSystemColorFlag) != 0) {
    return windows_.GetSysColor(static_cast<std::int16_t>(color & 0xFFu));
  }
  return color & 0x00FFFFFFu;
}

}  // namespace tarvex::formhost
