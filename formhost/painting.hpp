// Painting in the window layer: device contexts, pens, brushes and the system font, and the
// lines drawn, recorded for programs and tests to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "formhost/handle_allocator.hpp"
#include "host/handles.hpp"
#include "host/platform.hpp"

namespace tarvex::formhost {

struct LineRecord {
  WindowHandle window;
  std::uint32_t rgb;
  std::int16_t x0, y0, x1, y1;
};

class Painter {
 public:
  Painter();

  // A device context of the window (which the caller has checked exists); 0 when no handle is
  // free.
  GdiHandle NewDeviceContext(WindowHandle window, bool wholeWindow);
  void ReleaseDeviceContext(GdiHandle dc);
  bool IsObject(GdiHandle object) const { return objects_.count(object) != 0; }
  GdiHandle StockObject(std::int16_t object) const;
  GdiHandle CreatePen(std::uint32_t rgb);
  GdiHandle CreateSolidBrush(std::uint32_t rgb);
  GdiHandle SelectObject(GdiHandle dc, GdiHandle object);
  bool DeleteObject(GdiHandle object);
  void MoveTo(GdiHandle dc, std::int16_t x, std::int16_t y);
  void LineTo(GdiHandle dc, std::int16_t x, std::int16_t y);
  std::uint32_t SetTextColor(GdiHandle dc, std::uint32_t rgb);
  std::uint32_t SetBkColor(GdiHandle dc, std::uint32_t rgb);
  GdiHandle CreateFont(TextMetrics metrics);
  // The metrics of the font selected into the device context.
  bool Metrics(GdiHandle dc, TextMetrics* metrics) const;
  // A device context's colours, a pen's or brush's colour; 0 for an unknown handle.
  std::uint32_t TextColor(GdiHandle dc) const;
  std::uint32_t BackColor(GdiHandle dc) const;
  std::uint32_t Color(GdiHandle penOrBrush) const;

  const std::vector<LineRecord>& Lines() const { return lines_; }
  struct DeviceContextInfo {
    WindowHandle window;
    bool wholeWindow;  // GetWindowDC: window coordinates; GetDC: client coordinates
  };
  std::optional<DeviceContextInfo> DeviceContextOf(GdiHandle dc) const;
  std::size_t LiveObjects() const { return objects_.size(); }

 private:
  enum class Kind { DeviceContext, Pen, Brush, Font };
  struct Object {
    Kind kind;
    std::uint32_t rgb = 0;
    WindowHandle window = 0;  // device contexts
    bool wholeWindow = false;
    GdiHandle pen = 0, brush = 0, font = 0;
    std::int16_t penX = 0, penY = 0;
    std::uint32_t textColor = 0, backColor = 0xFFFFFF;
    TextMetrics metrics{};  // fonts
    bool stock = false;
  };
  GdiHandle Add(Object object);
  Object* DeviceContext(GdiHandle dc);

  std::map<GdiHandle, Object> objects_;
  HandleAllocator16 handles_{0x1000};
  GdiHandle systemFont_ = 0;
  std::vector<LineRecord> lines_;
};

}  // namespace tarvex::formhost
