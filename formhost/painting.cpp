/*
 * Keeps device contexts, pens, brushes and fonts as entries of one handle table and records
 * drawing as data, not pixels. A drawing call finds its context by handle, takes colour and
 * position from it and appends a line to the Painter's list; WindowSystem::LineTo then copies that
 * line into the window it belongs to. The default painting builds on these calls: PaintBorder
 * leaves strokes, PaintEditClient fills the window's painted state, and PictureOf joins both into
 * one picture. A context must be acquired before drawing and released afterwards, or its handle
 * stays taken.
 */
#include "formhost/painting.hpp"

#include <algorithm>
#include <utility>

#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

Painter::Painter() {
  Object font{Kind::Font};
  font.metrics = TextMetrics{kCharHeight, kCharWidth};
  // The stock mark makes DeleteObject refuse this font, so NewDeviceContext and Metrics can rely
  // on it for the Painter's whole life.
  font.stock = true;
  systemFont_ = Add(font);
}

GdiHandle Painter::Add(Object object) {
  // Handles of all kinds share one number space. Nothing is stored under 0, so a failed creation
  // gives a handle that later lookups treat as unknown.
  const GdiHandle handle = handles_.Allocate(objects_);
  if (handle != 0) objects_.emplace(handle, object);
  return handle;
}

Painter::Object* Painter::DeviceContext(GdiHandle dc) {
  auto it = objects_.find(dc);
  return it == objects_.end() || it->second.kind != Kind::DeviceContext ? nullptr : &it->second;
}

GdiHandle Painter::NewDeviceContext(WindowHandle window, bool wholeWindow) {
  Object dc{Kind::DeviceContext};
  dc.window = window;
  dc.wholeWindow = wholeWindow;
  dc.font = systemFont_;
  return Add(dc);
}

void Painter::ReleaseDeviceContext(GdiHandle dc) {
  // The kind check keeps a pen, brush or font passed here by mistake in the table. Objects
  // selected into the context are not deleted with it.
  if (DeviceContext(dc) != nullptr) objects_.erase(dc);
}

GdiHandle Painter::StockObject(std::int16_t object) const {
  return object == SYSTEM_FONT ? systemFont_ : 0;
}

GdiHandle Painter::CreatePen(std::uint32_t rgb) {
  Object pen{Kind::Pen};
  pen.rgb = rgb;
  return Add(pen);
}

GdiHandle Painter::CreateSolidBrush(std::uint32_t rgb) {
  Object brush{Kind::Brush};
  brush.rgb = rgb;
  return Add(brush);
}

// The kind of the object chooses the slot it goes into, and the handle that was there is returned
// so that the caller can put it back. 0 means either a failure or an empty slot: a new context has
// a font but no pen or brush, so its first pen returns 0.
GdiHandle Painter::SelectObject(GdiHandle dc, GdiHandle object) {
  auto d = objects_.find(dc);
  auto o = objects_.find(object);
  if (d == objects_.end() || o == objects_.end()) return 0;
  GdiHandle* slot = nullptr;
  switch (o->second.kind) {
    case Kind::Pen:
      slot = &d->second.pen;
      break;
    case Kind::Brush:
      slot = &d->second.brush;
      break;
    case Kind::Font:
      slot = &d->second.font;
      break;
    case Kind::DeviceContext:
      return 0;
  }
  return std::exchange(*slot, object);
}

// Contexts that still hold the deleted handle are not updated. LineTo then draws in colour 0, and
// Metrics falls back to the system font.
bool Painter::DeleteObject(GdiHandle object) {
  auto it = objects_.find(object);
  if (it == objects_.end() || it->second.stock || it->second.kind == Kind::DeviceContext) {
    return false;
  }
  objects_.erase(it);
  return true;
}

void Painter::MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  auto d = objects_.find(dc);
  if (d == objects_.end()) return;
  d->second.penX = x;
  d->second.penY = y;
}

