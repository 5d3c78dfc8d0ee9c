/*
 * Runs a Lua program that builds and drives the controls of a host form, and shows that form on
 * the terminal when asked to. Calls from Lua reach the functions here with a Runner, which maps
 * control handles to live controls; Lua objects hold a handle and no pointer, so they can outlive
 * their control. Events go the other way: the host calls OnEvent, which runs DispatchEvent in
 * protected mode and writes the handler's results back. RunFormProgram must fill the Lua registry
 * before the program starts, and takes down the form, the Lua state and the host in that order.
 */
#include "tools/form/form_program.hpp"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "formhost/form_host.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"
#include "tools/form/data_object.hpp"
#include "tools/form/interactive_form.hpp"
#include "tools/form/key_names.hpp"
#include "tools/form/lua_bridge.hpp"
#include "tools/form/property_values.hpp"
#include "tools/form/terminal_session.hpp"

namespace tarvex::formrunner {

namespace {

using formhost::Control;
using formhost::EventArgs;
using formhost::FormHost;
using formhost::PropertyDescription;
using formhost::PropertyValue;

// Event handlers that keep changing what fires them end here rather than in a stack overflow.
constexpr int kMaxEventDepth = 64;
// form:place takes rows and columns up to this.
constexpr int kMaxPlacement = 1000;

// ---------------------------------------------------------------- controls

void PushControl(lua_State* L, ControlHandle handle) {
  // Objects are kept in a registry table under their handle, so a control pushed twice is the same
  // Lua value and compares equal or serves as a table key.
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kControlsKey);
  if (lua_rawgeti(L, -1, handle) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  // Drops the nil of the failed lookup, which leaves the table on top. After the new object and
  // its copy are pushed, the table is at -3 for lua_rawseti.
  lua_pop(L, 1);
  auto* box = static_cast<ControlHandle*>(lua_newuserdatauv(L, sizeof(ControlHandle), 0));
  *box = handle;
  luaL_setmetatable(L, kControlMeta);
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, handle);
  lua_remove(L, -2);
}

// The control's object, or nil where there is no control.
void PushControlOrNil(lua_State* L, const Control* control) {
  if (control == nullptr) {
    lua_pushnil(L);
  } else {
    PushControl(L, control->handle());
  }
}

// Clears what the runner and the handler table hold under this handle. The Lua object stays in its
// own table, so a program that kept it can still pass it in or print it.
void ForgetControl(lua_State* L, Runner& runner, ControlHandle handle) {
  runner.controls.erase(handle);
  std::erase(runner.made, handle);
  runner.placements.erase(handle);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  lua_pushnil(L);
  lua_rawseti(L, -2, handle);
  lua_pop(L, 1);
}

// The handle is read first because the reference may not be used once the form has removed the
// control. Forgetting comes before removal, so an event fired during the removal finds no handler
// given with c:on(), though a global function of the right name still runs.
void RemoveControl(lua_State* L, Runner& runner, Control& control) {
  const ControlHandle handle = control.handle();
  ForgetControl(L, runner, handle);
  runner.form->RemoveControl(control);
}

// A control the host made although its creation then failed goes again: creation is whole.
void RemoveHalfMade(lua_State* L, Runner& runner, const std::string& name) {
  // Looks the control up by name, because the creation may have failed before its caller got a
  // pointer or a handle. Where nothing of that name is on the form, there is nothing to undo.
  try {
    if (Control* made = runner.form->Find(name)) RemoveControl(L, runner, *made);
  } catch (...) {
    // The creation's own error is the one the program hears of.
  }
}

// Serves form:add and form:load. Loading hands the host the whole list of properties in one call;
// adding makes the control first and then sets the properties one by one in list order, so a later
// one acts on the state the earlier ones left.
int FormAddOrLoad(lua_State* L, Runner& runner, bool load) {
  CheckForm(L, runner);
  const std::string name(StringArg(L, 2, "control name"));
  if (name.empty()) throw ProgramError{"a control needs a name"};
  if (runner.form->Find(name) != nullptr) {
    throw ProgramError{"a control named " + name + " is already on the form"};
  }
  // The list is read before anything is made, so a bad property list fails with the form
  // unchanged.
  const auto properties = PropertyList(L, 3, *runner.host, name);
  Control* created = nullptr;
  // Event code may remove the control while it is being made: each step finds it again.
  auto stillThere = [&runner, &name](Control* made) {
    if (made == nullptr || runner.form->Find(name) != made) {
      throw ProgramError{"the control " + name + " was removed while it was being created"};
    }
    return made;
  };
  ControlHandle handle = 0;
  try {
    if (load) {
      formhost::SavedProperties saved;
      for (const auto& [ref, value] : properties) {
        // A reference without a description is refused before LoadControl is called, so no control
        // exists yet when this error is thrown.
        if (ref.description == nullptr) {
          throw NamedHostError{formhost::kErrInvalidPropertyValue, "Invalid property value",
                               name + "." + ref.name + " is not saved with a form"};
        }
        saved.emplace_back(ref.name, value);
      }
      created = stillThere(&runner.form->LoadControl(name, saved));
      handle = created->handle();
      runner.controls[handle] = created;
      runner.made.push_back(handle);
    } else {
      created = stillThere(&runner.form->AddControl(name));
      handle = created->handle();
      // The control is registered before its properties are set, so that Find works by handle in
      // the loop below and in event code that a property change sets off.
      runner.controls[handle] = created;
      runner.made.push_back(handle);
      for (const auto& [ref, value] : properties)
        runner.Find(handle).Set(ref.name, value);
      // What the program gives at creation is where the control's history starts.
      runner.Find(handle).ForgetHistory();
    }
  } catch (...) {
    RemoveHalfMade(L, runner, name);
    throw;
  }
  // Called for its check, with the result dropped: the last step above may have run event code
  // too, and the program should not receive an object for a control that is already gone.
  runner.Find(handle);
  PushControl(L, handle);
  return 1;
}

int FormAdd(lua_State* L, Runner& runner) {
  return FormAddOrLoad(L, runner, false);
}

int FormLoad(lua_State* L, Runner& runner) {
  return FormAddOrLoad(L, runner, true);
}

int FormFind(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  const std::string_view name = StringArg(L, 2, "control name");
  PushControlOrNil(L, runner.form->Find(name));
  return 1;
}

int FormFocus(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  PushControlOrNil(L, runner.form->Focus());
  return 1;
}

int FormRemove(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  RemoveControl(L, runner, runner.Find(ControlArg(L, 2)));
  return 0;
}

// Reads and writes with one function: given a text it sets the clipboard first, and in both cases
// it returns what the clipboard then holds. An explicit nil counts as no text, so it reads and
// does not clear.
int FormClipboard(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  formhost::WindowSystem& windows = runner.host->Windows();
  if (!lua_isnoneornil(L, 2)) {
    const std::string_view text = CStringArg(L, 2, "clipboard text");
    // As the host answers a text too long for a property: error 7.
    if (!windows.SetClipboardText(text)) {
      // A text of exactly kGlobalAllocLimit characters is already too long, which is why the
      // message names one less. For another failure the detail stays empty.
      const bool tooLong = text.size() >= formhost::kGlobalAllocLimit;
      throw NamedHostError{
          formhost::kErrOutOfMemory, formhost::HostErrorText(formhost::kErrOutOfMemory),
          tooLong ? "the clipboard takes at most " +
                        std::to_string(formhost::kGlobalAllocLimit - 1) + " characters"
                  : std::string()};
    }
  }
  const std::string text = windows.ClipboardText();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// form:place(c, row, column): where the terminal form shows the control, from 1.
int FormPlace(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  const ControlHandle handle = ControlArg(L, 2);
  runner.Find(handle);
  // Row and column are both checked before the map is touched, so a bad column leaves an earlier
  // placement as it was. A second valid call replaces the first.
  int at[2] = {};
  for (int i = 0; i < 2; ++i) {
    at[i] = static_cast<int>(WholeNumberArg(L, 3 + i, i == 0 ? "row" : "column", 1, kMaxPlacement));
  }
  runner.placements[handle] = {at[0], at[1]};
  return 0;
}

int FormBeeps(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  lua_pushinteger(L, runner.host->Windows().BeepCount());
  return 1;
}

// Whether pictures name the controls: form.labels, true unless the program set it false because
// it shows names of its own.
bool PicturesNameControls(lua_State* L) {
  // The raw read runs no metamethod. The names go off for the boolean false alone: an absent
  // field, 0 or a string leaves them on. Both pushed values are popped, so callers find their
  // stack unchanged.
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kFormKey);
  lua_pushliteral(L, "labels");
  const bool off = lua_rawget(L, -2) == LUA_TBOOLEAN && lua_toboolean(L, -1) == 0;
  lua_pop(L, 2);
  return !off;
}

int FormSnapshot(lua_State* L, Runner& runner) {
  CheckForm(L, runner);
  const std::string path(CStringArg(L, 2, "file name"));
  // Snapshot answers with an error text, and an empty one means success; here the text becomes an
  // error the program can see.
  const std::string error = runner.form->Snapshot(path, PicturesNameControls(L));
  if (!error.empty()) throw ProgramError{"snapshot: " + error};
  return 0;
}

int ControlName(lua_State* L, Runner& runner) {
  const std::string& name = runner.Find(ControlArg(L, 1)).name();
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}

int ControlFocus(lua_State* L, Runner& runner) {
  runner.Find(ControlArg(L, 1)).Focus();
  return 0;
}

int ControlType(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  control.Type(StringArg(L, 2, "text"));
  return 0;
}

int ControlKey(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const std::string_view name = StringArg(L, 2, "key name");
  // The name is parsed before any key is pressed, so an unknown one has no effect on the control
  // and the error can list the names that are accepted.
  const std::optional<KeyStroke> stroke = ParseKeyName(name);
  if (!stroke) {
    throw ProgramError{"unknown key \"" + std::string(name) +
                       "\" (keys: " + std::string(KnownKeyNames()) + ")"};
  }
  control.PressKey(stroke->virtualKey, stroke->modifiers);
  return 0;
}

int ControlClick(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const lua_Integer position =
      lua_isnoneornil(L, 2) ? 0 : WholeNumberArg(L, 2, "character position", 0, 4000);
  control.Click(static_cast<int>(position));
  return 0;
}

// The design environment's "..." button of a property. When the control opens a dialog, the
// button (default OK) is pressed in it; the answer describes the dialog, or is nil.
int ControlPopup(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const std::string property(StringArg(L, 2, "property name"));
  const lua_Integer button =
      lua_isnoneornil(L, 3) ? IDOK : WholeNumberArg(L, 3, "button", 0, 0xFFFF);
  FormHost& host = *runner.host;
  // Dialogs pile up in the host's list over the whole run. Comparing the count with this one tells
  // a dialog shown by this call from those of earlier calls.
  const std::size_t before = host.DialogsShown().size();
  // The driver holds the button by value and is meant for this call alone. It is taken out again
  // on the normal path and on the throwing one, since otherwise it would press the same button in
  // later dialogs.
  host.SetDialogDriver([button](formhost::ModalDialog& dialog) {
    dialog.Command(static_cast<std::uint16_t>(button));
  });
  bool shown = false;
  try {
    shown = control.OpenPropertyPopup(property);
  } catch (...) {
    host.SetDialogDriver(nullptr);
    throw;
  }
  host.SetDialogDriver(nullptr);
  if (!shown || host.DialogsShown().size() == before) {
    lua_pushnil(L);
    return 1;
  }
  // If the popup led to more than one dialog, the last one recorded is described. Its item texts
  // go into a list that starts at 1, as Lua lists do.
  const formhost::ShownDialog& dialog = host.DialogsShown().back();
  lua_createtable(L, 0, 6);
  lua_pushlstring(L, dialog.name.data(), dialog.name.size());
  lua_setfield(L, -2, "name");
  lua_pushlstring(L, dialog.caption.data(), dialog.caption.size());
  lua_setfield(L, -2, "caption");
  lua_pushinteger(L, dialog.width);
  lua_setfield(L, -2, "width");
  lua_pushinteger(L, dialog.height);
  lua_setfield(L, -2, "height");
  lua_pushinteger(L, dialog.result);
  lua_setfield(L, -2, "result");
  lua_createtable(L, static_cast<int>(dialog.items.size()), 0);
  for (std::size_t i = 0; i < dialog.items.size(); ++i) {
    lua_pushlstring(L, dialog.items[i].text.data(), dialog.items[i].text.size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
  lua_setfield(L, -2, "texts");
  return 1;
}

int ControlDisplay(lua_State* L, Runner& runner) {
  const std::string text = runner.Find(ControlArg(L, 1)).DisplayText();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int ControlSelection(lua_State* L, Runner& runner) {
  const auto [start, end] = runner.Find(ControlArg(L, 1)).Selection();
  lua_pushinteger(L, start);
  lua_pushinteger(L, end);
  return 2;
}

// Standard events carry a code and get their name from StandardEventName; the others bring their
// own. The comparison is case-sensitive, and the test for an empty name keeps an event without a
// name from matching an empty string.
bool HasEvent(const FormHost& host, std::string_view name) {
  return std::any_of(host.Model().events.begin(), host.Model().events.end(),
                     [name](const formhost::EventDescription& e) {
                       const std::string_view ename =
                           e.IsStandard() ? formhost::StandardEventName(e.standardCode)
                                          : std::string_view(e.name);
                       return !ename.empty() && ename == name;
                     });
}

// Stores the handler in the registry as handlers[handle][event], where DispatchEvent looks for it.
// Giving nil, or no third argument, deletes the entry, after which the global function is used
// again. The event name is checked first, so a misspelt one fails here and does not wait silently
// for an event that cannot come.
int ControlOn(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const std::string_view event = StringArg(L, 2, "event name");
  if (!HasEvent(*runner.host, event)) {
    throw NamedHostError{formhost::kErrEventNotFound, "Event not found",
                         control.name() + "." + std::string(event)};
  }
  const int type = lua_type(L, 3);
  if (type != LUA_TFUNCTION && type != LUA_TNIL && type != LUA_TNONE) {
    throw ProgramError{"bad argument #3 (handler): function or nil expected, got " +
                       TypeName(L, 3)};
  }
  // Pads a missing handler to nil, so that index 3 exists for the copy below and anything past it
  // is cut off.
  lua_settop(L, 3);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  // The control's own table is made with its first handler. In both cases that table ends on top
  // of the stack, ready for the raw set.
  if (lua_rawgeti(L, -1, control.handle()) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, control.handle());
  }
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_rawset(L, -3);
  return 0;
}

// Answers c.something: the methods in upvalue 1 come first, then the host's properties, so a
// method hides a property of the same name. Methods are found before the control is looked up, so
// reading one from a removed control works and the failure comes when it is called.
int ControlIndex(lua_State* L, Runner& runner) {
  const ControlHandle handle = ControlArg(L, 1);
  if (lua_type(L, 2) == LUA_TSTRING) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
  }
  Control& control = runner.Find(handle);
  const PropertyRef ref = RequireProperty(*runner.host, control.name(), StringArg(L, 2, "name"));
  PushPropertyValue(L, ref, control.Get(ref.name));
  return 1;
}

// Assignment goes straight to the properties and does not consult the methods. The value is
// converted according to the property's description before the host sees it, so a wrong type fails
// without a call to Set.
int ControlNewIndex(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const PropertyRef ref =
      RequireProperty(*runner.host, control.name(), StringArg(L, 2, "property name"));
  const formhost::PropertyValue value = ToPropertyValue(L, 3, ref, control.name());
  try {
    control.Set(ref.name, value);
  } catch (const formhost::HostRuntimeError& e) {
    // An operation's failure says which operation was asked: a misspelt name shows.
    const std::string* asked = std::get_if<std::string>(&value);
    // The text is added for a string assigned to Operation whose error already has a detail to
    // extend; other failures pass on unchanged. A 50-character text is shown as its first 40
    // characters and three dots.
    if (ref.name != "Operation" || asked == nullptr || e.detail().empty()) throw;
    constexpr std::size_t kShownLength = 40;  // a longer text is no operation's name
    const std::string shown =
        asked->size() <= kShownLength ? *asked : asked->substr(0, kShownLength) + "...";
    throw NamedHostError{e.number(), e.text(), e.detail() + " = \"" + shown + "\""};
  }
  return 0;
}

int ControlToString(lua_State* L, Runner& runner) {
  const ControlHandle handle = ControlArg(L, 1);
  // Uses the map directly and not runner.Find, so that printing a removed control gives a text
  // instead of an error.
  auto it = runner.controls.find(handle);
  const std::string text = it == runner.controls.end() ? std::string("removed control")
                                                       : "control " + it->second->name();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// ---------------------------------------------------------------- events

// Runs under lua_pcall: (handle, control name, event, kinds, parameters...). The handler is the
// one given with c:on(), else the global function <control>_<event>. Returns one value for each
// by-reference (integer) parameter: its new value, or nil to leave it.
int DispatchEvent(lua_State* L) {
  // Four leading values precede the event's parameters, so the first parameter is at index 5 and a
  // call with 7 values has 3 of them.
  const int parameters = lua_gettop(L) - 4;
  const char* kinds = lua_tostring(L, 4);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  if (lua_rawgeti(L, -1, lua_tointeger(L, 1)) == LUA_TTABLE) {
    lua_pushvalue(L, 3);
    lua_rawget(L, -2);
  } else {
    lua_pushnil(L);
  }
  // The name is pushed above the handler or nil, which is therefore at -2. It also has to stay on
  // the stack, because handlerName points into that Lua string and the error messages below use
  // it.
  const char* handlerName = lua_pushfstring(L, "%s_%s", lua_tostring(L, 2), lua_tostring(L, 3));
  if (lua_isnil(L, -2)) {
    // With no handler of either kind the event is simply not handled: no results go back and
    // OnEvent leaves the parameters as they are.
    if (lua_getglobal(L, handlerName) == LUA_TNIL) return 0;
    if (!lua_isfunction(L, -1)) {
      PushProgramWhere(L);
      lua_pushfstring(L, "%s is not a function but a %s", handlerName, luaL_typename(L, -2));
      lua_concat(L, 2);
      return lua_error(L);
    }
  } else {
    lua_pushvalue(L, -2);
  }
  const int handler = lua_gettop(L);
  for (int i = 0; i < parameters; ++i)
    lua_pushvalue(L, 5 + i);
  lua_call(L, parameters, LUA_MULTRET);
  // lua_call removes the function and its arguments and puts the results in their place, so the
  // first result lies where the function was. This count can be anything from 0 up, whatever the
  // event expects.
  const int results = lua_gettop(L) - handler + 1;
  int byReference = 0;
  for (int i = 0; i < parameters; ++i) {
    // Results are matched to the integer parameters alone. For kinds "isi" the first result
    // belongs to parameter 1 and the second to parameter 3; the string between them takes none.
    if (kinds[i] != 'i') continue;
    const int at = handler + byReference;
    ++byReference;
    if (byReference > results || lua_isnil(L, at)) continue;
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(L, at, &isInteger);
    // The range is that of a signed 16-bit integer, which keeps the cast in OnEvent from changing
    // the value.
    if (!isInteger || value < -32768 || value > 32767) {
      PushProgramWhere(L);
      lua_pushfstring(L,
                      "%s returned %s for its by-reference parameter %d: a whole number "
                      "from -32768 to 32767 or nil expected",
                      handlerName, luaL_typename(L, at), byReference);
      lua_concat(L, 2);
      return lua_error(L);
    }
  }
  // Brings the results to one for each integer parameter: missing ones become nil and extra ones
  // are dropped. With two such parameters and a single result, the second slot is nil and its
  // parameter keeps its value.
  lua_settop(L, handler + byReference - 1);
  return byReference;
}

// The bridge from a host event to Lua. It builds the stack DispatchEvent expects, runs it
// protected, and copies returned integers into the event's arguments. A Lua error leaves as a C++
// HandlerError through the host code that fired the event. The code runs on the active Lua state
// where one is set, else on the main one.
void OnEvent(Runner& runner, EventArgs& args) {
  runner.lastEvent = args.control().name() + "_" + args.event();
  lua_State* L = runner.active != nullptr ? runner.active : runner.L;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 8 + static_cast<int>(args.size()))) return;
  // eventDepth counts the handlers now running, so 64 may be nested and an event fired inside the
  // 64th throws.
  if (runner.eventDepth >= kMaxEventDepth) {
    PushProgramWhere(L);
    lua_pushfstring(L,
                    "event %s_%s: event handlers nested %d deep (a handler that keeps firing "
                    "its own event?)",
                    args.control().name().c_str(), args.event().c_str(), kMaxEventDepth);
    lua_concat(L, 2);
    throw HandlerError(runner.open, L);
  }
  // One letter for each parameter, 's' for a string and 'i' for an integer. DispatchEvent needs it
  // to know which parameters can take a result.
  std::string kinds;
  for (std::size_t i = 0; i < args.size(); ++i)
    kinds += args.IsString(i) ? 's' : 'i';
  lua_pushcfunction(L, DispatchEvent);
  lua_pushinteger(L, args.control().handle());
  lua_pushstring(L, args.control().name().c_str());
  lua_pushstring(L, args.event().c_str());
  lua_pushstring(L, kinds.c_str());
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args.IsString(i)) {
      const std::string text = args.String(i);
      lua_pushlstring(L, text.data(), text.size());
    } else {
      lua_pushinteger(L, args.Integer(i));
    }
  }
  ++runner.eventDepth;
  // A failing handler also returns here with a status, so the depth is counted down in both cases.
  const int status = lua_pcall(L, 4 + static_cast<int>(args.size()), LUA_MULTRET, 0);
  --runner.eventDepth;
  if (status != LUA_OK) {
    // The error object is built while Lua's error value is still on the stack; only then is the
    // stack cut back to its height at entry.
    HandlerError error(runner.open, L);
    lua_settop(L, top);
    throw error;
  }
  // Results start just above the old top, in the order of the integer parameters. The index moves
  // on for a nil as well, so a later result still meets its own parameter, while string parameters
  // do not move it.
  int at = top + 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args.IsString(i)) continue;
    if (at <= lua_gettop(L) && lua_isinteger(L, at)) {
      args.SetInteger(i, static_cast<std::int16_t>(lua_tointeger(L, at)));
    }
    ++at;
  }
  lua_settop(L, top);
}

