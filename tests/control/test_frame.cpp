// The window frame, colours and text storage: the text block of a new window, the frame widths,
// the three-dimensional edge as the paint calls draw it, the formatting rectangle, the smallest
// size, Appearance and the colours of a disabled control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/frame.hpp"
#include "control/module.hpp"
#include "control/module_state.hpp"
#include "control/tarvexproc.hpp"
#include "formhost/window_system.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/control/fake_host.hpp"

namespace tarvex {
namespace {

using testing::FakeHost;

constexpr ControlHandle kControl = 0x00010001;
constexpr ModuleInstance kInstance = 0x0D00;
constexpr std::int16_t kWidth = 20;
constexpr std::int16_t kHeight = 10;

// Drives the control procedure directly against a fake host that records each service call and a
// simulated window system. The window is made in SetUp without passing through the procedure, so
// each test sends just the messages it is about and sets the host's version, border style and
// record beforehand.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
    window = windows.CreateWindow(formhost::kEditClass, "", 0, 0, 0, kWidth, kHeight, 0, 0,
                                  kInstance, 0);
    ASSERT_NE(window, 0u);
  }
  // The module is bound to this fixture's host and window system, which are destroyed with the
  // fixture, so the binding must not outlast the test.
  void TearDown() override { ResetHostBinding(); }

  // Calls the procedure without any dispatch by the host. Default processing shows up as a
  // recorded HostDefControlProc call, and its kDefaultResult comes back when the message is passed
  // on.
  std::int32_t Send(std::uint16_t message, std::uint16_t wordParam = 0, LongParam longParam = 0) {
    return TARVEXPROC(kControl, window, message, wordParam, longParam);
  }

  // Leaves out the two services that only look something up. An empty list therefore means that
  // the message was answered without default processing and without setting a property; the
  // lookups themselves remain in host.calls.
  std::vector<std::string> ServicesOtherThanReads() const {
    std::vector<std::string> names;
    for (const std::string& s : host.Services()) {
      if (s != "HostGetControlProperty" && s != "HostTranslateColor") names.push_back(s);
    }
    return names;
  }

  FakeHost host;
  formhost::WindowSystem windows;
  WindowHandle window = 0;
};

TEST_F(Frame, ANewWindowGetsATextBlockThatIsALocalHeap) {
  const std::size_t blocks = windows.LiveGlobalBlocks();
  CreateStruct create{};
  create.instance = kInstance;
  // The default result has to come back, because the host's own creation runs after the block is
  // made. The creation record is changed before that call, so the edit window is created with the
  // block as its instance.
  EXPECT_EQ(Send(WM_NCCREATE, 0, PointerParam(&create)), FakeHost::kDefaultResult);
  const GlobalHandle block = host.record.TextHeap;
  ASSERT_NE(block, 0u);
  EXPECT_EQ(windows.LiveGlobalBlocks(), blocks + 1);
  EXPECT_EQ(windows.GlobalSize(block), kTextHeapSize);
  EXPECT_TRUE(windows.IsLocalHeap(block));
  // The edit window allocates in the block: the creation record and the window both name it.
  EXPECT_EQ(create.instance, block);
  EXPECT_EQ(windows.WindowInstance(window), block);
  EXPECT_EQ(host.Services(), std::vector<std::string>{"HostDefControlProc"});
}

TEST_F(Frame, WithoutATextBlockTheWindowIsNotCreated) {
  windows.FailGlobalAlloc(true);
  CreateStruct create{};
  create.instance = kInstance;
  // Zero as the answer to WM_NCCREATE makes the platform abandon the window. Nothing may be half
  // done by then: the record holds no handle and the creation record still names the module's
  // instance.
  EXPECT_EQ(Send(WM_NCCREATE, 0, PointerParam(&create)), 0);
  EXPECT_EQ(host.record.TextHeap, 0);
  EXPECT_EQ(create.instance, kInstance);
  EXPECT_TRUE(host.calls.empty());  // the host's creation never runs

  // The second failure: memory is available again but the control has no record to keep the handle
  // in. The answer is an error number, and the unchanged block count shows that no block is left
  // without an owner.
  host.recordMissing = true;
  windows.FailGlobalAlloc(false);
  const std::size_t blocks = windows.LiveGlobalBlocks();
  EXPECT_EQ(Send(WM_NCCREATE, 0, PointerParam(&create)), CtlErrorNumber(CtlError::HostPointerNull));
  EXPECT_EQ(windows.LiveGlobalBlocks(), blocks);
}