// Each line starts where the last one ended: MoveTo 0,0, then LineTo 9,0 and LineTo 9,4, records
// 0,0 to 9,0 and 9,0 to 9,4. The record keeps the context's own coordinates.
void Painter::LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  auto d = objects_.find(dc);
  if (d == objects_.end()) return;
  Object& context = d->second;
  auto pen = objects_.find(context.pen);
  // With no live pen the line is black, not dropped.
  const std::uint32_t rgb = pen == objects_.end() ? 0 : pen->second.rgb;
  lines_.push_back({context.window, rgb, context.penX, context.penY, x, y});
  context.penX = x;
  context.penY = y;
}

std::uint32_t Painter::SetTextColor(GdiHandle dc, std::uint32_t rgb) {
  auto d = objects_.find(dc);
  if (d == objects_.end()) return 0;
  return std::exchange(d->second.textColor, rgb);
}

std::uint32_t Painter::SetBkColor(GdiHandle dc, std::uint32_t rgb) {
  auto d = objects_.find(dc);
  if (d == objects_.end()) return 0;
  return std::exchange(d->second.backColor, rgb);
}

GdiHandle Painter::CreateFont(TextMetrics metrics) {
  Object font{Kind::Font};
  font.metrics = metrics;
  return Add(font);
}

bool Painter::Metrics(GdiHandle dc, TextMetrics* metrics) const {
  auto d = objects_.find(dc);
  // On failure the caller's metrics stay as they were; PaintEditClient counts on this for its
  // default cell size.
  if (metrics == nullptr || d == objects_.end() || d->second.kind != Kind::DeviceContext) {
    return false;
  }
  auto font = objects_.find(d->second.font);
  if (font == objects_.end()) font = objects_.find(systemFont_);
  *metrics = font->second.metrics;
  return true;
}

std::optional<Painter::DeviceContextInfo> Painter::DeviceContextOf(GdiHandle dc) const {
  auto d = objects_.find(dc);
  if (d == objects_.end() || d->second.kind != Kind::DeviceContext) return std::nullopt;
  return DeviceContextInfo{d->second.window, d->second.wholeWindow};
}

std::uint32_t Painter::TextColor(GdiHandle dc) const {
  auto d = objects_.find(dc);
  return d == objects_.end() ? 0 : d->second.textColor;
}

std::uint32_t Painter::BackColor(GdiHandle dc) const {
  auto d = objects_.find(dc);
  return d == objects_.end() ? 0 : d->second.backColor;
}

std::uint32_t Painter::Color(GdiHandle penOrBrush) const {
  auto o = objects_.find(penOrBrush);
  return o == objects_.end() ? 0 : o->second.rgb;
}

// ---------------------------------------------------------------- the window layer's services

GdiHandle WindowSystem::GetDC(WindowHandle window) {
  // The Painter does not check windows itself, so the check has to come first.
  return IsWindow(window) ? painter_.NewDeviceContext(window, false) : 0;
}

GdiHandle WindowSystem::GetWindowDC(WindowHandle window) {
  return IsWindow(window) ? painter_.NewDeviceContext(window, true) : 0;
}

void WindowSystem::ReleaseDC(WindowHandle, GdiHandle dc) {
  painter_.ReleaseDeviceContext(dc);
}

GdiHandle WindowSystem::GetStockObject(std::int16_t object) {
  return painter_.StockObject(object);
}

// Style and width are ignored: a recorded line carries a colour and no thickness.
GdiHandle WindowSystem::CreatePen(std::int16_t, std::int16_t, std::uint32_t rgb) {
  return painter_.CreatePen(rgb);
}

GdiHandle WindowSystem::CreateSolidBrush(std::uint32_t rgb) {
  return painter_.CreateSolidBrush(rgb);
}

GdiHandle WindowSystem::SelectObject(GdiHandle dc, GdiHandle object) {
  return painter_.SelectObject(dc, object);
}