// ---------------------------------------------------------------- text chunks only

// Lua's loader trusts precompiled chunks, and a damaged one can crash the Lua machine; every
// way a program loads code takes text only. A mode the program gives keeps its other letters,
// so load(text, name, "b") is refused as Lua refuses it.
// (These functions raise Lua errors, so they hold nothing with a destructor.)
void PushTextMode(lua_State* L, int index) {
  const char* given = lua_isnoneornil(L, index) ? "t" : luaL_checkstring(L, index);
  char mode[8] = {};
  std::size_t length = 0;
  // The mode "bt" becomes "t", and "b" becomes an empty mode, which matches no kind of chunk. At
  // most seven letters are kept, so the array cannot overflow.
  for (; *given != '\0' && length + 1 < sizeof mode; ++given) {
    if (*given != 'b') mode[length++] = *given;
  }
  lua_pushlstring(L, mode, length);
  lua_replace(L, index);
}

// The library's own load or loadfile (upvalue 1) with its mode argument, number ModeArg, for text
// only: load(chunk [, chunkname [, mode [, env]]]), loadfile([filename [, mode [, env]]]).
template <int ModeArg>
int CallWithTextMode(lua_State* L) {
  // Makes sure the mode has a slot but keeps arguments after it. None is added there, because
  // Lua's load treats a nil environment differently from an absent one.
  lua_settop(L, std::max(lua_gettop(L), ModeArg));
  PushTextMode(L, ModeArg);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Counts the results above the file name in slot 1. DoFileText calls it directly after a normal
// return, and Lua calls it as the continuation when the file's code has yielded and is resumed.
int DoFileResults(lua_State* L, int, lua_KContext) {
  return lua_gettop(L) - 1;
}

// dofile([filename]), as the library's own but for text only.
int DoFileText(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  // Leaves exactly one slot below the chunk, also when no file name was given, which is the slot
  // DoFileResults subtracts.
  lua_settop(L, 1);
  if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
  lua_callk(L, 0, LUA_MULTRET, 0, DoFileResults);
  return DoFileResults(L, 0, 0);
}

// The searcher require uses for Lua files (package.searchers[2]), for text only: finds name
// on package.path through package.searchpath (upvalue 1, the package table).
int SearchTextModule(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_getfield(L, lua_upvalueindex(1), "searchpath");
  lua_pushstring(L, name);
  lua_getfield(L, lua_upvalueindex(1), "path");
  if (lua_type(L, -1) != LUA_TSTRING) return luaL_error(L, "'package.path' must be a string");
  // Two results are asked for: the file name and a nil when the module is found, or nil and the
  // text of the places tried. Popping the nil in the first case leaves the file name on top.
  lua_call(L, 2, 2);
  if (lua_isnil(L, -2)) return 1;  // the places tried, for require's message
  lua_pop(L, 1);
  const char* file = lua_tostring(L, -1);
  if (luaL_loadfilex(L, file, "t") != LUA_OK) {
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file,
                      lua_tostring(L, -1));
  }
  lua_insert(L, -2);  // the loader, then the file name as its second argument
  return 2;
}

