#include "formhost/painting.hpp"

#include <utility>

#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

Painter::Painter() {
  Object font{Kind::Font};
  font.stock = true;
  systemFont_ = Add(font);
}

GdiHandle Painter::Add(Object object) {
  const GdiHandle handle = handles_.Allocate(objects_);
  if (handle != 0) objects_.emplace(handle, object);
  return handle;
}

Painter::Object* Painter::DeviceContext(GdiHandle dc) {
  auto it = objects_.find(dc);
  return it == objects_.end() || it->second.kind != Kind::DeviceContext ? nullptr : &it->second;
}

GdiHandle Painter::NewDeviceContext(WindowHandle window) {
  Object dc{Kind::DeviceContext};
  dc.window = window;
  dc.font = systemFont_;
  return Add(dc);
}

void Painter::ReleaseDeviceContext(GdiHandle dc) {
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

void Painter::LineTo(GdiHandle dc, std::int16_t x, std::int16_t y) {
  auto d = objects_.find(dc);
  if (d == objects_.end()) return;
  Object& context = d->second;
  auto pen = objects_.find(context.pen);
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

// ---------------------------------------------------------------- the window layer's services

GdiHandle WindowSystem::GetDC(WindowHandle window) {
  return IsWindow(window) ? painter_.NewDeviceContext(window) : 0;
}

GdiHandle WindowSystem::GetWindowDC(WindowHandle window) {
  return GetDC(window);
}

void WindowSystem::ReleaseDC(WindowHandle, GdiHandle dc) {
  painter_.ReleaseDeviceContext(dc);
}

GdiHandle WindowSystem::GetStockObject(std::int16_t object) {
  return painter_.StockObject(object);
}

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
  painter_.LineTo(dc, x, y);
}

std::uint32_t WindowSystem::SetTextColor(GdiHandle dc, std::uint32_t rgb) {
  return painter_.SetTextColor(dc, rgb);
}

std::uint32_t WindowSystem::SetBkColor(GdiHandle dc, std::uint32_t rgb) {
  return painter_.SetBkColor(dc, rgb);
}

bool WindowSystem::GetTextMetrics(GdiHandle dc, TextMetrics* metrics) {
  if (metrics == nullptr || !painter_.IsObject(dc)) return false;
  *metrics = TextMetrics{kCharHeight, kCharWidth};
  return true;
}

}  // namespace tarvex::formhost
