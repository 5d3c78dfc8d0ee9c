// The replacement host: loads the module its creator hands it (as a ModuleImage), learns the
// control from its model records, and puts controls on forms. It implements the host services
// the module calls and gives programs a small API: forms and controls, properties by name or
// index, keys and text into the focused control, focus, clicks, event handlers by name, and the
// display text and selection.
//
// Errors the module raises (HostSetErrorMessage) and the host's own refusals reach the program
// as HostRuntimeError, thrown when the module's control procedure has returned.
//
// One host exists at a time: the module's state is module-wide.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formhost/intl_settings.hpp"
#include "formhost/model/model_reader.hpp"
#include "formhost/window_system.hpp"
#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "host/module.hpp"
#include "host/vb_host.hpp"

namespace tarvex::formhost {

// The host's own error numbers.
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrNotSettableAtRunTime = 382;
inline constexpr int kErrNotSettableAtDesignTime = 387;
inline constexpr int kErrPropertyNotFound = 422;
inline constexpr int kErrEventNotFound = 459;
inline constexpr int kErrDataFieldNotFound = 3265;

// Longest text a HostString or a long string holds.
inline constexpr std::size_t kMaxHostString = 65535;

class HostRuntimeError : public std::runtime_error {
 public:
  HostRuntimeError(int number, std::string text);
  int number() const { return number_; }
  const std::string& text() const { return text_; }

 private:
  int number_;
  std::string text_;
};

// A property value as programs see it: numbers (integers, booleans, enumerations, colours) or
// a text.
using PropertyValue = std::variant<std::int64_t, std::string>;

struct HostOptions {
  std::uint16_t hostVersion = 0x0300;
  bool designTime = false;       // the design environment rather than a finished program
  std::string intlSettingsFile;  // empty: the locale, then the defaults
  // Moves every CtlData after each service call that may re-enter the control, as the real
  // host may; a handler that keeps a stale record pointer then reads freed memory.
  bool moveRecords = true;
};

class Control;
class Form;
class FormHost;

// The parameters of one event, first parameter first.
class EventArgs {
 public:
  Control& control() const { return *control_; }
  const std::string& event() const { return event_; }
  std::size_t size() const { return params_.size(); }
  bool IsString(std::size_t i) const;
  std::string String(std::size_t i) const;
  std::int16_t Integer(std::size_t i) const;
  // Integers are passed by reference: the module sees the change after the handler.
  void SetInteger(std::size_t i, std::int16_t value);

 private:
  friend class FormHost;
  struct Param {
    bool isString = false;
    std::string text;
    std::int16_t* integer = nullptr;
  };
  Control* control_ = nullptr;
  std::string event_;
  std::vector<Param> params_;
};

using EventHandler = std::function<void(EventArgs&)>;

// Saved property values of a control, by property name, as a saved form holds them.
using SavedProperties = std::vector<std::pair<std::string, PropertyValue>>;

class Control {
 public:
  const std::string& name() const { return name_; }
  ControlHandle handle() const { return handle_; }
  WindowHandle window() const { return window_; }
  Form& form() const { return *form_; }

  void Set(std::string_view property, const PropertyValue& value);
  void Set(std::uint16_t index, const PropertyValue& value);
  PropertyValue Get(std::string_view property);
  PropertyValue Get(std::uint16_t index);
  std::int64_t GetNumber(std::string_view property);
  std::string GetString(std::string_view property);

  // Focuses the control, then types or presses into it.
  void Type(std::string_view text);
  void PressKey(std::uint16_t virtualKey, Modifiers modifiers = {});
  // A button press at a character position of the display text.
  void Click(int characterPosition = 0, bool rightButton = false);
  void Focus();
  // Paints the control as the host does: the frame, the colour request, the client area.
  void Paint();
  // The design environment's "..." button of a property: asks the control for its popup
  // window, shows it, runs what it posts, and closes it. False when the control gave none.
  bool OpenPropertyPopup(std::string_view property);
  // The design environment's context help for an item of the model: kind 1 a property, 2 an
  // event, 3 the control itself, with the item's index.
  void ContextHelp(std::uint8_t kind, std::uint8_t index);

  void On(std::string_view event, EventHandler handler);

  std::string DisplayText() const;
  std::pair<int, int> Selection() const;  // start, end

