/*
 * Keeps windows in a map by handle and routes messages to them: SendMessage tries the window's own
 * handler, CallClassProc the edit behaviour or class procedure, and DefWindowProc answers what is
 * left. Creation, destruction, focus, frame and painting are sequences of such messages around
 * changes to the window's entry. A handler can destroy windows while it runs, so code that still
 * needs an entry after a message looks it up again. Posted messages wait in a queue until
 * PumpMessages sends them.
 */
#include "formhost/window_system.hpp"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/little_endian.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

namespace {

// Class names and profile keys are stored and looked up in this form, which makes both
// case-insensitive.
std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Copies text into a caller's buffer of size bytes: at most size - 1 characters and a zero.
int CopyOut(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the zero: "12.50" into a buffer of 4 gives "12." and returns 3, the count
  // without the zero.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

// Bounds one PumpMessages call, which would otherwise not end when a handler posts a new message
// for each one it gets.
constexpr int kPumpLimit = 10000;
constexpr std::size_t kHelpDataLimit = 4096;

}  // namespace

WindowSystem::WindowSystem() {
  editClass_.name = kEditClass;
  editClass_.windowClass = WindowClass{0, nullptr, 0, 0, 0, nullptr};
  // Points into this object's own string, which stays put because a WindowSystem cannot be copied
  // or assigned.
  editClass_.windowClass.className = editClass_.name.c_str();
  editClass_.builtinEdit = true;
  audibleBell_ = isatty(STDERR_FILENO) != 0;
}

WindowSystem::~WindowSystem() = default;

// ---------------------------------------------------------------- windows

WindowSystem::Window* WindowSystem::Find(WindowHandle window) {
  // Goes through the last-found entry, so EraseWindow has to make it forget a window before the
  // map drops it. The const overload searches the map directly.
  return lastWindow_.Find(windows_, window);
}

const WindowSystem::Window* WindowSystem::Find(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

bool WindowSystem::IsWindow(WindowHandle window) const {
  return Find(window) != nullptr;
}

const WindowSystem::ClassEntry* WindowSystem::FindClass(std::string_view name) const {
  // The built-in edit class is kept outside classes_, so it is tested by name first.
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
    // The handler may destroy the window: EraseWindow keeps the handler until this returns.
    struct Delivery {
      WindowSystem& system;
      // Deliveries nest when a handler sends messages itself; the count tells the outermost one.
      // The destructor lowers it on an exception too.
      explicit Delivery(WindowSystem& s) : system(s) { ++system.deliveries_; }
      ~Delivery() {
        if (--system.deliveries_ == 0) system.retiredHandlers_.clear();
      }
      Delivery(const Delivery&) = delete;
      Delivery& operator=(const Delivery&) = delete;
    };
    const Delivery delivery(*this);
    // Refers to the function object and not to the window entry: EraseWindow moves only the owning
    // pointer, so this reference outlives the entry.
    const WindowHandler& handler = *w->handler;
    return handler(window, message, wordParam, longParam);
  }
  return CallClassProc(window, message, wordParam, longParam);
}

std::int32_t WindowSystem::CallClassProc(WindowHandle window, std::uint16_t message,
                                         std::uint16_t wordParam, LongParam longParam) {
  Window* w = Find(window);
  if (w == nullptr) return 0;
  // Edit behaviour goes before the class procedure, so a window with both set is handled by
  // EditProc, and the procedure is not called from here.
  if (w->editBehaviour) return EditProc(window, w, message, wordParam, longParam);
  if (w->classProc != nullptr) return w->classProc(window, message, wordParam, longParam);
  return DefWindowProc(window, message, wordParam, longParam);
}

bool WindowSystem::PostMessage(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                               LongParam longParam) {
  // A window must exist when the message is posted; DestroyWindow later removes what is still
  // queued for it.
  if (!IsWindow(window)) return false;
  posted_.push_back({window, message, wordParam, longParam});
  return true;
}

int WindowSystem::PumpMessages() {
  int delivered = 0;
  while (!posted_.empty() && delivered < kPumpLimit) {
    // Copied and removed before it is sent, because the handler may post more messages or destroy
    // a window, and both change posted_. Messages beyond the limit stay queued for the next call.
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
  if (const auto answer = TextMessage(*w, message, wordParam, longParam)) return *answer;
  if (message == WM_NCPAINT) PaintBorder(window);
  // WM_NCCREATE has to be answered with nonzero, or NewWindow takes the creation as refused.
  return message == WM_NCCREATE ? 1 : 0;
}

void WindowSystem::AssignText(Window& w, std::string_view text) {
  // The new string is built before the old text is replaced, so text may be a view of w.text
  // itself.
  w.text = std::string(text.substr(0, kMaxWindowText));
  // Old positions could lie past the end of a shorter text, which would break the rule that
  // Selection asserts.
  w.anchor = w.caret = 0;
}

std::optional<std::int32_t> WindowSystem::TextMessage(Window& w, std::uint16_t message,
                                                      std::uint16_t wordParam,
                                                      LongParam longParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = ParamPointer<const char>(longParam);
      // strnlen stops the scan after kMaxWindowText bytes, so a longer text is cut there; a null
      // pointer empties the text.
      AssignText(w, text == nullptr ? "" : std::string_view(text, strnlen(text, kMaxWindowText)));
      return 1;
    }
    case WM_GETTEXT:
      return CopyOut(w.text, ParamPointer<char>(longParam), wordParam);
    case WM_GETTEXTLENGTH:
      return static_cast<std::int32_t>(w.text.size());
    default:
      return std::nullopt;
  }
}

