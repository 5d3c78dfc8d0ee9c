// The control procedure: routing, the shell's own handlers and the help request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "control/module.hpp"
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

// All messages in these tests carry this one handle; the control data behind it is read and set
// through host.record.
constexpr ControlHandle kControl = 0x00010001;
constexpr ModuleInstance kInstance = 0x0D00;

// Sorting makes the comparison independent of the order of the rows. Duplicates are kept, so a key
// that is routed twice makes the lists differ in length.
std::vector<std::uint16_t> Keys(std::span<const Route> routes) {
  std::vector<std::uint16_t> keys;
  for (const Route& r : routes)
    keys.push_back(r.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::uint16_t> Sorted(std::vector<std::uint16_t> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The lists are compared for equality, so a missing, an extra and a doubled row all fail. Whoever
// adds a route has to add its key here too.
TEST(RoutingTables, EveryRoutedMessageHasItsRow) {
  using namespace model;
  EXPECT_EQ(Keys(WindowMessageRoutes()),
            Sorted({WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT, WM_GETMINMAXINFO, WM_NCCREATE,
                    WM_NCDESTROY, WM_NCCALCSIZE, WM_NCPAINT, WM_KEYDOWN, WM_KEYUP, WM_CHAR,
                    WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_CUT, WM_COPY, WM_PASTE}));
  EXPECT_EQ(Keys(HostMessageRoutes()),
            Sorted({HostMsgCreated, HostMsgInitialize, HostMsgGetProperty, HostMsgSetProperty,
                    HostMsgPropertyPopup, HostMsgMethod, HostMsgHelp, HostMsgDataAvailable,
                    HostMsgDataRequest, HostMsgCtlColor}));
  EXPECT_EQ(
      Keys(SetPropertyRoutes()),
      Sorted({kPropStdText,        kPropAutoRefresh,     kPropNumID,        kPropDigitsAfterDP,
              kPropDigitsBeforeDP, kPropArrayDimension,  kPropArrayBase,    kPropValueString,
              kPropMask,           kPropOperation,       kPropArrayElement, kPropNumID1,
              kPropNumID2,         kPropOverflowError,   kPropSelStart,     kPropSelLength,
              kPropSelText,        kPropActiveBackColor, kPropParmString,   kPropAppearance}));
  EXPECT_EQ(Keys(GetPropertyRoutes()), Sorted({kPropSelStart, kPropSelLength, kPropSelText}));
  EXPECT_EQ(Keys(MethodRoutes()), Sorted({kMethodRefresh}));
  // The text and AutoRefresh are the two that the host processes first.
  for (const Route& r : SetPropertyRoutes()) {
    const bool after = r.key == kPropStdText || r.key == kPropAutoRefresh;
    // The comparison works in both directions: the two named properties must have the kind
    // DefaultThenAfter, and the other 18 rows must not.
    EXPECT_EQ(r.kind == RouteKind::DefaultThenAfter, after) << "index " << r.key;
  }
}

class ControlProcedure : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ModuleLoad(kInstance, &host, &windows));
    // Some handlers work on the window itself, reading its selection or invalidating it, so the
    // tests need a real edit window and not just a number.
    window = windows.CreateWindow(formhost::kEditClass, "", 0, 0, 0, 160, 24, 0, 0, kInstance, 0);
    ASSERT_NE(window, 0u);
  }
  void TearDown() override { ResetHostBinding(); }

  // Calls the procedure directly and not through the window system, so the return value is exactly
  // what the handler or the default processing gave.
  std::int32_t Send(std::uint16_t message, std::uint16_t wordParam = 0, LongParam longParam = 0) {
    return TARVEXPROC(kControl, window, message, wordParam, longParam);
  }

  // The message reached the host's default processing once, unchanged, and its result came back.
  void ExpectPassedOn(std::uint16_t message, std::uint16_t wordParam, const std::string& what) {
    // Earlier calls are cleared first, so the size of 1 below counts this message alone and
    // catches both a missing and a repeated pass to the host.
    host.calls.clear();
    // A distinctive value that uses both words, so a parameter that was zeroed or cut to 16 bits
    // on the way would be noticed.
    const LongParam lp = 0x12345678;
    EXPECT_EQ(Send(message, wordParam, lp), FakeHost::kDefaultResult) << what;
    ASSERT_EQ(host.calls.size(), 1u) << what;
    EXPECT_EQ(host.calls[0].service, "HostDefControlProc") << what;
    EXPECT_EQ(host.calls[0].message, message) << what;
    EXPECT_EQ(host.calls[0].wordParam, wordParam) << what;
    EXPECT_EQ(host.calls[0].longParam, lp) << what;
  }

  FakeHost host;
  formhost::WindowSystem windows;
  WindowHandle window = 0;
};