TEST_F(Frame, ClientAreaShrinksByTheFrameWidth) {
  struct Case {
    std::int16_t border;
    std::uint16_t appearance;
    std::int16_t inset;
  };
  // Appearance matters only with a border: 1 widens the frame from one pixel to two. For the last
  // case the proposed rectangle (5,6)-(105,36) becomes (7,8)-(103,34). With no border, both
  // appearances leave it as it was.
  for (const Case c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{1, 0, 1}, Case{1, 1, 2}}) {
    host.borderStyle = c.border;
    host.record.Appearance = c.appearance;
    host.calls.clear();
    Rect proposed{5, 6, 105, 36};
    EXPECT_EQ(Send(WM_NCCALCSIZE, 0, PointerParam(&proposed)), 0);
    const std::string name =
        "border " + std::to_string(c.border) + " appearance " + std::to_string(c.appearance);
    EXPECT_EQ(proposed.left, 5 + c.inset) << name;
    EXPECT_EQ(proposed.top, 6 + c.inset) << name;
    EXPECT_EQ(proposed.right, 105 - c.inset) << name;
    EXPECT_EQ(proposed.bottom, 36 - c.inset) << name;
    EXPECT_TRUE(ServicesOtherThanReads().empty()) << name;  // no default processing
  }
}

TEST_F(Frame, TheEdgeIsTwoRingsInTheHostsColours) {
  using formhost::LineRecord;
  // The window is 20 x 10: the outer ring runs on 0..19 x 0..9, the inner on 1..18 x 1..8.
  const std::uint32_t v3Shadow = FakeHost::Translated(16), v3Highlight = FakeHost::Translated(20),
                      v3Frame = FakeHost::Translated(6), v3Face = FakeHost::Translated(15);
  auto rings = [&](std::uint32_t shadow, std::uint32_t highlight, std::uint32_t frame,
                   std::uint32_t face) {
    // Each ring is drawn as left side upwards, top, right side downwards, bottom. A stroke leaves
    // out its end point, as GDI lines do, which is why the bottom ones run to -1 and 0, one pixel
    // past the corner. The lighter pair is drawn last and so owns the top right and bottom left
    // corners; another order would change those pixels.
    return std::vector<LineRecord>{
        {window, shadow, 0, 8, 0, 0},      {window, shadow, 0, 0, 19, 0},
        {window, highlight, 19, 0, 19, 9}, {window, highlight, 19, 9, -1, 9},
        {window, frame, 1, 7, 1, 1},       {window, frame, 1, 1, 18, 1},
        {window, face, 18, 1, 18, 8},      {window, face, 18, 8, 0, 8},
    };
  };
  struct Case {
    const char* name;
    std::uint16_t version;
    std::int16_t border;
    std::uint16_t appearance;
    std::vector<LineRecord> lines;
    int translations;
  };
  // Versions 2 and 3 ask the host once for each of the four colours. Version 1 gets fixed colours
  // and must not be asked at all. Without a border or without the 3D appearance nothing is drawn
  // here and no colour is looked up.
  const Case cases[] = {
      {"3D, version 3", 0x0300, 1, 1, rings(v3Shadow, v3Highlight, v3Frame, v3Face), 4},
      {"3D, version 2", 0x0200, 1, 1, rings(v3Shadow, v3Highlight, v3Frame, v3Face), 4},
      {"3D, version 1: fixed colours", 0x0100, 1, 1, rings(0x808080, 0xFFFFFF, 0, 0xC0C0C0), 0},
      {"flat: the host's line only", 0x0300, 1, 0, {}, 0},
      {"no border", 0x0300, 0, 1, {}, 0},
  };
  auto same = [](const LineRecord& a, const LineRecord& b) {
    return a.window == b.window && a.rgb == b.rgb && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 &&
           a.y1 == b.y1;
  };
  for (const Case& c : cases) {
    host.version = c.version;
    host.borderStyle = c.border;
    host.record.Appearance = c.appearance;
    host.calls.clear();
    // The window system keeps all lines ever drawn, so each case compares just those added after
    // this count.
    const std::size_t before = windows.Lines().size();
    const std::size_t objects = windows.LiveGdiObjects();
    // Default processing runs in every case, also when the edge is drawn: the edge comes in
    // addition to the host's own painting, not in its place.
    EXPECT_EQ(Send(WM_NCPAINT), FakeHost::kDefaultResult) << c.name;
    EXPECT_EQ(ServicesOtherThanReads(), std::vector<std::string>{"HostDefControlProc"}) << c.name;
    int translations = 0;
    for (const testing::HostCall& call : host.calls)
      translations += call.service == "HostTranslateColor";
    EXPECT_EQ(translations, c.translations) << c.name;
    const std::vector<LineRecord> drawn(
        windows.Lines().begin() + static_cast<std::ptrdiff_t>(before), windows.Lines().end());
    ASSERT_EQ(drawn.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const LineRecord& d = drawn[i];
      EXPECT_TRUE(same(d, c.lines[i]))
          << c.name << ": stroke " << i << " drew " << std::hex << d.rgb << std::dec << " (" << d.x0
          << "," << d.y0 << ")-(" << d.x1 << "," << d.y1 << ")";
    }
    // The pens are deleted and the device context released.
    EXPECT_EQ(windows.LiveGdiObjects(), objects) << c.name;
  }
}