bool WindowSystem::DeleteObject(GdiHandle object) {
  return painter_.DeleteObject(object);
}

void WindowSystem::MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  painter_.MoveTo(dc, x, y);
}

void WindowSystem::LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  // Painter::LineTo returns nothing, so a grown list is the sign that a line was recorded and that
  // back() is this call's line.
  const std::size_t before = painter_.Lines().size();
  painter_.LineTo(dc, x, y);
  const auto context = painter_.DeviceContextOf(dc);
  if (painter_.Lines().size() == before || !context) return;
  Window* w = Find(context->window);
  if (w == nullptr) return;
  const LineRecord& line = painter_.Lines().back();
  // Strokes are stored in window coordinates. With a client offset of 1,1, a line from 0,0 to 5,0
  // drawn through GetDC is stored as 1,1 to 6,1; through GetWindowDC it stays unchanged.
  const std::int16_t dx = context->wholeWindow ? std::int16_t{0} : w->clientOffset.x;
  const std::int16_t dy = context->wholeWindow ? std::int16_t{0} : w->clientOffset.y;
  w->strokes.push_back(
      {line.rgb, static_cast<std::int16_t>(line.x0 + dx), static_cast<std::int16_t>(line.y0 + dy),
       static_cast<std::int16_t>(line.x1 + dx), static_cast<std::int16_t>(line.y1 + dy)});
}

std::uint32_t WindowSystem::SetTextColor(GdiHandle dc, std::uint32_t rgb) {
  return painter_.SetTextColor(dc, rgb);
}

std::uint32_t WindowSystem::SetBkColor(GdiHandle dc, std::uint32_t rgb) {
  return painter_.SetBkColor(dc, rgb);
}

bool WindowSystem::GetTextMetrics(GdiHandle dc, TextMetrics* metrics) {
  return painter_.Metrics(dc, metrics);
}

// Red is the lowest byte: entry 24, 0xE1FFFF, has red FF, green FF and blue E1, a pale yellow. An
// index outside 0 to 24 gives 0, which cannot be told from black.
std::uint32_t WindowSystem::GetSysColor(std::int16_t index) {
  // The classic desktop scheme, as 0x00BBGGRR.
  static constexpr std::uint32_t kColors[25] = {
      0xC0C0C0,  // 0 scroll bar
      0x808000,  // 1 desktop
      0x800000,  // 2 active caption
      0xFFFFFF,  // 3 inactive caption
      0xFFFFFF,  // 4 menu
      0xFFFFFF,  // 5 window background
      0x000000,  // 6 window frame
      0x000000,  // 7 menu text
      0x000000,  // 8 window text
      0xFFFFFF,  // 9 caption text
      0xC0C0C0,  // 10 active border
      0xC0C0C0,  // 11 inactive border
      0xFFFFFF,  // 12 application workspace
      0x800000,  // 13 highlight
      0xFFFFFF,  // 14 highlight text
      0xC0C0C0,  // 15 button face
      0x808080,  // 16 button shadow
      0x808080,  // 17 grey text
      0x000000,  // 18 button text
      0x000000,  // 19 inactive caption text
      0xFFFFFF,  // 20 button highlight
      0x000000,  // 21 dark shadow
      0xC0C0C0,  // 22 light
      0x000000,  // 23 tooltip text
      0xE1FFFF,  // 24 tooltip background
  };
  return index >= 0 && index < 25 ? kColors[index] : 0;
}

// ---------------------------------------------------------------- default painting