// A row without a handler leaves its message to the host's default processing.
TEST_F(ControlProcedure, RowsWithoutAHandlerGoToTheHostUnchanged) {
  // The test follows the tables: once a row gets a handler it is skipped here without any change
  // to this code, and it then needs a test of its own.
  for (const Route& r : WindowMessageRoutes()) {
    if (r.handler == nullptr) ExpectPassedOn(r.key, 0, "window message " + std::to_string(r.key));
  }
  for (const Route& r : HostMessageRoutes()) {
    if (r.handler == nullptr) ExpectPassedOn(r.key, 0, "host message " + std::to_string(r.key));
  }
  struct Indexed {
    std::span<const Route> routes;
    std::uint16_t message;
  };
  // In these three tables the key is a property or method index, not a message. It travels in
  // wordParam while the message stays the same for the whole table.
  for (const Indexed& t :
       {Indexed{SetPropertyRoutes(), HostMsgSetProperty},
        Indexed{GetPropertyRoutes(), HostMsgGetProperty}, Indexed{MethodRoutes(), HostMsgMethod}}) {
    for (const Route& r : t.routes) {
      if (r.handler == nullptr) {
        ExpectPassedOn(t.message, r.key,
                       "message " + std::to_string(t.message) + " item " + std::to_string(r.key));
      }
    }
  }
}

TEST_F(ControlProcedure, MessagesNobodyRoutesGoToTheHostUnchanged) {
  struct Case {
    const char* name;
    std::uint16_t message;
    std::uint16_t wordParam;
  };
  // Two ways of being unrouted are covered. The first four messages have no row in the top tables;
  // the others do have one, but their index is missing from the second table. NumID, for instance,
  // has a row for setting and none for getting.
  const Case cases[] = {
      {"set text", WM_SETTEXT, 0},
      {"button release", WM_LBUTTONUP, 0},
      {"edit selection", EM_GETSEL, 0},
      {"unknown host message", 0x1FFF, 3},
      {"other method", HostMsgMethod, 7},
      {"get NumID", HostMsgGetProperty, model::kPropNumID},
      {"get ValueString", HostMsgGetProperty, model::kPropValueString},
      {"set standard back colour", HostMsgSetProperty, model::kPropStdBackColor},
      {"set border style", HostMsgSetProperty, model::kPropStdBorderStyle},
      {"set EditProtect", HostMsgSetProperty, model::kPropEditProtect},
      {"set OverflowKey", HostMsgSetProperty, model::kPropOverflowKey},
      {"set data field", HostMsgSetProperty, model::kPropStdDataField},
  };
  for (const Case& c : cases)
    ExpectPassedOn(c.message, c.wordParam, c.name);
}

TEST_F(ControlProcedure, InitialValuesAreWrittenWithoutTheHost) {
  // The record is filled with a pattern so that a field the handler skips reads 0xABAB. With a
  // zeroed record, a missing write of NumID = 0 would go unnoticed.
  std::memset(&host.record, 0xAB, sizeof host.record);
  EXPECT_EQ(Send(HostMsgInitialize), 0);
  // The message is answered completely here; the host's default processing must not see it.
  EXPECT_TRUE(host.calls.empty());
  const CtlData& d = host.record;
  EXPECT_EQ(d.NumID, 0);
  EXPECT_EQ(d.NumID1, 0);
  EXPECT_EQ(d.NumID2, 0);
  EXPECT_EQ(d.DigitsBeforeDP, 9);
  EXPECT_EQ(d.DigitsAfterDP, 2);
  // AutoRefresh and Round are Visual Basic Booleans, in which True is -1.
  EXPECT_EQ(d.AutoRefresh, -1);
  EXPECT_EQ(d.Round, -1);
  EXPECT_EQ(d.ActiveBackColor, 0x00FFFFFFu);
  EXPECT_EQ(d.Appearance, 1);
  // Everything else is left as it was.
  EXPECT_EQ(d.ArrayDimension, static_cast<std::int16_t>(0xABAB));
  EXPECT_EQ(d.FirstPass, static_cast<std::int16_t>(0xABAB));
  EXPECT_EQ(d.ValueString, 0xABABABABu);
}

