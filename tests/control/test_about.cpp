// The About popup: the popup request, the popup window's sequence through the posted-message
// queue, the dialog procedure, and the About dialog's template.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/about.hpp"
#include "control/module.hpp"
#include "control/module_state.hpp"
#include "control/resources.hpp"
#include "control/tarvexproc.hpp"
#include "formhost/window_system.hpp"
#include "host/binding.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/control/fake_host.hpp"

namespace tarvex {
namespace {

using testing::FakeHost;

constexpr ControlHandle kControl = 0x00010001;
// The window class lookup further down must use the same instance as the load, or its check for an
// absent class would prove nothing.
constexpr ModuleInstance kInstance = 0x0D00;

// Each test starts from a loaded module in the design environment with no popup open.
// ControlState() is module-wide rather than part of the fixture, so its popupActive flag carries
// over between the requests of a test.
class AboutPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs against a module that did not
    // load.
    ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
    ASSERT_NE(VBINITCC(0x0300, 0), 0);  // the design environment: the popup class exists
    control = windows.CreateWindow(formhost::kEditClass, "", 0, 0, 0, 100, 20, 0, 0, kInstance, 0);
  }
  // The module was given the addresses of host and windows, so the binding is dropped here, before
  // these members are destroyed.
  void TearDown() override { ResetHostBinding(); }

  // Calls the control procedure directly with the property index as the word parameter. The full
  // 32-bit answer is kept so that a test can look at both words.
  std::int32_t RequestPopup(std::uint16_t property) {
    return TARVEXPROC(kControl, control, HostMsgPropertyPopup, property, 0);
  }

  FakeHost host;
  formhost::WindowSystem windows;
  WindowHandle control = 0;
};

TEST_F(AboutPopup, TheAboutEntryGetsAHiddenPopupThatOpensTheDialogWhenShown) {
  const std::int32_t answer = RequestPopup(model::kPropAbout);
  const auto popup = static_cast<WindowHandle>(answer);
  ASSERT_NE(popup, 0u);
  // The handle must lie in the low word alone; a negative answer fails too, because the shift
  // keeps the sign.
  EXPECT_EQ(answer >> 16, 0);
  EXPECT_EQ(windows.ClassName(popup), kPopupClassName);
  EXPECT_EQ(ControlState().popupActive, 1);
  // The host's own processing runs first.
  EXPECT_EQ(host.Services(), std::vector<std::string>{"HostDefControlProc"});
  EXPECT_EQ(host.calls[0].message, HostMsgPropertyPopup);

  // Being shown, the popup only posts itself the request; the dialog runs when it arrives.
  EXPECT_EQ(windows.SendMessage(popup, WM_SHOWWINDOW, 1, 0), 0);
  // SendMessage has already returned, so an empty list shows that the modal dialog did not run
  // inside the show message.
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(windows.PumpMessages(), 1);
  EXPECT_EQ(host.dialogs, std::vector<std::string>{kAboutDialogName});

  // Being hidden posts nothing.
  windows.SendMessage(popup, WM_SHOWWINDOW, 0, 0);
  EXPECT_EQ(windows.PumpMessages(), 0);
  EXPECT_EQ(host.dialogs.size(), 1u);

  windows.DestroyWindow(popup);
  // The queue is not pumped after DestroyWindow, so the flag has to be cleared during the
  // destruction itself.
  EXPECT_EQ(ControlState().popupActive, 0);
}

TEST_F(AboutPopup, ASecondRequestWhileOneIsOpenGetsNoWindow) {
  const auto first = static_cast<WindowHandle>(RequestPopup(model::kPropAbout));
  ASSERT_NE(first, 0u);
  // Drops the calls of the first request, so that the next comparison sees the second one alone.
  host.calls.clear();
  EXPECT_EQ(RequestPopup(model::kPropAbout), 0);
  EXPECT_EQ(host.Services(), std::vector<std::string>{"HostDefControlProc"});
  // Nor does the request for another property: the host's answer is not passed on.
  EXPECT_EQ(RequestPopup(model::kPropMask), 0);

  // Once the popup is gone, the About box opens again.
  windows.DestroyWindow(first);
  const auto second = static_cast<WindowHandle>(RequestPopup(model::kPropAbout));
  EXPECT_NE(second, 0u);
  // The new handle may equal the destroyed one, so the test asks whether it names a window instead
  // of comparing the two.
  EXPECT_TRUE(windows.IsWindow(second));
}