 private:
  friend class FormHost;
  friend class Form;
  Control() = default;
  FormHost* host_ = nullptr;
  Form* form_ = nullptr;
  std::string name_;
  ControlHandle handle_ = 0;
  WindowHandle window_ = 0;
};

// A field of a data source's current record: its name, its field type code and its text.
struct DataFieldValue {
  std::string name;
  std::uint16_t type = 10;  // text
  std::string text;
};

// A data source control on a form. The form's controls whose DataField names one of its fields
// are bound to it.
class DataSource {
 public:
  const std::string& name() const { return name_; }
  ControlHandle handle() const { return handle_; }
  // Moves to a record: every bound control is told that a value is available.
  void MoveTo(std::vector<DataFieldValue> record);
  // Before the record is stored: every bound control is asked for its changed value.
  void Update();
  const std::vector<DataFieldValue>& Record() const { return record_; }

 private:
  friend class FormHost;
  friend class Form;
  DataSource() = default;
  void Notify(std::uint16_t message);
  FormHost* host_ = nullptr;
  Form* form_ = nullptr;
  std::string name_;
  ControlHandle handle_ = 0;
  std::vector<DataFieldValue> record_;
};

class Form {
 public:
  const std::string& name() const { return name_; }
  WindowHandle window() const { return window_; }

  // A control newly drawn on the form: the model's defaults, HostMsgInitialize, HostMsgCreated.
  Control& AddControl(std::string name);
  // A control of a saved form: the saved values stored first, the model's defaults for the
  // rest, then HostMsgCreated without HostMsgInitialize.
  Control& LoadControl(std::string name, const SavedProperties& saved);
  void RemoveControl(Control& control);

  Control* Find(std::string_view name);
  Control* Focus();
  void SetFocus(Control& control);

  DataSource& AddDataSource(std::string name);

 private:
  friend class FormHost;
  friend class DataSource;
  Form() = default;
  FormHost* host_ = nullptr;
  std::string name_;
  WindowHandle window_ = 0;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<DataSource>> dataSources_;
};

class FormHost : public VbHost {
 public:
  // Loads the module of image, which must outlive the host.
  explicit FormHost(const ModuleImage& image, HostOptions options = {});
  ~FormHost() override;
  FormHost(const FormHost&) = delete;
  FormHost& operator=(const FormHost&) = delete;

  Form& CreateForm(std::string name);
  void DestroyForm(Form& form);

  const ModelDescription& Model() const { return model_; }
  const HostOptions& Options() const { return options_; }
  const IntlSettings& Intl() const { return intl_; }
  WindowSystem& Windows() { return windows_; }

  // What the host saw, for programs and tests.
  std::size_t LiveStrings() const { return strings_.size(); }
  std::size_t LiveLongStrings() const { return longStrings_.size(); }
  int BadStringReleases() const { return badStringReleases_; }
  const std::vector<std::string>& DialogsRun() const { return dialogsRun_; }
  // Run for each modal dialog after WM_INITDIALOG; the default presses OK (command 1).
  using DialogDriver = std::function<void(WindowHandle dialog, DialogProc procedure)>;
  void SetDialogDriver(DialogDriver driver) { dialogDriver_ = std::move(driver); }
  // Run for an event of any control that has no handler of its own for it, also while the
  // control is being created (a program whose handlers are found by name, not registered).
  void SetEventFallback(EventHandler handler) { eventFallback_ = std::move(handler); }
  std::uint32_t ControlFlags(const Control& control) const;
  CtlData* Record(const Control& control) { return HostDerefControl(control.handle()); }

  // ---- VbHost ----
  std::int16_t HostRegisterModel(ModuleInstance instance, std::uint32_t model) override;
  CtlData* HostDerefControl(ControlHandle control) override;
  std::int32_t HostDefControlProc(ControlHandle control, WindowHandle window, std::uint16_t message,
                                  std::uint16_t wordParam, LongParam longParam) override;
  HostErrorCode HostFireEvent(ControlHandle control, std::uint16_t eventIndex,
                              const EventParamSlot* params) override;
  HostErrorCode HostSetControlProperty(ControlHandle control, std::uint16_t index,
                                       LongParam value) override;
  HostErrorCode HostGetControlProperty(ControlHandle control, std::uint16_t index,
                                       void* destination) override;
  HostString HostCreateString(ControlHandle control, const char* text) override;
  void HostDestroyString(HostString string) override;
  const char* HostDerefString(HostString string) override;
  const char* HostLockString(HostString string) override;
  void HostUnlockString(HostString string) override;
  std::int32_t HostSendControlMsg(ControlHandle target, std::uint16_t message,
                                  std::uint16_t wordParam, LongParam longParam) override;
  HostLongString HostCreateLongString(const char* bytes, std::uint16_t length) override;
  void HostDestroyLongString(HostLongString string) override;
  std::int16_t HostSetErrorMessage(std::int16_t number, const char* text) override;
  std::int16_t HostDialogBox(ModuleInstance instance, const char* templateName,
                             DialogProc procedure, LongParam initParam) override;
  std::uint16_t HostVersion() override;
  std::uint32_t HostSetControlFlags(ControlHandle control, std::uint32_t mask,
                                    std::uint32_t value) override;
  std::uint32_t HostTranslateColor(ControlHandle control, HostColor color) override;

