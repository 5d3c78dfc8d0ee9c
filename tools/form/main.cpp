// tarvex-form: runs a form program written in Lua against the replacement host; with no
// program named, a built-in example form (the tour, or with --interactive the invoice line).
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "formhost/picture_png.hpp"
#include "tools/common/tool_options.hpp"
#include "tools/form/builtin_form.hpp"
#include "tools/form/form_program.hpp"
#include "tools/form/terminal_session.hpp"

namespace {

// The text is kept by hand beside the option loop in main: an option added or changed there has to
// be changed in the synopsis line and in the list below as well. Defaults named here, such as host
// version 3, are not set in main, which writes hostVersion only when the option is given, so they
// have to agree with the initial values of RunOptions.
constexpr char kUsage[] =
    // One line a synopsis: help2man takes only those lines for the manual's SYNOPSIS.
    "Usage: tarvex-form [--host-version 1|2|3] [--design] [--intl FILE] [--move-records] "
    "[--snapshot FILE.png] [--interactive] [PROGRAM.lua [ARG...]]\n"
    "  or:  tarvex-form --help | --version\n"
    "\n"
    "Runs a form program written in Lua 5.4 against the replacement host, on one form; with no\n"
    "program named, the built-in tour of the control (with --interactive, the invoice line of\n"
    "examples/invoice.lua, made for typing). \"-\" reads the program from standard input.\n"
    "\n"
    "  --host-version N  the host version the module is started for (default 3)\n"
    "  --design          the design environment instead of a finished program\n"
    "  --intl FILE       takes sDecimal and sThousand from the [Intl] section of FILE\n"
    "  --move-records    moves each control's record after every host call (a check for\n"
    "                    tests: a stale record pointer then reads freed memory)\n"
    "  --snapshot FILE   saves a picture of the form, as the program leaves it, as a PNG\n"
    "  --interactive     once the program's main chunk has built the form, hands it to you\n"
    "                    in the terminal: type into the controls, Tab and Shift+Tab move the\n"
    "                    focus, F1 asks for help, F2 opens the About box (with --design),\n"
    "                    Ctrl+C stops event code that does not return (the form stays),\n"
    "                    Esc or Ctrl+Q quits; form.interactive tells the program\n"
    "\n"
    "The program sees the global form:\n"
    "  form:add(name, props)   a newly drawn control ({Prop = value, ...}), then the\n"
    "                          properties set in property-index order\n"
    "  form:load(name, props)  a control made from saved properties\n"
    "  form:find(name)         the control of that name, or nil\n"
    "  form:focus()            the control with the focus, or nil\n"
    "  form:remove(c)          removes the control\n"
    "  form:clipboard([text])  the clipboard's text; with a text, sets it\n"
    "  form:beeps()            the beeps so far\n"
    "  form:snapshot(file)     a picture of the form as a PNG file, each control named\n"
    "                          beside it unless form.labels is false\n"
    "  form:place(c, row, column)\n"
    "                          where the terminal form shows c (from 1)\n"
    "  form.hostVersion        the host version the module was started for (1, 2 or 3)\n"
    "  form.designTime         true under --design\n"
    "  form.interactive        true under --interactive\n"
    "  form.labels             set it false for pictures without the controls' names\n"
    "and each control c:\n"
    "  c.Prop, c.Prop = value  through the host, as a program's property access\n"
    "  c:focus()               gives it the focus\n"
    "  c:type(text)            types the text, as keys\n"
    "  c:key(name)             presses a key: \"Home\", \"Shift+End\", \"Ctrl+V\", \"F1\", ...\n"
    "  c:click([position])     a click at a character position\n"
    "  c:display()             the edit window's text\n"
    "  c:selection()           the selection's start and end\n"
    "  c:name()                the control's name\n"
    "  c:on(event, f)          the handler of an event (nil removes it)\n"
    "  c:spoken()              the text a screen reader speaks for the value\n"
    "  c:popup(property [, button])\n"
    "                          the property list's \"...\" button (--design): the dialog it\n"
    "                          opens is closed with the button (default 1, OK); the answer\n"
    "                          describes the dialog (name, caption, width, height, texts,\n"
    "                          result) or is nil\n"
    "Event handlers are c:on() functions or globals named Control_Event; they get the event's\n"
    "parameters and return the new values of its by-reference (integer) parameters.\n"
    "A host error is a Lua error value with the fields number, text and detail (what it is\n"
    "about: \"Price.NumID\").\n"
    "\n"
    "A form program has Lua's standard libraries, io and os among them: it is a program you\n"
    "chose to run, with your rights, like a shell script, so run only programs you trust.\n"
    "Code loads as text only (the program, load, loadfile, dofile, require).\n"
    "\n"
    "Exit status: 0 done, 1 the program stopped on an error, 2 it could not start.\n"
    "\n"
    "Every operation name is listed in operations.md, the mask language in masks.md, every\n"
    "property and event in properties-and-events.md, and a first form is written step by\n"
    "step in first-form.md:\n"
    "the docs/ folder of the source, installed in share/doc/tarvex/.\n";

bool ReadAll(std::istream& in, std::string* text) {
  std::ostringstream buffer;
  // For an empty input this insertion sets failbit on buffer, not on in, so an empty program comes
  // back as an empty text and is not taken for a failed read.
  buffer << in.rdbuf();
  *text = buffer.str();
  return !in.bad();
}

}  // namespace

