// The WebAssembly side of <tarvex-number>: one replacement host and one form for the page, a
// control on it for each number the page's elements show, and the calls tarvex-number.js makes
// into them. Every call returns at once; the control's events reach the page through
// tarvexEvent (tarvex-number.js) while the call runs.
//
// Texts cross as UTF-8 C strings. A call that fails answers the host error's number (or -1 for
// a failure the host does not number) and leaves its text for ErrorText; 0 is success.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "formhost/form_host.hpp"
#include "host/messages.hpp"
#include "host/module.hpp"

namespace {

using tarvex::formhost::Control;
using tarvex::formhost::EventArgs;
using tarvex::formhost::Form;
using tarvex::formhost::FormHost;
using tarvex::formhost::HostRuntimeError;
using tarvex::formhost::Modifiers;
using tarvex::formhost::PropertyValue;

// The page's host, form and controls, made on the first call.
struct Page {
  std::unique_ptr<FormHost> host;
  Form* form = nullptr;
  std::map<int, Control*> controls;  // by the id the script holds
  int nextId = 1;
  std::string errorText;  // of the last call that failed
  std::string answer;     // the text the last call answered
};

Page& ThePage() {
  static Page page;
  return page;
}

EM_JS(void, TarvexEvent, (int id, const char* event, const char* text, int number),
      { Module["tarvexEvent"](id, UTF8ToString(event), UTF8ToString(text), number); });

int IdOf(const Control& control) {
  for (const auto& [id, c] : ThePage().controls) {
    if (c == &control) return id;
  }
  return 0;
}

// Each event of a control goes to the script with its first text and first integer parameter.
void ForwardEvent(EventArgs& args) {
  const int id = IdOf(args.control());
  if (id == 0) return;
  std::string text;
  int number = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args.IsString(i)) {
      if (text.empty()) text = args.String(i);
    } else {
      number = args.Integer(i);
    }
  }
  TarvexEvent(id, args.event().c_str(), text.c_str(), number);
}

Form& TheForm() {
  Page& page = ThePage();
  if (page.form == nullptr) {
    // The page's numbers start from the C locale's separators, "." and ","; a Mask gives
    // others ([DP,][3S.]).
    setenv("LC_ALL", "C", 1);
    page.host = std::make_unique<FormHost>(tarvex::TarvexModuleImage());
    page.host->SetEventFallback(ForwardEvent);
    page.form = &page.host->CreateForm("Page");
  }
  return *page.form;
}

Control* Find(int id) {
  const auto at = ThePage().controls.find(id);
  return at == ThePage().controls.end() ? nullptr : at->second;
}

// Runs a call on the control, turning what it throws into the call's answer.
template <typename Call>
int Guarded(int id, Call call) {
  Page& page = ThePage();
  page.errorText.clear();
  Control* control = Find(id);
  if (control == nullptr) {
    page.errorText = "no such number";
    return -1;
  }
  try {
    call(*control);
    return 0;
  } catch (const HostRuntimeError& e) {
    page.errorText = e.text();
    return e.number() != 0 ? e.number() : -1;
  } catch (const std::exception& e) {
    page.errorText = e.what();
    return -1;
  }
}

const char* Answer(std::string text) {
  ThePage().answer = std::move(text);
  return ThePage().answer.c_str();
}

std::string TextOf(const PropertyValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return std::to_string(std::get<std::int64_t>(value));
}

Modifiers ModifiersOf(int flags) {
  return Modifiers{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
}

}  // namespace