TEST_F(ControlProcedure, HandlersWithoutTheirRecordReportTheHostPointer) {
  struct Case {
    const char* name;
    std::uint16_t message;
    std::uint16_t wordParam;
  };
  // Each of these handlers needs the control's record before it can do its work, and they cover
  // window messages as well as host messages and properties.
  const Case cases[] = {
      {"initialize", HostMsgInitialize, 0},
      {"key up", WM_KEYUP, 0},
      {"mouse move", WM_MOUSEMOVE, 0},
      {"OverflowError", HostMsgSetProperty, model::kPropOverflowError},
      {"ActiveBackColor", HostMsgSetProperty, model::kPropActiveBackColor},
  };
  host.recordMissing = true;
  for (const Case& c : cases) {
    host.calls.clear();
    EXPECT_EQ(Send(c.message, c.wordParam, 1), CtlErrorNumber(CtlError::HostPointerNull)) << c.name;
    EXPECT_EQ(host.errorText, "TARVEX Error (28273): Internal VB Pointer is NULL.") << c.name;
    // The error message is the only host call: key up and mouse move, which otherwise end in the
    // default processing, stop before it when the record is missing.
    EXPECT_EQ(host.Services(), std::vector<std::string>{"HostSetErrorMessage"}) << c.name;
  }
}

TEST_F(ControlProcedure, SelectionTrackingStoresStartAndLengthThenPassesOn) {
  windows.SetWindowTextDirect(window, "1,234.50");
  // EM_SETSEL takes the start in the low word and the end in the high word, so this selects
  // positions 2 to 5. The handler must store start 2 and length 5 - 2 = 3.
  windows.SendMessage(window, EM_SETSEL, 0, MakeLong(2, 5));
  for (std::uint16_t message : {WM_KEYUP, WM_MOUSEMOVE}) {
    // No real selection gives -7, so both fields must be written again for each of the two
    // messages.
    host.record.SelStart = -7;
    host.record.SelLength = -7;
    host.calls.clear();
    EXPECT_EQ(Send(message, VK_RIGHT, 77), FakeHost::kDefaultResult) << message;
    EXPECT_EQ(host.record.SelStart, 2) << message;
    EXPECT_EQ(host.record.SelLength, 3) << message;
    ASSERT_EQ(host.calls.size(), 1u) << message;
    // The handler only observes: the same message and longParam have to arrive at the default
    // processing.
    EXPECT_EQ(host.calls[0].message, message);
    EXPECT_EQ(host.calls[0].longParam, 77);
  }
}

TEST_F(ControlProcedure, ButtonPressRaisesClickBeforeTheDefault) {
  for (std::uint16_t message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    host.calls.clear();
    EXPECT_EQ(Send(message), FakeHost::kDefaultResult) << message;
    // Comparing the whole list fixes the order: the Click event is raised first, then the default
    // processing runs.
    ASSERT_EQ(host.Services(), (std::vector<std::string>{"HostFireEvent", "HostDefControlProc"}))
        << message;
    EXPECT_EQ(host.calls[0].wordParam, model::kEventClick);
    // Click has no arguments, so the event is fired with a null parameter block.
    EXPECT_TRUE(host.calls[0].nullParams);
    EXPECT_EQ(host.calls[1].message, message);
  }
}

TEST_F(ControlProcedure, OverflowErrorIsAnErrorOnlyOnAControlWithANumber) {
  struct Case {
    std::int16_t numId;
    std::int32_t result;
  };
  constexpr std::int32_t kWithdrawn = CtlErrorNumber(CtlError::OverflowErrorWithdrawn);
  // NumIDs 1 and 20 stand for controls with a number and give the error. With 0 and -1 the
  // property is swallowed: the result is 0 and the host is not called at all.
  for (const Case c : {Case{1, kWithdrawn}, Case{20, kWithdrawn}, Case{0, 0}, Case{-1, 0}}) {
    host.record.NumID = c.numId;
    host.record.OverflowError = 0;
    // The number and the call list are cleared for each case, but the error text of an earlier
    // case stays, so it is compared only where an error is expected.
    host.errorNumber = 0;
    host.calls.clear();
    EXPECT_EQ(Send(HostMsgSetProperty, model::kPropOverflowError, WordValue(-1)), c.result)
        << "NumID " << c.numId;
    EXPECT_EQ(host.record.OverflowError, 0) << "NumID " << c.numId;  // never stored
    if (c.result != 0) {
      EXPECT_EQ(host.errorText,
                "TARVEX Error (28278): OverflowError property no longer supported - please "
                "remove from program.");
    } else {
      EXPECT_TRUE(host.calls.empty()) << "NumID " << c.numId;
    }
  }
}

