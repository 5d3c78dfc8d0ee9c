// The terminal in curses mode, entered and left in this one place. While a session lasts:
// - the terminal is in raw mode (Ctrl+C, Ctrl+Q and Ctrl+V reach the form as keys), with the
//   keypad decoded and the wide-character screen of standard output;
// - what the program writes to standard output and standard error is kept for the form's
//   message area instead of breaking into the screen;
// - SIGINT, SIGTERM and SIGHUP only ask the session to end (SignalReceived), so that the
//   terminal is always restored before the process goes; while the program's code runs for a
//   key, Ctrl+C interrupts that code instead (HandlerInterruptScope).
// The destructor leaves curses mode and gives the program its output back, on every path; so
// does the process's exit while a session is open (a program that calls os.exit).
#pragma once

#include <termios.h>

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
  friend class HandlerInterruptScope;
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

// While one lasts (the program's code runs for a key), Ctrl+C makes SIGINT, and SIGINT asks the
// running code to stop (HandlerInterruptRequested) instead of ending the session.
class HandlerInterruptScope {
 public:
  HandlerInterruptScope();
  ~HandlerInterruptScope();
  HandlerInterruptScope(const HandlerInterruptScope&) = delete;
  HandlerInterruptScope& operator=(const HandlerInterruptScope&) = delete;

 private:
  int fd_ = -1;
  struct termios saved_ {};
};

// True once after Ctrl+C (or SIGINT) came while a HandlerInterruptScope lasted.
bool HandlerInterruptRequested();

// Leaves curses mode at once, if a session is open: for a path that cannot unwind (an abort).
void LeaveTerminalNow();

}  // namespace tarvex::formrunner
