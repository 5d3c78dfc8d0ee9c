/*
 * Lets a Lua program work with the form's data source through a userdata that carries no data of
 * its own. FormData opens the table, remembers the source in the Runner and returns the userdata;
 * each method then finds the source again through the Runner. DefineDataType must have registered
 * the metatable before FormData attaches it. Bad arguments and a closed form are reported by
 * throwing ProgramError from functions that run inside Guarded.
 */
#include "tools/form/data_object.hpp"

#include <string>

#include "formhost/sqlite_table.hpp"

namespace tarvex::formrunner {

namespace {

// The form's data source, which the data object stands for while the form is open.
formhost::DataSource& DataOf(lua_State* L, Runner& runner) {
  if (luaL_testudata(L, 1, kDataMeta) == nullptr) {
    throw ProgramError{"bad argument #1: data source expected, got " + TypeName(L, 1) +
                       " (call a data source's methods with a colon: data:next())"};
  }
  // A program can hold the Lua object longer than the form lives, so both pointers are tested on
  // each call.
  if (runner.form == nullptr || runner.data == nullptr) {
    throw ProgramError{"the form is closed: the program has ended"};
  }
  return *runner.data;
}

// Gives the source's bool to Lua as the single result, so that a program can use a move as a loop
// condition.
int PushMoved(lua_State* L, bool moved) {
  lua_pushboolean(L, moved);
  return 1;
}

int DataFirst(lua_State* L, Runner& runner) {
  return PushMoved(L, DataOf(L, runner).First());
}

int DataNext(lua_State* L, Runner& runner) {
  return PushMoved(L, DataOf(L, runner).Next());
}

int DataPrevious(lua_State* L, Runner& runner) {
  return PushMoved(L, DataOf(L, runner).Previous());
}

int DataLast(lua_State* L, Runner& runner) {
  return PushMoved(L, DataOf(L, runner).Last());
}

int DataMove(lua_State* L, Runner& runner) {
  formhost::DataSource& data = DataOf(L, runner);
  int isInteger = 0;
  // Lua's conversion also takes 3.0 and the string "3", but not 3.5. The separate flag is needed
  // because a failed conversion returns 0, which could be a number the program passed.
  const lua_Integer position = lua_tointegerx(L, 2, &isInteger);
  if (!isInteger) {
    throw ProgramError{"bad argument #2 (record position): whole number expected, got " +
                       TypeName(L, 2)};
  }
  return PushMoved(L, data.Move(position));
}

int DataUpdate(lua_State* L, Runner& runner) {
  DataOf(L, runner).Update();
  return 0;
}

int DataDiscard(lua_State* L, Runner& runner) {
  DataOf(L, runner).Discard();
  return 0;
}

int DataPosition(lua_State* L, Runner& runner) {
  lua_pushinteger(L, DataOf(L, runner).Position());
  return 1;
}

int DataCount(lua_State* L, Runner& runner) {
  lua_pushinteger(L, DataOf(L, runner).Count());
  return 1;
}

// Builds a new table on each call, so what a program assigns to it does not reach the data source.
int DataRecord(lua_State* L, Runner& runner) {
  const auto current = DataOf(L, runner).Current();
  lua_createtable(L, 0, static_cast<int>(current.size()));
  for (const auto& [name, value] : current) {
    switch (value.kind) {
      case formhost::ColumnValue::Kind::Null:
        // A Lua table cannot hold nil, so a NULL column has no key and reads as nil. This
        // continues the for loop and skips lua_setfield, which would otherwise pop a value that
        // was not pushed.
        continue;
      case formhost::ColumnValue::Kind::Integer:
        lua_pushinteger(L, value.integer);
        break;
      case formhost::ColumnValue::Kind::Real:
        lua_pushnumber(L, value.real);
        break;
      case formhost::ColumnValue::Kind::Text:
      case formhost::ColumnValue::Kind::Blob:
        // The length is passed along, so zero bytes inside a text or blob are kept.
        lua_pushlstring(L, value.bytes.data(), value.bytes.size());
        break;
    }
    lua_setfield(L, -2, name.c_str());
  }
  return 1;
}

// Does not go through DataOf, which throws once the form is closed; tostring still has to give a
// text then.
int DataToString(lua_State* L, Runner& runner) {
  const std::string text = runner.form != nullptr && runner.data != nullptr
                               ? "data source " + runner.data->Table().table()
                               : std::string("closed data source");
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

std::string FileArg(lua_State* L) {
  const std::string_view file = CStringArg(L, 2, "database file");
  // SQLite takes an empty name as a request for a temporary database, so it is refused here.
  if (file.empty()) throw ProgramError{"bad argument #2 (database file): a file name"};
  return std::string(file);
}

// The options after the other arguments: {uri = true} takes the file name as an SQLite URI.
formhost::FileNaming NamingArg(lua_State* L, int index) {
  // The index must be positive, because the pushes below would shift what a negative one refers
  // to. Missing or nil options mean a plain path, and so does an empty table.
  if (lua_isnoneornil(L, index)) return formhost::FileNaming::Path;
  if (!lua_istable(L, index)) {
    throw ProgramError{"bad argument #" + std::to_string(index) +
                       " (options): table expected, got " + TypeName(L, index)};
  }
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    bool known = false;
    // The type is tested first because lua_tolstring changes a number key in place, which would
    // confuse lua_next.
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::size_t length = 0;
      const char* key = lua_tolstring(L, -2, &length);
      known = std::string_view(key, length) == "uri";
    }
    const bool boolean = lua_type(L, -1) == LUA_TBOOLEAN;
    lua_pop(L, 1);  // the key stays for lua_next
    if (!known || !boolean) {
      // Removes the key as well, so the stack is as it was before the loop when the error is
      // thrown.
      lua_pop(L, 1);
      throw ProgramError{"bad argument #" + std::to_string(index) +
                         " (options): the only option is uri = true or false"};
    }
  }
  lua_pushliteral(L, "uri");
  // A raw read sees the same entries as lua_next, without metamethods. An absent uri gives nil and
  // so counts as false.
  lua_rawget(L, index);
  const bool uri = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return uri ? formhost::FileNaming::Uri : formhost::FileNaming::Path;
}

}  // namespace

