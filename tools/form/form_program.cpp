#include "tools/form/form_program.hpp"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "formhost/form_host.hpp"
#include "host/model/model_tables.hpp"
#include "tools/form/key_names.hpp"

// Lua reports its errors with longjmp, which skips C++ destructors. So every C function the
// program can call runs its C++ body inside Guarded: the body reports failures by throwing,
// Guarded turns them into a Lua value once the body's frame is gone, and only then raises it.
// The bodies call no Lua function that can raise an error but for want of memory (only reads,
// pushes and raw access), and everything Lua runs from C++ (event handlers) runs under
// lua_pcall.

namespace tarvex::formrunner {

namespace {

using formhost::Control;
using formhost::EventArgs;
using formhost::FormHost;
using formhost::PropertyDescription;
using formhost::PropertyValue;

// Host error numbers the program side raises itself.
constexpr int kErrTypeMismatch = 13;

// Event handlers that keep changing what fires them end here rather than in a stack overflow.
constexpr int kMaxEventDepth = 64;

// Registry keys: the addresses are the keys.
const char kRunnerKey = 0;
const char kFormKey = 0;
const char kControlsKey = 0;  // control handle -> its userdata, one userdata per control
const char kHandlersKey = 0;  // control handle -> {event name -> function}
constexpr char kControlMeta[] = "tarvex.Control";
constexpr char kHostErrorMeta[] = "tarvex.HostError";

// ---------------------------------------------------------------- failures of a program call

// A mistake of the program, reported at its calling line.
struct ProgramError {
  std::string message;
};

// A host run-time error with what the program named ("Price.Foo").
struct NamedHostError {
  int number;
  std::string text;
  std::string detail;
};

// A Lua error raised by an event handler, kept in the registry until it reaches the program.
struct HandlerError {
  int ref;
};

struct Runner {
  lua_State* L = nullptr;       // the main thread
  lua_State* active = nullptr;  // the thread whose call into the host is running
  FormHost* host = nullptr;
  formhost::Form* form = nullptr;
  std::map<ControlHandle, Control*> controls;
  int eventDepth = 0;

  Control& Find(ControlHandle handle) {
    auto it = controls.find(handle);
    if (it == controls.end()) throw ProgramError{"the control has been removed from the form"};
    return *it->second;
  }
};

Runner& RunnerOf(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kRunnerKey);
  auto* runner = static_cast<Runner*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return *runner;
}

// Fields number, text, detail (may be absent) and where; shown by __tostring.
void PushHostError(lua_State* L, int number, const std::string& text, const std::string& detail) {
  lua_createtable(L, 0, 4);
  lua_pushinteger(L, number);
  lua_setfield(L, -2, "number");
  lua_pushlstring(L, text.data(), text.size());
  lua_setfield(L, -2, "text");
  if (!detail.empty()) {
    lua_pushlstring(L, detail.data(), detail.size());
    lua_setfield(L, -2, "detail");
  }
  // "file:line", without the ": " that Lua's own messages put after it.
  luaL_where(L, 1);
  std::size_t length = 0;
  const char* where = lua_tolstring(L, -1, &length);
  lua_pushlstring(L, where, length >= 2 ? length - 2 : 0);
  lua_setfield(L, -3, "where");
  lua_pop(L, 1);
  luaL_setmetatable(L, kHostErrorMeta);
}

int HostErrorToString(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_getfield(L, 1, "where");
  lua_getfield(L, 1, "number");
  lua_getfield(L, 1, "text");
  lua_getfield(L, 1, "detail");
  const char* where = lua_isstring(L, -4) ? lua_tostring(L, -4) : "";
  const char* separator = where[0] != '\0' ? ": " : "";
  const char* text = lua_isstring(L, -2) ? lua_tostring(L, -2) : "";
  if (lua_isstring(L, -1)) {
    lua_pushfstring(L, "%s%srun-time error %d: %s (%s)", where, separator,
                    static_cast<int>(lua_tointeger(L, -3)), text, lua_tostring(L, -1));
  } else {
    lua_pushfstring(L, "%s%srun-time error %d: %s", where, separator,
                    static_cast<int>(lua_tointeger(L, -3)), text);
  }
  return 1;
}

using Body = int (*)(lua_State*, Runner&);

template <Body F>
int Guarded(lua_State* L) {
  Runner& runner = RunnerOf(L);
  // Event handlers run on the Lua thread that made the call (a coroutine's, perhaps).
  lua_State* const caller = runner.active;
  runner.active = L;
  int results = -1;
  try {
    results = F(L, runner);
  } catch (const HandlerError& e) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, e.ref);
    luaL_unref(L, LUA_REGISTRYINDEX, e.ref);
  } catch (const NamedHostError& e) {
    PushHostError(L, e.number, e.text, e.detail);
  } catch (const formhost::HostRuntimeError& e) {
    PushHostError(L, e.number(), e.text(), std::string());
  } catch (const ProgramError& e) {
    luaL_where(L, 1);
    lua_pushlstring(L, e.message.data(), e.message.size());
    lua_concat(L, 2);
  } catch (const std::bad_alloc&) {
    lua_pushliteral(L, "not enough memory");
  } catch (const std::exception& e) {
    luaL_where(L, 1);
    lua_pushstring(L, e.what());
    lua_concat(L, 2);
  } catch (...) {
    luaL_where(L, 1);
    lua_pushliteral(L, "unexpected failure");
    lua_concat(L, 2);
  }
  runner.active = caller;
  if (results >= 0) return results;
  return lua_error(L);
}