// Asks by message rather than reading the entry, so a window's handler can supply or change the
// text.
int WindowSystem::GetWindowText(WindowHandle window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // For an unknown window the buffer still receives an empty, terminated string.
  if (Find(window) == nullptr) return CopyOut("", buffer, size);
  // The size travels in a 16-bit parameter: without the limit 65536 would arrive as 0 and nothing
  // would be copied.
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
  // Only counts the request; nothing is painted until Paint is called, which sets the count back
  // to 0.
  if (Window* w = Find(window)) ++w->invalidations;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) {
  const Window* w = Find(window);
  return w != nullptr && w->enabled;
}

std::uint16_t WindowSystem::SetWindowWord(WindowHandle window, std::int16_t index,
                                          std::uint16_t value) {
  Window* w = Find(window);
  // GWW_HINSTANCE is the one index supported; others change nothing and return 0. On success the
  // result is the previous instance.
  if (w == nullptr || index != GWW_HINSTANCE) return 0;
  return std::exchange(w->instance, value);
}

ModuleInstance WindowSystem::WindowInstance(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? 0 : w->instance;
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
  // A forced failure is used up before the class is looked at, so an invalid registration consumes
  // one as well.
  if (failRegisterClass_ > 0) {
    --failRegisterClass_;
    return 0;
  }
  if (windowClass.className == nullptr) return 0;
  const std::string key = Upper(windowClass.className);
  // A name counts as taken whatever instance registered it, and the built-in edit class cannot be
  // replaced.
  if (key == kEditClass || classes_.count(key) != 0) return 0;
  ClassEntry entry;
  entry.name = windowClass.className;
  entry.windowClass = windowClass;
  auto [it, inserted] = classes_.emplace(key, std::move(entry));
  // The caller's string may not last, so className is pointed at the stored copy. This has to
  // follow the emplace, because moving a short string can change where its characters lie; a map
  // entry then stays in place.
  it->second.windowClass.className = it->second.name.c_str();
  return nextAtom_++;
}

bool WindowSystem::UnregisterClass(const char* className, ModuleInstance instance) {
  if (className == nullptr) return false;
  auto it = classes_.find(Upper(className));
  // A class can be removed only under the instance that registered it. Windows made from it hold
  // their own copies of the name and the procedure pointer.
  if (it == classes_.end() || it->second.windowClass.instance != instance) return false;
  classes_.erase(it);
  return true;
}

// Looks at registered classes only, so the built-in edit class gives false.
bool WindowSystem::IsClassRegistered(std::string_view className, ModuleInstance instance) const {
  auto it = classes_.find(Upper(className));
  return it != classes_.end() && it->second.windowClass.instance == instance;
}