TEST_F(AboutPopup, OtherPropertiesGetTheHostsAnswer) {
  for (const std::uint16_t property :
       {model::kPropMask, model::kPropValueString, model::kPropStdBackColor}) {
    EXPECT_EQ(RequestPopup(property), FakeHost::kDefaultResult) << property;
    // Checked on each pass, because a flag left set would change the answer to the next property.
    EXPECT_EQ(ControlState().popupActive, 0) << property;
  }
}

TEST_F(AboutPopup, APopupThatCannotBeCreatedLeavesTheAboutBoxAvailable) {
  // At run time the class does not exist, so no popup window can be made.
  VBTERMCC();
  // Without this check a class that was still registered would let the request succeed, and the
  // failure path would go untested.
  ASSERT_FALSE(windows.IsClassRegistered(kPopupClassName, kInstance));
  EXPECT_EQ(RequestPopup(model::kPropAbout), 0);
  // A flag left at 1 by the failed creation would make the later request look like a second one
  // and be refused. The module is not loaded again in between, so nothing else would clear it.
  EXPECT_EQ(ControlState().popupActive, 0);

  ASSERT_NE(VBINITCC(0x0300, 0), 0);
  EXPECT_NE(RequestPopup(model::kPropAbout), 0);
  EXPECT_EQ(ControlState().popupActive, 1);
}