// ---------------------------------------------------------------- arguments

std::string TypeName(lua_State* L, int index) {
  return luaL_typename(L, index);
}

std::string_view StringArg(lua_State* L, int index, const char* what) {
  if (lua_type(L, index) != LUA_TSTRING) {
    throw ProgramError{"bad argument #" + std::to_string(index) + " (" + what +
                       "): string expected, got " + TypeName(L, index)};
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string_view(text, length);
}

ControlHandle ControlArg(lua_State* L, int index) {
  auto* box = static_cast<ControlHandle*>(luaL_testudata(L, index, kControlMeta));
  if (box == nullptr) {
    throw ProgramError{"bad argument #" + std::to_string(index) + ": control expected, got " +
                       TypeName(L, index) + " (call a control's methods with a colon: c:focus())"};
  }
  return *box;
}

void CheckForm(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kFormKey);
  const bool isForm = lua_rawequal(L, 1, -1) != 0;
  lua_pop(L, 1);
  if (!isForm) throw ProgramError{"call the form's methods with a colon: form:add(...)"};
}

// ---------------------------------------------------------------- properties

enum class PropertyKind { Text, Number, Boolean, Enumeration };

struct PropertyRef {
  std::string name;
  std::uint32_t order = 0;  // the property index; Enabled after all of them
  const PropertyDescription* description = nullptr;  // none for Enabled
  PropertyKind kind = PropertyKind::Number;
};

std::optional<PropertyRef> FindProperty(const FormHost& host, std::string_view name) {
  // Enabled is the host's own, kept with the window rather than in the model.
  if (name == "Enabled") return PropertyRef{"Enabled", 0x10000, nullptr, PropertyKind::Boolean};
  for (const PropertyDescription& p : host.Model().properties) {
    const std::string_view pname =
        p.IsStandard() ? formhost::StandardPropertyName(p.standardCode) : std::string_view(p.name);
    if (pname.empty() || pname != name) continue;
    PropertyRef ref{std::string(pname), p.index, &p, PropertyKind::Number};
    if (p.IsStandard()) {
      if (p.standardCode == model::kStdPropText || p.standardCode == model::kStdPropDataField) {
        ref.kind = PropertyKind::Text;
      } else if (p.standardCode == model::kStdPropBorderStyle) {
        ref.kind = PropertyKind::Enumeration;
      }
    } else if (p.dataType == 1) {
      ref.kind = PropertyKind::Text;
    } else if (p.dataType == 4) {
      ref.kind = PropertyKind::Boolean;
    } else if (p.dataType == 6) {
      ref.kind = PropertyKind::Enumeration;
    }
    return ref;
  }
  return std::nullopt;
}

