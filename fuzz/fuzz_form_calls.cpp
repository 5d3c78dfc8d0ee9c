// Form programs made of the calls a program makes (property sets, form:add, form:clipboard,
// form:snapshot, form:sql, form:data and the data source's methods, typing, keys, clicks,
// removals) with hostile arguments: texts with NUL bytes, texts longer than any bound, numbers
// out of every range, NaN, nil, tables, functions, file names that look like URIs or name
// nothing. Each call runs under pcall, so the program ends with status 0 unless it fails its own
// checks: a text with a NUL byte handed where the host takes a C string is refused, and the
// form still answers afterwards. Every file a call writes lies in a folder of the run's own,
// removed at the end; a hang (SQL the database stops reading) is the fuzzer's timeout.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_bytes.hpp"
#include "tools/form/form_program.hpp"

namespace {

using tarvex::fuzzing::FuzzBytes;

struct Argument {
  const char* lua;
  bool nul;  // a text with a NUL byte
};

constexpr Argument kValues[] = {
    {"\"12.5\"", false},
    {"\"-0\"", false},
    {"\"\"", false},
    {"\"1\\0\" .. \"9\"", true},
    {"string.rep(\"9\", 200)", false},
    {"string.rep(\"7\", 40) .. \".\" .. string.rep(\"3\", 40)", false},
    {"12", false},
    {"-1", false},
    {"1e308", false},
    {"0/0", false},
    {"math.maxinteger", false},
    {"math.mininteger", false},
    {"nil", false},
    {"true", false},
    {"{}", false},
    {"function() end", false},
    {"\"assnzero\\0junk\"", true},
    {"\"[DV.]\\0[DV,]\"", true},
    {"\"[DV.][OB$ ]\"", false},
    {"\"add12\"", false},
    {"\"\\xff\\xfe\\x80\"", false},
    {"\"qty\"", false},
    {"\"a\"", false},
    {"\"\\0\"", true},
    {"string.rep(\"[\", 500)", false},
};

constexpr const char* kProperties[] = {
    "ValueString",    "Mask",          "Operation",   "ParmString",   "DataField",
    "DigitsBeforeDP", "DigitsAfterDP", "NumID",       "NumID1",       "ArrayDimension",
    "ArrayElement",   "SelStart",      "SelText",     "OverflowCode", "ValueError",
    "Text",           "Round",         "EditProtect", "AutoRefresh",  "About",
};
// The properties whose texts the host hands to the control as C strings.
constexpr std::string_view kTextProperties[] = {"ValueString", "Mask",    "Operation", "ParmString",
                                                "DataField",   "SelText", "Text",      "About"};

bool IsTextProperty(std::string_view name) {
  for (const std::string_view p : kTextProperties) {
    if (p == name) return true;
  }
  return false;
}

// File names inside the run's folder D.
constexpr Argument kFiles[] = {
    {"D .. \"/a.db\"", false},
    {"D .. \"/file:b.db?mode=ro\"", false},
    {"D .. \"/n\\0ul.db\"", true},
    {"D .. \"/\" .. string.rep(\"l\", 300)", false},
    {"D", false},
    {"D .. \"/missing/c.db\"", false},
    {"D .. \"/p.png\"", false},
};

constexpr Argument kSql[] = {
    {"\"CREATE TABLE IF NOT EXISTS t (qty INTEGER, price TEXT, rate REAL); "
     "INSERT INTO t VALUES (12, '1.5', 0.25)\"",
     false},
    {"\"SELECT 1;\\0\"", true},
    {"\"SELEKT 1\"", false},
    {"\"-- a comment only\"", false},
    {"\"\"", false},
    {"\"INSERT INTO t VALUES (1234567, 'x', 1e300)\"", false},
    {"\"DELETE FROM t\"", false},
};

// One call of the program, its check after it, as Lua source.
std::string Call(FuzzBytes& in) {
  std::string call;
  bool mustFail = false;
  switch (in.Next() % 12) {
    case 0:
    case 1:
    case 2: {
      const char* property = in.Pick(kProperties);
      const Argument& value = in.Pick(kValues);
      call = std::string("c.") + property + " = " + value.lua;
      mustFail = value.nul && IsTextProperty(property);
      break;
    }
    case 3: {
      const char* property = in.Pick(kProperties);
      const Argument& value = in.Pick(kValues);
      call = std::string("form:remove(form:add(\"N\", {") + property + " = " + value.lua + "}))";
      mustFail = value.nul && IsTextProperty(property);
      break;
    }
    case 4: {
      const Argument& value = in.Pick(kValues);
      call = std::string("form:clipboard(") + value.lua + ")";
      mustFail = value.nul;
      break;
    }
    case 5: {
      const Argument& file = in.Pick(kFiles);
      const Argument& sql = in.Pick(kSql);
      call = std::string("form:sql(") + file.lua + ", " + sql.lua + ")";
      mustFail = file.nul || sql.nul;
      break;
    }
    case 6: {
      const Argument& file = in.Pick(kFiles);
      const Argument& table = in.Pick(kValues);
      call = std::string("d = d or form:data(") + file.lua + ", " + table.lua + ")";
      mustFail = file.nul;
      break;
    }
    case 7: {
      const char* method = in.Pick({"next", "previous", "first", "last", "update", "discard",
                                    "record", "position", "count"});
      call = std::string("d:") + method + "()";
      break;
    }
    case 8: {
      const Argument& value = in.Pick(kValues);
      call = std::string("d:move(") + value.lua + ")";
      break;
    }
    case 9: {
      const Argument& value = in.Pick(kValues);
      call = std::string("c:type(") + value.lua + ")";
      break;
    }
    case 10: {
      const char* key =
          in.Pick({"\"Home\"", "\"End\"", "\"Backspace\"", "\"Delete\"", "\"Ctrl+V\"", "\"Ctrl+C\"",
                   "\"Shift+End\"", "\"F1\"", "\"5\"", "\"Nope\"", "12"});
      call = std::string("c:key(") + key + ")";
      break;
    }
    default: {
      const Argument& file = in.Pick(kFiles);
      // A picture is slow to make: only one name in seven is tried.
      call = std::string("form:snapshot(") + file.lua + ")";
      mustFail = file.nul;
      if (!file.nul && in.Next() % 4 != 0) call = "c:click(" + std::to_string(in.Next() % 40) + ")";
      break;
    }
  }
  std::string lua = "ok, err = pcall(function() " + call + " end)\n";
  if (mustFail)
    lua += "assert(not ok, \"a NUL byte passed: \" .. " + std::string("[==[") + call + "]==])\n";
  // The form still answers, and a creation that failed left nothing behind.
  lua += "assert(form:find(\"C\") == c and form:find(\"N\") == nil)\n";
  return lua;
}

}  // namespace

// fontconfig (under the pictures' text) keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int serial = 0;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tarvex-fuzz-calls-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(folder);
  FuzzBytes in(data, size);
  std::string program = "local D = arg[1]\nlocal ok, err, d\nc = form:add(\"C\", {})\n";
  for (int calls = 0; !in.Empty() && calls < 40; ++calls)
    program += Call(in);
  tarvex::formrunner::RunOptions options;
  options.moveRecords = true;
  options.arguments = {folder.string()};
  std::FILE* errors = std::fopen("/dev/null", "w");
  const int status = tarvex::formrunner::RunFormProgram(program, "fuzz.lua", options, errors);
  if (errors != nullptr) std::fclose(errors);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (status != tarvex::formrunner::kExitSuccess) {
    std::fprintf(stderr, "broken: the program ended with status %d:\n%s", status, program.c_str());
    std::abort();
  }
  return 0;
}
