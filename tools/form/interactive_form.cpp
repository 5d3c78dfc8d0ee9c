#include "tools/form/interactive_form.hpp"

#include <curses.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "control/frame.hpp"
#include "formhost/dialogs.hpp"
#include "formhost/form_host.hpp"
#include "host/messages.hpp"
#include "host/resources.hpp"
#include "tools/form/form_layout.hpp"
#include "tools/form/form_program.hpp"
#include "tools/form/key_names.hpp"
#include "tools/form/property_values.hpp"
#include "tools/form/terminal_keys.hpp"
#include "tools/form/terminal_session.hpp"

namespace tarvex::formrunner {

namespace {

using formhost::Control;
using Clock = std::chrono::steady_clock;

// The screen from the top: a title and a blank row, the form, a blank row, two status rows, the
// message area, the row of keys.
constexpr int kTitleRows = 2;
constexpr int kStatusRows = 2;
constexpr int kMinMessageRows = 3;
constexpr int kKeyRows = 1;
constexpr int kMinColumns = 40;
constexpr std::size_t kMaxMessages = 500;  // lines kept for the message area
constexpr int kPollMs = 100;               // how often a blocked read looks for a signal
constexpr auto kFlashTime = std::chrono::milliseconds(150);
constexpr wint_t kEscape = 27;
constexpr std::string_view kKeysLine =
    " Tab Shift+Tab focus  F1 help  F2 About  Ctrl+C X V clipboard  Esc Ctrl+Q quit";
constexpr std::string_view kShortKeysLine = " Tab focus  F1 help  F2 About  Esc quit";

// ---------------------------------------------------------------- texts on the screen

// One character of a text and the byte of the text it starts at.
struct Cell {
  wchar_t character;
  int byte;
  int width;
};

// The text in the terminal's character set; a byte that is no character there shows as '?'.
std::vector<Cell> CellsOf(std::string_view text) {
  std::vector<Cell> cells;
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < text.size()) {
    wchar_t c = 0;
    const std::size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    std::size_t used = n;
    if (n == 0 || n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};
      c = L'?';
      used = 1;
    }
    int width = wcwidth(c);
    if (width < 1) {
      c = L'?';
      width = 1;
    }
    cells.push_back(Cell{c, static_cast<int>(at), width});
    at += used;
  }
  return cells;
}

int WidthOf(const std::vector<Cell>& cells) {
  int width = 0;
  for (const Cell& c : cells)
    width += c.width;
  return width;
}

// Writes the text from (row, column) in at most maxWidth columns; returns the columns used.
int PutText(WINDOW* window, int row, int column, std::string_view text, int maxWidth,
            attr_t attributes = 0) {
  int used = 0;
  for (const Cell& c : CellsOf(text)) {
    if (used + c.width > maxWidth) break;
    cchar_t cell;
    const wchar_t one[2] = {c.character, L'\0'};
    setcchar(&cell, one, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)),
             nullptr);
    mvwadd_wch(window, row, column + used, &cell);
    used += c.width;
  }
  return used;
}

// The text in rows of at most width columns, broken after the last space that fits (or, in a
// word longer than a row, where the row is full); the space at a break is left out.
std::vector<std::string> RowsOf(std::string_view text, int width) {
  std::vector<std::string> rows;
  const std::vector<Cell> cells = CellsOf(text);
  std::size_t first = 0;  // the cell the row starts at
  while (true) {
    int used = 0;
    std::size_t end = first;
    std::size_t lastSpace = cells.size();
    while (end < cells.size() && used + cells[end].width <= width) {
      if (cells[end].character == L' ' && end > first) lastSpace = end;
      used += cells[end].width;
      ++end;
    }
    if (end < cells.size() && lastSpace < cells.size()) end = lastSpace;
    if (end == first && end < cells.size()) ++end;  // a row too narrow for one character
    const std::size_t from = first < cells.size() ? cells[first].byte : text.size();
    const std::size_t to = end < cells.size() ? cells[end].byte : text.size();
    rows.emplace_back(text.substr(from, to - from));
    if (end >= cells.size()) return rows;
    first = cells[end].character == L' ' ? end + 1 : end;
    if (first >= cells.size()) return rows;
  }
}

// ---------------------------------------------------------------- colours

