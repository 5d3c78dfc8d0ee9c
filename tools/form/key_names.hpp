// Key names of form programs ("Left", "Ctrl+V", "Shift+End", "F1", "7") as virtual keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "formhost/window_system.hpp"

namespace tarvex::formrunner {

struct KeyStroke {
  std::uint16_t virtualKey = 0;
  formhost::Modifiers modifiers;
};

// Modifier prefixes "Shift+", "Ctrl+" and "Alt+" in any order, then one key name; names are
// matched without regard to case. Nothing for a name no key has.
std::optional<KeyStroke> ParseKeyName(std::string_view name);

// The key names a program may use, for error messages.
std::string_view KnownKeyNames();

}  // namespace tarvex::formrunner
