// Module start-up and shutdown: the load reset, registration counting, the popup class, the
// version choice, the unload and the export table.
#include <gtest/gtest.h>

#include <cstring>

#include "control/module.hpp"
#include "control/module_state.hpp"
#include "control/tarvexproc.hpp"
#include "engine/rt_state.hpp"
#include "formhost/window_system.hpp"
#include "host/binding.hpp"
#include "host/model_tables/exports.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "tests/control/fake_host.hpp"

namespace tarvex {
namespace {

using testing::FakeHost;

// PopupClassRegistered looks the class up under this instance, so the load in SetUp has to pass
// the same value or the lookup would miss the class.
constexpr ModuleInstance kInstance = 0x0D00;

class ModuleLifecycle : public ::testing::Test {
 protected:
  // Control state, runtime values and registry are reached through global accessors and outlive a
  // test, so each test begins with a load that clears what the one before it left behind.
  void SetUp() override { ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows)); }
  // The binding points at this fixture's own host, which is destroyed right after TearDown, so it
  // has to be dropped here.
  void TearDown() override { ResetHostBinding(); }

  bool PopupClassRegistered() const {
    return windows.IsClassRegistered(kPopupClassName, kInstance);
  }

  FakeHost host;
  formhost::WindowSystem windows;
};

// SetUp has already loaded the module, so this is a second load with no unload between. Each field
// first gets a value that differs from its reset value; without that, a forgotten reset would
// still pass.
TEST_F(ModuleLifecycle, LoadResetsEveryModuleWideValue) {
  ControlState().registrationCount = 4;
  ControlState().popupClassRegistered = 1;
  ControlState().disabledBrush = 99;
  Rt().LastError = RtErrorNumber(RtError::NumericOverflow);
  Rt().DefaultFormat = 'Z';
  Rt().OverflowCheck = 0;
  Rt().RoundMode = 1;
  std::strcpy(Rt().Message, "KVR error - stale");

  ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
  EXPECT_EQ(ControlState().registrationCount, 0);
  EXPECT_EQ(ControlState().popupClassRegistered, 0);
  EXPECT_EQ(ControlState().disabledBrush, 0u);
  EXPECT_EQ(Rt().LastError, 0);
  EXPECT_EQ(Rt().DefaultFormat, 'P');
  EXPECT_EQ(Rt().OverflowCheck, 1);
  EXPECT_EQ(Rt().RoundMode, 0);
  EXPECT_STREQ(Rt().Message, "");
  EXPECT_EQ(&Host(), &host);
  EXPECT_EQ(ModuleInstanceHandle(), kInstance);
}

// The count runs 0, 1, 2, 1, 0. The class survives the first term because one user is still
// counted, and goes only when the count reaches 0.
TEST_F(ModuleLifecycle, PopupClassLivesFromTheFirstDesignInitToTheLastTerm) {
  EXPECT_NE(VBINITCC(0x0300, 0), 0);
  EXPECT_NE(VBINITCC(0x0300, 0), 0);
  EXPECT_TRUE(PopupClassRegistered());
  EXPECT_EQ(ControlState().registrationCount, 2);
  VBTERMCC();
  EXPECT_TRUE(PopupClassRegistered());
  EXPECT_EQ(ControlState().popupClassRegistered, 1);
  VBTERMCC();
  EXPECT_FALSE(PopupClassRegistered());
  EXPECT_EQ(ControlState().popupClassRegistered, 0);
  EXPECT_EQ(ControlState().registrationCount, 0);
  // An unpaired term leaves the count at 0, so the next design init registers again.
  VBTERMCC();
  EXPECT_EQ(ControlState().registrationCount, 0);
  EXPECT_NE(VBINITCC(0x0300, 0), 0);
  EXPECT_TRUE(PopupClassRegistered());
}

// The second argument of VBINITCC selects the mode: 0 is design time and registers the popup
// class, 1 is run time and skips it. Both modes count, so a run-time init needs its term as well.
TEST_F(ModuleLifecycle, RunTimeInitRegistersTheModelButNoClass) {
  EXPECT_NE(VBINITCC(0x0300, 1), 0);
  EXPECT_FALSE(PopupClassRegistered());
  EXPECT_EQ(ControlState().registrationCount, 1);
  ASSERT_EQ(host.registeredModels.size(), 1u);
  EXPECT_EQ(host.registeredModels[0], model::ModelPointer(3));
  VBTERMCC();
  EXPECT_EQ(ControlState().registrationCount, 0);
}

TEST_F(ModuleLifecycle, FailedClassRegistrationRegistersNothing) {
  // The class is registered before the model, so a refused class must end the init with no model
  // handed to the host and nothing counted.
  windows.FailRegisterClass(1);
  EXPECT_EQ(VBINITCC(0x0300, 0), 0);
  EXPECT_TRUE(host.registeredModels.empty());
  EXPECT_EQ(ControlState().registrationCount, 0);
  EXPECT_EQ(ControlState().popupClassRegistered, 0);
}

TEST_F(ModuleLifecycle, TheHostsRegistrationResultIsReturnedUnchanged) {
  // Both calls use run-time mode, where no class is registered, so the 0 can only come from the
  // host.
  host.registerResult = 0;
  EXPECT_EQ(VBINITCC(0x0300, 1), 0);
  host.registerResult = 7;
  EXPECT_EQ(VBINITCC(0x0300, 1), 7);
}