void WindowSystem::PaintBorder(WindowHandle window) {
  const Window* w = Find(window);
  if (w == nullptr || (w->style & WS_BORDER) == 0) return;
  // The rectangle's right and bottom edges lie just outside the window, hence the 1: left 10 and
  // right 110 put the last column at 99.
  const auto right = static_cast<std::int16_t>(w->rect.right - w->rect.left - 1);
  const auto bottom = static_cast<std::int16_t>(w->rect.bottom - w->rect.top - 1);
  // The frame is measured from the window's corner, so it needs a whole-window context, to which
  // LineTo adds no client offset.
  const GdiHandle dc = GetWindowDC(window);
  const GdiHandle pen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWFRAME));
  const GdiHandle old = SelectObject(dc, pen);
  MoveTo(dc, 0, 0);
  LineTo(dc, right, 0);
  LineTo(dc, right, bottom);
  LineTo(dc, 0, bottom);
  LineTo(dc, 0, 0);
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(window, dc);
}

// Records what the client area should look like. The parent is first asked for colours: it may set
// the text colour in the context and answer with a background brush, which is not deleted here.
void WindowSystem::PaintEditClient(WindowHandle window) {
  const GdiHandle dc = GetDC(window);
  GdiHandle brush = 0;
  if (const Window* w = Find(window); w != nullptr && w->parent != 0) {
    brush = static_cast<GdiHandle>(
        SendMessage(w->parent, WM_CTLCOLOR, static_cast<std::uint16_t>(dc),
                    MakeLong(static_cast<std::uint16_t>(window), CTLCOLOR_EDIT)));
  }
  // The answer may have removed the window.
  Window* w = Find(window);
  // The context lives in the Painter's table, not in the window, so it has to be released even
  // when the window is gone.
  if (w == nullptr) {
    ReleaseDC(window, dc);
    return;
  }
  WindowPicture& p = w->painted;
  p.clientPainted = true;
  // Both colours follow the brush: without a live one, a text colour the parent set is ignored as
  // well and the system colours are used.
  const bool answered = brush != 0 && painter_.IsObject(brush);
  p.background = answered ? painter_.Color(brush) : GetSysColor(COLOR_WINDOW);
  p.textColor = answered ? painter_.TextColor(dc) : GetSysColor(COLOR_WINDOWTEXT);
  TextMetrics font{kCharHeight, kCharWidth};
  // A new context already holds the system font, so a successful selection returns a handle other
  // than 0, and 0 means there is nothing to put back.
  const GdiHandle old = w->font != 0 ? SelectObject(dc, w->font) : 0;
  GetTextMetrics(dc, &font);
  if (old != 0) SelectObject(dc, old);
  p.cellWidth = font.aveCharWidth;
  p.cellHeight = font.height;
  p.formatRect = w->formatRect;
  p.rightAligned = (w->style & ES_RIGHT) != 0;
  p.text = w->text;
  const bool focused = focus_ == window;
  p.showSelection = focused;
  // The anchor may lie after the caret: anchor 7 and caret 3 give a selection from 3 to 7.
  p.selectionStart = std::min(w->anchor, w->caret);
  p.selectionEnd = std::max(w->anchor, w->caret);
  p.highlight = GetSysColor(COLOR_HIGHLIGHT);
  p.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  p.caretVisible = focused && w->caretVisible;
  p.caret = w->caret;
  ReleaseDC(window, dc);
}

// The client's look dates from its last painting, while placement, strokes and client rectangle
// are read from the window now. An unknown window gives an empty picture.
WindowPicture WindowSystem::PictureOf(WindowHandle window) const {
  const Window* w = Find(window);
  if (w == nullptr) return {};
  WindowPicture picture = w->painted;
  picture.placement = w->rect;
  picture.frame = w->strokes;
  // The client size is moved into window coordinates: offset 1,1 and a client width of 98 span
  // columns 1 up to, but not including, 99.
  picture.client = Rect{w->clientOffset.x, w->clientOffset.y,
                        static_cast<std::int16_t>(w->clientOffset.x + w->client.right),
                        static_cast<std::int16_t>(w->clientOffset.y + w->client.bottom)};
  return picture;
}

}  // namespace tarvex::formhost
