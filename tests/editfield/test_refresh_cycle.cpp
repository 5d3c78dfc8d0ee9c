// The refresh cycle with a host that refuses to deliver the Text write: the number must not
// stay blocked for commits.
#include <gtest/gtest.h>

#include <cstring>

#include "control/module.hpp"
#include "editfield/display.hpp"
#include "formhost/window_system.hpp"
#include "host/binding.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "tests/control/fake_host.hpp"
#include "text/number_to_text.hpp"

namespace tarvex {
namespace {

constexpr ControlHandle kControl = 0x00010001;
constexpr ModuleInstance kInstance = 0x0D00;

class RefreshCycle : public ::testing::Test {
 protected:
  // Fills slot 1 by hand instead of through a control. The digit counts given to NCOII, 9 and 2,
  // are repeated in the host's record so that both describe the same number.
  void SetUp() override {
    ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
    window = windows.CreateWindow(formhost::kEditClass, "", 0, 0, 0, 160, 24, 0, 0, kInstance, 0);
    NumberSlot& slot = *SlotAt(1);
    slot.scalar = new RtObject{};
    NCOII(9, 2, slot.scalar);
    slot.attributes = NewAttributeList();
    host.record.NumID = 1;
    host.record.DigitsBeforeDP = 9;
    host.record.DigitsAfterDP = 2;
    host.record.AutoRefresh = kTrue16;
  }
  // The slots and the host binding live outside the fixture; anything left in them would reach the
  // next test.
  void TearDown() override {
    ReleaseAllSlots();
    ResetHostBinding();
  }

  // Reads the number itself, not the window, because the host never passes the Text write on to
  // the window.
  std::string Value() {
    char text[kValueTextMax + 1];
    NOUP(SlotAt(1)->scalar, text, sizeof text);
    return text;
  }

  testing::FakeHost host;
  formhost::WindowSystem windows;
  WindowHandle window = 0;
};

TEST_F(RefreshCycle, ATextWriteThatNeverArrivesEndsTheCycle) {
  EXPECT_EQ(CommitValueText(kControl, window, 1, "5"), 0);
  EXPECT_EQ(Value(), "5.00");
  bool wroteText = false;
  // Proves that the commit got as far as writing Text. Without that, the cleared flags below would
  // show nothing.
  for (const testing::HostCall& call : host.calls) {
    wroteText |= call.service == "HostSetControlProperty" && call.wordParam == model::kPropStdText;
  }
  EXPECT_TRUE(wroteText);
  const NumberSlot& slot = *SlotAt(1);
  // No answering message comes to close the cycle, so the commit has to clear both flags itself.
  EXPECT_FALSE(HasSlotFlag(slot, slotflags::kRefreshInProgress));
  EXPECT_FALSE(HasSlotFlag(slot, slotflags::kTextChangePending));
  // The next commit is not blocked.
  EXPECT_EQ(CommitValueText(kControl, window, 1, "6"), 0);
  EXPECT_EQ(Value(), "6.00");
}

// Every call returns 0, so only the host's empty call list and the unchanged value show that
// nothing was done.
TEST_F(RefreshCycle, NothingHappensOutsideACycleOrWithoutANumber) {
  EXPECT_EQ(RefreshDisplay(kControl, window, 1, "7"), 0);  // RefreshInProgress not set
  EXPECT_EQ(CommitValueText(kControl, window, 0, "7"), 0);
  EXPECT_EQ(CommitValueText(kControl, window, 21, "7"), 0);
  EXPECT_EQ(CommitValueText(kControl, window, 1, nullptr), 0);
  // Stands for a refresh already under way: a commit that arrives during it is ignored.
  SetSlotFlag(*SlotAt(1), slotflags::kRefreshInProgress);
  EXPECT_EQ(CommitValueText(kControl, window, 1, "7"), 0);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(Value(), "0.00");
}

}  // namespace
}  // namespace tarvex