// Has to run after luaL_openlibs, since it wraps the library's functions and puts them back under
// their own names. The originals live on as the closures' upvalues.
void TakeTextChunksOnly(lua_State* L) {
  const std::pair<const char*, lua_CFunction> wrapped[] = {{"load", CallWithTextMode<3>},
                                                           {"loadfile", CallWithTextMode<2>}};
  for (const auto& [name, function] : wrapped) {
    lua_getglobal(L, name);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
  }
  lua_pushcfunction(L, DoFileText);
  lua_setglobal(L, "dofile");
  lua_getglobal(L, "package");
  if (lua_getfield(L, -1, "searchers") == LUA_TTABLE) {
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, SearchTextModule, 1);
    lua_rawseti(L, -2, 2);
  }
  lua_pop(L, 2);
}

// ---------------------------------------------------------------- setting up

void DefineControlType(lua_State* L) {
  luaL_newmetatable(L, kControlMeta);
  lua_newtable(L);  // the methods, the __index closure's upvalue
  const luaL_Reg methods[] = {
      {"name", Guarded<ControlName>},           {"focus", Guarded<ControlFocus>},
      {"type", Guarded<ControlType>},           {"key", Guarded<ControlKey>},
      {"click", Guarded<ControlClick>},         {"display", Guarded<ControlDisplay>},
      {"selection", Guarded<ControlSelection>}, {"on", Guarded<ControlOn>},
      {"popup", Guarded<ControlPopup>},         {nullptr, nullptr},
  };
  luaL_setfuncs(L, methods, 0);
  lua_pushcfunction(L, Guarded<ControlSpoken>);
  lua_setfield(L, -2, "spoken");
  // Takes the methods table off the stack as the closure's upvalue 1, where ControlIndex reads it.
  // The metatable is then on top again for the fields that follow.
  lua_pushcclosure(L, Guarded<ControlIndex>, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Guarded<ControlNewIndex>);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, Guarded<ControlToString>);
  lua_setfield(L, -2, "__tostring");
  // With this field the plain getmetatable answers with the text and not with the table itself.
  lua_pushliteral(L, "tarvex control");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);

  luaL_newmetatable(L, kHostErrorMeta);
  lua_pushcfunction(L, HostErrorToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

void DefineForm(lua_State* L, const RunOptions& options) {
  lua_newtable(L);
  const luaL_Reg functions[] = {
      {"add", Guarded<FormAdd>},       {"load", Guarded<FormLoad>},
      {"find", Guarded<FormFind>},     {"focus", Guarded<FormFocus>},
      {"remove", Guarded<FormRemove>}, {"clipboard", Guarded<FormClipboard>},
      {"beeps", Guarded<FormBeeps>},   {"snapshot", Guarded<FormSnapshot>},
      {"data", Guarded<FormData>},     {"sql", Guarded<FormSql>},
      {"place", Guarded<FormPlace>},   {nullptr, nullptr},
  };
  luaL_setfuncs(L, functions, 0);
  // Drops the low eight bits, so that a hostVersion of 0x0300 would be seen by the program as 3.
  lua_pushinteger(L, options.hostVersion >> 8);
  lua_setfield(L, -2, "hostVersion");
  lua_pushboolean(L, options.designTime);
  lua_setfield(L, -2, "designTime");
  lua_pushboolean(L, options.interactive);
  lua_setfield(L, -2, "interactive");
  // The table goes into the registry as well as the global, so PicturesNameControls still finds
  // the labels field if the program assigns something else to form.
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kFormKey);
  lua_setglobal(L, "form");
}