PropertyRef RequireProperty(const FormHost& host, const std::string& control,
                            std::string_view name) {
  std::optional<PropertyRef> ref = FindProperty(host, name);
  if (!ref) {
    throw NamedHostError{formhost::kErrPropertyNotFound, "Property not found",
                         control + "." + std::string(name)};
  }
  return *ref;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// An enumeration's value by its text: "1 - Truncate" or "Truncate".
std::optional<std::int64_t> EnumerationValue(const PropertyDescription* p, std::string_view text) {
  if (p == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < p->enumTexts.size(); ++i) {
    const std::string_view whole = p->enumTexts[i];
    const std::size_t dash = whole.find(" - ");
    const std::string_view shortName =
        dash == std::string_view::npos ? whole : whole.substr(dash + 3);
    if (SameIgnoringCase(text, whole) || SameIgnoringCase(text, shortName)) {
      return static_cast<std::int64_t>(i);
    }
  }
  return std::nullopt;
}

// The Lua value at index as the property's value; what a program could not have meant is a
// type mismatch, as the host's language reports it.
PropertyValue ToPropertyValue(lua_State* L, int index, const PropertyRef& ref,
                              const std::string& control) {
  const std::string where = control + "." + ref.name;
  auto mismatch = [&](const char* expected) {
    std::string given = TypeName(L, index);
    if (lua_type(L, index) == LUA_TNUMBER) {
      lua_pushvalue(L, index);  // lua_tolstring converts a number in place: work on a copy
      given += std::string(" ") + lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    return NamedHostError{kErrTypeMismatch, "Type mismatch",
                          where + " takes " + expected + ", not " + given};
  };
  const int type = lua_type(L, index);
  switch (ref.kind) {
    case PropertyKind::Text: {
      // Numbers are written as Lua writes them; a program that means exact digits gives a text.
      if (type != LUA_TSTRING && type != LUA_TNUMBER) throw mismatch("a string");
      std::size_t length = 0;
      lua_pushvalue(L, index);  // lua_tolstring converts a number in place: work on a copy
      const char* text = lua_tolstring(L, -1, &length);
      std::string value(text, length);
      lua_pop(L, 1);
      return value;
    }
    case PropertyKind::Boolean:
      if (type == LUA_TBOOLEAN) return std::int64_t{lua_toboolean(L, index) ? -1 : 0};
      break;
    case PropertyKind::Enumeration:
      if (type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        const std::optional<std::int64_t> value =
            EnumerationValue(ref.description, std::string_view(text, length));
        if (!value) {
          throw NamedHostError{formhost::kErrInvalidPropertyValue, "Invalid property value",
                               where + " has no value \"" + std::string(text, length) + "\""};
        }
        return *value;
      }
      break;
    case PropertyKind::Number:
      break;
  }
  const char* expected = ref.kind == PropertyKind::Boolean ? "a boolean or a whole number"
                         : ref.kind == PropertyKind::Enumeration
                             ? "a whole number or one of its value names"
                             : "a whole number";
  if (type != LUA_TNUMBER) throw mismatch(expected);
  int isInteger = 0;
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  if (!isInteger) throw mismatch(expected);
  return std::int64_t{value};
}

void PushPropertyValue(lua_State* L, const PropertyRef& ref, const PropertyValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    lua_pushlstring(L, text->data(), text->size());
    return;
  }
  const std::int64_t number = std::get<std::int64_t>(value);
  if (ref.kind == PropertyKind::Boolean) {
    lua_pushboolean(L, number != 0);
  } else {
    lua_pushinteger(L, number);
  }
}

// The property table at index, in property-index order.
std::vector<std::pair<PropertyRef, PropertyValue>> PropertyList(lua_State* L, int index,
                                                                const FormHost& host,
                                                                const std::string& control) {
  std::vector<std::pair<PropertyRef, PropertyValue>> list;
  if (lua_isnoneornil(L, index)) return list;
  if (lua_type(L, index) != LUA_TTABLE) {
    throw ProgramError{"bad argument #" + std::to_string(index) +
                       " (properties): table expected, got " + TypeName(L, index)};
  }
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    if (lua_type(L, -2) != LUA_TSTRING) {
      throw ProgramError{"properties of " + control + " are named by strings, not " +
                         TypeName(L, -2)};
    }
    std::size_t length = 0;
    const char* name = lua_tolstring(L, -2, &length);
    PropertyRef ref = RequireProperty(host, control, std::string_view(name, length));
    PropertyValue value = ToPropertyValue(L, lua_gettop(L), ref, control);
    list.emplace_back(std::move(ref), std::move(value));
    lua_pop(L, 1);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
  return list;
}

// ---------------------------------------------------------------- controls

void PushControl(lua_State* L, ControlHandle handle) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kControlsKey);
  if (lua_rawgeti(L, -1, handle) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* box = static_cast<ControlHandle*>(lua_newuserdatauv(L, sizeof(ControlHandle), 0));
  *box = handle;
  luaL_setmetatable(L, kControlMeta);
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, handle);
  lua_remove(L, -2);
}

