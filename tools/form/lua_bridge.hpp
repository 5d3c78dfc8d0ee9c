// What every Lua function of tarvex-form stands on: the runner's state, the failures a program
// call reports, and Guarded, which keeps Lua's error handling and C++'s apart.
//
// Lua reports its errors with longjmp, which skips C++ destructors. So every C function the
// program can call runs its C++ body inside Guarded: the body reports failures by throwing,
// Guarded turns them into a Lua value once the body's frame is gone, and only then raises it.
// The bodies call no Lua function that can raise an error but for want of memory (only reads,
// pushes and raw access), and everything Lua runs from C++ (event handlers) runs under
// lua_pcall.
#pragma once

#include <lua.hpp>

#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/form_host.hpp"

namespace tarvex::formrunner {

// Registry keys: the addresses are the keys.
inline const char kRunnerKey = 0;
inline const char kFormKey = 0;
inline const char kControlsKey = 0;  // control handle -> its userdata, one userdata per control
inline const char kHandlersKey = 0;  // control handle -> {event name -> function}
inline constexpr char kControlMeta[] = "tarvex.Control";
inline constexpr char kHostErrorMeta[] = "tarvex.HostError";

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

// A Lua error raised by an event handler, kept in the registry until it reaches the program or
// is dropped (the host keeps the first of the errors of one call): the last copy releases it.
class HandlerError {
 public:
  // Takes the value on top of L's stack; `open` is the main thread while Lua is open.
  HandlerError(const std::shared_ptr<lua_State>& open, lua_State* L)
      : kept_(std::make_shared<Kept>(open, luaL_ref(L, LUA_REGISTRYINDEX))) {}
  void Push(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, kept_->ref); }

 private:
  struct Kept {
    Kept(const std::shared_ptr<lua_State>& open, int ref) : open(open), ref(ref) {}
    ~Kept() {
      if (const std::shared_ptr<lua_State> L = open.lock())
        luaL_unref(L.get(), LUA_REGISTRYINDEX, ref);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    std::weak_ptr<lua_State> open;
    int ref;
  };
  std::shared_ptr<Kept> kept_;
};

// The state of one run of a program, reached from Lua through the registry.
struct Runner {
  lua_State* L = nullptr;  // the main thread
  // L while Lua is open, without ownership; reset before lua_close, so that error values the
  // host still holds are not released into a closed state.
  std::shared_ptr<lua_State> open;
  lua_State* active = nullptr;  // the thread whose call into the host is running
  formhost::FormHost* host = nullptr;
  formhost::Form* form = nullptr;  // null once the form is closing: the program has ended
  std::map<ControlHandle, formhost::Control*> controls;
  formhost::DataSource* data = nullptr;  // the form's data source (form:data), if any
  std::vector<ControlHandle> made;       // the controls in the order the program made them
  // Where form:place put a control on the terminal form (row and column from 1).
  std::map<ControlHandle, std::pair<int, int>> placements;
  std::string lastEvent;  // "Price_ValueChange", the event fired last
  int eventDepth = 0;

  formhost::Control& Find(ControlHandle handle) {
    auto it = controls.find(handle);
    if (it == controls.end()) throw ProgramError{"the control has been removed from the form"};
    return *it->second;
  }
};

Runner& RunnerOf(lua_State* L);

// Fields number, text, detail (may be absent) and where; shown by __tostring.
void PushHostError(lua_State* L, int number, const std::string& text, const std::string& detail);
// The __tostring of a host error: "file:line: run-time error N: text (detail)".
int HostErrorToString(lua_State* L);
// Pushes "file:line: " of the innermost Lua code running, across the C calls between (an event
// handler is called from the host, which was called from the program's line); "" when none.
void PushProgramWhere(lua_State* L);

// Arguments of the program's calls; a wrong one is a ProgramError.
std::string TypeName(lua_State* L, int index);
std::string_view StringArg(lua_State* L, int index, const char* what);
// A string argument that the host takes as a C string: one with a NUL byte is refused, since
// the host would see only what comes before it.
std::string_view CStringArg(lua_State* L, int index, const char* what);
// Argument `index` as a whole number from `low` to `high`; `what` names it in the error.
lua_Integer WholeNumberArg(lua_State* L, int index, const char* what, lua_Integer low,
                           lua_Integer high);
ControlHandle ControlArg(lua_State* L, int index);
// The first argument must be the form (a method called with a colon), and the form still open
// (a finalizer may call it while the runner closes).
formhost::Form& CheckForm(lua_State* L, Runner& runner);

// The C++ body of a Lua function: pushes its results and returns their count; a failure is
// thrown.
using Body = int (*)(lua_State*, Runner&);

// c:spoken(): the text a screen reader speaks for the control's value.
int ControlSpoken(lua_State* L, Runner& runner);

// The Lua function that runs body F.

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
    e.Push(L);
  } catch (const NamedHostError& e) {
    PushHostError(L, e.number, e.text, e.detail);
  } catch (const formhost::HostRuntimeError& e) {
    PushHostError(L, e.number(), e.text(), e.detail());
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

}  // namespace tarvex::formrunner
