// Random sequences of what users and programs do to two controls on the replacement host:
// keys and characters, property writes (ValueString, Mask, digit counts, the selection,
// SelText, AutoRefresh, EditProtect, the overflow and error policies, a shared number),
// clipboard texts, clicks, focus moves, refreshes, removals, and event code that changes or
// drops a key, writes properties, moves the focus or removes its control. After each step:
// the caret and the selection lie inside the display text, no flag of a display cycle is left
// set, a control with AutoRefresh True that alone shows its number displays that number's
// digits, and no host string is left behind; at the end every long string is released.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/rt_state.hpp"
#include "formhost/form_host.hpp"
#include "fuzz/control_input.hpp"
#include "fuzz/fuzz_bytes.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"
#include "registry/number_registry.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace {

using namespace tarvex;
using formhost::Control;
using formhost::EventArgs;
using formhost::Form;
using formhost::FormHost;
using formhost::HostRuntimeError;
using formhost::Modifiers;
using namespace tarvex::fuzzing;

constexpr std::uint8_t kCycleFlags = slotflags::kRefreshInProgress | slotflags::kKeyboardEdit |
                                     slotflags::kRestoreCaret | slotflags::kValueChangePending |
                                     slotflags::kTextChangePending;
// The strings a control keeps in its record: ValueString, Mask, Operation, (About), SelText,
// ParmString.
constexpr std::size_t kRecordStrings = 6;

// Up to max characters, each a raw byte or one of the alphabet.
std::string Text(FuzzBytes& in, std::string_view alphabet, std::size_t max) {
  const std::size_t length = in.Next() % (max + 1);
  std::string text;
  for (std::size_t i = 0; i < length && !in.Empty(); ++i) {
    const std::uint8_t b = in.Next();
    text += b < kRawCharacter ? alphabet[b % alphabet.size()] : static_cast<char>(in.Next());
  }
  return text;
}

constexpr std::string_view kNumberAlphabet = "0123456789.-+ ,x";
constexpr const char* kNames[] = {"A", "B"};
constexpr const char* kMasks[] = {
    "",
    "[NB(][NA)]",
    "[3S ][DP,]",
    "[ZL*]",
    "[OB$ ][OA CR]",
    "[DV,]",
    "[DI,]",
    "[DI.][DV.]",
    "[PB+]",
    "[ZA nil]",
    "[4S'][3S]",
    "[OB-------------------------------][OA===============================]",
};
constexpr std::uint16_t kKeys[] = {VK_LEFT, VK_RIGHT,  VK_UP,     VK_DOWN, VK_HOME,   VK_END,
                                   VK_BACK, VK_DELETE, VK_INSERT, VK_TAB,  VK_RETURN, VK_ESCAPE,
                                   'X',     'C',       'V',       'A',     '5'};

enum Event { kKeyPress, kKeyDown, kValueChange, kTextChange, kEventKinds };
constexpr const char* kEventNames[] = {"KeyPress", "KeyDown", "ValueChange", "TextChange"};

class Session {
 public:
  // Records move after every service call, so that a stale record pointer reads freed memory.
  Session() : host_(TarvexModuleImage(), {.moveRecords = true}), form_(host_.CreateForm("Form1")) {
    host_.Windows().SetAudibleBell(false);
    for (int i = 0; i < 2; ++i)
      Add(i);
  }

  void Step(FuzzBytes& in) {
    const std::uint8_t op = in.Next() % kControlOps;
    if (op == kOpAddMissing) {
      AddMissing();
      return;
    }
    Control* c = Find(current_);
    if (c == nullptr) return;
    try {
      Run(op, *c, in);
    } catch (const HostRuntimeError&) {
      // A refusal the program sees; the controls must be as sound as after any other step.
    }
  }

  void CheckInvariants() {
    for (int i = 0; i < 2; ++i) {
      Control* c = Find(i);
      if (c == nullptr) continue;
      const std::string display = c->DisplayText();
      const auto [start, end] = c->Selection();
      Check(0 <= start && start <= end && static_cast<std::size_t>(end) <= display.size(),
            "the selection lies inside the display text");
      CheckReadBack(*c, display);
    }
    for (int id = 1; id <= kMaxNumID; ++id) {
      const NumberSlot* slot = SlotAt(id);
      if (slot->scalar == nullptr) continue;
      if ((slot->SlotFlags & kCycleFlags) != 0) {
        std::fprintf(stderr, "number %d: flags 0x%02x\n", id, slot->SlotFlags);
        Check(false, "no cycle flag is left set between steps");
      }
    }
    Check(host_.LiveStrings() <= kRecordStrings * 2, "no host string is left behind");
  }

  void Finish() {
    for (int i = 0; i < 2; ++i) {
      if (Control* c = Find(i)) {
        try {
          form_.RemoveControl(*c);
        } catch (const HostRuntimeError&) {
        }
      }
    }
    Check(host_.LiveStrings() == 0, "every host string is released");
    Check(host_.LiveLongStrings() == 0, "every long string is released");
    Check(host_.BadStringReleases() == 0, "no string is released twice");
    Check(host_.Windows().LiveGlobalBlocks() <= 1, "only the clipboard keeps a memory block");
  }

 private:
  Control* Find(int i) { return form_.Find(kNames[i]); }

  void Add(int i) {
    Control& c = form_.AddControl(kNames[i]);
    for (int e = 0; e < kEventKinds; ++e) {
      c.On(kEventNames[e],
           [this, i, e](EventArgs& args) { React(i, static_cast<Event>(e), args); });
    }
  }

  void AddMissing() {
    for (int i = 0; i < 2; ++i) {
      if (Find(i) != nullptr) continue;
      for (int& mode : modes_[i])
        mode = 0;
      try {
        Add(i);
      } catch (const HostRuntimeError&) {
      }
    }
  }