void ForgetControl(lua_State* L, Runner& runner, ControlHandle handle) {
  runner.controls.erase(handle);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  lua_pushnil(L);
  lua_rawseti(L, -2, handle);
  lua_pop(L, 1);
}

void RemoveControl(lua_State* L, Runner& runner, Control& control) {
  const ControlHandle handle = control.handle();
  ForgetControl(L, runner, handle);
  runner.form->RemoveControl(control);
}

// A control the host made although its creation then failed goes again: creation is whole.
void RemoveHalfMade(lua_State* L, Runner& runner, const std::string& name) {
  try {
    if (Control* made = runner.form->Find(name)) RemoveControl(L, runner, *made);
  } catch (...) {
    // The creation's own error is the one the program hears of.
  }
}

int FormAddOrLoad(lua_State* L, Runner& runner, bool load) {
  CheckForm(L);
  const std::string name(StringArg(L, 2, "control name"));
  if (name.empty()) throw ProgramError{"a control needs a name"};
  if (runner.form->Find(name) != nullptr) {
    throw ProgramError{"a control named " + name + " is already on the form"};
  }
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
        if (ref.description == nullptr) {
          throw NamedHostError{formhost::kErrInvalidPropertyValue, "Invalid property value",
                               name + "." + ref.name + " is not saved with a form"};
        }
        saved.emplace_back(ref.name, value);
      }
      created = stillThere(&runner.form->LoadControl(name, saved));
      handle = created->handle();
      runner.controls[handle] = created;
    } else {
      created = stillThere(&runner.form->AddControl(name));
      handle = created->handle();
      runner.controls[handle] = created;
      for (const auto& [ref, value] : properties)
        runner.Find(handle).Set(ref.name, value);
    }
  } catch (...) {
    RemoveHalfMade(L, runner, name);
    throw;
  }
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
  CheckForm(L);
  const std::string_view name = StringArg(L, 2, "control name");
  Control* control = runner.form->Find(name);
  if (control == nullptr) {
    lua_pushnil(L);
  } else {
    PushControl(L, control->handle());
  }
  return 1;
}

int FormFocus(lua_State* L, Runner& runner) {
  CheckForm(L);
  Control* control = runner.form->Focus();
  if (control == nullptr) {
    lua_pushnil(L);
  } else {
    PushControl(L, control->handle());
  }
  return 1;
}

int FormRemove(lua_State* L, Runner& runner) {
  CheckForm(L);
  RemoveControl(L, runner, runner.Find(ControlArg(L, 2)));
  return 0;
}

