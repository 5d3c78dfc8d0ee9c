// Message numbers: the window messages of the platform (Windows 3.1 numbers), the edit
// window's own messages, the host's control messages, and the virtual keys the control reads.
#pragma once

#include <cstdint>

namespace tarvex {

// Window messages.
inline constexpr std::uint16_t WM_CREATE = 0x0001;
inline constexpr std::uint16_t WM_DESTROY = 0x0002;
inline constexpr std::uint16_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint16_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint16_t WM_ENABLE = 0x000A;
inline constexpr std::uint16_t WM_SETTEXT = 0x000C;
inline constexpr std::uint16_t WM_GETTEXT = 0x000D;
inline constexpr std::uint16_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint16_t WM_PAINT = 0x000F;
inline constexpr std::uint16_t WM_SHOWWINDOW = 0x0018;
// Asks a child's parent for its colours: wordParam the device context, longParam the child in
// the low word and its kind in the high word. The answer is a brush; the colours are set in the
// device context.
inline constexpr std::uint16_t WM_CTLCOLOR = 0x0019;
inline constexpr std::uint16_t CTLCOLOR_EDIT = 1;
inline constexpr std::uint16_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint16_t WM_SETFONT = 0x0030;
inline constexpr std::uint16_t WM_GETFONT = 0x0031;
inline constexpr std::uint16_t WM_NCCREATE = 0x0081;
inline constexpr std::uint16_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint16_t WM_NCCALCSIZE = 0x0083;
inline constexpr std::uint16_t WM_NCPAINT = 0x0085;
inline constexpr std::uint16_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint16_t WM_KEYUP = 0x0101;
inline constexpr std::uint16_t WM_CHAR = 0x0102;
inline constexpr std::uint16_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint16_t WM_COMMAND = 0x0111;
inline constexpr std::uint16_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint16_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint16_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint16_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint16_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint16_t WM_CUT = 0x0300;
inline constexpr std::uint16_t WM_COPY = 0x0301;
inline constexpr std::uint16_t WM_PASTE = 0x0302;
inline constexpr std::uint16_t WM_USER = 0x0400;

// The edit window's messages. EM_GETSEL answers start in the low word, end in the high word;
// EM_SETSEL takes them the same way in longParam.
inline constexpr std::uint16_t EM_GETSEL = 0x0400;
inline constexpr std::uint16_t EM_SETSEL = 0x0401;
inline constexpr std::uint16_t EM_GETRECT = 0x0402;
inline constexpr std::uint16_t EM_SETRECT = 0x0403;

// The host's control messages.
inline constexpr std::uint16_t HostMsgCreated = 0x1000;
inline constexpr std::uint16_t HostMsgInitialize = 0x1002;
inline constexpr std::uint16_t HostMsgGetProperty = 0x1003;
inline constexpr std::uint16_t HostMsgSetProperty = 0x1005;
inline constexpr std::uint16_t HostMsgPropertyPopup = 0x1009;
inline constexpr std::uint16_t HostMsgMethod = 0x1011;
inline constexpr std::uint16_t HostMsgHelp = 0x1022;
inline constexpr std::uint16_t HostMsgDataAvailable = 0x102B;
inline constexpr std::uint16_t HostMsgDataGet = 0x102C;
inline constexpr std::uint16_t HostMsgDataRequest = 0x102D;
inline constexpr std::uint16_t HostMsgDataPut = 0x102E;
inline constexpr std::uint16_t HostMsgCtlColor = 0x2019;

// Method numbers of HostMsgMethod (wordParam).
inline constexpr std::uint16_t kMethodRefresh = 3;

// Kinds of item in a HostMsgHelp request (low byte of wordParam).
inline constexpr std::uint8_t kHelpProperty = 1;
inline constexpr std::uint8_t kHelpEvent = 2;
inline constexpr std::uint8_t kHelpControl = 3;

// WinHelp commands.
inline constexpr std::uint16_t HELP_MULTIKEY = 0x0201;

// Host control flags (HostSetControlFlags).
inline constexpr std::uint32_t kControlFlagValueChanged = 0x10;
inline constexpr std::uint32_t kControlFlagLoading = 0x20;

// Virtual keys.
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_MENU = 0x12;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_OEM_PLUS = 0xBB;
inline constexpr std::uint16_t VK_OEM_COMMA = 0xBC;
inline constexpr std::uint16_t VK_OEM_MINUS = 0xBD;
inline constexpr std::uint16_t VK_OEM_PERIOD = 0xBE;

// Key data of WM_KEYDOWN and WM_KEYUP: bit 29 is the Alt state.
inline constexpr std::uint32_t kKeyDataAltDown = 1u << 29;
// GetKeyState: the high bit is set while the key is down.
inline constexpr std::int16_t kKeyStateDown = static_cast<std::int16_t>(0x8000);

// The system colours as host colours (bit 31 set, index in the low byte).
inline constexpr std::uint32_t kSystemColorFlag = 0x80000000u;
inline constexpr std::uint32_t kColorWindow = 0x80000005u;
inline constexpr std::uint32_t kColorWindowText = 0x80000008u;

}  // namespace tarvex
