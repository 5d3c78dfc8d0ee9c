// Keyboard input: the layout, the held keys, and the window layer's delivery of keystrokes and
// typed text to the focused window.
#include "formhost/keyboard.hpp"

#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

char CharacterForKey(std::uint16_t key, Modifiers m) {
  if (m.alt) return 0;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl wins over Shift here: with or without Shift, 'C' gives 67 - 65 + 1 = 3.
    if (m.control) return static_cast<char>(key - 'A' + 1);
    return static_cast<char>(m.shift ? key : key - 'A' + 'a');
  }
  if (m.control) return 0;
  if (key >= '0' && key <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    // The digit is the index into the table: Shift+2 takes kShifted[2], '@'.
    return m.shift ? kShifted[key - '0'] : static_cast<char>(key);
  }
  switch (key) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_SPACE:
      return ' ';
    case VK_OEM_PLUS:
      return m.shift ? '+' : '=';
    case VK_OEM_COMMA:
      return m.shift ? '<' : ',';
    case VK_OEM_MINUS:
      return m.shift ? '_' : '-';
    case VK_OEM_PERIOD:
      return m.shift ? '>' : '.';
    default:
      return 0;
  }
}

// This covers fewer characters than CharacterForKey can make: '!' and '=' get key 0 here, and
// TypeText then sends them as bare characters.
KeyStroke KeyForCharacter(char c) {
  if (c >= '0' && c <= '9') return {static_cast<std::uint16_t>(c), {}};
  // Letter keys are numbered as capitals, so 'a' and 'A' share key 65 and differ only in Shift.
  if (c >= 'a' && c <= 'z') return {static_cast<std::uint16_t>(c - 'a' + 'A'), {}};
  if (c >= 'A' && c <= 'Z') return {static_cast<std::uint16_t>(c), {.shift = true}};
  switch (c) {
    case ' ':
      return {VK_SPACE, {}};
    case '-':
      return {VK_OEM_MINUS, {}};
    case '+':
      return {VK_OEM_PLUS, {.shift = true}};
    case '.':
      return {VK_OEM_PERIOD, {}};
    case ',':
      return {VK_OEM_COMMA, {}};
    case '\b':
      return {VK_BACK, {}};
    default:
      return {};
  }
}

void KeyboardState::Press(std::uint16_t virtualKey) {
  // The low byte alone picks the slot, which keeps the index inside the 256 entries.
  state_[virtualKey & 0xFF] = kKeyStateDown;
}

void KeyboardState::Release(std::uint16_t virtualKey) {
  state_[virtualKey & 0xFF] = 0;
}

bool KeyboardState::IsDown(std::uint16_t virtualKey) const {
  return (State(virtualKey) & kKeyStateDown) != 0;
}

bool WindowSystem::PressKey(std::uint16_t key, Modifiers m) {
  if (focus_ == 0) return false;
  // The target is fixed for the whole stroke, so a handler that moves the focus does not send the
  // key-up messages to another window.
  const WindowHandle target = focus_;
  const LongParam altBit = m.alt ? static_cast<LongParam>(kKeyDataAltDown) : 0;
  const LongParam downData = 1 | altBit;
  // Repeat count 1, with bit 30 (the key was down before) and bit 31 (the key is going up) set.
  const LongParam upData = static_cast<LongParam>(0xC0000001u) | altBit;
  struct Held {
    bool on;
    std::uint16_t key;
  };
  const Held held[] = {{m.shift, VK_SHIFT}, {m.control, VK_CONTROL}, {m.alt, VK_MENU}};
  // The modifiers go down before the key, and the state changes before each message, so a handler
  // that calls GetKeyState already sees the key held. Shift+A sends key-down Shift, key-down A,
  // the character 'A', key-up A, key-up Shift.
  for (const Held& h : held) {
    if (!h.on) continue;
    keyboard_.Press(h.key);
    SendMessage(target, WM_KEYDOWN, h.key, downData);
  }
  keyboard_.Press(key);
  SendMessage(target, WM_KEYDOWN, key, downData);
  if (const char ch = CharacterForKey(key, m); ch != 0) {
    SendMessage(target, WM_CHAR, static_cast<unsigned char>(ch), downData);
  }
  keyboard_.Release(key);
  SendMessage(target, WM_KEYUP, key, upData);
  for (const Held& h : held) {
    if (!h.on) continue;
    keyboard_.Release(h.key);
    SendMessage(target, WM_KEYUP, h.key, upData);
  }
  return true;
}

bool WindowSystem::TypeText(std::string_view text) {
  if (focus_ == 0) return false;
  for (const char c : text) {
    const KeyStroke stroke = KeyForCharacter(c);
    if (stroke.key != 0) {
      PressKey(stroke.key, stroke.modifiers);
    } else if (focus_ != 0) {
      // The cast keeps a byte above 127 from turning into a negative value.
      SendMessage(focus_, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    // A handler may have dropped the focus, which stops the text here; the result is false even
    // after the last character. If the focus only moved, the next character goes to the new
    // window.
    if (focus_ == 0) return false;
  }
  return true;
}

std::int16_t WindowSystem::GetKeyState(std::int16_t virtualKey) {
  return keyboard_.State(static_cast<std::uint16_t>(virtualKey));
}

}  // namespace tarvex::formhost
