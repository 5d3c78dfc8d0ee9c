// The replacement window layer: key input as the platform sends it, the edit window's own
// processing, the clipboard, the posted-message queue, classes, beeps and help.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {
namespace {

// One key message, with the Shift state read while it was being delivered and not after the key
// press had finished.
struct Seen {
  std::uint16_t message;
  std::uint16_t wordParam;
  bool shiftDown;
};

class WindowSystemTest : public ::testing::Test {
 protected:
  // An edit window that records what reaches it, then lets the edit window do its part.
  WindowHandle RecordingEdit() {
    return windows.CreateWindowWithHandler(
        kEditClass, ES_RIGHT | ES_MULTILINE, 0, 1,
        [this](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
          if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) {
            // Masks out the down bit, since a key state can carry other bits, such as the
            // platform's toggle bit.
            seen.push_back({m, wp, (windows.GetKeyState(VK_SHIFT) & kKeyStateDown) != 0});
          }
          // Passing the message on is what makes the window edit: without this call the keys would
          // be recorded but the text would stay empty.
          return windows.CallClassProc(w, m, wp, lp);
        },
        Rect{0, 0, 160, 24});
  }

  WindowSystem windows;
  std::vector<Seen> seen;
};

// Both characters need Shift, and it is pressed and released separately for each, giving ten
// messages. The key state changes before the message goes out, so the Shift press already reports
// true and its release already reports false.
TEST_F(WindowSystemTest, AShiftedKeyArrivesAsDownCharUpWithShiftState) {
  const WindowHandle w = RecordingEdit();
  windows.SetFocus(w);
  ASSERT_TRUE(windows.TypeText("A+"));
  const std::vector<std::tuple<std::uint16_t, std::uint16_t, bool>> expected = {
      {WM_KEYDOWN, VK_SHIFT, true},    {WM_KEYDOWN, 'A', true},     {WM_CHAR, 'A', true},
      {WM_KEYUP, 'A', true},           {WM_KEYUP, VK_SHIFT, false}, {WM_KEYDOWN, VK_SHIFT, true},
      {WM_KEYDOWN, VK_OEM_PLUS, true}, {WM_CHAR, '+', true},        {WM_KEYUP, VK_OEM_PLUS, true},
      {WM_KEYUP, VK_SHIFT, false},
  };
  // Stops here on a mismatch, because the loop indexes the recorded messages by the expected
  // count.
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].message, std::get<0>(expected[i])) << "message " << i;
    EXPECT_EQ(seen[i].wordParam, std::get<1>(expected[i])) << "message " << i;
    EXPECT_EQ(seen[i].shiftDown, std::get<2>(expected[i])) << "message " << i;
  }
  EXPECT_EQ(windows.WindowText(w), "A+");
}

TEST_F(WindowSystemTest, ControlLettersAndAltGiveTheirOwnCharacters) {
  const WindowHandle w = RecordingEdit();
  windows.SetFocus(w);
  // A letter with Ctrl gives its place in the alphabet as the character: 'C' - 'A' + 1 = 3.
  windows.PressKey('C', Modifiers{false, true, false});
  windows.PressKey('X', Modifiers{false, false, true});
  std::vector<std::uint16_t> chars;
  for (const Seen& s : seen) {
    if (s.message == WM_CHAR) chars.push_back(s.wordParam);
  }
  EXPECT_EQ(chars, std::vector<std::uint16_t>{3});  // Ctrl+C; Alt+X makes no character
}

