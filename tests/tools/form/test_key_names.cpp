/*
 * Checks ParseKeyName against two tables: names that must give a virtual key with its three
 * modifier flags, and names that must give no key at all.
 */
#include <gtest/gtest.h>

#include "host/messages.hpp"
#include "tools/form/key_names.hpp"

namespace tarvex::formrunner {
namespace {

struct KeyCase {
  const char* row;
  const char* name;
  std::uint16_t key;
  bool shift, control, alt;
};

// The plus sign is both the separator and a key, so "Ctrl++" must split at the first plus and keep
// the second as the key. It also brings shift with it, being on the key of "=". Letters expect the
// capital, whose character code is the virtual key code.
const KeyCase kKnown[] = {
    {"caret key", "Left", VK_LEFT, false, false, false},
    {"any case", "hOmE", VK_HOME, false, false, false},
    {"short name", "Del", VK_DELETE, false, false, false},
    {"paste", "Ctrl+V", 'V', false, true, false},
    {"lower-case letter", "ctrl+v", 'V', false, true, false},
    {"selection", "Shift+End", VK_END, true, false, false},
    {"modifiers in any order", "Shift+Ctrl+Right", VK_RIGHT, true, true, false},
    {"Control spelled out", "Control+Alt+Delete", VK_DELETE, false, true, true},
    {"digit", "7", '7', false, false, false},
    {"letter", "q", 'Q', false, false, false},
    {"minus sign", "-", VK_OEM_MINUS, false, false, false},
    {"plus is shifted =", "+", VK_OEM_PLUS, true, false, false},
    {"plus after a modifier", "Ctrl++", VK_OEM_PLUS, true, true, false},
    {"decimal point", ".", VK_OEM_PERIOD, false, false, false},
    {"function key", "F1", 0x70, false, false, false},
    {"last function key", "F12", 0x7B, false, false, false},
    {"Backspace", "Backspace", VK_BACK, false, false, false},
    {"Enter", "Return", VK_RETURN, false, false, false},
};

TEST(KeyNames, KnownNamesGiveTheirKeyAndModifiers) {
  for (const KeyCase& c : kKnown) {
    const auto stroke = ParseKeyName(c.name);
    // ASSERT, because the lines below read through the optional.
    ASSERT_TRUE(stroke.has_value()) << c.row << ": " << c.name;
    EXPECT_EQ(stroke->virtualKey, c.key) << c.row;
    EXPECT_EQ(stroke->modifiers.shift, c.shift) << c.row;
    EXPECT_EQ(stroke->modifiers.control, c.control) << c.row;
    EXPECT_EQ(stroke->modifiers.alt, c.alt) << c.row;
  }
}

TEST(KeyNames, NamesNoKeyHasAreRefused) {
  // F0 and F13 lie just outside F1 to F12. "Ctrl+" ends after its separator with no key left,
  // unlike "Ctrl++" in the table above.
  const struct {
    const char* row;
    const char* name;
  } kUnknown[] = {
      {"empty", ""},
      {"modifier alone", "Ctrl+"},
      {"unknown modifier", "Hyper+Q"},
      {"unknown name", "PgDn"},
      {"F0", "F0"},
      {"F13", "F13"},
      {"F with letters", "Fx"},
      {"twice the same modifier", "Ctrl+Ctrl+V"},
      {"two keys", "AB"},
      {"control character", "\t"},
  };
  for (const auto& c : kUnknown) {
    EXPECT_FALSE(ParseKeyName(c.name).has_value()) << c.row << ": \"" << c.name << "\"";
  }
}

}  // namespace
}  // namespace tarvex::formrunner