void DefineDataType(lua_State* L) {
  luaL_newmetatable(L, kDataMeta);
  lua_newtable(L);
  const luaL_Reg methods[] = {
      {"first", Guarded<DataFirst>},
      {"next", Guarded<DataNext>},
      {"previous", Guarded<DataPrevious>},
      {"last", Guarded<DataLast>},
      {"move", Guarded<DataMove>},
      {"update", Guarded<DataUpdate>},
      {"discard", Guarded<DataDiscard>},
      {"record", Guarded<DataRecord>},
      {"position", Guarded<DataPosition>},
      {"count", Guarded<DataCount>},
      {nullptr, nullptr},
  };
  luaL_setfuncs(L, methods, 0);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Guarded<DataToString>);
  lua_setfield(L, -2, "__tostring");
  // With this field set, getmetatable gives a program this string instead of the table, and
  // setmetatable on it is refused.
  lua_pushliteral(L, "tarvex data source");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
}

int FormData(lua_State* L, Runner& runner) {
  formhost::Form& form = CheckForm(L, runner);
  const std::string file = FileArg(L);
  const std::string_view table = StringArg(L, 3, "table name");
  // A form gets one data source; a second call fails before anything is opened.
  if (runner.data != nullptr) {
    throw ProgramError{"the form has its data source already (" + runner.data->Table().table() +
                       " of " + runner.data->Table().file() + ")"};
  }
  // NamingArg may throw, in which case runner.data stays null and the program can call again.
  runner.data = &form.OpenTable(std::string(table), file, table, NamingArg(L, 4));
  // The userdata has size 0: its metatable alone identifies it.
  lua_newuserdatauv(L, 1, 0);
  luaL_setmetatable(L, kDataMeta);
  // A value of the first record that a control cannot load: the table is open all the same.
  if (const auto& failure = runner.data->LoadError()) {
    PushHostError(L, failure->number, failure->text, std::string());
    // Two results, the data object and the error, so the program can go on using the table.
    return 2;
  }
  return 1;
}

int FormSql(lua_State* L, Runner& runner) {
  // Called only for its check that the first argument is a form; runner.data is not touched, so
  // this works before form:data as well.
  CheckForm(L, runner);
  const std::string file = FileArg(L);
  formhost::ExecuteSql(file, StringArg(L, 3, "SQL"), NamingArg(L, 4));
  return 0;
}

}  // namespace tarvex::formrunner