int FormClipboard(lua_State* L, Runner& runner) {
  CheckForm(L);
  formhost::WindowSystem& windows = runner.host->Windows();
  if (!lua_isnoneornil(L, 2)) windows.SetClipboardText(StringArg(L, 2, "clipboard text"));
  const std::string text = windows.ClipboardText();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int FormBeeps(lua_State* L, Runner& runner) {
  CheckForm(L);
  lua_pushinteger(L, runner.host->Windows().BeepCount());
  return 1;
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
  lua_Integer position = 0;
  if (!lua_isnoneornil(L, 2)) {
    int isInteger = 0;
    position = lua_tointegerx(L, 2, &isInteger);
    if (!isInteger || position < 0 || position > 4000) {
      throw ProgramError{"bad argument #2 (character position): a whole number from 0 to 4000"};
    }
  }
  control.Click(static_cast<int>(position));
  return 0;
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

bool HasEvent(const FormHost& host, std::string_view name) {
  return std::any_of(host.Model().events.begin(), host.Model().events.end(),
                     [name](const formhost::EventDescription& e) {
                       const std::string_view ename =
                           e.IsStandard() ? formhost::StandardEventName(e.standardCode)
                                          : std::string_view(e.name);
                       return !ename.empty() && ename == name;
                     });
}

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
  lua_settop(L, 3);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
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

int ControlNewIndex(lua_State* L, Runner& runner) {
  Control& control = runner.Find(ControlArg(L, 1));
  const PropertyRef ref =
      RequireProperty(*runner.host, control.name(), StringArg(L, 2, "property name"));
  control.Set(ref.name, ToPropertyValue(L, 3, ref, control.name()));
  return 0;
}

int ControlToString(lua_State* L, Runner& runner) {
  const ControlHandle handle = ControlArg(L, 1);
  auto it = runner.controls.find(handle);
  const std::string text = it == runner.controls.end() ? std::string("removed control")
                                                       : "control " + it->second->name();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// ---------------------------------------------------------------- events

// Pushes "file:line: " of the innermost Lua code running, across the C calls between (an event
// handler is called from the host, which was called from the program's line); "" when none.
void PushProgramWhere(lua_State* L) {
  lua_Debug frame;
  for (int level = 1; lua_getstack(L, level, &frame) != 0; ++level) {
    if (lua_getinfo(L, "Sl", &frame) != 0 && frame.currentline > 0) {
      lua_pushfstring(L, "%s:%d: ", frame.short_src, frame.currentline);
      return;
    }
  }
  lua_pushliteral(L, "");
}

// Runs under lua_pcall: (handle, control name, event, kinds, parameters...). The handler is the
// one given with c:on(), else the global function <control>_<event>. Returns one value for each
// by-reference (integer) parameter: its new value, or nil to leave it.
int DispatchEvent(lua_State* L) {
  const int parameters = lua_gettop(L) - 4;
  const char* kinds = lua_tostring(L, 4);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  if (lua_rawgeti(L, -1, lua_tointeger(L, 1)) == LUA_TTABLE) {
    lua_pushvalue(L, 3);
    lua_rawget(L, -2);
  } else {
    lua_pushnil(L);
  }
  const char* handlerName = lua_pushfstring(L, "%s_%s", lua_tostring(L, 2), lua_tostring(L, 3));
  if (lua_isnil(L, -2)) {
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
  const int results = lua_gettop(L) - handler + 1;
  int byReference = 0;
  for (int i = 0; i < parameters; ++i) {
    if (kinds[i] != 'i') continue;
    const int at = handler + byReference;
    ++byReference;
    if (byReference > results || lua_isnil(L, at)) continue;
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(L, at, &isInteger);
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
  lua_settop(L, handler + byReference - 1);
  return byReference;
}

void OnEvent(Runner& runner, EventArgs& args) {
  lua_State* L = runner.active != nullptr ? runner.active : runner.L;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 8 + static_cast<int>(args.size()))) return;
  if (runner.eventDepth >= kMaxEventDepth) {
    PushProgramWhere(L);
    lua_pushfstring(L,
                    "event %s_%s: event handlers nested %d deep (a handler that keeps firing "
                    "its own event?)",
                    args.control().name().c_str(), args.event().c_str(), kMaxEventDepth);
    lua_concat(L, 2);
    throw HandlerError{luaL_ref(L, LUA_REGISTRYINDEX)};
  }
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
  const int status = lua_pcall(L, 4 + static_cast<int>(args.size()), LUA_MULTRET, 0);
  --runner.eventDepth;
  if (status != LUA_OK) {
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    throw HandlerError{ref};
  }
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

// ---------------------------------------------------------------- setting up

void DefineControlType(lua_State* L) {
  luaL_newmetatable(L, kControlMeta);
  lua_newtable(L);  // the methods, the __index closure's upvalue
  const luaL_Reg methods[] = {
      {"name", Guarded<ControlName>},
      {"focus", Guarded<ControlFocus>},
      {"type", Guarded<ControlType>},
      {"key", Guarded<ControlKey>},
      {"click", Guarded<ControlClick>},
      {"display", Guarded<ControlDisplay>},
      {"selection", Guarded<ControlSelection>},
      {"on", Guarded<ControlOn>},
      {nullptr, nullptr},
  };
  luaL_setfuncs(L, methods, 0);
  lua_pushcclosure(L, Guarded<ControlIndex>, 1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Guarded<ControlNewIndex>);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, Guarded<ControlToString>);
  lua_setfield(L, -2, "__tostring");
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
      {"beeps", Guarded<FormBeeps>},   {nullptr, nullptr},
  };
  luaL_setfuncs(L, functions, 0);
  lua_pushinteger(L, options.hostVersion >> 8);
  lua_setfield(L, -2, "hostVersion");
  lua_pushboolean(L, options.designTime);
  lua_setfield(L, -2, "designTime");
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kFormKey);
  lua_setglobal(L, "form");
}

// Runs under lua_pcall: the value at 1 as text, through __tostring where it has one.
int ErrorValueText(lua_State* L) {
  luaL_tolstring(L, 1, nullptr);
  return 1;
}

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

int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "tarvex-form: unprotected Lua error: %s\n",
               message != nullptr ? message : "?");
  std::fflush(stderr);
  std::abort();
}

}  // namespace

