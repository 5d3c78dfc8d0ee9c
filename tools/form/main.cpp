// tarvex-form: runs a form program written in Lua against the replacement host; with no
// program named, the built-in example form.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/form/builtin_form.hpp"
#include "tools/form/form_program.hpp"

namespace {

constexpr char kUsage[] =
    "usage: tarvex-form [--host-version 1|2|3] [--design] [--intl FILE] [PROGRAM.lua [ARG...]]\n"
    "\n"
    "Runs a form program written in Lua 5.4 against the replacement host, on one form; with no\n"
    "program named, the built-in example form. \"-\" reads the program from standard input.\n"
    "\n"
    "  --host-version N  the host version the module is started for (default 3)\n"
    "  --design          the design environment instead of a finished program\n"
    "  --intl FILE       takes sDecimal and sThousand from the [Intl] section of FILE\n"
    "\n"
    "The program sees the global form:\n"
    "  form:add(name, {Prop = value, ...})   a newly drawn control, then the properties set\n"
    "                                        in property-index order\n"
    "  form:load(name, {Prop = value, ...})  a control made from saved properties\n"
    "  form:find(name)  form:focus()  form:remove(c)  form:clipboard([text])  form:beeps()\n"
    "  form.hostVersion  form.designTime\n"
    "and each control c:\n"
    "  c.Prop  c.Prop = value     through the host, as a program's property access\n"
    "  c:focus()  c:type(text)  c:key(\"Ctrl+V\")  c:click([position])\n"
    "  c:display()  c:selection()  c:name()  c:on(event, function|nil)\n"
    "Event handlers are c:on() functions or globals named Control_Event; they get the event's\n"
    "parameters and return the new values of its by-reference (integer) parameters.\n"
    "A host error is a Lua error value with the fields number and text.\n"
    "\n"
    "A form program has Lua's standard libraries, io and os among them: it is a program you\n"
    "chose to run, with your rights, like a shell script, so run only programs you trust.\n"
    "Code loads as text only (the program, load, loadfile, dofile, require).\n"
    "\n"
    "Exit status: 0 done, 1 the program stopped on an error, 2 it could not start.\n";

bool ReadAll(std::istream& in, std::string* text) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using tarvex::formrunner::kExitCannotStart;
  tarvex::formrunner::RunOptions options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--design") {
      options.designTime = true;
    } else if (a == "--host-version" || a == "--intl") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tarvex-form: %s needs a value (see tarvex-form --help)\n", argv[i]);
        return kExitCannotStart;
      }
      const std::string_view value = argv[++i];
      if (a == "--intl") {
        options.intlSettingsFile = value;
      } else if (value == "1" || value == "2" || value == "3") {
        options.hostVersion = static_cast<std::uint16_t>((value[0] - '0') << 8);
      } else {
        std::fprintf(stderr, "tarvex-form: the host version is 1, 2 or 3, not \"%s\"\n", argv[i]);
        return kExitCannotStart;
      }
    } else if (a == "--") {
      ++i;
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "tarvex-form: unknown option %s (see tarvex-form --help)\n", argv[i]);
      return kExitCannotStart;
    } else {
      break;
    }
  }

  std::string program;
  std::string name;
  if (i >= argc) {
    program = tarvex::formrunner::BuiltinFormProgram();
    name = tarvex::formrunner::BuiltinFormName();
  } else {
    name = argv[i];
    bool read = false;
    if (name == "-") {
      name = "stdin";
      read = ReadAll(std::cin, &program);
    } else {
      std::ifstream in(argv[i], std::ios::binary);
      read = in && ReadAll(in, &program);
    }
    if (!read) {
      std::fprintf(stderr, "tarvex-form: cannot read %s\n", argv[i]);
      return kExitCannotStart;
    }
    for (++i; i < argc; ++i)
      options.arguments.emplace_back(argv[i]);
  }
  return tarvex::formrunner::RunFormProgram(program, name, options, stderr);
}
