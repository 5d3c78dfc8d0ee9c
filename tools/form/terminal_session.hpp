// The terminal in curses mode, entered and left in this one place. While a session lasts:
// - the terminal is in raw mode (Ctrl+C, Ctrl+Q and Ctrl+V reach the form as keys), with the
//   keypad decoded and the wide-character screen of standard output;
// - what the program writes to standard output and standard error is kept for the form's
//   message area instead of breaking into the screen;
// - SIGINT, SIGTERM and SIGHUP only ask the session to end (SignalReceived), so that the
//   terminal is always restored before the process goes.
// The destructor leaves curses mode and gives the program its output back, on every path; so
// does the process's exit while a session is open (a program that calls os.exit).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

struct screen;

namespace tarvex::formrunner {

void LeaveTerminalNow();

class TerminalSession {
 public:
  // Throws std::runtime_error when the terminal cannot be used.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // What the program wrote since the last call, at most kMaxOutputTaken bytes of its end.
  std::string TakeOutput();
  static constexpr std::size_t kMaxOutputTaken = 64 * 1024;

 private:
  friend void LeaveTerminalNow();
  friend void EndOpenSessionAtExit();
  void RestoreOutput();
  // Leaves curses mode, gives the output back and writes what is left of it; once.
  void End();

  std::string previousCharacterSet_;  // LC_CTYPE before the session
  screen* screen_ = nullptr;
  std::FILE* terminalOut_ = nullptr;
  std::FILE* terminalIn_ = nullptr;
  std::FILE* captured_ = nullptr;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

// The signal that asked the session to end (SIGINT, SIGTERM, SIGHUP), 0 when none came.
int TerminalSignalReceived();

// Leaves curses mode at once, if a session is open: for a path that cannot unwind (an abort).
void LeaveTerminalNow();

}  // namespace tarvex::formrunner
