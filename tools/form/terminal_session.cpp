#include "tools/form/terminal_session.hpp"

#include <curses.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace tarvex::formrunner {

namespace {

volatile std::sig_atomic_t g_signal = 0;
// While a handler runs, SIGINT interrupts it instead of ending the session.
volatile std::sig_atomic_t g_handlerRunning = 0;
volatile std::sig_atomic_t g_handlerInterrupted = 0;

void AskToEnd(int signal) {
  if (signal == SIGINT && g_handlerRunning != 0) {
    g_handlerInterrupted = 1;
    return;
  }
  g_signal = signal;
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kEndingSignals)];

TerminalSession* g_open = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

// An exception nobody catches ends the process without unwinding: the terminal goes back first.
[[noreturn]] void LeaveTerminalAndTerminate() {
  LeaveTerminalNow();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

bool g_endAtExitRegistered = false;

// Escape arrives alone after this many milliseconds; the terminal's keys come faster.
constexpr int kEscapeDelayMs = 25;

}  // namespace

// exit() does not unwind the stack: a session still open then is ended from here.
void EndOpenSessionAtExit() {
  if (g_open != nullptr) g_open->End();
}

TerminalSession::TerminalSession() {
  // The locale's character set, for the wide-character screen; numbers keep the C locale.
  if (const char* previous = std::setlocale(LC_CTYPE, nullptr)) previousCharacterSet_ = previous;
  std::setlocale(LC_CTYPE, "");
  const int outFd = dup(STDOUT_FILENO);
  terminalOut_ = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
  if (terminalOut_ == nullptr) {
    if (outFd >= 0) close(outFd);
    std::setlocale(LC_CTYPE, previousCharacterSet_.c_str());
    throw std::runtime_error(std::string("cannot use the terminal: ") + std::strerror(errno));
  }
  terminalIn_ = isatty(STDIN_FILENO) ? fdopen(dup(STDIN_FILENO), "r") : std::fopen("/dev/tty", "r");
  if (terminalIn_ == nullptr) {
    std::fclose(terminalOut_);
    std::setlocale(LC_CTYPE, previousCharacterSet_.c_str());
    throw std::runtime_error("no terminal to read keys from");
  }
  screen_ = newterm(nullptr, terminalOut_, terminalIn_);
  if (screen_ == nullptr) {
    std::fclose(terminalOut_);
    std::fclose(terminalIn_);
    std::setlocale(LC_CTYPE, previousCharacterSet_.c_str());
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") +
                             (term != nullptr ? term : "") + "\"");
  }
  set_term(screen_);
  // Without cursor addressing (TERM=dumb, an editor's shell) the form could only draw garbage.
  const char* placeCursor = tigetstr("cup");
  if (placeCursor == nullptr || placeCursor == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    std::fclose(terminalOut_);
    std::fclose(terminalIn_);
    std::setlocale(LC_CTYPE, previousCharacterSet_.c_str());
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("the terminal type \"") + (term != nullptr ? term : "") +
                             "\" cannot place the cursor, which the form needs");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  // Shifted keys as xterm and tmux send them, where the terminal's description lacks them.
  const std::pair<const char*, int> shiftedKeys[] = {
      {"\033[1;2D", KEY_SLEFT},
      {"\033[1;2C", KEY_SRIGHT},
      {"\033[1;2H", KEY_SHOME},
      {"\033[1;2F", KEY_SEND},
  };
  for (const auto& [sequence, key] : shiftedKeys) {
    if (key_defined(sequence) == 0) define_key(sequence, key);
  }
  if (has_colors()) {
    start_color();
    use_default_colors();
  }

  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = AskToEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read returns and the form looks at the flag
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }

  std::fflush(stdout);
  std::fflush(stderr);
  captured_ = std::tmpfile();
  if (captured_ != nullptr) {
    const int fd = fileno(captured_);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
  }
  g_open = this;
  g_previousTerminate = std::set_terminate(LeaveTerminalAndTerminate);
  if (!g_endAtExitRegistered) g_endAtExitRegistered = std::atexit(EndOpenSessionAtExit) == 0;
}

void TerminalSession::RestoreOutput() {
  if (captured_ == nullptr) return;
  std::fflush(stdout);
  std::fflush(stderr);
  if (savedOut_ >= 0) dup2(savedOut_, STDOUT_FILENO), close(savedOut_);
  if (savedErr_ >= 0) dup2(savedErr_, STDERR_FILENO), close(savedErr_);
  savedOut_ = savedErr_ = -1;
}

TerminalSession::~TerminalSession() {
  End();
}

void TerminalSession::End() {
  if (screen_ == nullptr) return;
  std::set_terminate(g_previousTerminate);
  g_open = nullptr;
  // A terminal without a second screen to give back keeps what was drawn: the form's lines
  // would stay under the shell's prompt.
  const char* secondScreen = tigetstr("smcup");
  if (secondScreen == nullptr || secondScreen == reinterpret_cast<char*>(-1)) {
    erase();
    refresh();
  }
  endwin();
  RestoreOutput();
  // What the program wrote after the last look still reaches its standard output.
  const std::string rest = TakeOutput();
  if (captured_ != nullptr) std::fclose(captured_);
  captured_ = nullptr;
  std::fwrite(rest.data(), 1, rest.size(), stdout);
  std::fflush(stdout);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(terminalOut_);
  std::fclose(terminalIn_);
  if (!previousCharacterSet_.empty()) std::setlocale(LC_CTYPE, previousCharacterSet_.c_str());
}

std::string TerminalSession::TakeOutput() {
  std::string text;
  if (captured_ == nullptr) return text;
  std::fflush(stdout);
  std::fflush(stderr);
  const int fd = fileno(captured_);
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_size <= 0) return text;
  const auto size = static_cast<std::size_t>(status.st_size);
  const std::size_t from = size > kMaxOutputTaken ? size - kMaxOutputTaken : 0;
  text.resize(size - from);
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(from + got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  // Appends go to the end, so the next write lands at the start again. A file that cannot be
  // emptied would give its text again: it is dropped.
  if (ftruncate(fd, 0) != 0) text.clear();
  return text;
}

int TerminalSignalReceived() {
  return g_signal;
}

HandlerInterruptScope::HandlerInterruptScope() {
  g_handlerInterrupted = 0;
  g_handlerRunning = 1;
  if (g_open == nullptr || g_open->terminalIn_ == nullptr) return;
  fd_ = fileno(g_open->terminalIn_);
  if (tcgetattr(fd_, &saved_) != 0) {
    fd_ = -1;
    return;
  }
  // Ctrl+C makes SIGINT; the other keys that would make signals stay plain keys, so that
  // Ctrl+\ cannot end the process with the terminal still in curses mode.
  struct termios interruptible = saved_;
  interruptible.c_lflag |= ISIG;
  interruptible.c_cc[VINTR] = 0x03;
  interruptible.c_cc[VQUIT] = _POSIX_VDISABLE;
  interruptible.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  interruptible.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  if (tcsetattr(fd_, TCSANOW, &interruptible) != 0) fd_ = -1;
}

HandlerInterruptScope::~HandlerInterruptScope() {
  if (fd_ >= 0) tcsetattr(fd_, TCSANOW, &saved_);
  g_handlerRunning = 0;
  g_handlerInterrupted = 0;
}

bool HandlerInterruptRequested() {
  if (g_handlerInterrupted == 0) return false;
  g_handlerInterrupted = 0;
  return true;
}

void LeaveTerminalNow() {
  if (g_open == nullptr) return;
  endwin();
  g_open->RestoreOutput();
}

}  // namespace tarvex::formrunner
