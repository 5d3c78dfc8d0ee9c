// form:data(file, table): the form's data source over a table of an SQLite file, as a Lua
// object that moves between the records (first, next, previous, last, move), stores the bound
// controls' changes (update) and shows the current record (record); form:sql(file, sql) runs
// the program's own SQL, to set up a file.
#pragma once

#include <lua.hpp>

#include "tools/form/lua_bridge.hpp"

namespace tarvex::formrunner {

inline constexpr char kDataMeta[] = "tarvex.Data";

// The metatable of data objects.
void DefineDataType(lua_State* L);

// form:data(file, table) and form:sql(file, sql).
int FormData(lua_State* L, Runner& runner);
int FormSql(lua_State* L, Runner& runner);

}  // namespace tarvex::formrunner
