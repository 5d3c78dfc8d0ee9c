// tarvex-form --interactive: the program's form in the terminal, for a person to type into.
// Each control is drawn as a one-line edit box with its name, its display text, caret and
// selection, its colours and frame; keys go to the focused control as c:type() and c:key() send
// them; a status line shows the focused control's number and the last event, and a message area
// what the program prints, the help requests and the errors its handlers raise.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tools/form/lua_bridge.hpp"
#include "tools/form/terminal_session.hpp"

namespace tarvex::formrunner {

// Runs what a person's key asks of the form (handlers may run) and gives the text of the error
// that stopped it, nothing when it ran through.
using GuardedRun = std::function<std::optional<std::string>(const std::function<void()>&)>;

// Hands the runner's form to the person on the open terminal until Escape or Ctrl+Q, or a
// signal (TerminalSignalReceived). Gives the failure that stopped the form itself (not one of the
// program's handlers, which the form shows and survives), nothing when the person quit.
std::optional<std::string> RunInteractiveForm(Runner& runner, const std::string& programName,
                                              const GuardedRun& guarded, TerminalSession& terminal);

}  // namespace tarvex::formrunner