// Runs under lua_pcall: the value at 1 as text, through __tostring where it has one.
int ErrorValueText(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

// Describes the value on top of the stack and leaves that value there for the caller to pop. The
// conversion is a protected call because a __tostring written by the program can itself fail.
std::string DescribeError(lua_State* L) {
  lua_pushcfunction(L, ErrorValueText);
  lua_pushvalue(L, -2);
  if (lua_pcall(L, 1, 1, 0) != LUA_OK || !lua_isstring(L, -1)) {
    lua_pop(L, 1);
    return "(an error value that cannot be shown)";
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  std::string result(text, length);
  lua_pop(L, 1);
  return result;
}

// What a person's key made fail, as the program would have heard of it.
std::optional<std::string> RunGuarded(lua_State* L, const std::function<void()>& action) {
  // Returns nothing on success and a message on failure. A handler's error is put back on the Lua
  // stack, described and popped, so that the stack keeps its height from one key to the next.
  try {
    action();
    return std::nullopt;
  } catch (const HandlerError& e) {
    e.Push(L);
    std::string text = DescribeError(L);
    lua_pop(L, 1);
    return text;
  } catch (const formhost::HostRuntimeError& e) {
    return "run-time error " + std::to_string(e.number()) + ": " +
           formhost::HostErrorMessage(e.text(), e.detail());
  } catch (const ProgramError& e) {
    return e.message;
  } catch (const std::exception& e) {
    return e.what();
  }
}

// While the terminal form runs, a signal that asks it to end also stops Lua code that does not
// return (a handler in an endless loop): the count hook looks every kSignalCheckInstructions.
constexpr int kSignalCheckInstructions = 10000;

// Runs as a hook in the middle of whatever Lua code is executing, so luaL_error unwinds that code
// to its nearest protected call. A signal to end is looked at before Ctrl+C.
void StopOnSignal(lua_State* L, lua_Debug*) {
  if (const int signal = TerminalSignalReceived(); signal != 0) {
    luaL_error(L, "stopped by signal %d", signal);
  }
  if (HandlerInterruptRequested()) luaL_error(L, "interrupted by Ctrl+C");
}

// Lua calls this for an error raised outside any protected call. The terminal is left first so
// that the message is not written into the form's screen. A value that is no string or number
// gives a null text, hence the question mark.
int Panic(lua_State* L) {
  LeaveTerminalNow();
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "tarvex-form: unprotected Lua error: %s\n",
               message != nullptr ? message : "?");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

// Returns kExitCannotStart when the host, Lua or the terminal cannot be set up, and
// kExitProgramError when the program, the interactive form or the final snapshot fails. After Lua
// is up there is no early return: later failures set the status and go on to the common teardown.
int RunFormProgram(std::string_view program, const std::string& programName,
                   const RunOptions& options, std::FILE* errors) {
  auto report = [errors](const std::string& message) {
    // Output the program has already printed is flushed first, so it appears ahead of the message.
    std::fflush(stdout);
    std::fprintf(errors, "tarvex-form: %s\n", message.c_str());
    std::fflush(errors);
  };

  formhost::HostOptions hostOptions;
  hostOptions.hostVersion = options.hostVersion;
  hostOptions.designTime = options.designTime;
  hostOptions.intlSettingsFile = options.intlSettingsFile;
  hostOptions.moveRecords = options.moveRecords;
  std::optional<FormHost> host;
  try {
    host.emplace(TarvexModuleImage(), hostOptions);
  } catch (const std::exception& e) {
    report(std::string("the host did not start: ") + e.what());
    return kExitCannotStart;
  }

  lua_State* L = luaL_newstate();
  if (L == nullptr) {
    report("not enough memory for Lua");
    return kExitCannotStart;
  }
  lua_atpanic(L, Panic);
  luaL_openlibs(L);
  TakeTextChunksOnly(L);

  Runner runner;
  runner.L = L;
  // This shared pointer owns nothing, since its deleter is empty and lua_close ends the state. It
  // is handed to the handler errors created here and reset just before the state closes.
  runner.open = std::shared_ptr<lua_State>(L, [](lua_State*) {});
  runner.active = L;
  runner.host = &*host;
  runner.form = &host->CreateForm("Form1");
  // The registry holds the bare address of this local object, so the Lua state must be closed
  // before the function returns.
  lua_pushlightuserdata(L, &runner);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kRunnerKey);
  // The tables for controls and handlers must exist before the program runs, because PushControl
  // and DispatchEvent index them without checking.
  lua_newtable(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kControlsKey);
  lua_newtable(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  DefineControlType(L);
  DefineDataType(L);
  DefineForm(L, options);
  host->SetEventFallback([&runner](EventArgs& args) { OnEvent(runner, args); });

  // Follows the convention of the standalone Lua interpreter: arg[0] is the program's name and the
  // arguments start at arg[1].
  lua_createtable(L, static_cast<int>(options.arguments.size()), 1);
  lua_pushlstring(L, programName.data(), programName.size());
  lua_rawseti(L, -2, 0);
  for (std::size_t i = 0; i < options.arguments.size(); ++i) {
    lua_pushlstring(L, options.arguments[i].data(), options.arguments[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
  lua_setglobal(L, "arg");

  int status = kExitSuccess;
  std::optional<TerminalSession> terminal;
  if (options.interactive) {
    try {
      terminal.emplace();
    } catch (const std::exception& e) {
      report(e.what());
      // The program is then skipped, but a requested snapshot and the teardown below still take
      // place.
      status = kExitCannotStart;
    }
  }
  if (terminal) {
    // Set before the program is loaded, so its main code can be stopped as well as its handlers.
    // Coroutines it creates inherit the hook from the state that creates them.
    lua_sethook(L, StopOnSignal, LUA_MASKCOUNT, kSignalCheckInstructions);
    // The terminal form rings the bell itself, and flashes the control.
    host->Windows().SetAudibleBell(false);
  }
  if (status == kExitSuccess) {
    // The leading @ tells Lua that the chunk name is a file name, so that messages begin with the
    // name and line.
    const std::string chunkName = "@" + programName;
    // Text only: a precompiled chunk can crash the Lua machine.
    const bool ran =
        luaL_loadbufferx(L, program.data(), program.size(), chunkName.c_str(), "t") == LUA_OK &&
        lua_pcall(L, 0, 0, 0) == LUA_OK;
    // Loading and running both leave their error value on top of the stack, so one report covers
    // syntax errors and run-time errors.
    if (!ran) {
      terminal.reset();  // the error goes to the terminal as it was
      report(DescribeError(L));
      status = kExitProgramError;
    } else if (terminal) {
      lua_settop(L, 0);
      const std::optional<std::string> failure = RunInteractiveForm(
          runner, programName,
          [L](const std::function<void()>& action) {
            // Ctrl+C stops the program's code that a key started; the form stays up.
            const HandlerInterruptScope interruptible;
            return RunGuarded(L, action);
          },
          *terminal);
      if (failure) {
        // Ends the terminal session before reporting, so the message lands on the ordinary screen.
        terminal.reset();
        report(*failure);
        status = kExitProgramError;
      }
    }
  }
  terminal.reset();
  lua_settop(L, 0);

  if (!options.snapshotFile.empty()) {
    // The form as the program leaves it, also when it stopped on an error.
    try {
      const std::string error =
          runner.form->Snapshot(options.snapshotFile, PicturesNameControls(L));
      if (!error.empty()) {
        report("snapshot: " + error);
        status = kExitProgramError;
      }
    } catch (const std::exception& e) {
      report(std::string("snapshot: ") + e.what());
      status = kExitProgramError;
    }
  }

  // The controls go while Lua can still run their handlers; errors then reach no program. From
  // here on the form's methods refuse: finalizers run by lua_close may still call them.
  formhost::Form* const form = std::exchange(runner.form, nullptr);
  try {
    // The event fallback is still set here, so handlers can run while the form goes. Whatever they
    // throw is dropped, because the remaining steps must be carried out regardless.
    host->DestroyForm(*form);
  } catch (...) {
  }
  // The pointers in this map died with the form. Emptying it makes a finalizer that prints a
  // control get "removed control" and not a read through a dead pointer.
  runner.controls.clear();
  runner.data = nullptr;
  host->SetEventFallback(nullptr);
  runner.open.reset();
  lua_close(L);
  // The host goes after lua_close, because finalizers run by that call can still reach it through
  // the runner.
  host.reset();
  return status;
}

}  // namespace tarvex::formrunner