// Builds the entry in full before the first message, then sends WM_NCCREATE, sets the title,
// computes the client area and sends WM_CREATE. Returns 0 when no handle is free or either message
// refuses.
WindowHandle WindowSystem::NewWindow(const ClassEntry* entry, std::string_view className,
                                     std::uint32_t style, WindowHandle parent,
                                     ModuleInstance instance, WindowHandler handler, Rect placement,
                                     const char* title, std::uint16_t menu, LongParam createParam) {
  const WindowHandle handle = windowHandles_.Allocate(windows_);
  if (handle == 0) return 0;
  Window& w = windows_[handle];
  w.serial = nextSerial_++;
  w.className = std::string(className);
  w.editBehaviour = entry->builtinEdit;
  w.classProc = entry->windowClass.procedure;
  // An empty handler leaves the pointer null, and SendMessage then goes straight to the class.
  if (handler) w.handler = std::make_unique<const WindowHandler>(std::move(handler));
  w.style = style;
  w.rect = placement;
  // A provisional client area as large as the whole window; RecalcFrame replaces it below, while
  // formatRect keeps this size unless something else sets it.
  w.client = Rect{0, 0, static_cast<std::int16_t>(placement.right - placement.left),
                  static_cast<std::int16_t>(placement.bottom - placement.top)};
  w.formatRect = w.client;
  w.parent = parent;
  w.instance = instance;

  // Lives on the stack, so its address is good only while the creation messages are handled.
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
  // A refusal here sends no WM_DESTROY, unlike one at WM_CREATE, which goes through DestroyWindow.
  if (SendMessage(handle, WM_NCCREATE, 0, PointerParam(&create)) == 0) {
    // Creation refused: the window is gone again and its handle free.
    SendMessage(handle, WM_NCDESTROY, 0, 0);
    EraseWindow(handle);
    return 0;
  }
  if (title != nullptr) {
    // Looked up again because the handler may have destroyed the window during WM_NCCREATE. The
    // title is stored directly, without a WM_SETTEXT.
    if (Window* created = Find(handle)) {
      AssignText(*created, std::string_view(title, strnlen(title, kMaxWindowText)));
    }
  }
  // Comes before WM_CREATE so that its handler already sees the real client area.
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
  // Position and size become edges: x 10 with width 100 gives left 10 and right 110. The sum is
  // formed as int and then narrowed to 16 bits.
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

// Children are not destroyed along with the window; only this one handle is affected.
bool WindowSystem::DestroyWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  // Focus and activation are dropped first and without WM_KILLFOCUS, so GetFocus no longer names
  // this window while it handles WM_DESTROY.
  if (focus_ == window) focus_ = 0;
  if (activeWindow_ == window) activeWindow_ = 0;
  SendMessage(window, WM_DESTROY, 0, 0);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  // Done after both messages, since their handlers may still post to the window. The entry itself
  // is erased last, so its text and state can be read until then.
  std::erase_if(posted_, [window](const PostedMessage& m) { return m.window == window; });
  EraseWindow(window);
  return true;
}

void WindowSystem::EraseWindow(WindowHandle window) {
  // Must come before the erase, or the next Find could return a pointer to a freed entry.
  lastWindow_.Forget(window);
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // During any delivery the handler is set aside, even if it is not the one running, because the
  // count does not tell whose it is. Outside a delivery it is freed with the entry.
  if (deliveries_ > 0 && it->second.handler) {
    retiredHandlers_.push_back(std::move(it->second.handler));
  }
  windows_.erase(it);
}

