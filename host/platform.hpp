// The window system services the module uses, under their platform names: the edit window it
// wraps, window classes and creation, posted messages, the keyboard state, the clipboard and
// global memory, the profile, the help viewer, the beeper and the painting calls.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

// Clipboard format and global memory flags.
inline constexpr std::uint16_t CF_TEXT = 1;
inline constexpr std::uint16_t GMEM_MOVEABLE = 0x0002;
inline constexpr std::uint16_t GMEM_ZEROINIT = 0x0040;
inline constexpr std::uint16_t GMEM_DDESHARE = 0x2000;

// Stock objects and pen styles.
inline constexpr std::int16_t SYSTEM_FONT = 13;
inline constexpr std::int16_t PS_SOLID = 0;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;

// System colours (GetSysColor; as host colours, 0x80000000 + the index).
inline constexpr std::int16_t COLOR_WINDOW = 5;
inline constexpr std::int16_t COLOR_WINDOWFRAME = 6;
inline constexpr std::int16_t COLOR_WINDOWTEXT = 8;
inline constexpr std::int16_t COLOR_HIGHLIGHT = 13;
inline constexpr std::int16_t COLOR_HIGHLIGHTTEXT = 14;
inline constexpr std::int16_t COLOR_BTNFACE = 15;
inline constexpr std::int16_t COLOR_BTNSHADOW = 16;
inline constexpr std::int16_t COLOR_BTNHIGHLIGHT = 20;

// Window words (SetWindowWord): the instance that the window's local allocations use.
inline constexpr std::int16_t GWW_HINSTANCE = -6;

struct WindowClass {
  std::uint16_t style;
  WindowProc procedure;
  std::int16_t classExtra;
  std::int16_t windowExtra;
  ModuleInstance instance;
  const char* className;
};

// The creation record that WM_NCCREATE and WM_CREATE point to. A handler of WM_NCCREATE may
// change the instance: the window's local allocations (an edit window's text) then use it.
struct CreateStruct {
  LongParam createParam;
  ModuleInstance instance;
  std::uint16_t menu;
  WindowHandle parent;
  std::int16_t height;
  std::int16_t width;
  std::int16_t y;
  std::int16_t x;
  std::uint32_t style;
  const char* title;
  const char* className;
};

struct Point16 {
  std::int16_t x;
  std::int16_t y;
};

// The record WM_GETMINMAXINFO points to.
struct MinMaxInfo {
  Point16 reserved;
  Point16 maxSize;
  Point16 maxPosition;
  Point16 minTrackSize;
  Point16 maxTrackSize;
};

struct TextMetrics {
  std::int16_t height;
  std::int16_t aveCharWidth;
};

class WindowsPlatform {
 public:
  virtual ~WindowsPlatform() = default;

  // Windows and their messages.
  virtual std::int32_t SendMessage(WindowHandle window, std::uint16_t message,
                                   std::uint16_t wordParam, LongParam longParam) = 0;
  virtual bool PostMessage(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                           LongParam longParam) = 0;
  virtual std::int32_t DefWindowProc(WindowHandle window, std::uint16_t message,
                                     std::uint16_t wordParam, LongParam longParam) = 0;
  // Copies at most size - 1 characters and a terminator; the count copied.
  virtual int GetWindowText(WindowHandle window, char* buffer, int size) = 0;
  virtual void GetClientRect(WindowHandle window, Rect* rect) = 0;
  virtual void GetWindowRect(WindowHandle window, Rect* rect) = 0;
  virtual void InvalidateRect(WindowHandle window, const Rect* rect, bool erase) = 0;
  virtual bool IsWindowEnabled(WindowHandle window) = 0;
  // Sets a window word (GWW_HINSTANCE); the previous value.
  virtual std::uint16_t SetWindowWord(WindowHandle window, std::int16_t index,
                                      std::uint16_t value) = 0;
  virtual WindowHandle GetActiveWindow() = 0;
  virtual WindowHandle GetFocus() = 0;
  virtual void ShowCaret(WindowHandle window) = 0;
  virtual void HideCaret(WindowHandle window) = 0;

