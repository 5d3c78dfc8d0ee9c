/*
 * Draws recorded windows into a pixel buffer through cairo. RenderWindows checks the size, wraps
 * the picture's own pixels in a cairo surface, then paints the background, the labels and the
 * windows, so a later window covers an earlier one. DrawClient lays down background, selection,
 * text and caret, and the window's frame strokes go over them. The helpers share one context, so
 * code that changes its translation, clip or font is bracketed by save and restore. Text is
 * measured at one cell to a byte, which keeps selection, caret and TextLeft in step.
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

// The lowest byte is red: 0x800000 gives red 0, green 0 and blue 128 / 255, a dark blue. The top
// byte is ignored.
void SetColor(cairo_t* cr, std::uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0,
                       ((bgr >> 16) & 0xFF) / 255.0);
}

void FillPixels(cairo_t* cr, int x, int y, int width, int height, std::uint32_t bgr) {
  // cairo would fill a rectangle of negative size on the other side of its origin, so an empty or
  // inverted one is skipped.
  if (width <= 0 || height <= 0) return;
  SetColor(cr, bgr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

// The pixels a stroke sets, as the platform draws a line: its start, not its end.
void DrawStroke(cairo_t* cr, const PaintStroke& s) {
  SetColor(cr, s.rgb);
  int x = s.x0, y = s.y0;
  const int dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
  const int sx = s.x0 < s.x1 ? 1 : -1, sy = s.y0 < s.y1 ? 1 : -1;
  // The running error decides the steps, and both tests read the same doubled copy, so one pass
  // can move in x and in y. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1) and (3,
  // 2). A stroke whose ends coincide sets nothing.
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

// The length of the UTF-8 character at text[i]; 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x06 ? 2
                             : (lead >> 4) == 0x0E ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  // A zero byte is refused because it would end the C string handed to cairo, and so is a
  // character cut off by the end of the text. The bytes C3 A9 give 2, a lone C3 gives 0.
  bool whole = lead != 0 && length > 0 && i + length <= text.size() && (length == 1 || lead > 0xC1);
  for (std::size_t k = 1; whole && k < length; ++k)
    whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
  return whole ? length : 0;
}

// The text with each byte that does not start or continue a UTF-8 character as "?".
std::string ValidUtf8(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t length = Utf8Length(text, i); length > 0) {
      out.append(text, i, length);
      i += length;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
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
  const int cellTop = f.top + std::max(0, (f.bottom - f.top - w.cellHeight) / 2);
  const int left = TextLeft(w);
  const int count = static_cast<int>(w.text.size());
  // The ends may come in either order and lie past the text: 7 and 2 over five bytes select bytes
  // 2 to 4.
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
  // A cell to a byte, as the window lays the text out; a character of several UTF-8 bytes is
  // drawn in the cell of its first.
  for (int i = 0; i < count;) {
    const std::size_t at = static_cast<std::size_t>(i);
    const std::size_t length = Utf8Length(w.text, at);
    const std::string glyph = length > 0 ? w.text.substr(at, length) : std::string("?");
    const bool selected = selection && i >= selStart && i < selEnd;
    SetColor(cr, selected ? w.highlightText : w.textColor);
    // Placing each character by its byte index keeps the font's own advance from adding up: "a", a
    // two-byte character and "b" stand in cells 0, 1 and 3.
    cairo_move_to(cr, left + i * w.cellWidth, baseline);
    cairo_show_text(cr, glyph.c_str());
    // A refused byte has length 0 but still takes one cell; without the minimum of 1 the loop
    // would not end.
    i += static_cast<int>(std::max<std::size_t>(length, 1));
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

  if (w.caretVisible) {
    const int x = left + std::clamp(w.caret, 0, count) * w.cellWidth;
    // After text that fills the client area the caret would fall just outside it: x = 80 in a
    // width of 80 is drawn at 79.
    FillPixels(cr, std::min(x, width - 1), cellTop, 1, w.cellHeight, w.textColor);
  }
  cairo_restore(cr);
}

void DrawLabel(cairo_t* cr, const PictureLabel& label) {
  constexpr int kCellWidth = 8, kCellHeight = 16;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_select_font_face(cr, kPictureFontFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSizeForCell * kCellWidth / 8.0);
  cairo_font_extents_t extents{};
  cairo_font_extents(cr, &extents);
  const double baseline =
      label.y + (kCellHeight - (extents.ascent + extents.descent)) / 2.0 + extents.ascent;
  SetColor(cr, label.rgb);
  cairo_move_to(cr, label.x, baseline);
  const std::string text = ValidUtf8(label.text);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

}  // namespace

// The spare pixel at the right is where the caret stands after the last byte. With a right edge of
// 100 and five bytes of 8 pixels, the text starts at 59 and that caret lands on 99, the
// rectangle's last column.
int TextLeft(const WindowPicture& w) {
  const int textWidth = static_cast<int>(w.text.size()) * w.cellWidth;
  if (!w.rightAligned) return w.formatRect.left;
  // Text wider than the rectangle shows its end, as a right-aligned edit window scrolls.
  return w.formatRect.right - 1 - textWidth;
}

ReadResult<Picture> RenderWindows(std::span<const WindowPicture> windows, int width, int height,
                                  std::uint32_t background, std::span<const PictureLabel> labels) {
  if (width <= 0 || height <= 0 || width > kMaxFormPictureSide || height > kMaxFormPictureSide) {
    const std::string side = std::to_string(kMaxFormPictureSide);
    return ReadResult<Picture>{
        std::nullopt, "the form is " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, and a picture of a form is 1 to " + side + " pixels each way"};
  }
  // cairo draws straight into the picture: an RGB24 row is 0x00RRGGBB words.
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  // The surface borrows the vector's memory, so the pixels must not be resized or moved until the
  // surface is gone. The stride is four bytes to a pixel, with no padding between rows.
  std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()),
                                          CAIRO_FORMAT_RGB24, width, height, width * 4));
  // cairo reports a failed surface or context through an object in an error state, not a null, and
  // the error stays with the context. That is why one status check after all the drawing is
  // enough.
  std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  FillPixels(cr, 0, 0, width, height, background);
  for (const PictureLabel& label : labels)
    DrawLabel(cr, label);
  for (const WindowPicture& w : windows) {
    // A clip can only shrink, so without the restore at the end of the pass the next window would
    // be cut to this one as well.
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
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    return ReadResult<Picture>{std::nullopt, cairo_status_to_string(cairo_status(cr))};
  }
  // The context holds a reference to the surface, so it goes first; the flush then completes any
  // pending drawing before the pixels are read.
  context.reset();
  cairo_surface_flush(surface.get());
  surface.reset();
  // cairo leaves the top byte of an RGB24 pixel undefined, so it is cleared to make equal colours
  // equal words.
  for (std::uint32_t& pixel : picture.pixels)
    pixel &= 0x00FFFFFFu;
  return ReadResult<Picture>{std::move(picture), {}};
}

}  // namespace tarvex::formhost