// The order is fixed: options, then the checks of the picture's file and of the terminal, then the
// program's source, then the run. Each refusal before RunFormProgram returns at once, so no Lua
// has run by then.
int main(int argc, char** argv) {
  const tarvex::tools::Tool tool{"tarvex-form", kUsage};
  tarvex::tools::CommandLine args(tool, argc, argv);
  tarvex::formrunner::RunOptions options;
  // Kept apart from the file name itself, so that an empty name on the command line still counts
  // as given: it goes through the destination check, and a second --snapshot is still refused.
  bool snapshotGiven = false;
  while (const auto option = args.NextOption()) {
    if (*option == "--design") {
      options.designTime = true;
    } else if (*option == "--move-records") {
      options.moveRecords = true;
    } else if (*option == "--snapshot") {
      const auto file = args.OptionValue();
      // A missing value leaves the loop without a status of its own; the finished() test after the
      // loop asks args for it. The other options that take a value do the same.
      if (!file) break;
      if (snapshotGiven) return args.UsageError("--snapshot is given once");
      snapshotGiven = true;
      options.snapshotFile = *file;
    } else if (*option == "--interactive") {
      options.interactive = true;
    } else if (*option == "--intl") {
      const auto file = args.OptionValue();
      if (!file) break;
      options.intlSettingsFile = *file;
    } else if (*option == "--host-version") {
      const auto version = args.OptionValue();
      if (!version) break;
      // The whole text is compared, so "03" or "3.0" is refused. The arithmetic below relies on
      // this: the first character is then surely a digit from 1 to 3.
      if (*version != "1" && *version != "2" && *version != "3") {
        return args.UsageError("the host version is 1, 2 or 3, not \"" + std::string(*version) +
                               "\"");
      }
      // The number goes into the high byte: "2" gives 2 << 8 = 0x0200, and "3" gives 0x0300.
      options.hostVersion = static_cast<std::uint16_t>(((*version)[0] - '0') << 8);
    } else {
      return args.UnknownOption();
    }
  }
  // Comes before options is used for anything, since the loop may have stopped halfway and left it
  // partly filled.
  if (args.finished()) return args.status();
  // The picture's file is checked before the program runs, not found unwritable at its end.
  if (snapshotGiven) {
    // An empty answer means that there is no problem. The check depends on snapshotGiven because
    // without the option there is no file name to judge.
    if (const std::string problem = tarvex::formhost::PngDestinationProblem(options.snapshotFile);
        !problem.empty()) {
      std::fprintf(stderr, "tarvex-form: --snapshot: %s\n", problem.c_str());
      return tarvex::tools::kExitUsage;
    }
  }
  // Asked before the program is read, so a run with its output sent to a file is refused before
  // any Lua starts.
  if (options.interactive && isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr,
                 "tarvex-form: --interactive needs a terminal, and standard output is "
                 "not one\n");
    return tarvex::tools::kExitUsage;
  }

  const auto operands = args.Operands();
  std::string program;
  std::string name;
  // Which built-in form is taken depends on --interactive, so this has to follow the option loop.
  // A built-in form gets no arguments, as an argument can only stand after a program's name.
  if (operands.empty()) {
    tarvex::formrunner::BuiltinForm builtin =
        tarvex::formrunner::BuiltinFormFor(options.interactive);
    program = std::move(builtin.program);
    name = std::move(builtin.name);
  } else {
    name = operands[0];
    if (name == "-") {
      // From here on the program goes by this name instead of "-", and RunFormProgram is given it
      // as well.
      name = "stdin";
      if (!ReadAll(std::cin, &program)) {
        return tarvex::tools::CannotRead(tool, "standard input", std::strerror(errno));
      }
    } else if (std::string why; !tarvex::tools::ReadWholeFile(operands[0], &program, &why)) {
      return tarvex::tools::CannotRead(tool, operands[0], why);
    }
    // The first operand is the program itself and is left out: "p.lua a b" passes on "a" and "b".
    // Taking subspan(1) is valid because this branch has at least one operand; with exactly one,
    // the loop does nothing.
    for (const char* argument : operands.subspan(1))
      options.arguments.emplace_back(argument);
  }
  const int status = tarvex::formrunner::RunFormProgram(program, name, options, stderr);
  // A signal that ended the terminal form ends the process as it would have without the form.
  if (const int signal = tarvex::formrunner::TerminalSignalReceived(); signal != 0) {
    // The default action is put back first, since a handler still installed would catch the raised
    // signal and the process would go on. With SIGTERM, number 15, the process ends inside raise,
    // and a shell reports 128 + 15 = 143 instead of the status from the run.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
