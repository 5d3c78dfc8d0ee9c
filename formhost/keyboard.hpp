// The keyboard of the window layer: which keys are held (GetKeyState) and the US layout that
// turns a key and its modifiers into a character, and a character into its keystroke.
#pragma once

#include <array>
#include <cstdint>

namespace tarvex::formhost {

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The character a key makes with the modifiers (a control character for Ctrl and a letter);
// 0 when it makes none.
char CharacterForKey(std::uint16_t virtualKey, Modifiers modifiers);

// The key, with Shift where the layout needs it, that makes a character; key 0 when none does.
struct KeyStroke {
  std::uint16_t key = 0;
  Modifiers modifiers;
};
KeyStroke KeyForCharacter(char character);

class KeyboardState {
 public:
  void Press(std::uint16_t virtualKey);
  void Release(std::uint16_t virtualKey);
  bool IsDown(std::uint16_t virtualKey) const;
  // As GetKeyState answers: the high bit set while the key is down.
  std::int16_t State(std::uint16_t virtualKey) const { return state_[virtualKey & 0xFF]; }

 private:
  std::array<std::int16_t, 256> state_{};
};

}  // namespace tarvex::formhost