TEST_F(WindowSystemTest, EditWindowProcessing) {
  struct Case {
    const char* name;
    const char* text;
    int start, end;
    std::uint16_t message;
    std::uint16_t wordParam;
    bool shift;
    const char* after;
    int afterStart, afterEnd;
  };
  // A selection is given with its smaller position first, whichever way it was extended:
  // Shift+Home from 2 gives 0-2. Without Shift, an arrow on a selection collapses it, so Left on
  // 1-3 goes to 1 and not one further.
  const Case cases[] = {
      {"char inserts", "1234", 2, 2, WM_CHAR, '9', false, "12934", 3, 3},
      {"char replaces the selection", "1234", 1, 3, WM_CHAR, '9', false, "194", 2, 2},
      {"backspace deletes before", "1234", 2, 2, WM_CHAR, VK_BACK, false, "134", 1, 1},
      {"backspace at the start", "1234", 0, 0, WM_CHAR, VK_BACK, false, "1234", 0, 0},
      {"backspace deletes the selection", "1234", 1, 3, WM_CHAR, VK_BACK, false, "14", 1, 1},
      {"delete deletes after", "1234", 2, 2, WM_KEYDOWN, VK_DELETE, false, "124", 2, 2},
      {"delete at the end", "1234", 4, 4, WM_KEYDOWN, VK_DELETE, false, "1234", 4, 4},
      {"left", "1234", 2, 2, WM_KEYDOWN, VK_LEFT, false, "1234", 1, 1},
      {"left at the start", "1234", 0, 0, WM_KEYDOWN, VK_LEFT, false, "1234", 0, 0},
      {"left collapses a selection", "1234", 1, 3, WM_KEYDOWN, VK_LEFT, false, "1234", 1, 1},
      {"right", "1234", 2, 2, WM_KEYDOWN, VK_RIGHT, false, "1234", 3, 3},
      {"shift right extends", "1234", 2, 2, WM_KEYDOWN, VK_RIGHT, true, "1234", 2, 3},
      {"shift home extends", "1234", 2, 2, WM_KEYDOWN, VK_HOME, true, "1234", 0, 2},
      {"end", "1234", 0, 0, WM_KEYDOWN, VK_END, false, "1234", 4, 4},
  };
  for (const Case& c : cases) {
    const WindowHandle w = windows.CreateWindow(kEditClass, c.text, 0, 0, 0, 80, 20, 0, 0, 1, 0);
    // The start travels in the low word and the end in the high word of the long parameter.
    windows.SendMessage(w, EM_SETSEL, 0, MakeLong(c.start, c.end));
    windows.SetFocus(w);
    // The WM_KEYDOWN cases finish with this key press. The WM_CHAR cases press the space bar here
    // and get their own character below.
    windows.PressKey(c.message == WM_KEYDOWN ? c.wordParam : VK_SPACE,
                     Modifiers{c.shift, false, false});
    if (c.message == WM_CHAR) {
      // Undo the space the key press typed, then deliver the character itself.
      windows.SetWindowTextDirect(w, c.text);
      // The selection has to be set again, because the space has already consumed it: "1234" with
      // 1-3 selected had become "1 4" with a caret.
      windows.SendMessage(w, EM_SETSEL, 0, MakeLong(c.start, c.end));
      windows.SendMessage(w, WM_CHAR, c.wordParam, 1);
    }
    EXPECT_EQ(windows.WindowText(w), c.after) << c.name;
    EXPECT_EQ(windows.Selection(w), std::make_pair(c.afterStart, c.afterEnd)) << c.name;
    // Asks for the selection by message as well, so the packed answer and the direct accessor must
    // agree.
    const auto packed = windows.SendMessage(w, EM_GETSEL, 0, 0);
    EXPECT_EQ(LowWord(packed), c.afterStart) << c.name;
    EXPECT_EQ(HighWord(packed), c.afterEnd) << c.name;
  }
}

