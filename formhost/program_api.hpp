// What a program holds of the host: its forms, the controls on them and the parameters of the
// events they raise. Every call goes through the FormHost that made the form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/data_source.hpp"
#include "formhost/module_resources.hpp"
#include "formhost/property_store.hpp"
#include "formhost/window_system.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

// Pixels of form around its controls in a picture of it.
inline constexpr int kPictureMargin = 8;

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
  // Paints the control as the window layer does: the frame, then the client area, whose colours
  // the control chooses (through the form's colour request) or leaves to the host.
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

  // What a screen reader speaks for the value (an accessible value text): "minus" for a
  // negative however the display shows its sign, the digits with the displayed decimal point,
  // and the mask's fixed texts that say something (a currency sign): "minus $ 3013.50" for a
  // display "($ 3,013.50)". No grouping; empty for a removed control. Runs nothing in the
  // module. (formhost/spoken_value.cpp)
  std::string SpokenValue() const;

  // One step back or forward through the values the control showed, with the selection each
  // had (what Ctrl+Z and Ctrl+Shift+Z or Ctrl+Y do, and the web element's historyUndo and
  // historyRedo). The value is assigned as a program assigns it, so ValueChange fires; up to
  // 100 steps a control. False when there is no step to take, or the control is EditProtect
  // (which beeps). (formhost/form_host_history.cpp)
  bool Undo();
  bool Redo();
  // The history starts again at what the control shows now, so that no step goes back before
  // a starting value: the properties a program gives a new control, a page's value attribute,
  // a form's reset.
  void ForgetHistory();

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
  // A data source over a table of an existing SQLite file, at its first record (bound controls
  // load it). The database's failures are HostRuntimeError, and so is a bound field the table
  // lacks; a value a control cannot load leaves the data source open, with the failure in its
  // LoadError(). In the library tarvex_formhost_sqlite.
  DataSource& OpenTable(std::string name, const std::string& file, std::string_view table,
                        FileNaming naming = FileNaming::Path);

  // The form as it looks: every control painted anew, drawn on the form's button-face
  // background, with a margin of kPictureMargin pixels around the controls. With names, each
  // control's name is written to its left, in a column that moves the controls right. This and
  // Snapshot are in the library tarvex_formhost_picture.
  ReadResult<Picture> TakePicture(bool withNames = false);
  // The picture as a PNG file; the reason on failure, empty on success.
  std::string Snapshot(const std::string& path, bool withNames = false);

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

}  // namespace tarvex::formhost