int RunFormProgram(std::string_view program, const std::string& programName,
                   const RunOptions& options, std::FILE* errors) {
  auto report = [errors](const std::string& message) {
    std::fflush(stdout);
    std::fprintf(errors, "tarvex-form: %s\n", message.c_str());
    std::fflush(errors);
  };

  formhost::HostOptions hostOptions;
  hostOptions.hostVersion = options.hostVersion;
  hostOptions.designTime = options.designTime;
  hostOptions.intlSettingsFile = options.intlSettingsFile;
  std::optional<FormHost> host;
  try {
    host.emplace(hostOptions);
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

  Runner runner;
  runner.L = L;
  runner.active = L;
  runner.host = &*host;
  runner.form = &host->CreateForm("Form1");
  lua_pushlightuserdata(L, &runner);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kRunnerKey);
  lua_newtable(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kControlsKey);
  lua_newtable(L);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kHandlersKey);
  DefineControlType(L);
  DefineForm(L, options);
  host->SetEventFallback([&runner](EventArgs& args) { OnEvent(runner, args); });

  lua_createtable(L, static_cast<int>(options.arguments.size()), 1);
  lua_pushlstring(L, programName.data(), programName.size());
  lua_rawseti(L, -2, 0);
  for (std::size_t i = 0; i < options.arguments.size(); ++i) {
    lua_pushlstring(L, options.arguments[i].data(), options.arguments[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(L, "arg");

  int status = kExitSuccess;
  const std::string chunkName = "@" + programName;
  // Text only: a precompiled chunk can crash the Lua machine.
  if (luaL_loadbufferx(L, program.data(), program.size(), chunkName.c_str(), "t") != LUA_OK) {
    report(DescribeError(L));
    status = kExitProgramError;
  } else if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
    report(DescribeError(L));
    status = kExitProgramError;
  }
  lua_settop(L, 0);

  // The controls go while Lua can still run their handlers; errors then reach no program.
  try {
    host->DestroyForm(*runner.form);
  } catch (...) {
  }
  runner.controls.clear();
  host->SetEventFallback(nullptr);
  lua_close(L);
  host.reset();
  return status;
}

}  // namespace tarvex::formrunner
