/*
 * Draws recorded window contents into a pixel buffer through cairo. RenderWindows fills the
 * background, then takes the windows in order, each moved to its placement and clipped to it, so a
 * later window covers an earlier one. Within a window the client area comes first and the frame
 * strokes go on top. Each level saves and restores the cairo state, which keeps its offset and
 * clip from leaking into the next.
 */
#include "formhost/form_picture.hpp"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tarvex::formhost {

namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Font size at which a DejaVu Sans Mono character advances by 0.602 of it: 8 pixels.
constexpr double kFontSizeForCell = 8.0 / 0.602;

// Red is in the low byte: 0x800000 gives red 0, green 0 and blue 128/255, a dark blue.
void SetColor(cairo_t* cr, std::uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0,
                       ((bgr >> 16) & 0xFF) / 255.0);
}

void FillPixels(cairo_t* cr, int x, int y, int width, int height, std::uint32_t bgr) {
  if (width <= 0 || height <= 0) return;
  SetColor(cr, bgr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

// The pixels a stroke sets, as the platform draws a line: its start, not its end.
void DrawStroke(cairo_t* cr, const PaintStroke& s) {
  SetColor(cr, s.rgb);
  int x = s.x0, y = s.y0;
  // Bresenham's method, with dy kept negative so that one error term serves both axes. From (0,0)
  // to (3,1), error starts at 2 and the pixels set are (0,0), (1,0) and (2,1). A stroke whose ends
  // coincide sets none.
  const int dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
  const int sx = s.x0 < s.x1 ? 1 : -1, sy = s.y0 < s.y1 ? 1 : -1;
  int error = dx + dy;
  while (x != s.x1 || y != s.y1) {
    cairo_rectangle(cr, x, y, 1, 1);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  cairo_fill(cr);
}

void DrawClient(cairo_t* cr, const WindowPicture& w) {
  const int width = w.client.right - w.client.left;
  const int height = w.client.bottom - w.client.top;
  cairo_save(cr);
  cairo_translate(cr, w.client.left, w.client.top);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  FillPixels(cr, 0, 0, width, height, w.background);

  const Rect& f = w.formatRect;
  // The cell is centred in the formatting rectangle: top 2, bottom 22 and a height of 16 give 4. A
  // rectangle lower than the cell keeps the text at its top.
  const int cellTop = f.top + std::max(0, (f.bottom - f.top - w.cellHeight) / 2);
  const int left = TextLeft(w);
  const int count = static_cast<int>(w.text.size());
  // The selection's ends may come in either order or lie past the text: 5 and 2 in a text of four
  // characters become 2 and 4.
  const int selStart = std::clamp(std::min(w.selectionStart, w.selectionEnd), 0, count);
  const int selEnd = std::clamp(std::max(w.selectionStart, w.selectionEnd), 0, count);
  const bool selection = w.showSelection && selStart < selEnd;
  if (selection) {
    FillPixels(cr, left + selStart * w.cellWidth, cellTop, (selEnd - selStart) * w.cellWidth,
               w.cellHeight, w.highlight);
  }

  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_select_font_face(cr, kPictureFontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSizeForCell * w.cellWidth / 8.0);
  cairo_font_extents_t extents{};
  cairo_font_extents(cr, &extents);
  // The font's ascent and descent centred in the cell.
  const double baseline =
      cellTop + (w.cellHeight - (extents.ascent + extents.descent)) / 2.0 + extents.ascent;
  for (int i = 0; i < count; ++i) {
    // Each character is placed at its own cell, so rounding in the font's advance cannot add up
    // along the line and part the text from the selection and caret.
    const char glyph[2] = {w.text[static_cast<std::size_t>(i)], '\0'};
    const bool selected = selection && i >= selStart && i < selEnd;
    SetColor(cr, selected ? w.highlightText : w.textColor);
    cairo_move_to(cr, left + i * w.cellWidth, baseline);
    cairo_show_text(cr, glyph);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

  if (w.caretVisible) {
    // The caret may stand after the last character. With ten 8-pixel cells from 0 in a client 80
    // wide that is x = 80, just outside, so it is drawn at 79.
    const int x = left + std::clamp(w.caret, 0, count) * w.cellWidth;
    FillPixels(cr, std::min(x, width - 1), cellTop, 1, w.cellHeight, w.textColor);
  }
  cairo_restore(cr);
}

}  // namespace

// The 1 taken off leaves a column for the caret after the text: with right at 100 and five 8-pixel
// cells, the text starts at 59 and the caret after it stands at 99.
int TextLeft(const WindowPicture& w) {
  const int textWidth = static_cast<int>(w.text.size()) * w.cellWidth;
  if (!w.rightAligned) return w.formatRect.left;
  // Text wider than the rectangle shows its end, as a right-aligned edit window scrolls.
  return w.formatRect.right - 1 - textWidth;
}

ReadResult<Picture> RenderWindows(std::span<const WindowPicture> windows, int width, int height,
                                  std::uint32_t background) {
  if (width <= 0 || height <= 0 || width > kMaxPictureSide * 4 || height > kMaxPictureSide * 4) {
    return ReadResult<Picture>{std::nullopt, "a form picture of " + std::to_string(width) + " x " +
                                                 std::to_string(height) + " pixels"};
  }
  // cairo draws straight into the picture: an RGB24 row is 0x00RRGGBB words.
  Picture picture;
  picture.width = width;
  picture.height = height;
  // The surface below borrows this memory, so the vector must not be resized or moved until the
  // surface is released.
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                          CAIRO_FORMAT_RGB24, width, height, width * 4));
  std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  FillPixels(cr, 0, 0, width, height, background);
  for (const WindowPicture& w : windows) {
    cairo_save(cr);
    cairo_translate(cr, w.placement.left, w.placement.top);
    cairo_rectangle(cr, 0, 0, w.placement.right - w.placement.left,
                    w.placement.bottom - w.placement.top);
    cairo_clip(cr);
    if (w.clientPainted) DrawClient(cr, w);
    for (const PaintStroke& stroke : w.frame)
      DrawStroke(cr, stroke);
    cairo_restore(cr);
  }
  // A cairo context keeps its first error and ignores later drawing, so one check here covers
  // every call above.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    return ReadResult<Picture>{std::nullopt, cairo_status_to_string(cairo_status(cr))};
  }
  context.reset();
  cairo_surface_flush(surface.get());
  surface.reset();
  // cairo leaves the top byte of an RGB24 pixel unused; clearing it lets pictures be compared word
  // by word.
  for (std::uint32_t& pixel : picture.pixels)
    pixel &= 0x00FFFFFFu;
  return ReadResult<Picture>{std::move(picture), {}};
}

}  // namespace tarvex::formhost
