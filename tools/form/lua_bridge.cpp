/*
 * Links form programs in Lua with the C++ runner: finds the runner behind a Lua state, checks the
 * arguments a program passes and builds the error values it receives. The argument checks throw
 * ProgramError with a finished message, while host errors become Lua tables whose fields
 * HostErrorToString later turns into one line. The runner and the form are both found in the Lua
 * registry under the addresses of key variables.
 */
#include "tools/form/lua_bridge.hpp"

namespace tarvex::formrunner {

Runner& RunnerOf(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kRunnerKey);
  auto* runner = static_cast<Runner*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  // The pointer must be in the registry before the first call, since it is dereferenced unchecked.
  return *runner;
}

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
  // With no line information luaL_where gives an empty string, so the length test keeps the
  // subtraction from wrapping around. "masks.lua:12: " is stored as "masks.lua:12".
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
  // The four fields stay on the stack, where at -4 up to detail at -1, so the pointers into them
  // remain valid while the message is formatted.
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

void PushProgramWhere(lua_State* L) {
  lua_Debug frame;
  // Climbs past C functions, which have no current line, to the nearest Lua code; luaL_where would
  // look at one level only.
  for (int level = 1; lua_getstack(L, level, &frame) != 0; ++level) {
    if (lua_getinfo(L, "Sl", &frame) != 0 && frame.currentline > 0) {
      lua_pushfstring(L, "%s:%d: ", frame.short_src, frame.currentline);
      return;
    }
  }
  lua_pushliteral(L, "");
}

std::string TypeName(lua_State* L, int index) {
  return luaL_typename(L, index);
}

std::string_view StringArg(lua_State* L, int index, const char* what) {
  // Tests the exact type because lua_tolstring would also accept a number and change it into a
  // string in place. The returned view points into Lua's memory, so the argument must stay on the
  // stack while it is used.
  if (lua_type(L, index) != LUA_TSTRING) {
    throw ProgramError{"bad argument #" + std::to_string(index) + " (" + what +
                       "): string expected, got " + TypeName(L, index)};
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string_view(text, length);
}

std::string_view CStringArg(lua_State* L, int index, const char* what) {
  const std::string_view text = StringArg(L, index, what);
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw ProgramError{"bad argument #" + std::to_string(index) + " (" + what +
                       "): a NUL byte at character " + std::to_string(nul + 1) +
                       " (the host takes a text up to its first NUL)"};
  }
  return text;
}

lua_Integer WholeNumberArg(lua_State* L, int index, const char* what, lua_Integer low,
                           lua_Integer high) {
  int isInteger = 0;
  // A float or string with a whole value, such as 3.0 or "3", passes; 3.5 does not. Both bounds
  // are included.
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  if (!isInteger || value < low || value > high) {
    throw ProgramError{"bad argument #" + std::to_string(index) + " (" + what +
                       "): a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high)};
  }
  return value;
}

ControlHandle ControlArg(lua_State* L, int index) {
  auto* box = static_cast<ControlHandle*>(luaL_testudata(L, index, kControlMeta));
  if (box == nullptr) {
    throw ProgramError{"bad argument #" + std::to_string(index) + ": control expected, got " +
                       TypeName(L, index) + " (call a control's methods with a colon: c:focus())"};
  }
  return *box;
}

int ControlSpoken(lua_State* L, Runner& runner) {
  const std::string text = runner.Find(ControlArg(L, 1)).SpokenValue();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

formhost::Form& CheckForm(lua_State* L, Runner& runner) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kFormKey);
  // A call written form.add(...) puts something else first and fails here.
  const bool isForm = lua_rawequal(L, 1, -1) != 0;
  lua_pop(L, 1);
  if (!isForm) throw ProgramError{"call the form's methods with a colon: form:add(...)"};
  if (runner.form == nullptr) throw ProgramError{"the form is closed: the program has ended"};
  return *runner.form;
}

}  // namespace tarvex::formrunner