TEST_F(ModuleLifecycle, VersionChoiceIsTheSameAtRegistrationAndAtTheQuery) {
  struct Case {
    std::uint16_t hostVersion;
    int model;
  };
  // The values sit on both sides of each limit: 0x0100 is the last to give model 1, 0x0101 the
  // first to give 2, 0x0200 the last to give 2 and 0x0201 the first to give 3.
  const Case cases[] = {{0x0000, 1}, {0x0100, 1}, {0x0101, 2}, {0x0200, 2},
                        {0x0201, 3}, {0x0300, 3}, {0xFFFF, 3}};
  for (const Case& c : cases) {
    // One host collects the models of all passes, so the list is emptied to leave just this pass's
    // entry.
    host.registeredModels.clear();
    VBINITCC(c.hostVersion, 1);
    ASSERT_EQ(host.registeredModels.size(), 1u) << std::hex << c.hostVersion;
    EXPECT_EQ(host.registeredModels[0], model::ModelPointer(c.model)) << std::hex << c.hostVersion;
    EXPECT_EQ(VBGETMODELINFO(c.hostVersion), model::ModelInfoPointer(c.model))
        << std::hex << c.hostVersion;
    VBTERMCC();
  }
}

TEST_F(ModuleLifecycle, UnloadDeletesTheBrushUnlessTheSystemEnds) {
  ControlState().disabledBrush = windows.CreateSolidBrush(0x969696);
  // Counted after the brush exists, so WEP(1) must keep the number and WEP(0) must lower it by
  // exactly one.
  const std::size_t live = windows.LiveGdiObjects();
  EXPECT_EQ(WEP(1), 1);
  EXPECT_EQ(windows.LiveGdiObjects(), live);
  EXPECT_EQ(WEP(0), 1);
  EXPECT_EQ(windows.LiveGdiObjects(), live - 1);
  EXPECT_EQ(ControlState().disabledBrush, 0u);
}

// A number in a slot as the number properties make it.
void FillSlot(int numId) {
  // The slot takes over the three allocations made here; nothing in this helper deletes them, and
  // WEP(0) is expected to leave all three pointers null.
  NumberSlot& slot = *SlotAt(numId);
  slot.scalar = new RtObject{};
  NCOII(5, 2, slot.scalar);
  slot.array = new RtArray{};
  ACOIII(5, 2, 3, slot.array);
  slot.attributes = NewAttributeList();
  slot.SlotFlags = slotflags::kParmStringValid;
}

TEST_F(ModuleLifecycle, UnloadReleasesEveryNumberUnlessTheSystemEnds) {
  FillSlot(3);
  FillSlot(20);
  Registry().registryFull = 1;
  EXPECT_EQ(WEP(1), 1);
  EXPECT_NE(SlotAt(3)->scalar, nullptr);
  EXPECT_EQ(WEP(0), 1);
  for (int k : {3, 20}) {
    EXPECT_EQ(SlotAt(k)->scalar, nullptr) << k;
    EXPECT_EQ(SlotAt(k)->array, nullptr) << k;
    EXPECT_EQ(SlotAt(k)->attributes, nullptr) << k;
    EXPECT_EQ(SlotAt(k)->SlotFlags, 0) << k;
  }
  EXPECT_EQ(Registry().registryFull, 1);  // only a released slot clears it
}

TEST_F(ModuleLifecycle, LoadStartsWithAnEmptyRegistry) {
  FillSlot(7);
  // CaretAnchor is a plain value, not a pointer, and shows that the load resets more of a slot
  // than its objects.
  SlotAt(7)->CaretAnchor = 4;
  Registry().registryFull = 1;
  ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
  EXPECT_EQ(SlotAt(7)->scalar, nullptr);
  EXPECT_EQ(SlotAt(7)->CaretAnchor, 0);
  EXPECT_EQ(Registry().registryFull, 0);
}

TEST(ModuleExports, EveryIdResolvesToItsNamedEntry) {
  const ModuleImage& image = TarvexModuleImage();
  EXPECT_STREQ(image.name, "TARVEX");
  EXPECT_STREQ(image.description, "VB TARVEX Custom Control");
  // Ids start at 1 and kExportIdCount is an exclusive limit. Id 0 belongs to no entry and is
  // checked after the loop.
  for (std::uint32_t id = 1; id < model::kExportIdCount; ++id) {
    const ModuleExport* entry = FindExport(image.exports, id);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(std::string_view(entry->name), model::ExportName(id)) << id;
    EXPECT_FALSE(std::holds_alternative<std::monostate>(entry->address)) << id;
    // The lookup by name must return the same entry object as the lookup by id, which also fails
    // if an earlier entry carries the same name.
    EXPECT_EQ(FindExport(image.exports, entry->name), entry) << id;
  }
  EXPECT_EQ(FindExport(image.exports, std::uint32_t{0}), nullptr);
  EXPECT_EQ(ExportAs<ControlProc>(FindExport(image.exports, "TARVEXPROC")), &TARVEXPROC);
  // ExportAs checks which procedure type the entry holds, so asking for the wrong one gives null,
  // not a miscast pointer.
  EXPECT_EQ(ExportAs<InitProc>(FindExport(image.exports, "TARVEXPROC")), nullptr);
  // Comparing addresses proves that the image exposes the data segment itself and not a copy.
  EXPECT_EQ(image.dataSegment().data(), model::ModuleDataSegment().data());
}

}  // namespace
}  // namespace tarvex