TEST_F(ControlProcedure, ActiveBackColorIsStoredAndRepaints) {
  // Creating the window may already have invalidated it, so the test looks at the increase and not
  // at the total.
  const int before = windows.InvalidationCount(window);
  // The colour has its top bit set, which checks that all 32 bits of the parameter reach the
  // record.
  EXPECT_EQ(Send(HostMsgSetProperty, model::kPropActiveBackColor, 0x80000005), 0);
  EXPECT_EQ(host.record.ActiveBackColor, 0x80000005u);
  EXPECT_EQ(windows.InvalidationCount(window), before + 1);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ControlProcedure, HelpGoesToTheViewerOrTheHost) {
  // A second window is made active so that the owner of the help request can be told apart from
  // the control's own window.
  const WindowHandle owner =
      windows.CreateWindow(formhost::kEditClass, "form", 0, 0, 0, 10, 10, 0, 0, kInstance, 0);
  windows.SetActiveWindow(owner);
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::uint8_t index;
    int modelVersion;
    bool toHost;
    std::vector<std::uint8_t> block;  // empty: no request
  };
  // Builds the data that HELP_MULTIKEY expects: a two-byte size with the low byte first, the key
  // letter, the keyword and a closing zero. The size counts all of these, so ValueError gives 10 +
  // 4 = 14. The high byte is fixed at 0, which holds only for keywords of up to 251 characters.
  auto block = [](char key, const std::string& keyword) {
    std::vector<std::uint8_t> b;
    b.push_back(static_cast<std::uint8_t>(keyword.size() + 4));
    b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(key));
    for (char ch : keyword)
      b.push_back(static_cast<std::uint8_t>(ch));
    b.push_back(0);
    return b;
  };
  // Kind 1 is a property, 2 an event and 3 the control itself. Standard items such as the back
  // colour and Click are left to the host. An unknown kind is answered with 0 and causes neither a
  // host call nor a help request.
  const Case cases[] = {
      {"ValueError property", 1, 50, 3, false, block('P', "ValueError")},
      {"ValueChange event", 2, 9, 1, false, block('E', "ValueChange")},
      {"the control", 3, 0, 2, false, block('C', "TARVEX")},
      {"standard back colour", 1, 12, 3, true, {}},
      {"standard click", 2, 0, 3, true, {}},
      {"an unknown kind", 4, 30, 3, false, {}},
  };
  for (const Case& c : cases) {
    host.calls.clear();
    const std::size_t before = windows.HelpRequests().size();
    // The kind goes into the low byte and the index into the high byte, so property 50 is sent as
    // 0x3201. The model pointer in longParam changes between cases to cover all three models.
    const std::int32_t result =
        Send(HostMsgHelp, static_cast<std::uint16_t>(c.kind | (c.index << 8)),
             static_cast<LongParam>(model::ModelPointer(c.modelVersion)));
    EXPECT_EQ(result, c.toHost ? FakeHost::kDefaultResult : 0) << c.name;
    EXPECT_EQ(host.calls.size(), c.toHost ? 1u : 0u) << c.name;
    // An empty block covers the two standard items and the unknown kind alike: no new request may
    // have been recorded.
    if (c.block.empty()) {
      EXPECT_EQ(windows.HelpRequests().size(), before) << c.name;
      continue;
    }
    ASSERT_EQ(windows.HelpRequests().size(), before + 1) << c.name;
    const formhost::HelpRecord& request = windows.HelpRequests().back();
    EXPECT_EQ(request.owner, owner) << c.name;
    EXPECT_EQ(request.file, "tarvex.hlp") << c.name;
    EXPECT_EQ(request.command, HELP_MULTIKEY) << c.name;
    EXPECT_EQ(request.data, c.block) << c.name;
  }
}

}  // namespace
}  // namespace tarvex