  // Window classes and creation. RegisterClass answers 0 on failure.
  virtual std::uint16_t RegisterClass(const WindowClass& windowClass) = 0;
  virtual bool UnregisterClass(const char* className, ModuleInstance instance) = 0;
  virtual WindowHandle CreateWindow(const char* className, const char* title, std::uint32_t style,
                                    std::int16_t x, std::int16_t y, std::int16_t width,
                                    std::int16_t height, WindowHandle parent, std::uint16_t menu,
                                    ModuleInstance instance, LongParam createParam) = 0;
  virtual bool DestroyWindow(WindowHandle window) = 0;
  virtual void EndDialog(WindowHandle dialog, std::int16_t result) = 0;

  // Keyboard and feedback.
  virtual std::int16_t GetKeyState(std::int16_t virtualKey) = 0;
  virtual void MessageBeep(std::uint16_t kind) = 0;

  // Profile: copies at most size - 1 characters and a terminator; the count copied.
  virtual int GetProfileString(const char* section, const char* key, const char* defaultText,
                               char* buffer, int size) = 0;

  // Help viewer: data is the command's argument (for HELP_MULTIKEY the multi-key block).
  virtual bool WinHelp(WindowHandle owner, const char* helpFile, std::uint16_t command,
                       const void* data) = 0;

  // Clipboard.
  virtual bool OpenClipboard(WindowHandle owner) = 0;
  virtual bool CloseClipboard() = 0;
  virtual bool EmptyClipboard() = 0;
  // The clipboard takes ownership of the block.
  virtual GlobalHandle SetClipboardData(std::uint16_t format, GlobalHandle block) = 0;
  // The block stays the clipboard's.
  virtual GlobalHandle GetClipboardData(std::uint16_t format) = 0;

  // Global memory. Handles fit in 16 bits (CtlData keeps the text heap's in a word).
  virtual GlobalHandle GlobalAlloc(std::uint16_t flags, std::uint32_t size) = 0;
  virtual void* GlobalLock(GlobalHandle block) = 0;
  virtual bool GlobalUnlock(GlobalHandle block) = 0;
  // 0 on success, the block otherwise.
  virtual GlobalHandle GlobalFree(GlobalHandle block) = 0;
  virtual std::uint32_t GlobalSize(GlobalHandle block) = 0;
  // Makes the bytes start..end of a locked block a local heap, so that a window whose instance
  // is the block's segment allocates there. A block's segment is named by its handle.
  virtual bool LocalInit(std::uint16_t segment, std::uint16_t start, std::uint16_t end) = 0;

  // Painting.
  virtual GdiHandle GetDC(WindowHandle window) = 0;
  virtual GdiHandle GetWindowDC(WindowHandle window) = 0;
  virtual void ReleaseDC(WindowHandle window, GdiHandle dc) = 0;
  virtual GdiHandle GetStockObject(std::int16_t object) = 0;
  virtual GdiHandle CreatePen(std::int16_t style, std::int16_t width, std::uint32_t rgb) = 0;
  virtual GdiHandle CreateSolidBrush(std::uint32_t rgb) = 0;
  // The object it replaces.
  virtual GdiHandle SelectObject(GdiHandle dc, GdiHandle object) = 0;
  virtual bool DeleteObject(GdiHandle object) = 0;
  virtual void MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y) = 0;
  virtual void LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) = 0;
  virtual std::uint32_t SetTextColor(GdiHandle dc, std::uint32_t rgb) = 0;
  virtual std::uint32_t SetBkColor(GdiHandle dc, std::uint32_t rgb) = 0;
  virtual bool GetTextMetrics(GdiHandle dc, TextMetrics* metrics) = 0;
  // The RGB value of a system colour (0 scroll bar ... 6 window frame ... 20 button highlight,
  // as the host's system colours number them).
  virtual std::uint32_t GetSysColor(std::int16_t index) = 0;
};

}  // namespace tarvex
