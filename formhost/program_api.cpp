/*
 * Carries a program's calls on forms and controls to the FormHost, and gives event handlers typed
 * access to an event's parameters. Properties are looked up by name or index and passed on to the
 * host, except Enabled by name, which is handled here. Calls that focus, paint, type or click open
 * a ProgramCall, send their messages through the window layer and then call Finish. The module and
 * the program's handlers can run in between, so the order of steps inside those calls matters.
 */
#include "formhost/program_api.hpp"

#include "formhost/form_host.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

// ---------------------------------------------------------------- events

bool EventArgs::IsString(std::size_t i) const {
  // An index past the last parameter is not an error: it reads as not a string, as empty text or
  // as 0, and a write to it is ignored.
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
  // The write goes through the pointer into the variable that the event's raiser supplied, so that
  // variable must live until the handler returns.
  if (i < params_.size() && params_[i].integer != nullptr) *params_[i].integer = value;
}

// ---------------------------------------------------------------- forms

Control& Form::AddControl(std::string name) {
  return host_->NewControl(*this, std::move(name), nullptr);
}

Control& Form::LoadControl(std::string name, const SavedProperties& saved) {
  return host_->NewControl(*this, std::move(name), &saved);
}

void Form::RemoveControl(Control& control) {
  host_->DestroyControl(control);
}

// The match is exact, including case. The form keeps ownership, so the pointer is good only while
// the control exists.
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
  // Null means that the focus is on no window at all or on one that is not a control of this form.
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
  // The host's table keeps a plain pointer while the form owns the object. Moving the unique_ptr
  // into the vector, or growing the vector later, does not move the object, so the pointer stays
  // good.
  host_->dataSources_[source->handle_] = source.get();
  dataSources_.push_back(std::move(source));
  return *dataSources_.back();
}

// ---------------------------------------------------------------- controls

void Control::Set(std::string_view property, const PropertyValue& value) {
  if (property == "Enabled") {
    FormHost::ProgramCall call(*host_);
    // Only the integer form of a value is accepted, so a text value raises an error before
    // anything has changed.
    const std::int64_t* on = std::get_if<std::int64_t>(&value);
    if (on == nullptr) RaiseHostError(kErrInvalidPropertyValue, name_ + ".Enabled");
    // The state is kept twice, in the host's entry and in the window, and both must change
    // together. Any number but 0 enables.
    if (FormHost::ControlEntry* entry = host_->Entry(handle_)) entry->enabled = *on != 0;
    host_->windows_.EnableWindow(window_, *on != 0);
    call.Finish();
    return;
  }
  const PropertyDescription* p = host_->PropertyByName(property);
  if (p == nullptr) RaiseHostError(kErrPropertyNotFound, name_ + "." + std::string(property));
  // p is used without a further check, which relies on RaiseHostError not returning.
  host_->ProgramSet(*this, *p, value);
}

void Control::Set(std::uint16_t index, const PropertyValue& value) {
  const PropertyDescription* p = host_->Property(index);
  if (p == nullptr)
    RaiseHostError(kErrPropertyNotFound, name_ + " property " + std::to_string(index));
  host_->ProgramSet(*this, *p, value);
}

PropertyValue Control::Get(std::string_view property) {
  if (property == "Enabled") {
    // Read from the window, not from the host's entry. Enabled reads as -1, so a program that sets
    // 1 gets -1 back.
    return std::int64_t{host_->windows_.IsWindowEnabled(window_) ? -1 : 0};
  }
  const PropertyDescription* p = host_->PropertyByName(property);
  if (p == nullptr) RaiseHostError(kErrPropertyNotFound, name_ + "." + std::string(property));
  return host_->ProgramGet(*this, *p);
}

PropertyValue Control::Get(std::uint16_t index) {
  const PropertyDescription* p = host_->Property(index);
  if (p == nullptr)
    RaiseHostError(kErrPropertyNotFound, name_ + " property " + std::to_string(index));
  return host_->ProgramGet(*this, *p);
}

std::int64_t Control::GetNumber(std::string_view property) {
  const PropertyValue value = Get(property);
  const std::int64_t* number = std::get_if<std::int64_t>(&value);
  // Nothing is converted: a property holding the text "12" gives 0 here, just as GetString gives
  // empty text for a number.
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
  FormHost::ProgramCall call(host);
  // The window handle was copied beforehand, because painting asks the parent for colours and that
  // can run code that removes this control.
  host.windows_.Paint(window);
  call.Finish();
}

bool Control::OpenPropertyPopup(std::string_view property) {
  FormHost& host = *host_;
  const PropertyDescription* p = host.PropertyByName(property);
  if (p == nullptr) RaiseHostError(kErrPropertyNotFound, name_ + "." + std::string(property));
  FormHost::ProgramCall call(host);
  WindowSystem& windows = host.windows_;
  const std::int32_t answer = host.CallControlProc(handle_, HostMsgPropertyPopup, p->index, 0);
  // The low word of the module's answer is the popup's window handle. It is checked against the
  // live windows, so 0 or a stale handle counts as no popup.
  const auto popup = static_cast<WindowHandle>(LowWord(answer));
  const bool shown = popup != 0 && windows.IsWindow(popup);
  if (shown) {
    windows.SendMessage(popup, WM_SHOWWINDOW, 1, 0);
    // Messages the popup posted while being shown are handled before it is destroyed; in the other
    // order they would find no window.
    windows.PumpMessages();
    windows.DestroyWindow(popup);
  }
  call.Finish();
  return shown;
}

void Control::ContextHelp(std::uint8_t kind, std::uint8_t index) {
  FormHost& host = *host_;
  FormHost::ProgramCall call(host);
  // The kind fills the low byte and the index the high byte: event 5, which is kind 2, packs to
  // 0x0502.
  const auto item = static_cast<std::uint16_t>(kind | (index << 8));
  host.CallControlProc(handle_, HostMsgHelp, item, static_cast<LongParam>(host.model_.pointer));
  call.Finish();
}

void Control::Type(std::string_view text) {
  FormHost& host = *host_;
  const WindowHandle window = window_;
  FormHost::ProgramCall call(host);
  // A control that already has the focus is not focused again, so typing in several pieces does
  // not repeat the focus change.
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
  // Focusing can run event code that removes the control or moves the focus, so the key is sent
  // only if the focus really arrived.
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
  // The release goes to the copied window handle, since handling the press may already have
  // removed the control.
  host.windows_.SendMessage(window, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
  call.Finish();
}

void Control::On(std::string_view event, EventHandler handler) {
  const EventDescription* e = host_->EventByName(event);
  if (e == nullptr) RaiseHostError(kErrEventNotFound, name_ + "." + std::string(event));
  // A later handler for the same event name replaces the earlier one. If the host has no entry for
  // the control, the handler is dropped without an error.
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
