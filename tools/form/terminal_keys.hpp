// What a key read from the terminal asks of the interactive form: text typed into the focused
// control, a key pressed on it (as c:type() and c:key() send them), or one of the form's own
// keys (focus, help, About, quit).
#pragma once

#include <cstdint>
#include <string>

namespace tarvex::formrunner {

enum class TerminalAction {
  None,
  Type,
  Press,
  NextFocus,
  PreviousFocus,
  Help,
  About,
  Quit,
  Redraw
};

struct TerminalCommand {
  TerminalAction action = TerminalAction::None;
  std::string text;     // Type: the character, UTF-8
  std::string keyName;  // Press: the key as c:key() names it ("Shift+Left")
};

// A key as curses' get_wch reads it: a character (isKeyCode false) or a KEY_ code.
TerminalCommand CommandForTerminalKey(bool isKeyCode, std::uint32_t key);

// The character as UTF-8; nothing for a value that is no character.
std::string Utf8(std::uint32_t character);

}  // namespace tarvex::formrunner
