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
//
// Its parts: what programs hold (program_api.hpp), each control's property values and their
// conversions (property_store.hpp), the host's strings (host_strings.hpp), data sources
// (data_source.hpp), its errors (host_errors.hpp) and the property protocol of the model's flags
// (form_host_properties.cpp).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formhost/data_source.hpp"
#include "formhost/dialogs.hpp"
#include "formhost/host_errors.hpp"
#include "formhost/host_strings.hpp"
#include "formhost/intl_settings.hpp"
#include "formhost/last_found.hpp"
#include "formhost/model_reader/model_reader.hpp"
#include "formhost/module_resources.hpp"
#include "formhost/program_api.hpp"
#include "formhost/property_store.hpp"
#include "formhost/spoken_value.hpp"
#include "formhost/value_history.hpp"
#include "formhost/window_system.hpp"
#include "host/ctl_data.hpp"
#include "host/handles.hpp"
#include "host/messages.hpp"
#include "host/module.hpp"
#include "host/vb_host.hpp"

namespace tarvex::formhost {

struct HostOptions {
  std::uint16_t hostVersion = 0x0300;
  bool designTime = false;       // the design environment rather than a finished program
  std::string intlSettingsFile;  // empty: the locale, then the defaults
  // A check for tests: moves every CtlData after each service call that may re-enter the
  // control, as a host is free to, so that code keeping a stale record pointer reads freed
  // memory (which the sanitizers report). Off by default: it copies a record per call.
  bool moveRecords = false;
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
  std::size_t LiveStrings() const { return strings_.Live(); }
  std::size_t LiveLongStrings() const { return strings_.LiveLong(); }
  int BadStringReleases() const { return strings_.BadReleases(); }
  // Every modal dialog the module ran, oldest first, as its template describes it.
  const std::vector<ShownDialog>& DialogsShown() const { return dialogsShown_; }
  // Run for each modal dialog after WM_INITDIALOG, unless that ended it; the default presses
  // OK (command 1). A dialog still open afterwards is closed by the host (result -1).
  using DialogDriver = std::function<void(ModalDialog& dialog)>;
  void SetDialogDriver(DialogDriver driver) { dialogDriver_ = std::move(driver); }
  // The toolbox picture the model names, from the module's resources.
  ReadResult<Picture> ToolboxPicture() const;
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

 private:
  friend class Control;
  friend class Form;
  friend class DataSource;

  struct ControlEntry {
    ControlEntry(const ModelDescription& model, ControlHandle handle, HostStringTable& strings)
        : properties(model, handle, strings) {}
    Control* control = nullptr;
    PropertyStore properties;
    WindowHandle window = 0;
    std::uint32_t flags = 0;
    bool enabled = true;
    GdiHandle brush = 0;  // of the host's colour answer
    std::map<std::string, EventHandler, std::less<>> handlers;
    ValueHistory history;
    bool recordsHistory = false;  // from the end of its creation
  };
  struct PendingError {
    int number = 0;
    std::string text;
  };
  // One call of the program into the host. Finish raises what the module left pending during
  // this call (an error of a window message, an exception of an event handler) once the module
  // has returned, at every depth: a call made from an event handler raises its own errors to
  // that handler. What an enclosing call had pending waits for that call.
  class ProgramCall {
   public:
    explicit ProgramCall(FormHost& host)
        : host_(host), enclosing_(std::exchange(host.deferred_, nullptr)) {
      ++host_.programDepth_;
    }
    ~ProgramCall() {
      if (finished_) return;
      --host_.programDepth_;
      host_.deferred_ = std::move(enclosing_);  // this call fails with its own error
    }
    ProgramCall(const ProgramCall&) = delete;
    ProgramCall& operator=(const ProgramCall&) = delete;
    void Finish();

   private:
    FormHost& host_;
    std::exception_ptr enclosing_;
    bool finished_ = false;
  };

