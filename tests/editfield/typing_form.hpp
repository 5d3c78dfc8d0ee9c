// A form for typing into controls as a user does: keys by name through the replacement host's
// keyboard, the caret placed in the edit window, the beeps counted and the key events logged
// beside the control's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/messages.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {

using formhost::Modifiers;

// A control's number, mask and value.
struct Shape {
  int before = 5;
  int after = 2;
  const char* mask = "";
  const char* value = "0";
};

// A control of a shape, a selection, keys typed, and what the user then sees.
struct TypingRow {
  const char* name;
  Shape shape;
  int start;
  int end;
  std::vector<std::string> keys;
  const char* display;
  int caret;
  const char* value;
  int beeps;
  std::vector<std::string> events;
};

class TypingForm : public NumberForm {
 protected:
  // A focused control of the shape; the logs and the beeps start afresh.
  Control& Shown(const Shape& shape, const std::string& name = "Tarvex1") {
    Control& c = Add(name);
    c.Set("DigitsBeforeDP", std::int64_t{shape.before});
    c.Set("DigitsAfterDP", std::int64_t{shape.after});
    if (*shape.mask != '\0') c.Set("Mask", std::string(shape.mask));
    c.Set("ValueString", std::string(shape.value));
    for (const char* event : {"KeyDown", "KeyPress"}) {
      c.On(event, [this, event](EventArgs& args) {
        std::string entry = std::string(event) + "(" + std::to_string(args.Integer(0));
        if (args.size() > 1) entry += "," + std::to_string(args.Integer(1));
        keyLog.push_back(entry + ")");
      });
    }
    c.Focus();
    Restart();
    return c;
  }
  void Restart() {
    log.Take();
    keyLog.clear();
    beepsBefore = host.Windows().BeepCount();
  }
  int Beeps() { return host.Windows().BeepCount() - beepsBefore; }

  void Select(Control& c, int start, int end) {
    host.Windows().SendMessage(
        c.window(), EM_SETSEL, 0,
        MakeLong(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)));
  }
  int Caret(Control& c) { return c.Selection().first; }

  // Each entry is a character to type or a key name: Left, Right, Up, Down, Home, End,
  // Backspace, Delete, Insert, Tab, Enter, a letter, with Shift+ or Ctrl+ before it.
  void Keys(Control& c, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      std::string_view name = key;
      Modifiers modifiers;
      for (bool more = true; more && name.size() > 1;) {
        more = false;
        if (name.starts_with("Shift+")) {
          modifiers.shift = more = true;
          name.remove_prefix(6);
        } else if (name.starts_with("Ctrl+")) {
          modifiers.control = more = true;
          name.remove_prefix(5);
        }
      }
      if (name.size() == 1 && !modifiers.shift && !modifiers.control) {
        c.Type(name);
        continue;
      }
      c.PressKey(VirtualKey(name), modifiers);
    }
  }

  void RunRows(const std::vector<TypingRow>& rows) {
    for (const TypingRow& r : rows) {
      Control& c = Shown(r.shape, "Typed");
      Select(c, r.start, r.end);
      Keys(c, r.keys);
      EXPECT_EQ(c.DisplayText(), r.display) << r.name;
      EXPECT_EQ(c.Selection(), std::make_pair(r.caret, r.caret)) << r.name;
      EXPECT_EQ(c.GetString("ValueString"), r.value) << r.name;
      EXPECT_EQ(Beeps(), r.beeps) << r.name;
      EXPECT_EQ(log.Take(), r.events) << r.name;
      form.RemoveControl(c);
    }
  }

  std::vector<std::string> keyLog;
  int beepsBefore = 0;

 private:
  static std::uint16_t VirtualKey(std::string_view name) {
    struct Named {
      std::string_view name;
      std::uint16_t key;
    };
    static constexpr Named kKeys[] = {
        {"Left", VK_LEFT},     {"Right", VK_RIGHT}, {"Up", VK_UP},          {"Down", VK_DOWN},
        {"Home", VK_HOME},     {"End", VK_END},     {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
        {"Insert", VK_INSERT}, {"Tab", VK_TAB},     {"Enter", VK_RETURN},
    };
    for (const Named& k : kKeys) {
      if (k.name == name) return k.key;
    }
    EXPECT_EQ(name.size(), 1u) << "no key named " << name;
    return static_cast<std::uint16_t>(name.empty() ? 0 : name[0]);
  }
};

}  // namespace tarvex::testing