TEST_F(Frame, TheFormattingRectangleStaysInsideTheFrameLine) {
  struct Case {
    std::uint16_t message;
    std::int16_t border;
    Rect expected;
  };
  // With a border the top and right sides move in by one pixel while left and bottom stay at the
  // window's edge: (0,0)-(20,10) becomes (0,1)-(19,10). Both paint messages have to set it.
  const Case cases[] = {
      {WM_PAINT, 0, Rect{0, 0, kWidth, kHeight}},
      {WM_PAINT, 1, Rect{0, 1, kWidth - 1, kHeight}},
      {WM_NCPAINT, 1, Rect{0, 1, kWidth - 1, kHeight}},
  };
  for (const Case& c : cases) {
    Rect cleared{};
    // The rectangle is zeroed first, so that one left over from the case before cannot pass for
    // the work of this message.
    windows.SendMessage(window, EM_SETRECT, 0, PointerParam(&cleared));
    host.borderStyle = c.border;
    host.record.Appearance = 0;
    host.calls.clear();
    EXPECT_EQ(Send(c.message), FakeHost::kDefaultResult);
    const Rect r = windows.FormattingRect(window);
    const std::string name = std::to_string(c.message) + " border " + std::to_string(c.border);
    EXPECT_EQ(r.left, c.expected.left) << name;
    EXPECT_EQ(r.top, c.expected.top) << name;
    EXPECT_EQ(r.right, c.expected.right) << name;
    EXPECT_EQ(r.bottom, c.expected.bottom) << name;
    EXPECT_EQ(ServicesOtherThanReads(), std::vector<std::string>{"HostDefControlProc"}) << name;
  }
}

TEST_F(Frame, TheSmallestSizeFollowsTheFonts) {
  struct Case {
    const char* name;
    std::int16_t fontHeight;  // 0: the control has no font of its own (the 16-pixel system font)
    std::int16_t fontWidth;
    std::int16_t border;
    std::int16_t minWidth;
    std::int16_t minHeight;
  };
  // The width is the font's character width plus 6. The height is the font's height, plus, with a
  // border, half the smaller of that height and the system font's 16: 24 gives 24 + 8, and 11
  // gives 11 + 5, since the half is rounded down.
  const Case cases[] = {
      {"system font, bordered", 0, 0, 1, 8 + 6, 16 + 8},
      {"system font, no border", 0, 0, 0, 8 + 6, 16},
      {"16-pixel font, bordered", 16, 7, 1, 7 + 6, 16 + 8},
      {"larger font: half the system font", 24, 11, 1, 11 + 6, 24 + 8},
      {"smaller font: half its own height", 11, 5, 1, 5 + 6, 11 + 5},
  };
  for (const Case& c : cases) {
    const GdiHandle font = c.fontHeight == 0 ? 0 : windows.CreateFont(c.fontHeight, c.fontWidth);
    windows.SendMessage(window, WM_SETFONT, static_cast<std::uint16_t>(font), 0);
    host.borderStyle = c.border;
    host.calls.clear();
    // Counted after the case's own font is made, so that an equal count afterwards shows the
    // measuring left no object behind.
    const std::size_t objects = windows.LiveGdiObjects();
    MinMaxInfo info{};
    // Stands for what the platform filled in beforehand. The handler may set the smallest size but
    // has to leave the largest as it is.
    info.maxTrackSize = Point16{640, 480};
    EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, PointerParam(&info)), 0) << c.name;
    EXPECT_EQ(info.minTrackSize.x, c.minWidth) << c.name;
    EXPECT_EQ(info.minTrackSize.y, c.minHeight) << c.name;
    EXPECT_EQ(info.maxTrackSize.x, 640) << c.name;
    EXPECT_TRUE(ServicesOtherThanReads().empty()) << c.name;
    EXPECT_EQ(windows.LiveGdiObjects(), objects) << c.name;
    if (font != 0) windows.DeleteObject(font);
  }
}