  ControlEntry* Entry(ControlHandle control);
  const PropertyDescription* Property(std::uint16_t index) const;
  void IndexPropertyNames();
  const PropertyDescription* PropertyByName(std::string_view name) const;
  const EventDescription* EventByName(std::string_view name) const;
  std::int32_t CallControlProc(ControlHandle control, std::uint16_t message,
                               std::uint16_t wordParam, LongParam longParam);
  std::int32_t DeliverWindowMessage(ControlHandle control, WindowHandle window,
                                    std::uint16_t message, std::uint16_t wordParam,
                                    LongParam longParam);
  void MoveRecord(ControlHandle control);
  HostErrorCode SetProperty(ControlHandle control, std::uint16_t index, LongParam value);
  HostErrorCode GetProperty(ControlHandle control, std::uint16_t index, void* destination);
  // What a standard property's new value changes in the control's window.
  void ApplyStandardProperty(ControlEntry& entry, std::uint16_t code, const PropertyValue& value);
  // The window style of the control: the model's, with a border line when BorderStyle asks.
  std::uint32_t WindowStyle(ControlEntry& entry);
  // The host's own colours of an enabled control: its ForeColor and BackColor into the device
  // context, and a brush of its BackColor.
  GdiHandle AnswerColors(ControlHandle control, GdiHandle dc);
  std::int32_t FormWindowMessage(WindowHandle form, std::uint16_t message, std::uint16_t wordParam,
                                 LongParam longParam);

  // The program side of properties and creation.
  void ProgramSet(Control& control, const PropertyDescription& p, const PropertyValue& value);
  PropertyValue ProgramGet(Control& control, const PropertyDescription& p);
  Control& NewControl(Form& form, std::string name, const SavedProperties* saved);
  void DestroyControl(Control& control);
  // Drops the control, its entry and the strings it still owns; its window is already gone.
  void Forget(Control& control);
  // The module's error of that number, with the text it gave and what it is about.
  [[noreturn]] void RaiseModuleError(int number, std::string detail = {});
  // The same error left for the program call under way to raise when the module has returned.
  void DeferModuleError(int number, std::string detail = {});
  // "Price.Min": the control and the property an error is about.
  std::string PropertySubject(const Control& control, const PropertyDescription& p) const;
  static std::string PropertySubject(std::string_view controlName, const PropertyDescription& p);

  // Undo and redo (form_host_history.cpp). The values controls show are noted each time the
  // module has returned to the host; Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, which the control leaves
  // to the host's default processing, take their step once the key's message is done.
  std::int32_t CallModule(ControlHandle control, WindowHandle window, std::uint16_t message,
                          std::uint16_t wordParam, LongParam longParam);
  void AfterModuleCall();
  void NoteHistoryKey(ControlHandle control, std::uint16_t virtualKey);
  void ObserveValue(ControlEntry& entry);
  void ObserveValues();
  void StartHistory(ControlHandle control);
  bool StepHistory(ControlHandle control, bool undo);
  bool ProgramStepHistory(Control& control, bool undo);
  void ForgetHistory(ControlHandle control);
  // The attribute list the control's number has: the profile's separators, then its Mask.
  ControlAttributes AttributesOf(ControlEntry& entry);

  const ModuleImage& image_;
  HostOptions options_;
  IntlSettings intl_;
  WindowSystem windows_;
  ModelDescription model_;
  // Where PropertyByName finds each name, filled once the model is read. The model's few dozen
  // names differ in their length and their first, middle and last characters nearly always, so
  // these are all the hash reads; equal hashes are told apart by the comparison of the names.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      if (name.empty()) return 0;
      const auto at = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
      return name.size() * 0x9E3779B1u ^ at(0) * 0x10001u ^ at(name.size() / 2) * 0x101u ^
             at(name.size() - 1);
    }
  };
  std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> propertyIndex_;
  ControlProc controlProc_ = nullptr;
  TermProc termProc_ = nullptr;
  ExitProc exitProc_ = nullptr;
  std::vector<std::uint32_t> registeredModels_;
  ModuleInstance instance_ = 0x0D00;
  bool loaded_ = false;

  // Declared before the controls, whose property stores hold strings of it.
  HostStringTable strings_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::map<ControlHandle, ControlEntry> controls_;
  LastFound<ControlHandle, ControlEntry> lastControl_;  // forgotten before its entry is erased
  std::map<ControlHandle, DataSource*> dataSources_;
  ControlHandle nextControl_ = 0x00010001;
  std::vector<ShownDialog> dialogsShown_;
  DialogDriver dialogDriver_;
  EventHandler eventFallback_;

  std::optional<PendingError> pendingError_;
  std::uint32_t errorSerial_ = 0;
  std::exception_ptr deferred_;
  int programDepth_ = 0;

  int moduleDepth_ = 0;  // calls of the control procedure under way
  bool steppingHistory_ = false;
  struct HistoryRequest {
    ControlHandle control;
    bool undo;
  };
  std::vector<HistoryRequest> historyRequests_;
};

}  // namespace tarvex::formhost