void WindowSystem::EndDialog(WindowHandle dialog, std::int16_t result) {
  if (Window* w = Find(dialog)) {
    // Only records the result; the window stays until DestroyWindow. A second call overwrites the
    // first result.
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
  // Set before the messages, so a handler of WM_KILLFOCUS that calls GetFocus gets the new window.
  focus_ = window;
  if (old != 0) SendMessage(old, WM_KILLFOCUS, static_cast<std::uint16_t>(window), 0);
  // The handler of WM_KILLFOCUS may have moved the focus elsewhere; that inner call has then sent
  // its own WM_SETFOCUS, and sending this one would tell a window it has a focus it lacks.
  if (window != 0 && focus_ == window) {
    SendMessage(window, WM_SETFOCUS, static_cast<std::uint16_t>(old), 0);
  }
}

void WindowSystem::EnableWindow(WindowHandle window, bool enabled) {
  Window* w = Find(window);
  // Setting the state it already has sends no message.
  if (w == nullptr || w->enabled == enabled) return;
  w->enabled = enabled;
  // A disabled window gives up the focus to no window, and hears WM_KILLFOCUS before WM_ENABLE.
  if (!enabled && focus_ == window) SetFocus(0);
  SendMessage(window, WM_ENABLE, enabled ? 1 : 0, 0);
}

void WindowSystem::RecalcFrame(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // The handler receives the window's size at origin 0,0 and shrinks it in place. For a 100 by 30
  // window, an answer of 1,1,99,29 makes the client area 98 by 28 with offset 1,1; an untouched
  // rectangle makes it the whole window.
  Rect proposed{0, 0, static_cast<std::int16_t>(w->rect.right - w->rect.left),
                static_cast<std::int16_t>(w->rect.bottom - w->rect.top)};
  SendMessage(window, WM_NCCALCSIZE, 0, PointerParam(&proposed));
  // The handler may have destroyed the window, so w is not used after the message.
  if (Window* again = Find(window)) {
    again->client = Rect{0, 0, static_cast<std::int16_t>(proposed.right - proposed.left),
                         static_cast<std::int16_t>(proposed.bottom - proposed.top)};
    again->clientOffset = Point16{proposed.left, proposed.top};
  }
}

std::uint32_t WindowSystem::Style(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? 0 : w->style;
}

void WindowSystem::SetStyle(WindowHandle window, std::uint32_t style) {
  if (Window* w = Find(window)) w->style = style;
}

std::vector<WindowHandle> WindowSystem::Children(WindowHandle parent) const {
  std::vector<std::pair<std::uint64_t, WindowHandle>> found;
  for (const auto& [handle, w] : windows_) {
    // Parent 0 means having no parent, so asking for its children gives an empty list rather than
    // the top-level windows.
    if (w.parent == parent && parent != 0) found.emplace_back(w.serial, handle);
  }
  // The map is ordered by handle, which need not be creation order; the serial, unique to each
  // window, sorts first in the pair.
  std::sort(found.begin(), found.end());
  std::vector<WindowHandle> children;
  for (const auto& [serial, handle] : found)
    children.push_back(handle);
  return children;
}

void WindowSystem::Paint(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // Cleared before the messages, because the strokes drawn while handling them make up the new
  // picture.
  w->strokes.clear();
  SendMessage(window, WM_NCPAINT, 0, 0);
  SendMessage(window, WM_PAINT, 0, 0);
  // Reset last, so invalidations made during the painting are cleared too; the window is looked up
  // again in case painting destroyed it.
  if (Window* w = Find(window)) w->invalidations = 0;
}

// ---------------------------------------------------------------- the edit window

void WindowSystem::MessageBeep(std::uint16_t) {
  // Counted even when the bell is off, so BeepCount does not depend on the terminal.
  ++beepCount_;
  if (audibleBell_) {
    std::fputc('\a', stderr);
    std::fflush(stderr);
  }
}

// ---------------------------------------------------------------- profile and help

int WindowSystem::GetProfileString(const char* section, const char* key, const char* defaultText,
                                   char* buffer, int size) {
  // A missing section or key, or a null name, yields this text; a null default counts as empty. An
  // entry with an empty value is still found and does not fall back.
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
    // The block's first two bytes give its size. The copy is held between 2 and 4096 bytes: a size
    // of 0 still keeps the size field, and 9000 is cut to 4096.
    const std::size_t size = std::min<std::size_t>(LittleEndian16({bytes, 2}, 0), kHelpDataLimit);
    record.data.assign(bytes, bytes + std::max<std::size_t>(size, 2));
  }
  helpRequests_.push_back(std::move(record));
  return true;
}

// ---------------------------------------------------------------- readers

std::string WindowSystem::WindowText(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? std::string() : w->text;
}

void WindowSystem::SetWindowTextDirect(WindowHandle window, std::string_view text) {
  // Sends no message, so the window's handler does not learn of the change; the length limit and
  // selection reset still apply.
  if (Window* w = Find(window)) AssignText(*w, text);
}

std::pair<int, int> WindowSystem::Selection(WindowHandle window) const {
  const Window* w = Find(window);
  if (w == nullptr) return {0, 0};
  assert(SelectionInsideText(*w) && "the selection lies inside the window's text");
  // The caret may lie before the anchor: anchor 5 and caret 2 give 2, 5.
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