TEST_F(Frame, AppearanceSetsTheBorderStyleAgain) {
  for (const std::int16_t border : {std::int16_t{0}, std::int16_t{1}}) {
    host.borderStyle = border;
    host.calls.clear();
    // The border style is written back with the value it already has, so the property itself stays
    // the same; the call matters for the host's handling of a style being set. It must be the last
    // call, and the sole one that is not a lookup.
    EXPECT_EQ(Send(HostMsgSetProperty, model::kPropAppearance, WordValue(0)), 0);
    EXPECT_EQ(ServicesOtherThanReads(), std::vector<std::string>{"HostSetControlProperty"});
    EXPECT_EQ(host.calls.back().wordParam, model::kPropStdBorderStyle);
    EXPECT_EQ(host.calls.back().longParam, border);
  }
}

TEST_F(Frame, AnEnabledControlTakesTheHostsColours) {
  const GdiHandle dc = windows.GetDC(window);
  const std::size_t objects = windows.LiveGdiObjects();
  // For an enabled control the request goes to the host untouched, and the module's grey brush is
  // not even created.
  EXPECT_EQ(Send(HostMsgCtlColor, static_cast<std::uint16_t>(dc)), FakeHost::kDefaultResult);
  EXPECT_EQ(host.Services(), std::vector<std::string>{"HostDefControlProc"});
  EXPECT_EQ(windows.LiveGdiObjects(), objects);
  EXPECT_EQ(ControlState().disabledBrush, 0u);
}

TEST_F(Frame, ADisabledControlIsGreyOnItsOwnBackground) {
  windows.EnableWindow(window, false);
  struct Case {
    const char* name;
    std::uint16_t version;
    HostColor back;
    std::uint32_t expected;
    bool translated;
  };
  // The top bit of a colour marks a system colour, with its index in the low byte: 0x8000000F is
  // number 15, the button face. From version 2 on, even a plain RGB value goes through the host's
  // translation and comes back unchanged; for version 1 it is used directly.
  const Case cases[] = {
      {"version 3, window colour", 0x0300, 0x80000005, FakeHost::Translated(5), true},
      {"version 3, RGB", 0x0300, 0x00336699, 0x00336699, true},
      {"version 2, button face", 0x0200, 0x8000000F, FakeHost::Translated(15), true},
      // A version-1 host cannot translate: the system colour comes from the platform.
      {"version 1, window colour", 0x0100, 0x80000005, 0xFFFFFF, false},
      {"version 1, button face", 0x0100, 0x8000000F, 0xC0C0C0, false},
      {"version 1, RGB", 0x0100, 0x00336699, 0x00336699, false},
  };
  // Taken once before the loop, not in each case: the count must stay at one more than this
  // however many requests follow. A brush not deleted when it is replaced would show from the
  // second case on.
  const std::size_t objects = windows.LiveGdiObjects();
  for (const Case& c : cases) {
    host.version = c.version;
    host.backColor = c.back;
    host.calls.clear();
    const GdiHandle dc = windows.GetDC(window);
    const auto brush =
        static_cast<GdiHandle>(Send(HostMsgCtlColor, static_cast<std::uint16_t>(dc)));
    // The brush is the message's result and paints the background, while text and background
    // colours are set on the device context. Brush and context must agree on the background, or
    // the text would stand on patches of another colour.
    EXPECT_NE(brush, 0u) << c.name;
    EXPECT_EQ(brush, ControlState().disabledBrush) << c.name;
    EXPECT_EQ(windows.ColorOf(brush), c.expected) << c.name;
    EXPECT_EQ(windows.TextColorOf(dc), kDisabledTextColor) << c.name;
    EXPECT_EQ(windows.BackColorOf(dc), c.expected) << c.name;
    bool translateCalled = false;
    for (const testing::HostCall& call : host.calls)
      translateCalled |= call.service == "HostTranslateColor";
    EXPECT_EQ(translateCalled, c.translated) << c.name;
    EXPECT_TRUE(ServicesOtherThanReads().empty()) << c.name;
    windows.ReleaseDC(window, dc);
    // One brush for the module: each request replaces the last.
    EXPECT_EQ(windows.LiveGdiObjects(), objects + 1) << c.name;
  }
}

}  // namespace
}  // namespace tarvex