TEST_F(AboutPopup, OtherMessagesOfThePopupGetTheDefaultProcessing) {
  const auto popup = static_cast<WindowHandle>(RequestPopup(model::kPropAbout));
  ASSERT_NE(popup, 0u);
  // Starts non-empty, so that the empty text afterwards proves the default processing wrote to the
  // buffer; the popup has no title, hence a count of 0.
  char text[8] = "x";
  EXPECT_EQ(FLASHPOPUPWNDPROC(popup, WM_GETTEXT, sizeof text, PointerParam(text)), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(FLASHPOPUPWNDPROC(popup, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(host.dialogs.empty());
}

TEST(AboutDialogProcedure, OnlyTheOkButtonEndsTheDialog) {
  FakeHost host;
  formhost::WindowSystem windows;
  ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
  struct Case {
    const char* name;
    std::uint16_t message;
    std::uint16_t wordParam;
    bool ends;
  };
  // The last row carries the same word parameter as the first under another message, so a
  // procedure that tested only the command number would fail.
  const Case cases[] = {
      {"OK", WM_COMMAND, IDOK, true},
      {"Escape", WM_COMMAND, IDCANCEL, false},
      {"another command", WM_COMMAND, 7, false},
      {"initialisation", WM_INITDIALOG, 0, false},
      {"a key", WM_CHAR, IDOK, false},
  };
  for (const Case& c : cases) {
    // A fresh window for each case keeps the result recorded for OK from showing up in the cases
    // after it.
    const WindowHandle dialog =
        windows.CreateWindow(formhost::kEditClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, kInstance, 0);
    // The procedure answers 0 even for OK; the dialog's result travels through EndDialog instead.
    EXPECT_EQ(ABOUTDLG(dialog, c.message, c.wordParam, 0), 0) << c.name;
    if (c.ends) {
      EXPECT_EQ(windows.DialogResult(dialog), std::optional<std::int16_t>(1)) << c.name;
    } else {
      EXPECT_FALSE(windows.DialogResult(dialog).has_value()) << c.name;
    }
  }
  ResetHostBinding();
}

TEST(AboutDialogTemplate, SizeCaptionFontAndControls) {
  const ModuleResources& resources = TarvexResources();
  const DialogTemplate* about = nullptr;
  for (const DialogTemplate& d : resources.dialogs) {
    if (std::strcmp(d.name, kAboutDialogName) == 0) about = &d;
  }
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->width, 186);
  EXPECT_EQ(about->height, 128);
  EXPECT_STREQ(about->caption, "About TARVEX.VBX");
  EXPECT_EQ(about->pointSize, 8);
  EXPECT_STREQ(about->faceName, "MS Sans Serif");
  // The sum of WS_POPUP, WS_VISIBLE, WS_CAPTION and WS_SYSMENU (0x90C80000) and of DS_MODALFRAME
  // and DS_SETFONT (0xC0).
  EXPECT_EQ(about->style, 0x90C800C0u);

  struct Expected {
    std::uint16_t windowClass;
    std::uint32_t alignment;  // the low style bits: default push button, centred or left text
    std::int16_t id;
    std::int16_t x, y, width, height;
  };
  // Compared by position, so the order of the template's items matters as well as their values.
  const Expected expected[] = {
      {kDialogButtonClass, BS_DEFPUSHBUTTON, 1, 65, 105, 50, 14},
      {kDialogStaticClass, SS_CENTER, -1, 59, 10, 67, 8},
      {kDialogStaticClass, SS_CENTER, -1, 53, 25, 80, 8},
      {kDialogStaticClass, SS_LEFT, -1, 33, 35, 120, 8},
      {kDialogStaticClass, SS_CENTER, -1, 18, 45, 150, 8},
      {kDialogStaticClass, SS_CENTER, -1, 65, 55, 55, 8},
      {kDialogStaticClass, SS_CENTER, -1, 48, 65, 90, 8},
      {kDialogStaticClass, SS_CENTER, -1, 48, 75, 90, 8},
      {kDialogStaticClass, SS_CENTER, -1, 43, 85, 100, 8},
  };
  // Must stop the test on a mismatch: the loop runs over the template's items and would otherwise
  // index past the end of expected.
  ASSERT_EQ(about->items.size(), std::size(expected));
  for (std::size_t i = 0; i < about->items.size(); ++i) {
    const DialogItem& item = about->items[i];
    const Expected& e = expected[i];
    EXPECT_EQ(item.windowClass, e.windowClass) << "item " << i;
    // The mask leaves out the WS_ bits, which all lie above the low four; child and visible are
    // checked separately.
    EXPECT_EQ(item.style & 0x0F, e.alignment) << "item " << i;
    EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE) << "item " << i;
    EXPECT_EQ(item.id, e.id) << "item " << i;
    EXPECT_EQ(item.x, e.x) << "item " << i;
    EXPECT_EQ(item.y, e.y) << "item " << i;
    EXPECT_EQ(item.width, e.width) << "item " << i;
    EXPECT_EQ(item.height, e.height) << "item " << i;
    // Each text fits its box: an average character of the dialog font is 4 units wide.
    EXPECT_LE(std::strlen(item.text) * 4, static_cast<std::size_t>(item.width))
        << "item " << i << " \"" << item.text << "\"";
  }
  EXPECT_STREQ(about->items[0].text, "OK");
  // With both spaces this is 16 characters, so it takes 64 of the 67 units of its box.
  EXPECT_STREQ(about->items[1].text, "TARVEX.VBX  V2.5");
}

TEST(VersionResource, NamesTheModule) {
  const VersionResource& version = TarvexResources().version;
  EXPECT_EQ(std::vector<std::uint16_t>(version.fileVersion, version.fileVersion + 4),
            (std::vector<std::uint16_t>{2, 5, 0, 0}));
  EXPECT_EQ(std::vector<std::uint16_t>(version.productVersion, version.productVersion + 4),
            (std::vector<std::uint16_t>{2, 5, 0, 0}));
  // Copied into std::string so that the comparison is by characters; the resource's const char
  // pointers would compare by address.
  std::vector<std::pair<std::string, std::string>> strings;
  for (const VersionString& s : version.strings)
    strings.emplace_back(s.key, s.value);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"FileDescription", "TARVEX"}, {"FileVersion", "2,5, 0, 0"},
      {"InternalName", "TARVEX"},    {"OriginalFilename", "TARVEX.VBX"},
      {"ProductName", "TARVEX"},     {"ProductVersion", "2, 5, 0, 0"},
  };
  EXPECT_EQ(strings, expected);
  // Compares addresses: the module image must expose this very resource, not an equal copy.
  EXPECT_EQ(&TarvexModuleImage().resources->version, &version);
}

}  // namespace
}  // namespace tarvex
