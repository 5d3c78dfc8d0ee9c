/*
 * Turns one key from a curses terminal into a TerminalCommand: an action of the form itself, a
 * named key press, or text to type. CommandForTerminalKey separates curses key codes from
 * characters first, because the same number can stand for either. A key without a use gives a
 * default-made command. Nothing is remembered between calls, so each key is decided alone.
 */
#include "tools/form/terminal_keys.hpp"

#include <curses.h>

#include <string>
#include <utility>

namespace tarvex::formrunner {

namespace {

// A key for the focused control, by the name c:key() takes.
TerminalCommand Press(std::string name) {
  TerminalCommand command;
  command.action = TerminalAction::Press;
  command.keyName = std::move(name);
  return command;
}

TerminalCommand Action(TerminalAction action) {
  TerminalCommand command;
  command.action = action;
  return command;
}

TerminalCommand ForKeyCode(std::uint32_t key) {
  switch (key) {
    case KEY_RESIZE:
      return Action(TerminalAction::Redraw);
    case KEY_BACKSPACE:
      return Press("Backspace");
    case KEY_DC:
      return Press("Delete");
    case KEY_LEFT:
      return Press("Left");
    case KEY_RIGHT:
      return Press("Right");
    case KEY_UP:
      return Press("Up");
    case KEY_DOWN:
      return Press("Down");
    case KEY_HOME:
      return Press("Home");
    case KEY_END:
      return Press("End");
    case KEY_SLEFT:
      return Press("Shift+Left");
    case KEY_SRIGHT:
      return Press("Shift+Right");
    case KEY_SHOME:
      return Press("Shift+Home");
    case KEY_SEND:
      return Press("Shift+End");
    case KEY_ENTER:
      return Press("Enter");
    case KEY_BTAB:
      return Action(TerminalAction::PreviousFocus);
    default:
      break;
  }
  // F1 and F2 become actions of the form, so they are not passed on as key presses; the table
  // below therefore starts at F3.
  if (key == static_cast<std::uint32_t>(KEY_F(1))) return Action(TerminalAction::Help);
  if (key == static_cast<std::uint32_t>(KEY_F(2))) return Action(TerminalAction::About);
  // Named from a table: GCC 12 warns falsely about "F" + std::to_string(n) in a Release build.
  constexpr const char* kFunctionKeys[] = {"F3", "F4", "F5",  "F6",  "F7",
                                           "F8", "F9", "F10", "F11", "F12"};
  // The bounds and the table belong together: n = 3 reads entry 0, "F3", and n = 12 reads entry 9,
  // "F12", the last.
  for (int n = 3; n <= 12; ++n) {
    if (key == static_cast<std::uint32_t>(KEY_F(n))) return Press(kFunctionKeys[n - 3]);
  }
  return {};
}

// Takes capital letters only: 'C' gives 3 and 'Q' gives 17. It is constexpr so that it can stand
// in case labels, where Ctrl('H') and Ctrl('I') would clash with 8 and the tab.
constexpr std::uint32_t Ctrl(char letter) {
  return static_cast<std::uint32_t>(letter - 'A' + 1);
}

}  // namespace

// Surrogates and values above 0x10FFFF give an empty text, which the caller takes as nothing to
// type. For example, 0x20AC falls in the three-byte branch and gives E2 82 AC.
std::string Utf8(std::uint32_t c) {
  std::string text;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

TerminalCommand CommandForTerminalKey(bool isKeyCode, std::uint32_t key) {
  if (isKeyCode) return ForKeyCode(key);
  switch (key) {
    case 27:  // Escape
    case Ctrl('Q'):
      return Action(TerminalAction::Quit);
    case '\t':
      return Action(TerminalAction::NextFocus);
    case '\r':
    case '\n':
      return Press("Enter");
    case 8:
    case 127:
      return Press("Backspace");
    case Ctrl('C'):
      return Press("Ctrl+C");
    case Ctrl('X'):
      return Press("Ctrl+X");
    case Ctrl('V'):
      return Press("Ctrl+V");
    case Ctrl('Z'):
      return Press("Ctrl+Z");
    case Ctrl('Y'):
      return Press("Ctrl+Y");
    default:
      break;
  }
  if (key < 0x20 || (key >= 0x80 && key < 0xA0)) return {};  // other control characters
  TerminalCommand command;
  command.text = Utf8(key);
  // The action is set only when there is text, so a value that cannot be encoded leaves the
  // command as it was made.
  if (!command.text.empty()) command.action = TerminalAction::Type;
  return command;
}

}  // namespace tarvex::formrunner