// A host colour (0x00BBGGRR) as the nearest colour of the terminal.
short TerminalColor(std::uint32_t rgb) {
  const int r = static_cast<int>(rgb & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>((rgb >> 16) & 0xFF);
  if (COLORS >= 256) {
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    return static_cast<short>(16 + 36 * level(r) + 6 * level(g) + level(b));
  }
  // COLOR_RED, COLOR_GREEN and COLOR_BLUE are the bits 1, 2 and 4; a channel counts when it is
  // more than half on (light yellow 0x80FFFF is yellow).
  return static_cast<short>((r > 128 ? 1 : 0) | (g > 128 ? 2 : 0) | (b > 128 ? 4 : 0));
}

class Palette {
 public:
  attr_t For(std::uint32_t fore, std::uint32_t back) {
    if (!has_colors()) return 0;
    const std::pair<short, short> colours{TerminalColor(fore), TerminalColor(back)};
    auto it = pairs_.find(colours);
    if (it != pairs_.end()) return COLOR_PAIR(it->second);
    if (next_ >= COLOR_PAIRS || next_ > 255) return 0;
    init_pair(next_, colours.first, colours.second);
    pairs_.emplace(colours, next_);
    return COLOR_PAIR(next_++);
  }

 private:
  std::map<std::pair<short, short>, short> pairs_;
  short next_ = 1;
};

// ---------------------------------------------------------------- messages

class MessageArea {
 public:
  // Program output: the lines it ends, and a line it leaves open that the next output goes on.
  void AddOutput(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      if (open_ && !lines_.empty()) {
        lines_.back().append(line);
      } else {
        Push(std::string(line));
      }
      open_ = end == std::string_view::npos;
      if (open_) break;
      text.remove_prefix(end + 1);
    }
  }
  void AddLine(const std::string& line) {
    open_ = false;
    Push(line);
  }
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  void Push(const std::string& line) {
    // Tabs stop every 8 columns (print puts them between its values); other control characters
    // would move the terminal's cursor.
    std::string shown;
    std::size_t column = 0;  // a character a column; UTF-8 continuation bytes take none
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\t') {
        const std::size_t spaces = 8 - column % 8;
        shown.append(spaces, ' ');
        column += spaces;
        continue;
      }
      shown += byte < 0x20 ? ' ' : c;
      if ((byte & 0xC0) != 0x80) ++column;
    }
    lines_.push_back(std::move(shown));
    if (lines_.size() > kMaxMessages) lines_.pop_front();
  }

  std::deque<std::string> lines_;
  bool open_ = false;
};

// ---------------------------------------------------------------- the form

// What the screen shows of one control, read from the host at each drawing.
struct ControlView {
  Control* control = nullptr;
  std::string name;
  std::string text;
  std::vector<Cell> cells;
  int selectionStart = 0;
  int selectionEnd = 0;
  bool focused = false;
  bool enabled = true;
  std::uint32_t fore = 0;
  std::uint32_t back = 0xFFFFFF;
  bool framed = true;
  bool raised3D = true;
  int digitsBeforeDP = 0;
  int digitsAfterDP = 0;
  std::optional<std::pair<int, int>> placed;
};

class InteractiveForm {
 public:
  InteractiveForm(Runner& runner, const std::string& programName, const GuardedRun& guarded,
                  TerminalSession& session)
      : runner_(runner), programName_(programName), guarded_(guarded), session_(session) {}

  void Run() {
    TakeOutput();
    if (runner_.form->Focus() == nullptr) MoveFocus(1);
    Draw();
    while (!quit_ && TerminalSignalReceived() == 0) {
      std::optional<TerminalCommand> command = ReadCommand(WaitMs());
      if (!command) {
        if (flashing_ != 0 && Clock::now() >= flashUntil_) {
          flashing_ = 0;
          Draw();
        }
        continue;
      }
      Handle(*command);
      // Keys that are already waiting (a paste) are handled before the screen is drawn again.
      while (!quit_ && TerminalSignalReceived() == 0 && (command = ReadCommand(0))) {
        Handle(*command);
      }
      Draw();
    }
  }

