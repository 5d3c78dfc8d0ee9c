// Random sequences of property writes, refreshes and removals on a few controls, with event
// code that writes back: whatever the order and the values, no flag of a display cycle is left
// set once the program's call returns, a refresh shows the number's value, and every string
// is released with its control. Seeded, so a failure replays.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/host_texts.hpp"
#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"
#include "text/number_to_text.hpp"

namespace tarvex::testing {
namespace {

constexpr std::uint8_t kCycleFlags = slotflags::kRefreshInProgress | slotflags::kTextChangePending |
                                     slotflags::kKeyboardEdit | slotflags::kValueChangePending |
                                     slotflags::kRestoreCaret;

class PropertySequences : public NumberForm {
 protected:
  std::string RandomText(std::mt19937& random) {
    static const char kAlphabet[] = "0123456789.,-+ x[]DVNBA()3S";
    const int length = static_cast<int>(random() % 12);
    std::string text;
    for (int i = 0; i < length; ++i)
      text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    if (random() % 20 == 0) text += std::string(random() % 600, '9');
    return text;
  }

  void RandomStep(std::mt19937& random, std::vector<Control*>& controls) {
    Control& c = *controls[random() % controls.size()];
    auto in = [&](int low, int high) {
      return std::int64_t{low + static_cast<int>(random() % (high - low + 1))};
    };
    switch (random() % 16) {
      case 0:
      case 1:
      case 2:
        c.Set("ValueString", RandomText(random));
        break;
      case 3:
        c.Set("Mask", random() % 2 ? std::string("[DV,][DP,]") : RandomText(random));
        break;
      case 4:
        c.Set("ParmString", RandomText(random));
        break;
      case 5:
        c.Set("DigitsBeforeDP", in(-3, 40));
        break;
      case 6:
        c.Set("DigitsAfterDP", in(-3, 40));
        break;
      case 7:
        c.Set("ArrayDimension", in(-2, 12));
        break;
      case 8:
        c.Set("ArrayBase", in(-2, 25));
        break;
      case 9:
        c.Set("ArrayElement", in(-3, 40));
        break;
      case 10:
        c.Set("AutoRefresh", in(0, 1));
        break;
      case 11:
        c.Set(random() % 2 ? "OverflowCode" : "ValueError", in(0, 3));
        break;
      case 12:
        HostSet(c, model::kPropNumID, static_cast<std::int16_t>(in(-1, 22)));
        break;
      case 13:
        Refresh(c);
        break;
      case 14:
        c.Set("Text", RandomText(random));
        break;
      case 15:
        c.Set("OverflowCode", std::int64_t{5});
        c.Set("ValueString", std::string(static_cast<std::size_t>(in(1, 45)), '8'));
        break;
    }
  }
};

TEST_F(PropertySequences, NoCycleIsLeftOpenAndARefreshShowsTheValue) {
  const unsigned seed = 20261222;
  std::mt19937 random(seed);
  std::vector<Control*> controls;
  for (int i = 0; i < 3; ++i)
    controls.push_back(&Add(std::string("C").append(std::to_string(i))));
  // Event code that writes back into the control and into its neighbour.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    Control& self = *controls[i];
    Control& next = *controls[(i + 1) % controls.size()];
    self.On("ValueChange", [&self, &next, &random](EventArgs&) {
      if (random() % 4 == 0) self.Set("ValueString", std::string("1"));
      if (random() % 4 == 0) next.Set("ValueString", self.GetString("ValueString"));
    });
    self.On("TextChange", [&self, &random](EventArgs&) {
      if (random() % 8 == 0) self.Set("DigitsAfterDP", std::int64_t{3});
    });
  }

  int errors = 0;
  for (int step = 0; step < 3000; ++step) {
    try {
      RandomStep(random, controls);
    } catch (const HostRuntimeError&) {
      ++errors;  // the control's answers; what matters is the state they leave
    }
    for (int k = 1; k <= kMaxNumID; ++k) {
      ASSERT_EQ(SlotAt(k)->SlotFlags & kCycleFlags, 0)
          << "slot " << k << " after step " << step << ", seed " << seed;
    }
  }

  // The sequence reached the errors as well as the quiet paths.
  EXPECT_GT(errors, 100);
  EXPECT_LT(errors, 2500);
  for (Control* c : controls) {
    c->Set("AutoRefresh", std::int64_t{-1});
    const std::int64_t numId = c->GetNumber("NumID");
    if (numId < 1 || numId > kMaxNumID || SlotAt(static_cast<int>(numId))->scalar == nullptr) {
      continue;
    }
    ASSERT_EQ(Refresh(*c), 0) << c->name();
    const NumberSlot& slot = *SlotAt(static_cast<int>(numId));
    char display[kWindowTextMax + 1];
    NOUPH(slot.scalar, slot.attributes, display, sizeof display);
    EXPECT_EQ(c->DisplayText(), display) << c->name() << ", seed " << seed;
  }
  for (Control* c : controls)
    form.RemoveControl(*c);
  EXPECT_EQ(host.LiveStrings(), 0u);
  EXPECT_EQ(host.LiveLongStrings(), 0u);
  EXPECT_EQ(host.BadStringReleases(), 0);
}

}  // namespace
}  // namespace tarvex::testing