TEST_F(WindowSystemTest, SelectionRequestsAreClampedAndMinusOneMeansTheEnd) {
  const WindowHandle w = windows.CreateWindow(kEditClass, "12345", 0, 0, 0, 80, 20, 0, 0, 1, 0);
  // 0xFFFF is -1 as a signed 16-bit word. The text has 5 characters, so the selection runs from 2
  // to 5.
  windows.SendMessage(w, EM_SETSEL, 0, MakeLong(2, 0xFFFF));
  EXPECT_EQ(windows.Selection(w), std::make_pair(2, 5));
  // Both positions lie beyond the text and are cut to 5, which leaves a caret at the end.
  windows.SendMessage(w, EM_SETSEL, 0, MakeLong(100, 200));
  EXPECT_EQ(windows.Selection(w), std::make_pair(5, 5));
  char buffer[4];
  // Four bytes hold three characters and the terminating null. The returned count leaves the null
  // out.
  EXPECT_EQ(windows.GetWindowText(w, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "123");
}

TEST_F(WindowSystemTest, ClipboardCutCopyPaste) {
  const WindowHandle w = windows.CreateWindow(kEditClass, "1,234", 0, 0, 0, 80, 20, 0, 0, 1, 0);
  windows.SendMessage(w, EM_SETSEL, 0, MakeLong(1, 4));
  // Copying leaves text and selection alone, so the cut that follows takes the same range, 1 to 4,
  // and turns "1,234" into "14".
  windows.SendMessage(w, WM_COPY, 0, 0);
  EXPECT_EQ(windows.ClipboardText(), ",23");
  windows.SendMessage(w, WM_CUT, 0, 0);
  EXPECT_EQ(windows.WindowText(w), "14");
  windows.SendMessage(w, EM_SETSEL, 0, MakeLong(0, 0));
  windows.SendMessage(w, WM_PASTE, 0, 0);
  EXPECT_EQ(windows.WindowText(w), ",2314");
  // The module's way: open, read the text block, close.
  ASSERT_TRUE(windows.OpenClipboard(w));
  // The clipboard is already open, and a second open is refused even for the window that holds it.
  EXPECT_FALSE(windows.OpenClipboard(w));
  const GlobalHandle block = windows.GetClipboardData(CF_TEXT);
  ASSERT_NE(block, 0u);
  // The text is read between lock and unlock, and before the clipboard is emptied, because the
  // block belongs to the clipboard and goes with its contents.
  EXPECT_STREQ(static_cast<const char*>(windows.GlobalLock(block)), ",23");
  windows.GlobalUnlock(block);
  EXPECT_TRUE(windows.EmptyClipboard());
  EXPECT_EQ(windows.GetClipboardData(CF_TEXT), 0u);
  EXPECT_TRUE(windows.CloseClipboard());
  // The test frees no block itself, so a count of zero shows that emptying the clipboard released
  // what copy and cut had put there.
  EXPECT_EQ(windows.LiveGlobalBlocks(), 0u);
}

TEST_F(WindowSystemTest, PostedMessagesArriveInOrderAndDieWithTheirWindow) {
  std::vector<std::uint16_t> order;
  auto recorder = [&](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
    // Keeps the messages of creation and destruction, which lie below WM_USER, out of the recorded
    // order.
    if (m >= WM_USER) order.push_back(m);
    return windows.CallClassProc(w, m, wp, lp);
  };
  const WindowHandle a = windows.CreateWindowWithHandler(kEditClass, 0, 0, 1, recorder, {});
  const WindowHandle b = windows.CreateWindowWithHandler(kEditClass, 0, 0, 1, recorder, {});
  windows.PostMessage(a, WM_USER + 1, 0, 0);
  windows.PostMessage(b, WM_USER + 2, 0, 0);
  windows.PostMessage(a, WM_USER + 3, 0, 0);
  // The message already queued for b goes with the window, so the pump below delivers two of the
  // three posted messages. A later post to the dead handle is refused at once.
  windows.DestroyWindow(b);
  EXPECT_FALSE(windows.PostMessage(b, WM_USER + 4, 0, 0));
  // Posting just queues; nothing reaches a handler until the pump runs.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(windows.PumpMessages(), 2);
  EXPECT_EQ(order, (std::vector<std::uint16_t>{WM_USER + 1, WM_USER + 3}));
}

TEST_F(WindowSystemTest, AHandlerThatDestroysItsWindowLeavesNothingBehind) {
  int delivered = 0;
  WindowHandle w = 0;
  // The handler destroys the window it is called for and then returns 7. The sender must still get
  // that 7, while a second send to the same handle gives 0 and does not reach the handler, so the
  // delivery count stays at 1.
  w = windows.CreateWindowWithHandler(
      kEditClass, 0, 0, 1,
      [&](WindowHandle to, std::uint16_t m, std::uint16_t wp, LongParam lp) {
        if (m == WM_USER + 1) {
          ++delivered;
          windows.DestroyWindow(to);
          return 7;  // the handler returns after its window is gone
        }
        return windows.CallClassProc(to, m, wp, lp);
      },
      Rect{0, 0, 160, 24});
  windows.SendMessage(w, WM_SETTEXT, 0, PointerParam("12.50"));
  char text[16] = "";
  // Reading through the handle while the window is alive gives the later read its point: a lookup
  // that has just succeeded must fail once the window is gone.
  ASSERT_EQ(windows.GetWindowText(w, text, sizeof text), 5);  // the window was just looked up
  EXPECT_EQ(windows.SendMessage(w, WM_USER + 1, 0, 0), 7);
  EXPECT_FALSE(windows.IsWindow(w));
  EXPECT_EQ(windows.SendMessage(w, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(windows.GetWindowText(w, text, sizeof text), 0);
  // The buffer held "12.50" from the first read. A failed read must leave an empty string there
  // and not the old text.
  EXPECT_STREQ(text, "");
  EXPECT_EQ(delivered, 1);
}

// The handler's own state outlives its window while the handler runs, also when the window goes
// inside a nested delivery, and the handler is released once the outermost delivery returns.
TEST_F(WindowSystemTest, AHandlerKeepsItsStateWhileItsWindowGoesUnderIt) {
  const auto alive = std::make_shared<int>(0);
  // Hides the fixture's member of the same name; this one records the handler's text in the order
  // the two deliveries finish with it.
  std::vector<std::string> seen;
  WindowHandle w = 0;
  w = windows.CreateWindowWithHandler(
      kEditClass, 0, 0, 1,
      [&, alive, tag = std::string("a text longer than any short-string buffer")](
          WindowHandle to, std::uint16_t m, std::uint16_t wp, LongParam lp) {
        if (m == WM_USER + 1) {
          // Nests a second delivery to the same window. When it returns, the window is gone but
          // this call is still running and goes on to use both captures.
          windows.SendMessage(to, WM_USER + 2, 0, 0);  // the window goes in here
          seen.push_back(tag);                         // read after its window is gone
          return static_cast<std::int32_t>(*alive + 5);
        }
        if (m == WM_USER + 2) {
          windows.DestroyWindow(to);
          seen.push_back(tag.substr(0, 6));
          return 0;
        }
        return windows.CallClassProc(to, m, wp, lp);
      },
      Rect{0, 0, 160, 24});
  // One owner is the local variable and the other is the installed handler. A further copy of the
  // handler left over from creation would raise the count.
  ASSERT_EQ(alive.use_count(), 2);
  EXPECT_EQ(windows.SendMessage(w, WM_USER + 1, 0, 0), 5);
  EXPECT_FALSE(windows.IsWindow(w));
  // The inner delivery writes first, with the six characters "a text"; the outer one adds the full
  // string after it.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"a text", "a text longer than any short-string buffer"}));
  EXPECT_EQ(alive.use_count(), 1);  // the handler went with the outermost delivery
}

// The window losing the focus hears of it before the other gains it. Setting the focus to b a
// second time sends nothing, so three calls give three messages: one for a alone, then a loss and
// a gain.
TEST_F(WindowSystemTest, FocusMovesLossBeforeGain) {
  std::vector<std::pair<WindowHandle, std::uint16_t>> order;
  auto recorder = [&](WindowHandle w, std::uint16_t m, std::uint16_t wp, LongParam lp) {
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS) order.push_back({w, m});
    return windows.CallClassProc(w, m, wp, lp);
  };
  const WindowHandle a = windows.CreateWindowWithHandler(kEditClass, 0, 0, 1, recorder, {});
  const WindowHandle b = windows.CreateWindowWithHandler(kEditClass, 0, 0, 1, recorder, {});
  windows.SetFocus(a);
  windows.SetFocus(b);
  windows.SetFocus(b);
  EXPECT_EQ(order, (std::vector<std::pair<WindowHandle, std::uint16_t>>{
                       {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  EXPECT_EQ(windows.GetFocus(), b);
  // Disabling the window that has the focus leaves no window focused. This comes after the order
  // has been compared, so it cannot add to the messages checked above.
  windows.EnableWindow(b, false);
  EXPECT_EQ(windows.GetFocus(), 0u);
}

// Kept outside the test because the window procedure below is a plain function and cannot capture
// a local variable.
WindowHandle seenCreate = 0;
// Answers 0 to whatever it receives. For WM_NCCREATE that means creation is refused, so the handle
// is noted at that moment to be examined afterwards.
std::int32_t RefuseCreation(WindowHandle window, std::uint16_t message, std::uint16_t, LongParam) {
  if (message == WM_NCCREATE) seenCreate = window;
  return 0;
}

TEST_F(WindowSystemTest, ClassesRegisterOnceAndCreationCanBeRefused) {
  const WindowClass refusing{0, RefuseCreation, 0, 0, 7, "Refusing"};
  EXPECT_NE(windows.RegisterClass(refusing), 0);
  // Registering the same class again gives 0 and leaves the first registration in force, as the
  // creation attempt below still reaches the procedure.
  EXPECT_EQ(windows.RegisterClass(refusing), 0);
  EXPECT_EQ(windows.CreateWindow("Refusing", "", 0, 0, 0, 1, 1, 0, 0, 7, 0), 0u);
  // The window had a handle while WM_NCCREATE was being handled, yet the caller gets 0 and that
  // handle no longer names a window.
  EXPECT_NE(seenCreate, 0u);
  EXPECT_FALSE(windows.IsWindow(seenCreate));
  EXPECT_FALSE(windows.UnregisterClass("Refusing", 8));  // another module's instance
  // The instance must match the one that registered the class, here 7, but the class name is
  // compared without regard to case.
  EXPECT_TRUE(windows.UnregisterClass("refusing", 7));
  EXPECT_FALSE(windows.IsClassRegistered("Refusing", 7));
}

TEST_F(WindowSystemTest, BeepsAreCountedAndProfileReadsAreBounded) {
  windows.SetAudibleBell(false);
  // Beeps are counted with the audible bell switched off too, so a test can stay silent and still
  // check them.
  windows.MessageBeep(0);
  windows.MessageBeep(0);
  EXPECT_EQ(windows.BeepCount(), 2);

  windows.SetProfileString("Intl", "sThousand", "'");
  char value[8];
  // Section and key match without regard to case, so the stored apostrophe is found and the
  // default "," is not used.
  EXPECT_EQ(windows.GetProfileString("intl", "STHOUSAND", ",", value, sizeof value), 1);
  EXPECT_STREQ(value, "'");
  // No value has been set for this key yet, so the default is copied and its length returned.
  EXPECT_EQ(windows.GetProfileString("Intl", "sDecimal", ".", value, sizeof value), 1);
  EXPECT_STREQ(value, ".");
  windows.SetProfileString("Intl", "sDecimal", "0123456789");
  // The stored text has 10 characters and the buffer 8 bytes: 7 characters and the null fit, and 7
  // is returned.
  EXPECT_EQ(windows.GetProfileString("Intl", "sDecimal", ".", value, sizeof value), 7);
  EXPECT_STREQ(value, "0123456");
}

}  // namespace
}  // namespace tarvex::formhost