  // Event code: what each control's handlers do is chosen by the input.
  void React(int i, Event event, EventArgs& args) {
    Control& self = args.control();
    switch (modes_[i][event]) {
      case 1:
        if (event == kKeyPress) args.SetInteger(0, 0);
        break;
      case 2:
        if (event == kKeyPress) args.SetInteger(0, '7');
        break;
      case 3:
        self.Set("ValueString", std::string("5"));
        break;
      case 4:
        if (Control* other = Find(1 - i)) other->Focus();
        break;
      case 5:
        self.Set("Mask", std::string("[3S ]"));
        break;
      case 6:
        form_.RemoveControl(self);
        break;
      default:
        break;
    }
  }

  void Run(std::uint8_t op, Control& c, FuzzBytes& in) {
    switch (op) {
      case kOpType:
      case kOpType + 1:
        c.Type(std::string(1, kTypedCharacters[in.Next() % kTypedCharacters.size()]));
        return;
      case kOpKey:
      case kOpKey + 1: {
        const std::uint8_t m = in.Next();
        c.PressKey(kKeys[in.Next() % std::size(kKeys)],
                   Modifiers{(m & 1) != 0, (m & 2) != 0, (m & 4) != 0});
        return;
      }
      case kOpValueString:
        c.Set("ValueString",
              in.Next() % 16 == 0 ? std::string(60, '9') : Text(in, kNumberAlphabet, 20));
        return;
      case kOpMask:
        c.Set("Mask", std::string(in.Pick(kMasks)));
        return;
      case 6:
        c.Set("DigitsBeforeDP", std::int64_t{in.Next() % 40 - 1});
        return;
      case 7:
        c.Set("DigitsAfterDP", std::int64_t{in.Next() % 40 - 1});
        return;
      case 8:
        c.Set("SelStart", std::int64_t{static_cast<std::int8_t>(in.Next())});
        return;
      case 9:
        c.Set("SelLength", std::int64_t{static_cast<std::int8_t>(in.Next())});
        return;
      case 10:
        c.Set("SelText", Text(in, kNumberAlphabet, 30));
        return;
      case 11:
        c.Set("AutoRefresh", std::int64_t{in.Next() & 1});
        return;
      case 12:
        c.Set("EditProtect", std::int64_t{in.Next() & 1});
        return;
      case 13: {
        const std::uint8_t kind = in.Next();
        if (kind % 16 == 0) {
          host_.Windows().SetClipboardText(std::string(1u << 16, '9'));
        } else {
          host_.Windows().SetClipboardText(Text(in, std::string_view("0123456789.-x\0", 14), 40));
        }
        return;
      }
      case kOpFocus: {
        const std::uint8_t to = in.Next() % 3;
        if (to == 2) {
          host_.Windows().SetFocus(0);
        } else if (Control* target = Find(to)) {
          target->Focus();
        }
        return;
      }
      case 15:
        current_ = in.Next() & 1;
        return;
      case 16:
        c.Set("OverflowKey", std::int64_t{in.Next() % 6});
        return;
      case 17:
        c.Set(in.Next() & 1 ? "OverflowCode" : "ValueError", std::int64_t{in.Next() % 4});
        return;
      case 18:
        c.Click(in.Next() % 24);
        return;
      case 19: {
        // The other control shows this one's number.
        Control* other = Find(1 - current_);
        const CtlData* data = host_.Record(c);
        if (other != nullptr && data != nullptr) {
          host_.HostSetControlProperty(other->handle(), model::kPropNumID, WordValue(data->NumID));
        }
        return;
      }
      case 20:
        modes_[current_][in.Next() % kEventKinds] = in.Next() % 7;
        return;
      case 22:
        host_.HostSendControlMsg(c.handle(), HostMsgMethod, kMethodRefresh, 0);
        return;
      default:
        c.Set("Text", Text(in, kNumberAlphabet, 12));
        return;
    }
  }

  // The digits of the display, with the number's fraction digits after a point, read as a
  // number: the magnitude of the number's value.
  void CheckReadBack(Control& c, const std::string& display) {
    const CtlData* data = host_.Record(c);
    if (data == nullptr || !IsTrue16(data->AutoRefresh)) return;
    const int id = data->NumID;
    if (id < 1 || id > kMaxNumID || SlotAt(id)->scalar == nullptr) return;
    for (int i = 0; i < 2; ++i) {
      Control* other = Find(i);
      if (other != nullptr && other != &c && host_.Record(*other)->NumID == id) return;
    }
    const RtObject* value = SlotAt(id)->scalar;
    std::string digits;
    for (const char ch : display) {
      if (ch >= '0' && ch <= '9') digits += ch;
    }
    const std::size_t fraction = value->Precision;
    if (digits.size() < fraction) digits.insert(0, fraction - digits.size(), '0');
    digits.insert(digits.size() - fraction, ".");

    char text[kValueStringMax + 1] = "";
    NOUCP('.', text, sizeof text, value);
    Rt().LastError = 0;
    const char* magnitude = text[0] == '-' ? text + 1 : text;
    const char* normalized = "";
    Check(ScanNumberText(magnitude, '.', &normalized) == 0, "the value text scans");
    const std::string expected = normalized;
    Check(ScanNumberText(digits.c_str(), '.', &normalized) == 0, "the display's digits scan");
    Check(expected == normalized, "the display reads back to the value");
  }

  FormHost host_;
  Form& form_;
  int current_ = 0;
  int modes_[2][kEventKinds] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  Session session;
  for (int steps = 0; !in.Empty() && steps < 200; ++steps) {
    session.Step(in);
    session.CheckInvariants();
  }
  session.Finish();
  return 0;
}