extern "C" {

// A new control on the page's form; its id, or 0 when it could not be made (ErrorText).
EMSCRIPTEN_KEEPALIVE int TarvexCreate() {
  Page& page = ThePage();
  page.errorText.clear();
  try {
    Form& form = TheForm();
    const int id = page.nextId++;
    // The id is known before the control's creation events fire.
    page.controls[id] = nullptr;
    page.controls[id] = &form.AddControl("Number" + std::to_string(id));
    return id;
  } catch (const HostRuntimeError& e) {
    page.errorText = e.text();
  } catch (const std::exception& e) {
    page.errorText = e.what();
  }
  page.controls.erase(page.nextId - 1);
  return 0;
}

EMSCRIPTEN_KEEPALIVE int TarvexRemove(int id) {
  const int result = Guarded(id, [](Control& c) { c.form().RemoveControl(c); });
  ThePage().controls.erase(id);
  return result;
}

EMSCRIPTEN_KEEPALIVE const char* TarvexErrorText() {
  return ThePage().errorText.c_str();
}

EMSCRIPTEN_KEEPALIVE int TarvexSetText(int id, const char* property, const char* text) {
  return Guarded(id, [&](Control& c) { c.Set(property, std::string(text)); });
}

EMSCRIPTEN_KEEPALIVE int TarvexSetNumber(int id, const char* property, double number) {
  return Guarded(id, [&](Control& c) { c.Set(property, static_cast<std::int64_t>(number)); });
}

// The property's value as text (numbers in decimal); empty when the read failed (ErrorText).
EMSCRIPTEN_KEEPALIVE const char* TarvexGet(int id, const char* property) {
  std::string text;
  if (Guarded(id, [&](Control& c) { text = TextOf(c.Get(property)); }) != 0) text.clear();
  return Answer(std::move(text));
}

EMSCRIPTEN_KEEPALIVE const char* TarvexDisplay(int id) {
  const Control* control = Find(id);
  return Answer(control != nullptr ? control->DisplayText() : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* TarvexSpoken(int id) {
  const Control* control = Find(id);
  return Answer(control != nullptr ? control->SpokenValue() : std::string());
}

EMSCRIPTEN_KEEPALIVE int TarvexSelectionStart(int id) {
  const Control* control = Find(id);
  return control != nullptr ? control->Selection().first : 0;
}

EMSCRIPTEN_KEEPALIVE int TarvexSelectionEnd(int id) {
  const Control* control = Find(id);
  return control != nullptr ? control->Selection().second : 0;
}

// The person's selection in the page's input, as the program's SelStart and SelLength set it.
EMSCRIPTEN_KEEPALIVE int TarvexSelect(int id, int start, int end) {
  return Guarded(id, [&](Control& c) {
    c.Set("SelStart", std::int64_t{start});
    c.Set("SelLength", std::int64_t{end - start});
  });
}

EMSCRIPTEN_KEEPALIVE int TarvexFocus(int id) {
  return Guarded(id, [](Control& c) { c.Focus(); });
}

// The focus leaves the page's numbers.
EMSCRIPTEN_KEEPALIVE void TarvexBlur() {
  if (ThePage().host != nullptr) ThePage().host->Windows().SetFocus(0);
}

EMSCRIPTEN_KEEPALIVE int TarvexType(int id, const char* text) {
  return Guarded(id, [&](Control& c) { c.Type(text); });
}

// A key by its virtual-key code; modifiers: 1 Shift, 2 Ctrl, 4 Alt.
EMSCRIPTEN_KEEPALIVE int TarvexPressKey(int id, int virtualKey, int modifiers) {
  return Guarded(id, [&](Control& c) {
    c.PressKey(static_cast<std::uint16_t>(virtualKey), ModifiersOf(modifiers));
  });
}

// One step back or forward through the control's values; 1 when a step was taken.
EMSCRIPTEN_KEEPALIVE int TarvexHistory(int id, int forward) {
  bool stepped = false;
  const int result = Guarded(id, [&](Control& c) { stepped = forward != 0 ? c.Redo() : c.Undo(); });
  return result != 0 ? -result : (stepped ? 1 : 0);
}

// The control's history starts at what it shows now (its starting value, a form's reset).
EMSCRIPTEN_KEEPALIVE int TarvexForgetHistory(int id) {
  return Guarded(id, [](Control& c) { c.ForgetHistory(); });
}

EMSCRIPTEN_KEEPALIVE const char* TarvexClipboard() {
  if (ThePage().host == nullptr) return Answer(std::string());
  return Answer(ThePage().host->Windows().ClipboardText());
}

EMSCRIPTEN_KEEPALIVE int TarvexSetClipboard(const char* text) {
  TheForm();
  if (ThePage().host->Windows().SetClipboardText(text)) return 0;
  ThePage().errorText = "the clipboard cannot take a text that long";
  return -1;
}

}  // extern "C"