  // The RGB values of the system colours 0 to 24.
  static std::uint32_t SystemColor(std::uint8_t index);

 private:
  friend class Control;
  friend class Form;
  friend class DataSource;

  struct ControlEntry {
    Control* control = nullptr;
    std::unique_ptr<std::uint8_t[]> record;
    WindowHandle window = 0;
    std::uint32_t flags = 0;
    std::map<std::uint16_t, PropertyValue> standard;  // host-kept standard properties
    bool enabled = true;
    std::map<std::string, EventHandler> handlers;
  };
  struct StringEntry {
    std::string text;
    ControlHandle owner = 0;
    int locks = 0;
  };
  struct PendingError {
    int number = 0;
    std::string text;
  };
  // One call of the program into the host. Finish raises what the module left pending (an
  // error of a window message, an exception of an event handler) once the module has returned.
  class ProgramCall {
   public:
    explicit ProgramCall(FormHost& host) : host_(host) { ++host_.programDepth_; }
    ~ProgramCall() {
      if (!finished_) --host_.programDepth_;
    }
    ProgramCall(const ProgramCall&) = delete;
    ProgramCall& operator=(const ProgramCall&) = delete;
    void Finish();

   private:
    FormHost& host_;
    bool finished_ = false;
  };

  ControlEntry* Entry(ControlHandle control);
  const PropertyDescription* Property(std::uint16_t index) const;
  const PropertyDescription* PropertyByName(std::string_view name) const;
  const EventDescription* EventByName(std::string_view name) const;
  std::int32_t CallControlProc(ControlHandle control, std::uint16_t message,
                               std::uint16_t wordParam, LongParam longParam);
  std::int32_t DeliverWindowMessage(ControlHandle control, WindowHandle window,
                                    std::uint16_t message, std::uint16_t wordParam,
                                    LongParam longParam);
  void MoveRecord(ControlHandle control);
  void WriteDefaults(ControlEntry& entry);
  HostErrorCode StoreAtOffset(ControlHandle control, const PropertyDescription& p, LongParam value);
  void ReadFromOffset(ControlHandle control, const PropertyDescription& p, void* destination);
  HostErrorCode SetProperty(ControlHandle control, std::uint16_t index, LongParam value);
  HostErrorCode GetProperty(ControlHandle control, std::uint16_t index, void* destination);
  void ApplyStandardProperty(ControlHandle control, std::uint16_t code);

  // The program side of properties and creation.
  void ProgramSet(Control& control, const PropertyDescription& p, const PropertyValue& value);
  PropertyValue ProgramGet(Control& control, const PropertyDescription& p);
  Control& NewControl(Form& form, std::string name, const SavedProperties* saved);
  void DestroyControl(Control& control);
  [[noreturn]] void RaiseHostError(int number);
  [[noreturn]] void RaiseModuleError(int number);
  void RaisePending();
  std::int32_t AnswerDataSource(DataSource& source, std::uint16_t message, LongParam longParam);

  const ModuleImage& image_;
  HostOptions options_;
  IntlSettings intl_;
  WindowSystem windows_;
  ModelDescription model_;
  ControlProc controlProc_ = nullptr;
  TermProc termProc_ = nullptr;
  ExitProc exitProc_ = nullptr;
  std::vector<std::uint32_t> registeredModels_;
  ModuleInstance instance_ = 0x0D00;
  bool loaded_ = false;

  std::vector<std::unique_ptr<Form>> forms_;
  std::map<ControlHandle, ControlEntry> controls_;
  std::map<ControlHandle, DataSource*> dataSources_;
  ControlHandle nextControl_ = 0x00010001;
  std::map<HostString, StringEntry> strings_;
  HostString nextString_ = 0x00020001;
  std::map<HostLongString, std::string> longStrings_;
  HostLongString nextLongString_ = 0x00030001;
  int badStringReleases_ = 0;
  std::vector<std::string> dialogsRun_;
  DialogDriver dialogDriver_;
  EventHandler eventFallback_;

  std::optional<PendingError> pendingError_;
  std::uint32_t errorSerial_ = 0;
  std::exception_ptr deferred_;
  int programDepth_ = 0;
};

}  // namespace tarvex::formhost
