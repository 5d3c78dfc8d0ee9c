// The replacement window layer: windows and their classes, messages and a posted-message queue,
// focus, the profile, the help viewer and the beeper. Its other concerns have files of their own:
// the edit window each control wraps (edit_window.cpp), keyboard input (keyboard.hpp), the
// clipboard and global memory (clipboard_memory.hpp) and painting (painting.hpp).
//
// Metrics of this window system: every character cell is 8 pixels wide and 16 high; a mouse
// position x names the character boundary x / 8 of the edit window's text. The edit window keeps
// one line of at most kMaxWindowText characters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formhost/clipboard_memory.hpp"
#include "formhost/form_picture.hpp"
#include "formhost/handle_allocator.hpp"
#include "formhost/keyboard.hpp"
#include "formhost/last_found.hpp"
#include "formhost/painting.hpp"
#include "host/handles.hpp"
#include "host/platform.hpp"

namespace tarvex::formhost {

inline constexpr std::size_t kMaxWindowText = 32767;
inline constexpr std::int16_t kCharWidth = 8;
inline constexpr std::int16_t kCharHeight = 16;
// The name of the built-in edit window class.
inline constexpr char kEditClass[] = "EDIT";

// A window's own message handling in place of its class procedure (the host's control
// windows); it falls back on the class with CallClassProc.
using WindowHandler =
    std::function<std::int32_t(WindowHandle, std::uint16_t, std::uint16_t, LongParam)>;

struct HelpRecord {
  WindowHandle owner;
  std::string file;
  std::uint16_t command;
  std::vector<std::uint8_t> data;  // for HELP_MULTIKEY the whole block, its size field included
};

class WindowSystem : public WindowsPlatform {
 public:
  WindowSystem();
  ~WindowSystem() override;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // ---- WindowsPlatform ----
  std::int32_t SendMessage(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                           LongParam longParam) override;
  bool PostMessage(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                   LongParam longParam) override;
  std::int32_t DefWindowProc(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                             LongParam longParam) override;
  int GetWindowText(WindowHandle window, char* buffer, int size) override;
  void GetClientRect(WindowHandle window, Rect* rect) override;
  void GetWindowRect(WindowHandle window, Rect* rect) override;
  void InvalidateRect(WindowHandle window, const Rect* rect, bool erase) override;
  bool IsWindowEnabled(WindowHandle window) override;
  std::uint16_t SetWindowWord(WindowHandle window, std::int16_t index,
                              std::uint16_t value) override;
  WindowHandle GetActiveWindow() override;
  WindowHandle GetFocus() override;
  void ShowCaret(WindowHandle window) override;
  void HideCaret(WindowHandle window) override;
  std::uint16_t RegisterClass(const WindowClass& windowClass) override;
  bool UnregisterClass(const char* className, ModuleInstance instance) override;
  WindowHandle CreateWindow(const char* className, const char* title, std::uint32_t style,
                            std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                            WindowHandle parent, std::uint16_t menu, ModuleInstance instance,
                            LongParam createParam) override;
  bool DestroyWindow(WindowHandle window) override;
  void EndDialog(WindowHandle dialog, std::int16_t result) override;
  std::int16_t GetKeyState(std::int16_t virtualKey) override;
  void MessageBeep(std::uint16_t kind) override;
  int GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                       int size) override;
  bool WinHelp(WindowHandle owner, const char* helpFile, std::uint16_t command,
               const void* data) override;
  bool OpenClipboard(WindowHandle owner) override;
  bool CloseClipboard() override;
  bool EmptyClipboard() override;
  GlobalHandle SetClipboardData(std::uint16_t format, GlobalHandle block) override;
  GlobalHandle GetClipboardData(std::uint16_t format) override;
  GlobalHandle GlobalAlloc(std::uint16_t flags, std::uint32_t size) override;
  void* GlobalLock(GlobalHandle block) override;
  bool GlobalUnlock(GlobalHandle block) override;
  GlobalHandle GlobalFree(GlobalHandle block) override;
  std::uint32_t GlobalSize(GlobalHandle block) override;
  bool LocalInit(std::uint16_t segment, std::uint16_t start, std::uint16_t end) override;
  GdiHandle GetDC(WindowHandle window) override;
  GdiHandle GetWindowDC(WindowHandle window) override;
  void ReleaseDC(WindowHandle window, GdiHandle dc) override;
  // Strokes are kept, for the window's picture, with the window they were drawn on.
  GdiHandle GetStockObject(std::int16_t object) override;
  GdiHandle CreatePen(std::int16_t style, std::int16_t width, std::uint32_t rgb) override;
  GdiHandle CreateSolidBrush(std::uint32_t rgb) override;
  GdiHandle SelectObject(GdiHandle dc, GdiHandle object) override;
  bool DeleteObject(GdiHandle object) override;
  void MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y) override;
  void LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) override;
  std::uint32_t SetTextColor(GdiHandle dc, std::uint32_t rgb) override;
  std::uint32_t SetBkColor(GdiHandle dc, std::uint32_t rgb) override;
  bool GetTextMetrics(GdiHandle dc, TextMetrics* metrics) override;
  std::uint32_t GetSysColor(std::int16_t index) override;

  // ---- What the host and programs use besides ----

  // Creates a window whose messages go to handler (set before WM_NCCREATE); the class names
  // the default processing that CallClassProc gives.
  WindowHandle CreateWindowWithHandler(const char* className, std::uint32_t style,
                                       WindowHandle parent, ModuleInstance instance,
                                       WindowHandler handler, Rect placement);
  // The class's own processing of a message (for a window created with a handler).
  std::int32_t CallClassProc(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                             LongParam longParam);
  bool IsWindow(WindowHandle window) const;
  // The result EndDialog gave the window; nothing while the dialog runs.
  std::optional<std::int16_t> DialogResult(WindowHandle dialog) const;

  // Focus moves: the old window gets WM_KILLFOCUS, then the new one WM_SETFOCUS.
  void SetFocus(WindowHandle window);
  void SetActiveWindow(WindowHandle window) { activeWindow_ = window; }
  void EnableWindow(WindowHandle window, bool enabled);

  // Keyboard input into the focused window, as the platform delivers it: key-down messages of
  // the held modifiers, the key's WM_KEYDOWN, its WM_CHAR when the key makes a character, then
  // WM_KEYUP of the key and of the modifiers. Returns false when no window has the focus.
  bool PressKey(std::uint16_t virtualKey, Modifiers modifiers = {});
  // Each character as the keystroke that makes it (Shift where a US keyboard needs it); a
  // character no key makes arrives as WM_CHAR alone.
  bool TypeText(std::string_view text);

  // Delivers the posted messages in order, also those posted meanwhile, up to a bound.
  int PumpMessages();

  // Recomputes the client area through WM_NCCALCSIZE (after a frame change).
  void RecalcFrame(WindowHandle window);
  // Paints a window anew: its strokes are dropped, then WM_NCPAINT, then WM_PAINT. The default
  // processing of WM_NCPAINT draws a window-frame line around a window with WS_BORDER; that of
  // an edit window's WM_PAINT asks its parent for the colours (WM_CTLCOLOR) and shows its text,
  // its selection while focused, and its caret.
  void Paint(WindowHandle window);
  // What the window showed when it was last painted, placed in its parent.
  WindowPicture PictureOf(WindowHandle window) const;
  // The windows whose parent this is, oldest first.
  std::vector<WindowHandle> Children(WindowHandle parent) const;
  std::uint32_t Style(WindowHandle window) const;
  void SetStyle(WindowHandle window, std::uint32_t style);

  // State readers.
  std::string WindowText(WindowHandle window) const;
  void SetWindowTextDirect(WindowHandle window, std::string_view text);
  std::pair<int, int> Selection(WindowHandle window) const;  // start, end
  Rect FormattingRect(WindowHandle window) const;
  bool CaretVisible(WindowHandle window) const;
  int InvalidationCount(WindowHandle window) const;
  std::string ClassName(WindowHandle window) const;
  bool IsClassRegistered(std::string_view className, ModuleInstance instance) const;
  int BeepCount() const { return beepCount_; }
  const std::vector<HelpRecord>& HelpRequests() const { return helpRequests_; }
  const std::vector<LineRecord>& Lines() const { return painter_.Lines(); }
  std::size_t LiveGdiObjects() const { return painter_.LiveObjects(); }
  std::size_t LiveGlobalBlocks() const { return memory_.Live(); }
  bool IsLocalHeap(GlobalHandle block) const { return memory_.IsLocalHeap(block); }
  // A device context's colours, a pen's or brush's colour; 0 for an unknown handle.
  std::uint32_t TextColorOf(GdiHandle dc) const { return painter_.TextColor(dc); }
  std::uint32_t BackColorOf(GdiHandle dc) const { return painter_.BackColor(dc); }
  std::uint32_t ColorOf(GdiHandle penOrBrush) const { return painter_.Color(penOrBrush); }
  // The instance the window's local allocations use (GWW_HINSTANCE).
  ModuleInstance WindowInstance(WindowHandle window) const;
  // A font with these metrics, for WM_SETFONT; it lives until DeleteObject.
  GdiHandle CreateFont(std::int16_t height, std::int16_t aveCharWidth) {
    return painter_.CreateFont(TextMetrics{height, aveCharWidth});
  }

  // Plain text of the clipboard as a program sees it.
  std::string ClipboardText();
  // False, and the clipboard as it was, when the text cannot be taken (see Clipboard::SetText).
  bool SetClipboardText(std::string_view text);

  // Profile entries ("Intl", "sDecimal").
  void SetProfileString(std::string_view section, std::string_view key, std::string_view value);

  // Test seams: the next RegisterClass calls fail; global allocations fail; another program
  // holds the clipboard open. (engine/allocation.hpp's seam fails one allocation in turn.)
  void FailRegisterClass(int count) { failRegisterClass_ = count; }
  void FailGlobalAlloc(bool fail) { memory_.FailAllocations(fail); }
  void SetClipboardLocked(bool locked) { clipboard_.SetLockedByOther(locked); }

  // The terminal bell on beeps (on by default when stderr is a terminal).
  void SetAudibleBell(bool audible) { audibleBell_ = audible; }

 private:
  struct ClassEntry {
    std::string name;
    WindowClass windowClass;  // className points at name
    bool builtinEdit = false;
  };
  struct Window {
    std::string className;
    bool editBehaviour = false;  // the class or the base class is EDIT
    WindowProc classProc = nullptr;
    // A handler may destroy its own window: the window system keeps it until the outermost
    // delivery returns.
    std::unique_ptr<const WindowHandler> handler;
    std::string text;
    std::uint32_t style = 0;
    Rect rect{};
    Rect client{};
    Point16 clientOffset{};  // where the client area starts in the window
    Rect formatRect{};
    WindowHandle parent = 0;
    ModuleInstance instance = 0;
    bool enabled = true;
    GdiHandle font = 0;  // WM_SETFONT; 0 the system font
    bool caretVisible = false;
    int anchor = 0;  // selection anchor; the caret is the other end
    int caret = 0;
    int invalidations = 0;
    bool dialogEnded = false;
    std::int16_t dialogResult = 0;
    std::uint64_t serial = 0;          // creation order
    std::vector<PaintStroke> strokes;  // since the last Paint, in window coordinates
    WindowPicture painted;             // the client area's last painting
  };
  struct PostedMessage {
    WindowHandle window;
    std::uint16_t message;
    std::uint16_t wordParam;
    LongParam longParam;
  };

  Window* Find(WindowHandle window);
  const Window* Find(WindowHandle window) const;
  const ClassEntry* FindClass(std::string_view name) const;
  WindowHandle NewWindow(const ClassEntry* entry, std::string_view className, std::uint32_t style,
                         WindowHandle parent, ModuleInstance instance, WindowHandler handler,
                         Rect placement, const char* title, std::uint16_t menu,
                         LongParam createParam);
  // The window's text, at most kMaxWindowText characters of it; the selection starts again.
  static void AssignText(Window& w, std::string_view text);
  // WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH as every window answers them; nothing for
  // another message.
  static std::optional<std::int32_t> TextMessage(Window& w, std::uint16_t message,
                                                 std::uint16_t wordParam, LongParam longParam);
  // The edit window's invariant: its anchor and caret lie inside its text, which holds at
  // most kMaxWindowText characters.
  static bool SelectionInsideText(const Window& w);
  // The edit window's processing of a message to window, whose entry w the caller has found.
  std::int32_t EditProc(WindowHandle window, Window* w, std::uint16_t message,
                        std::uint16_t wordParam, LongParam longParam);
  // The edit window's other messages: editing, caret, focus, painting.
  std::int32_t EditMessage(WindowHandle window, Window* w, std::uint16_t message,
                           std::uint16_t wordParam, LongParam longParam);
  void ReplaceSelection(WindowHandle window, std::string_view text);
  void CopySelection(WindowHandle window);
  void MoveCaret(WindowHandle window, int position, bool extend);
  void PaintBorder(WindowHandle window);
  // Takes the window out of the table; a delivery in progress may still be running its handler.
  void EraseWindow(WindowHandle window);
  void PaintEditClient(WindowHandle window);

  std::map<std::string, ClassEntry> classes_;  // registered classes, by upper-case name
  ClassEntry editClass_;
  std::map<WindowHandle, Window> windows_;
  LastFound<WindowHandle, Window> lastWindow_;  // forgotten before its window is erased
  int deliveries_ = 0;                          // handler deliveries in progress
  // The handlers of windows erased during a delivery, released when the outermost one returns.
  std::vector<std::unique_ptr<const WindowHandler>> retiredHandlers_;
  HandleAllocator16 windowHandles_{0x100};
  std::uint64_t nextSerial_ = 0;
  WindowHandle focus_ = 0;
  WindowHandle activeWindow_ = 0;
  std::vector<PostedMessage> posted_;
  KeyboardState keyboard_;
  int beepCount_ = 0;
  bool audibleBell_ = false;
  std::vector<HelpRecord> helpRequests_;
  std::map<std::string, std::map<std::string, std::string>> profile_;  // upper-case keys
  GlobalMemory memory_;
  Clipboard clipboard_{memory_};
  int failRegisterClass_ = 0;
  std::uint16_t nextAtom_ = 0xC000;
  Painter painter_;
};

}  // namespace tarvex::formhost