 private:
  // The next key, waiting at most waitMs; nothing when none came.
  static std::optional<TerminalCommand> ReadCommand(int waitMs) {
    timeout(waitMs);
    wint_t key = 0;
    const int got = get_wch(&key);
    if (got == ERR) return std::nullopt;
    if (got == OK && key == kEscape) {
      // Escape alone quits. What follows at once is a key the terminal's description does not
      // name (or Alt with a key): its sequence is passed over.
      timeout(0);
      wint_t next = 0;
      int more = get_wch(&next);
      if (more == ERR) return CommandForTerminalKey(false, kEscape);
      if (more == OK && (next == '[' || next == 'O')) {
        // A control sequence ends with a character from '@' to '~'.
        do {
          more = get_wch(&next);
        } while (more == OK && !(next >= '@' && next <= '~'));
      }
      return TerminalCommand{};
    }
    return CommandForTerminalKey(got == KEY_CODE_YES, key);
  }

  int WaitMs() const {
    if (flashing_ == 0) return kPollMs;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(flashUntil_ - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 1, kPollMs));
  }

  // The controls in the order the program made them.
  std::vector<Control*> Controls() const {
    std::vector<Control*> controls;
    for (const ControlHandle handle : runner_.made) {
      auto it = runner_.controls.find(handle);
      if (it != runner_.controls.end()) controls.push_back(it->second);
    }
    return controls;
  }

  Control* Focused() const {
    Control* focus = runner_.form->Focus();
    if (focus == nullptr || runner_.controls.count(focus->handle()) == 0) return nullptr;
    return focus;
  }

  static bool IsEnabled(Control& control) {
    try {
      return control.GetNumber("Enabled") != 0;
    } catch (const std::exception&) {
      return false;
    }
  }

  // ---- what keys do

  void Handle(const TerminalCommand& command) {
    switch (command.action) {
      case TerminalAction::None:
        return;
      case TerminalAction::Quit:
        quit_ = true;
        return;
      case TerminalAction::Redraw:
        clearok(curscr, TRUE);
        return;
      default:
        break;
    }
    if (tooSmall_) return;  // nothing of the form can be seen
    error_.reset();
    switch (command.action) {
      case TerminalAction::NextFocus:
        MoveFocus(1);
        break;
      case TerminalAction::PreviousFocus:
        MoveFocus(-1);
        break;
      case TerminalAction::Type:
        OnFocused([&command](Control& c) { c.Type(command.text); });
        break;
      case TerminalAction::Press:
        if (const std::optional<KeyStroke> stroke = ParseKeyName(command.keyName)) {
          OnFocused([&stroke](Control& c) { c.PressKey(stroke->virtualKey, stroke->modifiers); });
        }
        break;
      case TerminalAction::Help:
        Help();
        break;
      case TerminalAction::About:
        About();
        break;
      default:
        break;
    }
  }

  // Runs what the key asks; an error is shown and the form goes on. A beep rings the bell and
  // flashes the control.
  void Act(Control* control, const std::function<void()>& action) {
    formhost::WindowSystem& windows = runner_.host->Windows();
    const int beeps = windows.BeepCount();
    const ControlHandle handle = control != nullptr ? control->handle() : 0;
    error_ = guarded_(action);
    TakeOutput();
    if (error_) messages_.AddLine(*error_);
    if (windows.BeepCount() != beeps) {
      beep();
      flashing_ = handle;
      flashUntil_ = Clock::now() + kFlashTime;
    }
  }

  void OnFocused(const std::function<void(Control&)>& action) {
    Control* control = Focused();
    if (control == nullptr) {
      error_ = "no control has the focus";
      return;
    }
    Act(control, [control, &action] { action(*control); });
  }

  void MoveFocus(int step) {
    std::vector<Control*> enabled;
    for (Control* c : Controls()) {
      if (IsEnabled(*c)) enabled.push_back(c);
    }
    if (enabled.empty()) return;
    const auto n = static_cast<long>(enabled.size());
    const auto at = std::find(enabled.begin(), enabled.end(), Focused());
    long next = step > 0 ? 0 : n - 1;
    if (at != enabled.end()) next = ((at - enabled.begin()) + step + n) % n;
    Control* target = enabled[static_cast<std::size_t>(next)];
    Act(target, [target] { target->Focus(); });
  }

  void Help() {
    Control* control = Focused();
    if (control == nullptr) return;
    const std::string name = control->name();
    const auto& requests = runner_.host->Windows().HelpRequests();
    const std::size_t before = requests.size();
    Act(control, [control] { control->ContextHelp(3, 0); });
    if (requests.size() == before) {
      messages_.AddLine(name + ": no help");
      return;
    }
    const formhost::HelpRecord& request = requests.back();
    std::string line = name + ": help asked of " + request.file;
    // The multi-key block: its size (16 bits), the key letter, the keyword and a zero.
    if (request.command == HELP_MULTIKEY && request.data.size() > 3) {
      const auto* keyword = reinterpret_cast<const char*>(request.data.data() + 3);
      const std::size_t length =
          std::find(request.data.begin() + 3, request.data.end(), 0) - (request.data.begin() + 3);
      line += ", key " + std::string(1, static_cast<char>(request.data[2])) + " \"" +
              std::string(keyword, length) + "\"";
    }
    messages_.AddLine(line);
  }

  void About() {
    Control* control = Focused();
    if (control == nullptr) {
      const std::vector<Control*> all = Controls();
      if (all.empty()) return;
      control = all.front();
    }
    formhost::FormHost& host = *runner_.host;
    host.SetDialogDriver([this](formhost::ModalDialog& dialog) { RunDialog(dialog); });
    bool shown = false;
    Act(control, [control, &shown] { shown = control->OpenPropertyPopup("(About)"); });
    host.SetDialogDriver(nullptr);
    if (!shown && !error_) {
      messages_.AddLine(host.Options().designTime
                            ? "the control opened no About box"
                            : "the About box opens in the design environment: tarvex-form "
                              "--design --interactive");
    }
  }

  // A modal dialog of the module, drawn over the form until it ends: Enter or Space presses its
  // OK button, Escape sends the cancel command (which the dialog may ignore).
  void RunDialog(formhost::ModalDialog& dialog) {
    while (!dialog.Ended() && TerminalSignalReceived() == 0) {
      Draw();
      curs_set(0);
      DrawDialog(dialog.shown());
      doupdate();
      timeout(kPollMs);
      wint_t key = 0;
      const int got = get_wch(&key);
      if (got == ERR) continue;
      if ((got == OK && (key == '\r' || key == '\n' || key == ' ')) ||
          (got == KEY_CODE_YES && key == KEY_ENTER)) {
        dialog.Command(IDOK);
      } else if (got == OK && key == kEscape) {
        dialog.Command(IDCANCEL);
      }
    }
  }

  static void DrawDialog(const formhost::ShownDialog& dialog) {
    std::vector<const formhost::ShownDialog::Item*> items;
    for (const auto& item : dialog.items)
      items.push_back(&item);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto* a, const auto* b) { return a->y < b->y; });
    auto label = [](const formhost::ShownDialog::Item& item) {
      return item.windowClass == kDialogButtonClass ? "[ " + item.text + " ]" : item.text;
    };
    int width = WidthOf(CellsOf(dialog.caption)) + 4;
    for (const auto* item : items)
      width = std::max(width, WidthOf(CellsOf(label(*item))) + 4);
    width = std::min(width, COLS);
    const int height = std::min(static_cast<int>(items.size()) + 4, LINES);
    WINDOW* box =
        newwin(height, width, std::max(0, (LINES - height) / 2), std::max(0, (COLS - width) / 2));
    if (box == nullptr) return;
    werase(box);
    ::box(box, 0, 0);
    PutText(box, 0, 2, dialog.caption, width - 4, A_BOLD);
    int row = 2;
    for (const auto* item : items) {
      if (row >= height - 1) break;
      const std::string text = label(*item);
      const int column = std::max(1, (width - WidthOf(CellsOf(text))) / 2);
      PutText(box, row++, column, text, width - column - 1,
              item->windowClass == kDialogButtonClass ? A_REVERSE : 0);
    }
    wnoutrefresh(box);
    delwin(box);
  }

  // ---- drawing, from the model each time

  ControlView ViewOf(Control& control, Control* focus) {
    ControlView view;
    view.control = &control;
    view.name = control.name();
    view.focused = &control == focus;
    try {
      view.text = control.DisplayText();
      std::tie(view.selectionStart, view.selectionEnd) = control.Selection();
      formhost::FormHost& host = *runner_.host;
      view.enabled = control.GetNumber("Enabled") != 0;
      view.fore = host.HostTranslateColor(
          control.handle(), static_cast<std::uint32_t>(control.GetNumber("ForeColor")));
      view.back = host.HostTranslateColor(
          control.handle(), static_cast<std::uint32_t>(control.GetNumber("BackColor")));
      if (!view.enabled) view.fore = kDisabledTextColor;
      view.framed = control.GetNumber("BorderStyle") != 0;
      view.raised3D = control.GetNumber("Appearance") != 0;
      view.digitsBeforeDP = static_cast<int>(control.GetNumber("DigitsBeforeDP"));
      view.digitsAfterDP = static_cast<int>(control.GetNumber("DigitsAfterDP"));
    } catch (const std::exception&) {
      // A control that cannot answer is drawn with what it gave.
    }
    view.cells = CellsOf(view.text);
    auto placed = runner_.placements.find(control.handle());
    if (placed != runner_.placements.end()) view.placed = placed->second;
    return view;
  }

  void Draw() {
    erase();
    Control* focus = Focused();
    std::vector<ControlView> views;
    std::vector<BoxRequest> requests;
    for (Control* c : Controls()) {
      views.push_back(ViewOf(*c, focus));
      const ControlView& v = views.back();
      requests.push_back(BoxRequest{WidthOf(CellsOf(v.name)), WidthOf(v.cells), v.digitsBeforeDP,
                                    v.digitsAfterDP, v.placed});
    }
    const FormLayout layout = LayOutForm(requests);
    const int needRows = kTitleRows + layout.rows + 1 + kStatusRows + kMinMessageRows + kKeyRows;
    const int needColumns = std::max(layout.columns, kMinColumns);
    tooSmall_ = LINES < needRows || COLS < needColumns;
    if (tooSmall_) {
      DrawTooSmall(needColumns, needRows);
      return;
    }
    PutText(stdscr, 0, 1, "tarvex-form: " + programName_ + " (" + runner_.form->name() + ")",
            COLS - 2, A_BOLD);
    std::optional<std::pair<int, int>> caret;
    for (std::size_t i = 0; i < views.size(); ++i) {
      const auto at = DrawControl(views[i], layout.places[i], kTitleRows);
      if (views[i].focused) caret = at;
    }
    const int statusRow = kTitleRows + layout.rows + 1;
    DrawStatus(statusRow, focus);
    const int firstMessage = statusRow + kStatusRows;
    const int messageRows = LINES - kKeyRows - firstMessage;
    // The last messages, each over as many rows as it needs; the rows above scroll away.
    std::deque<std::string> rows;
    const auto& lines = messages_.Lines();
    for (auto line = lines.rbegin();
         line != lines.rend() && static_cast<int>(rows.size()) < messageRows; ++line) {
      std::vector<std::string> its = RowsOf(*line, COLS - 2);
      for (auto row = its.rbegin();
           row != its.rend() && static_cast<int>(rows.size()) < messageRows; ++row)
        rows.push_front(std::move(*row));
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
      PutText(stdscr, firstMessage + static_cast<int>(i), 1, rows[i], COLS - 2);
    PutText(stdscr, LINES - 1, 0,
            COLS >= static_cast<int>(kKeysLine.size()) ? kKeysLine : kShortKeysLine, COLS, A_DIM);
    if (caret) {
      curs_set(1);
      move(caret->first, caret->second);
    } else {
      curs_set(0);
    }
    refresh();
  }

  void DrawTooSmall(int needColumns, int needRows) {
    curs_set(0);
    const std::string text =
        "The terminal is too small for this form: it needs " + std::to_string(needColumns) +
        " columns and " + std::to_string(needRows) + " rows, this one has " + std::to_string(COLS) +
        " and " + std::to_string(LINES) + ". Make it larger, or press Esc to quit.";
    // Wrapped at the spaces.
    int row = 0;
    std::string line;
    auto flush = [&] {
      if (row < LINES) mvaddnstr(row++, 0, line.c_str(), COLS);
      line.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::string word = text.substr(at, end - at);
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) flush();
      line += (line.empty() ? "" : " ") + word;
      at = end + 1;
    }
    flush();
    refresh();
  }

  // Returns the caret's screen position.
  std::pair<int, int> DrawControl(const ControlView& v, const BoxPlace& place, int top) {
    const int row = top + place.row;
    if (v.focused && place.nameColumn >= 2) mvaddch(row, place.nameColumn - 2, '>' | A_BOLD);
    PutText(stdscr, row, place.nameColumn, v.name, place.boxColumn - 1 - place.nameColumn,
            v.focused ? A_BOLD : 0);
    if (v.framed) {
      // A sunken edge is dark on the left and light on the right; a flat one is one line.
      // A character set of one byte a character has no box-drawing line.
      const char* side = MB_CUR_MAX > 1 ? "│" : "|";
      PutText(stdscr, row, place.boxColumn - 1, side, 1, v.raised3D ? A_DIM : 0);
      PutText(stdscr, row, place.boxColumn + place.boxWidth, side, 1, v.raised3D ? A_BOLD : 0);
    }
    attr_t box = palette_.For(v.fore, v.back);
    if (!v.enabled) box |= A_DIM;
    if (flashing_ != 0 && flashing_ == v.control->handle()) box |= A_REVERSE;
    attrset(box);
    mvhline(row, place.boxColumn, ' ', place.boxWidth);
    attrset(A_NORMAL);
    // Right-aligned, with a column left for the caret after the last character.
    const int width = WidthOf(v.cells);
    const int start = std::max(place.boxColumn, place.boxColumn + place.boxWidth - 1 - width);
    int column = start;
    int caretColumn = start;
    for (const Cell& c : v.cells) {
      if (c.byte < v.selectionStart) caretColumn = column + c.width;
      const bool selected = c.byte >= v.selectionStart && c.byte < v.selectionEnd;
      cchar_t cell;
      const wchar_t one[2] = {c.character, L'\0'};
      const attr_t attributes = box ^ (selected ? A_REVERSE : 0);
      setcchar(&cell, one, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)),
               nullptr);
      mvadd_wch(row, column, &cell);
      column += c.width;
    }
    if (v.selectionStart <= 0) caretColumn = start;
    return {row, caretColumn};
  }

  std::string Read(Control& control, const char* property) {
    try {
      const auto ref = FindProperty(*runner_.host, property);
      const formhost::PropertyValue value = control.Get(property);
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
      const std::int64_t number = std::get<std::int64_t>(value);
      if (ref && ref->kind == PropertyKind::Enumeration && ref->description != nullptr &&
          number >= 0 && static_cast<std::size_t>(number) < ref->description->enumTexts.size()) {
        return ref->description->enumTexts[static_cast<std::size_t>(number)];
      }
      return std::to_string(number);
    } catch (const std::exception&) {
      return "?";
    }
  }

  void DrawStatus(int row, Control* focus) {
    attrset(A_REVERSE);
    mvhline(row, 0, ' ', COLS);
    std::string line = " no control has the focus";
    if (focus != nullptr) {
      line = " " + focus->name() + "  value " + Read(*focus, "ValueString") + "  digits " +
             Read(*focus, "DigitsBeforeDP") + "." + Read(*focus, "DigitsAfterDP") +
             "  OverflowKey " + Read(*focus, "OverflowKey");
    }
    PutText(stdscr, row, 0, line, COLS, A_REVERSE);
    attrset(A_NORMAL);
    if (error_) {
      PutText(stdscr, row + 1, 1, "error: " + *error_, COLS - 2, A_BOLD);
    } else {
      const std::string last = runner_.lastEvent.empty() ? "none" : runner_.lastEvent;
      PutText(
          stdscr, row + 1, 1,
          "last event " + last + "  beeps " + std::to_string(runner_.host->Windows().BeepCount()),
          COLS - 2);
    }
  }

  void TakeOutput() { messages_.AddOutput(session_.TakeOutput()); }

  Runner& runner_;
  const std::string& programName_;
  const GuardedRun& guarded_;
  TerminalSession& session_;
  Palette palette_;
  MessageArea messages_;
  std::optional<std::string> error_;
  bool quit_ = false;
  bool tooSmall_ = false;
  ControlHandle flashing_ = 0;
  Clock::time_point flashUntil_;
};

}  // namespace

std::optional<std::string> RunInteractiveForm(Runner& runner, const std::string& programName,
                                              const GuardedRun& guarded,
                                              TerminalSession& terminal) {
  try {
    InteractiveForm form(runner, programName, guarded, terminal);
    form.Run();
  } catch (const std::exception& e) {
    return std::string("the terminal form stopped: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace tarvex::formrunner
