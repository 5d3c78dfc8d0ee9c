#include "formhost/window_system.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/messages.hpp"

namespace tarvex::formhost {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Copies text into a caller's buffer of size bytes: at most size - 1 characters and a zero.
int CopyOut(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

constexpr int kPumpLimit = 10000;
constexpr std::size_t kHelpDataLimit = 4096;
constexpr std::uint32_t kGlobalAllocLimit = 1u << 20;

}  // namespace

WindowSystem::WindowSystem() {
  editClass_.name = kEditClass;
  editClass_.windowClass = WindowClass{0, nullptr, 0, 0, 0, nullptr};
  editClass_.windowClass.className = editClass_.name.c_str();
  editClass_.builtinEdit = true;
  audibleBell_ = isatty(STDERR_FILENO) != 0;
  GdiObject font{GdiKind::Font};
  font.stock = true;
  systemFont_ = NewGdi(font);
}

WindowSystem::~WindowSystem() = default;

// ---------------------------------------------------------------- windows

WindowSystem::Window* WindowSystem::Find(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const WindowSystem::Window* WindowSystem::Find(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

bool WindowSystem::IsWindow(WindowHandle window) const {
  return Find(window) != nullptr;
}

const WindowSystem::ClassEntry* WindowSystem::FindClass(std::string_view name) const {
  const std::string key = Upper(name);
  if (key == kEditClass) return &editClass_;
  auto it = classes_.find(key);
  return it == classes_.end() ? nullptr : &it->second;
}

std::int32_t WindowSystem::SendMessage(WindowHandle window, std::uint16_t message,
                                       std::uint16_t wordParam, LongParam longParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  if (w->handler) {
    // A copy: the handler may destroy the window and with it the stored function.
    WindowHandler handler = w->handler;
    return handler(window, message, wordParam, longParam);
  }
  return CallClassProc(window, message, wordParam, longParam);
}

std::int32_t WindowSystem::CallClassProc(WindowHandle window, std::uint16_t message,
                                         std::uint16_t wordParam, LongParam longParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  if (w->editBehaviour) return EditProc(window, message, wordParam, longParam);
  if (w->classProc != nullptr) return w->classProc(window, message, wordParam, longParam);
  return DefWindowProc(window, message, wordParam, longParam);
}

bool WindowSystem::PostMessage(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                               LongParam longParam) {
  if (!IsWindow(window)) return false;
  posted_.push_back({window, message, wordParam, longParam});
  return true;
}

int WindowSystem::PumpMessages() {
  int delivered = 0;
  while (!posted_.empty() && delivered < kPumpLimit) {
    const PostedMessage next = posted_.front();
    posted_.erase(posted_.begin());
    SendMessage(next.window, next.message, next.wordParam, next.longParam);
    ++delivered;
  }
  return delivered;
}

std::int32_t WindowSystem::DefWindowProc(WindowHandle window, std::uint16_t message,
                                         std::uint16_t wordParam, LongParam longParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE:
      return 1;
    case WM_SETTEXT: {
      const char* text = ParamPointer<const char>(longParam);
      w->text = text == nullptr ? "" : std::string(text, strnlen(text, kMaxWindowText));
      return 1;
    }
    case WM_GETTEXT:
      return CopyOut(w->text, ParamPointer<char>(longParam), wordParam);
    case WM_GETTEXTLENGTH:
      return static_cast<std::int32_t>(w->text.size());
    default:
      return 0;
  }
}

int WindowSystem::GetWindowText(WindowHandle window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (!IsWindow(window)) return CopyOut("", buffer, size);
  const int limit = std::min(size, 0xFFFF);
  return SendMessage(window, WM_GETTEXT, static_cast<std::uint16_t>(limit), PointerParam(buffer));
}

void WindowSystem::GetClientRect(WindowHandle window, Rect* rect) {
  if (rect == nullptr) return;
  const Window* w = Find(window);
  *rect = w == nullptr ? Rect{} : Rect{0, 0, w->client.right, w->client.bottom};
}

void WindowSystem::GetWindowRect(WindowHandle window, Rect* rect) {
  if (rect == nullptr) return;
  const Window* w = Find(window);
  *rect = w == nullptr ? Rect{} : w->rect;
}

void WindowSystem::InvalidateRect(WindowHandle window, const Rect*, bool) {
  if (Window* w = Find(window)) ++w->invalidations;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) {
  const Window* w = Find(window);
  return w != nullptr && w->enabled;
}

WindowHandle WindowSystem::GetActiveWindow() {
  return activeWindow_;
}

WindowHandle WindowSystem::GetFocus() {
  return focus_;
}

void WindowSystem::ShowCaret(WindowHandle window) {
  if (Window* w = Find(window)) w->caretVisible = true;
}

void WindowSystem::HideCaret(WindowHandle window) {
  if (Window* w = Find(window)) w->caretVisible = false;
}

std::uint16_t WindowSystem::RegisterClass(const WindowClass& windowClass) {
  if (failRegisterClass_ > 0) {
    --failRegisterClass_;
    return 0;
  }
  if (windowClass.className == nullptr) return 0;
  const std::string key = Upper(windowClass.className);
  if (key == kEditClass || classes_.count(key) != 0) return 0;
  ClassEntry entry;
  entry.name = windowClass.className;
  entry.windowClass = windowClass;
  auto [it, inserted] = classes_.emplace(key, std::move(entry));
  it->second.windowClass.className = it->second.name.c_str();
  return nextAtom_++;
}

bool WindowSystem::UnregisterClass(const char* className, ModuleInstance instance) {
  if (className == nullptr) return false;
  auto it = classes_.find(Upper(className));
  if (it == classes_.end() || it->second.windowClass.instance != instance) return false;
  classes_.erase(it);
  return true;
}

bool WindowSystem::IsClassRegistered(std::string_view className, ModuleInstance instance) const {
  auto it = classes_.find(Upper(className));
  return it != classes_.end() && it->second.windowClass.instance == instance;
}

WindowHandle WindowSystem::NewWindow(const ClassEntry* entry, std::string_view className,
                                     std::uint32_t style, WindowHandle parent,
                                     ModuleInstance instance, WindowHandler handler, Rect placement,
                                     const char* title, std::uint16_t menu, LongParam createParam) {
  // Handles stay within 16 bits, as messages carry them in a word.
  while (nextWindow_ == 0 || nextWindow_ > 0xFFFF || windows_.count(nextWindow_) != 0) {
    nextWindow_ = nextWindow_ == 0 || nextWindow_ > 0xFFFF ? 0x100 : nextWindow_ + 1;
  }
  const WindowHandle handle = nextWindow_++;
  Window& w = windows_[handle];
  w.className = std::string(className);
  w.editBehaviour = entry->builtinEdit;
  w.classProc = entry->windowClass.procedure;
  w.handler = std::move(handler);
  w.style = style;
  w.rect = placement;
  w.client = Rect{0, 0, static_cast<std::int16_t>(placement.right - placement.left),
                  static_cast<std::int16_t>(placement.bottom - placement.top)};
  w.formatRect = w.client;
  w.parent = parent;
  w.instance = instance;

  CreateStruct create{createParam,
                      instance,
                      menu,
                      parent,
                      static_cast<std::int16_t>(placement.bottom - placement.top),
                      static_cast<std::int16_t>(placement.right - placement.left),
                      placement.top,
                      placement.left,
                      style,
                      title,
                      entry->name.c_str()};
  if (SendMessage(handle, WM_NCCREATE, 0, PointerParam(&create)) == 0) {
    // Creation refused: the window is gone again, as the platform has it.
    SendMessage(handle, WM_NCDESTROY, 0, 0);
    windows_.erase(handle);
    return 0;
  }
  if (title != nullptr) {
    if (Window* created = Find(handle)) {
      created->text = std::string(title, strnlen(title, kMaxWindowText));
    }
  }
  RecalcFrame(handle);
  if (SendMessage(handle, WM_CREATE, 0, PointerParam(&create)) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  return handle;
}

WindowHandle WindowSystem::CreateWindow(const char* className, const char* title,
                                        std::uint32_t style, std::int16_t x, std::int16_t y,
                                        std::int16_t width, std::int16_t height,
                                        WindowHandle parent, std::uint16_t menu,
                                        ModuleInstance instance, LongParam createParam) {
  if (className == nullptr) return 0;
  const ClassEntry* entry = FindClass(className);
  if (entry == nullptr) return 0;
  const Rect placement{x, y, static_cast<std::int16_t>(x + width),
                       static_cast<std::int16_t>(y + height)};
  return NewWindow(entry, entry->name, style, parent, instance, nullptr, placement, title, menu,
                   createParam);
}

WindowHandle WindowSystem::CreateWindowWithHandler(const char* className, std::uint32_t style,
                                                   WindowHandle parent, ModuleInstance instance,
                                                   WindowHandler handler, Rect placement) {
  const ClassEntry* entry = FindClass(className);
  if (entry == nullptr) return 0;
  return NewWindow(entry, entry->name, style, parent, instance, std::move(handler), placement,
                   nullptr, 0, 0);
}

bool WindowSystem::DestroyWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  if (focus_ == window) focus_ = 0;
  if (activeWindow_ == window) activeWindow_ = 0;
  SendMessage(window, WM_DESTROY, 0, 0);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  std::erase_if(posted_, [window](const PostedMessage& m) { return m.window == window; });
  windows_.erase(window);
  return true;
}

void WindowSystem::EndDialog(WindowHandle dialog, std::int16_t result) {
  if (Window* w = Find(dialog)) {
    w->dialogEnded = true;
    w->dialogResult = result;
  }
}

std::optional<std::int16_t> WindowSystem::DialogResult(WindowHandle dialog) const {
  const Window* w = Find(dialog);
  if (w == nullptr || !w->dialogEnded) return std::nullopt;
  return w->dialogResult;
}

void WindowSystem::SetFocus(WindowHandle window) {
  if (window != 0 && !IsWindow(window)) return;
  const WindowHandle old = focus_;
  if (old == window) return;
  focus_ = window;
  if (old != 0) SendMessage(old, WM_KILLFOCUS, static_cast<std::uint16_t>(window), 0);
  if (window != 0 && focus_ == window) {
    SendMessage(window, WM_SETFOCUS, static_cast<std::uint16_t>(old), 0);
  }
}

void WindowSystem::EnableWindow(WindowHandle window, bool enabled) {
  Window* w = Find(window);
  if (w == nullptr || w->enabled == enabled) return;
  w->enabled = enabled;
  if (!enabled && focus_ == window) SetFocus(0);
  SendMessage(window, WM_ENABLE, enabled ? 1 : 0, 0);
}

void WindowSystem::RecalcFrame(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  Rect proposed{0, 0, static_cast<std::int16_t>(w->rect.right - w->rect.left),
                static_cast<std::int16_t>(w->rect.bottom - w->rect.top)};
  SendMessage(window, WM_NCCALCSIZE, 0, PointerParam(&proposed));
  if (Window* again = Find(window)) {
    again->client = Rect{0, 0, static_cast<std::int16_t>(proposed.right - proposed.left),
                         static_cast<std::int16_t>(proposed.bottom - proposed.top)};
  }
}

void WindowSystem::Paint(WindowHandle window) {
  if (!IsWindow(window)) return;
  SendMessage(window, WM_NCPAINT, 0, 0);
  SendMessage(window, WM_PAINT, 0, 0);
  if (Window* w = Find(window)) w->invalidations = 0;
}

// ---------------------------------------------------------------- the edit window

void WindowSystem::MoveCaret(WindowHandle window, int position, bool extend) {
  Window* w = Find(window);
  if (w == nullptr) return;
  position = std::clamp(position, 0, static_cast<int>(w->text.size()));
  w->caret = position;
  if (!extend) w->anchor = position;
}

void WindowSystem::ReplaceSelection(WindowHandle window, std::string_view text) {
  Window* w = Find(window);
  if (w == nullptr) return;
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  std::string next = w->text.substr(0, start);
  const std::size_t room = kMaxWindowText - (w->text.size() - (end - start));
  next.append(text.substr(0, room));
  next.append(w->text.substr(end));
  w->text = std::move(next);
  const int caret = start + static_cast<int>(std::min(text.size(), room));
  w->anchor = w->caret = caret;
}

void WindowSystem::CopySelection(WindowHandle window) {
  const Window* w = Find(window);
  if (w == nullptr) return;
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  if (start == end) return;
  SetClipboardText(std::string_view(w->text).substr(start, end - start));
}

std::int32_t WindowSystem::EditProc(WindowHandle window, std::uint16_t message,
                                    std::uint16_t wordParam, LongParam longParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  const int length = static_cast<int>(w->text.size());
  const int start = std::min(w->anchor, w->caret);
  const int end = std::max(w->anchor, w->caret);
  switch (message) {
    case WM_NCCREATE:
      return 1;
    case WM_SETTEXT: {
      const char* text = ParamPointer<const char>(longParam);
      w->text = text == nullptr ? "" : std::string(text, strnlen(text, kMaxWindowText));
      w->anchor = w->caret = 0;
      return 1;
    }
    case WM_GETTEXT:
      return CopyOut(w->text, ParamPointer<char>(longParam), wordParam);
    case WM_GETTEXTLENGTH:
      return length;
    case EM_GETSEL:
      return static_cast<std::int32_t>(
          MakeLong(static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)));
    case EM_SETSEL: {
      int from = static_cast<std::int16_t>(LowWord(longParam));
      int to = static_cast<std::int16_t>(HighWord(longParam));
      if (from == -1) {  // drop the selection, keep the caret
        w->anchor = w->caret;
        return 1;
      }
      if (to == -1) to = length;
      w->anchor = std::clamp(from, 0, length);
      w->caret = std::clamp(to, 0, length);
      return 1;
    }
    case EM_GETRECT:
      if (Rect* rect = ParamPointer<Rect>(longParam)) *rect = w->formatRect;
      return 0;
    case EM_SETRECT:
      if (const Rect* rect = ParamPointer<const Rect>(longParam)) w->formatRect = *rect;
      return 0;
    case WM_SETFOCUS:
      w->caretVisible = true;
      return 0;
    case WM_KILLFOCUS:
      w->caretVisible = false;
      return 0;
    case WM_LBUTTONDOWN: {
      const int x = static_cast<std::int16_t>(LowWord(longParam));
      SetFocus(window);
      MoveCaret(window, (x + kCharWidth / 2) / kCharWidth, false);
      return 0;
    }
    case WM_CHAR: {
      const auto ch = static_cast<unsigned char>(wordParam & 0xFF);
      if (ch == VK_BACK) {
        if (start == end && start > 0) w->anchor = start - 1;
        ReplaceSelection(window, "");
      } else if (ch == 0x03) {
        CopySelection(window);
      } else if (ch == 0x18) {
        CopySelection(window);
        ReplaceSelection(window, "");
      } else if (ch == 0x16) {
        const std::string pasted = ClipboardText();
        ReplaceSelection(window, pasted);
      } else if (ch >= 0x20 && ch != 0x7F) {
        const char text[1] = {static_cast<char>(ch)};
        ReplaceSelection(window, std::string_view(text, 1));
      }
      return 0;
    }
    case WM_KEYDOWN: {
      const bool shift = (keyState_[VK_SHIFT] & kKeyStateDown) != 0;
      switch (wordParam) {
        case VK_LEFT:
        case VK_UP:
          MoveCaret(window, shift || start == end ? w->caret - 1 : start, shift);
          return 0;
        case VK_RIGHT:
        case VK_DOWN:
          MoveCaret(window, shift || start == end ? w->caret + 1 : end, shift);
          return 0;
        case VK_HOME:
          MoveCaret(window, 0, shift);
          return 0;
        case VK_END:
          MoveCaret(window, length, shift);
          return 0;
        case VK_DELETE:
          if (start == end && end < length) w->caret = end + 1;
          ReplaceSelection(window, "");
          return 0;
        default:
          return 0;
      }
    }
    case WM_CUT:
      CopySelection(window);
      ReplaceSelection(window, "");
      return 0;
    case WM_COPY:
      CopySelection(window);
      return 0;
    case WM_PASTE: {
      const std::string pasted = ClipboardText();
      ReplaceSelection(window, pasted);
      return 0;
    }
    case WM_GETFONT:
      return 0;  // the system font
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- keyboard

char WindowSystem::CharacterForKey(std::uint16_t key, Modifiers m) const {
  if (m.alt) return 0;
  if (key >= 'A' && key <= 'Z') {
    if (m.control) return static_cast<char>(key - 'A' + 1);
    return static_cast<char>(m.shift ? key : key - 'A' + 'a');
  }
  if (m.control) return 0;
  if (key >= '0' && key <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return m.shift ? kShifted[key - '0'] : static_cast<char>(key);
  }
  switch (key) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_SPACE:
      return ' ';
    case VK_OEM_PLUS:
      return m.shift ? '+' : '=';
    case VK_OEM_COMMA:
      return m.shift ? '<' : ',';
    case VK_OEM_MINUS:
      return m.shift ? '_' : '-';
    case VK_OEM_PERIOD:
      return m.shift ? '>' : '.';
    default:
      return 0;
  }
}

bool WindowSystem::PressKey(std::uint16_t key, Modifiers m) {
  if (focus_ == 0) return false;
  const WindowHandle target = focus_;
  const LongParam altBit = m.alt ? static_cast<LongParam>(kKeyDataAltDown) : 0;
  const LongParam downData = 1 | altBit;
  const LongParam upData = static_cast<LongParam>(0xC0000001u) | altBit;
  struct Held {
    bool on;
    std::uint16_t key;
  };
  const Held held[] = {{m.shift, VK_SHIFT}, {m.control, VK_CONTROL}, {m.alt, VK_MENU}};
  for (const Held& h : held) {
    if (!h.on) continue;
    keyState_[h.key] = kKeyStateDown;
    SendMessage(target, WM_KEYDOWN, h.key, downData);
  }
  keyState_[key & 0xFF] = kKeyStateDown;
  SendMessage(target, WM_KEYDOWN, key, downData);
  if (const char ch = CharacterForKey(key, m); ch != 0) {
    SendMessage(target, WM_CHAR, static_cast<unsigned char>(ch), downData);
  }
  keyState_[key & 0xFF] = 0;
  SendMessage(target, WM_KEYUP, key, upData);
  for (const Held& h : held) {
    if (!h.on) continue;
    keyState_[h.key] = 0;
    SendMessage(target, WM_KEYUP, h.key, upData);
  }
  return true;
}

bool WindowSystem::TypeText(std::string_view text) {
  if (focus_ == 0) return false;
  for (const char c : text) {
    Modifiers m;
    std::uint16_t key = 0;
    if (c >= '0' && c <= '9') {
      key = static_cast<std::uint16_t>(c);
    } else if (c >= 'a' && c <= 'z') {
      key = static_cast<std::uint16_t>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      key = static_cast<std::uint16_t>(c);
      m.shift = true;
    } else {
      switch (c) {
        case ' ':
          key = VK_SPACE;
          break;
        case '-':
          key = VK_OEM_MINUS;
          break;
        case '+':
          key = VK_OEM_PLUS;
          m.shift = true;
          break;
        case '.':
          key = VK_OEM_PERIOD;
          break;
        case ',':
          key = VK_OEM_COMMA;
          break;
        case '\b':
          key = VK_BACK;
          break;
        default:
          break;
      }
    }
    if (key != 0) {
      PressKey(key, m);
    } else if (focus_ != 0) {
      SendMessage(focus_, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    if (focus_ == 0) return false;
  }
  return true;
}

std::int16_t WindowSystem::GetKeyState(std::int16_t virtualKey) {
  return keyState_[static_cast<std::uint16_t>(virtualKey) & 0xFF];
}

void WindowSystem::MessageBeep(std::uint16_t) {
  ++beepCount_;
  if (audibleBell_) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

// ---------------------------------------------------------------- profile and help

int WindowSystem::GetProfileString(const char* section, const char* key, const char* defaultText,
                                   char* buffer, int size) {
  const char* fallback = defaultText == nullptr ? "" : defaultText;
  if (section == nullptr || key == nullptr) return CopyOut(fallback, buffer, size);
  auto s = profile_.find(Upper(section));
  if (s == profile_.end()) return CopyOut(fallback, buffer, size);
  auto k = s->second.find(Upper(key));
  if (k == s->second.end()) return CopyOut(fallback, buffer, size);
  return CopyOut(k->second, buffer, size);
}

void WindowSystem::SetProfileString(std::string_view section, std::string_view key,
                                    std::string_view value) {
  profile_[Upper(section)][Upper(key)] = std::string(value);
}

bool WindowSystem::WinHelp(WindowHandle owner, const char* helpFile, std::uint16_t command,
                           const void* data) {
  HelpRecord record{owner, helpFile == nullptr ? "" : helpFile, command, {}};
  if (command == HELP_MULTIKEY && data != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::size_t size =
        std::min<std::size_t>(bytes[0] | (std::size_t{bytes[1]} << 8), kHelpDataLimit);
    record.data.assign(bytes, bytes + std::max<std::size_t>(size, 2));
  }
  helpRequests_.push_back(std::move(record));
  return true;
}

// ---------------------------------------------------------------- clipboard and memory

bool WindowSystem::OpenClipboard(WindowHandle) {
  if (clipboardOpen_ || clipboardLockedByOther_) return false;
  clipboardOpen_ = true;
  return true;
}

bool WindowSystem::CloseClipboard() {
  if (!clipboardOpen_) return false;
  clipboardOpen_ = false;
  return true;
}

bool WindowSystem::EmptyClipboard() {
  if (!clipboardOpen_) return false;
  for (auto& [format, block] : clipboard_)
    GlobalFree(block);
  clipboard_.clear();
  return true;
}

GlobalHandle WindowSystem::SetClipboardData(std::uint16_t format, GlobalHandle block) {
  if (!clipboardOpen_ || globalBlocks_.count(block) == 0) return 0;
  auto it = clipboard_.find(format);
  if (it != clipboard_.end() && it->second != block) GlobalFree(it->second);
  clipboard_[format] = block;
  return block;
}

GlobalHandle WindowSystem::GetClipboardData(std::uint16_t format) {
  if (!clipboardOpen_) return 0;
  auto it = clipboard_.find(format);
  return it == clipboard_.end() ? 0 : it->second;
}

std::string WindowSystem::ClipboardText() {
  auto it = clipboard_.find(CF_TEXT);
  if (it == clipboard_.end()) return {};
  auto block = globalBlocks_.find(it->second);
  if (block == globalBlocks_.end()) return {};
  const auto& bytes = block->second.bytes;
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  return std::string(chars, strnlen(chars, bytes.size()));
}

void WindowSystem::SetClipboardText(std::string_view text) {
  const GlobalHandle block =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<std::uint32_t>(text.size() + 1));
  if (block == 0) return;
  auto& bytes = globalBlocks_[block].bytes;
  std::memcpy(bytes.data(), text.data(), text.size());
  bytes[text.size()] = 0;
  for (auto& [format, old] : clipboard_)
    GlobalFree(old);
  clipboard_.clear();
  clipboard_[CF_TEXT] = block;
}

GlobalHandle WindowSystem::GlobalAlloc(std::uint16_t, std::uint32_t size) {
  if (failGlobalAlloc_ || size > kGlobalAllocLimit) return 0;
  while (nextGlobal_ == 0 || nextGlobal_ > 0xFFFF || globalBlocks_.count(nextGlobal_) != 0) {
    nextGlobal_ = nextGlobal_ == 0 || nextGlobal_ > 0xFFFF ? 0x10 : nextGlobal_ + 1;
  }
  const GlobalHandle handle = nextGlobal_++;
  // Blocks always start zero-filled here, whatever the flags.
  globalBlocks_[handle].bytes.assign(size, 0);
  return handle;
}

void* WindowSystem::GlobalLock(GlobalHandle block) {
  auto it = globalBlocks_.find(block);
  if (it == globalBlocks_.end()) return nullptr;
  ++it->second.locks;
  return it->second.bytes.data();
}

bool WindowSystem::GlobalUnlock(GlobalHandle block) {
  auto it = globalBlocks_.find(block);
  if (it == globalBlocks_.end() || it->second.locks == 0) return false;
  return --it->second.locks > 0;
}

GlobalHandle WindowSystem::GlobalFree(GlobalHandle block) {
  auto it = globalBlocks_.find(block);
  if (it == globalBlocks_.end()) return block;
  globalBlocks_.erase(it);
  return 0;
}

std::uint32_t WindowSystem::GlobalSize(GlobalHandle block) {
  auto it = globalBlocks_.find(block);
  return it == globalBlocks_.end() ? 0 : static_cast<std::uint32_t>(it->second.bytes.size());
}

// ---------------------------------------------------------------- painting

GdiHandle WindowSystem::NewGdi(GdiObject object) {
  const GdiHandle handle = nextGdi_++;
  gdiObjects_.emplace(handle, object);
  return handle;
}

GdiHandle WindowSystem::GetDC(WindowHandle window) {
  if (!IsWindow(window)) return 0;
  GdiObject dc{GdiKind::DeviceContext};
  dc.window = window;
  dc.font = systemFont_;
  return NewGdi(dc);
}

GdiHandle WindowSystem::GetWindowDC(WindowHandle window) {
  return GetDC(window);
}

void WindowSystem::ReleaseDC(WindowHandle, GdiHandle dc) {
  auto it = gdiObjects_.find(dc);
  if (it != gdiObjects_.end() && it->second.kind == GdiKind::DeviceContext) gdiObjects_.erase(it);
}

GdiHandle WindowSystem::GetStockObject(std::int16_t object) {
  return object == SYSTEM_FONT ? systemFont_ : 0;
}

GdiHandle WindowSystem::CreatePen(std::int16_t, std::int16_t, std::uint32_t rgb) {
  GdiObject pen{GdiKind::Pen};
  pen.rgb = rgb;
  return NewGdi(pen);
}

GdiHandle WindowSystem::CreateSolidBrush(std::uint32_t rgb) {
  GdiObject brush{GdiKind::Brush};
  brush.rgb = rgb;
  return NewGdi(brush);
}

GdiHandle WindowSystem::SelectObject(GdiHandle dc, GdiHandle object) {
  auto d = gdiObjects_.find(dc);
  auto o = gdiObjects_.find(object);
  if (d == gdiObjects_.end() || o == gdiObjects_.end()) return 0;
  GdiHandle* slot = nullptr;
  switch (o->second.kind) {
    case GdiKind::Pen:
      slot = &d->second.pen;
      break;
    case GdiKind::Brush:
      slot = &d->second.brush;
      break;
    case GdiKind::Font:
      slot = &d->second.font;
      break;
    case GdiKind::DeviceContext:
      return 0;
  }
  const GdiHandle previous = *slot;
  *slot = object;
  return previous;
}

bool WindowSystem::DeleteObject(GdiHandle object) {
  auto it = gdiObjects_.find(object);
  if (it == gdiObjects_.end() || it->second.stock || it->second.kind == GdiKind::DeviceContext) {
    return false;
  }
  gdiObjects_.erase(it);
  return true;
}

void WindowSystem::MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  auto d = gdiObjects_.find(dc);
  if (d == gdiObjects_.end()) return;
  d->second.penX = x;
  d->second.penY = y;
}

void WindowSystem::LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  auto d = gdiObjects_.find(dc);
  if (d == gdiObjects_.end()) return;
  GdiObject& context = d->second;
  auto pen = gdiObjects_.find(context.pen);
  const std::uint32_t rgb = pen == gdiObjects_.end() ? 0 : pen->second.rgb;
  lines_.push_back({context.window, rgb, context.penX, context.penY, x, y});
  context.penX = x;
  context.penY = y;
}

std::uint32_t WindowSystem::SetTextColor(GdiHandle dc, std::uint32_t rgb) {
  auto d = gdiObjects_.find(dc);
  if (d == gdiObjects_.end()) return 0;
  return std::exchange(d->second.textColor, rgb);
}

std::uint32_t WindowSystem::SetBkColor(GdiHandle dc, std::uint32_t rgb) {
  auto d = gdiObjects_.find(dc);
  if (d == gdiObjects_.end()) return 0;
  return std::exchange(d->second.backColor, rgb);
}

bool WindowSystem::GetTextMetrics(GdiHandle dc, TextMetrics* metrics) {
  if (metrics == nullptr || gdiObjects_.count(dc) == 0) return false;
  *metrics = TextMetrics{kCharHeight, kCharWidth};
  return true;
}

// ---------------------------------------------------------------- readers

std::string WindowSystem::WindowText(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? std::string() : w->text;
}

void WindowSystem::SetWindowTextDirect(WindowHandle window, std::string_view text) {
  if (Window* w = Find(window)) {
    w->text = std::string(text.substr(0, kMaxWindowText));
    w->anchor = w->caret = 0;
  }
}

std::pair<int, int> WindowSystem::Selection(WindowHandle window) const {
  const Window* w = Find(window);
  if (w == nullptr) return {0, 0};
  return {std::min(w->anchor, w->caret), std::max(w->anchor, w->caret)};
}

Rect WindowSystem::FormattingRect(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? Rect{} : w->formatRect;
}

bool WindowSystem::CaretVisible(WindowHandle window) const {
  const Window* w = Find(window);
  return w != nullptr && w->caretVisible;
}

int WindowSystem::InvalidationCount(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? 0 : w->invalidations;
}

std::string WindowSystem::ClassName(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? std::string() : w->className;
}

}  // namespace tarvex::formhost
