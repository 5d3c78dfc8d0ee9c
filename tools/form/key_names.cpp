/*
 * Turns the text name of a key, such as "Ctrl+Shift+Left", into a virtual key code with its Shift,
 * Control and Alt flags. ParseKeyName first takes the modifier prefixes off the front, then hands
 * what is left to KeyFor, which tries single characters, the table of names and the function keys
 * in that order. A name that fits none of these gives nothing; the interactive form then sends no
 * key.
 */
#include "tools/form/key_names.hpp"

#include <cctype>

#include "formhost/names.hpp"
#include "host/messages.hpp"

namespace tarvex::formrunner {

namespace {

using formhost::SameIgnoringCase;

constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkF1 = 0x70;

struct NamedKey {
  std::string_view name;
  std::uint16_t key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Left", VK_LEFT},      {"Right", VK_RIGHT},     {"Up", VK_UP},
    {"Down", VK_DOWN},      {"Home", VK_HOME},       {"End", VK_END},
    {"Delete", VK_DELETE},  {"Del", VK_DELETE},      {"Insert", kVkInsert},
    {"Backspace", VK_BACK}, {"Back", VK_BACK},       {"Tab", VK_TAB},
    {"Enter", VK_RETURN},   {"Return", VK_RETURN},   {"Escape", VK_ESCAPE},
    {"Esc", VK_ESCAPE},     {"Space", VK_SPACE},     {"Minus", VK_OEM_MINUS},
    {"Plus", VK_OEM_PLUS},  {"Comma", VK_OEM_COMMA}, {"Period", VK_OEM_PERIOD},
};

// Shortens name only on success, so after a failure the caller can try the next prefix on the same
// text.
bool StripPrefix(std::string_view& name, std::string_view prefix) {
  // A prefix needs a key after it: "Ctrl+" alone is no key.
  if (name.size() <= prefix.size() || !SameIgnoringCase(name.substr(0, prefix.size()), prefix)) {
    return false;
  }
  name.remove_prefix(prefix.size());
  return true;
}

// The name must not be empty, since name[0] is read; ParseKeyName checks that first. A lone "F" is
// taken as the letter.
std::optional<std::uint16_t> KeyFor(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      return static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c);
    switch (c) {
      case '-':
        return VK_OEM_MINUS;
      case '=':
      case '+':
        return VK_OEM_PLUS;
      case ',':
        return VK_OEM_COMMA;
      case '.':
        return VK_OEM_PERIOD;
      case ' ':
        return VK_SPACE;
      default:
        return std::nullopt;
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    if (SameIgnoringCase(name, k.name)) return k.key;
  }
  // At most two digits follow, so number stays below 100. "F12" gives 0x70 + 12 - 1 = 0x7B; "F0"
  // and "F13" fall through to nothing.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return static_cast<std::uint16_t>(kVkF1 + number - 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ParseKeyName(std::string_view name) {
  KeyStroke stroke;
  // Each pass takes one prefix, so their order is free. A repeated one stays in the name:
  // "Ctrl+Ctrl+A" leaves "Ctrl+A", which KeyFor refuses.
  for (bool more = true; more;) {
    more = false;
    if (!stroke.modifiers.shift && StripPrefix(name, "Shift+")) {
      stroke.modifiers.shift = more = true;
    } else if (!stroke.modifiers.control &&
               (StripPrefix(name, "Ctrl+") || StripPrefix(name, "Control+"))) {
      stroke.modifiers.control = more = true;
    } else if (!stroke.modifiers.alt && StripPrefix(name, "Alt+")) {
      stroke.modifiers.alt = more = true;
    }
  }
  if (name.empty()) return std::nullopt;
  const std::optional<std::uint16_t> key = KeyFor(name);
  if (!key) return std::nullopt;
  // "+" is the shifted key of "=".
  if (name == "+") stroke.modifiers.shift = true;
  // Letter case adds no Shift: "a" and "A" both give 0x41.
  stroke.virtualKey = *key;
  return stroke;
}

// Keep in step with kNamedKeys; the aliases "Del", "Back", "Return", "Esc" and "Control+" are
// accepted but not listed.
std::string_view KnownKeyNames() {
  return "a letter or digit, - = + , . space, Left, Right, Up, Down, Home, End, Delete, Insert, "
         "Backspace, Tab, Enter, Escape, Space, Minus, Plus, Comma, Period, F1 to F12, with "
         "Shift+, Ctrl+ or Alt+ before it";
}

}  // namespace tarvex::formrunner
