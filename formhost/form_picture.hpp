// A picture of a form: what each window painted last, drawn with cairo.
//
// The window layer keeps, for each window, the strokes of its last frame painting and what its
// last client painting showed (background, text and its colour and font cell, selection and
// caret); RenderWindows draws those records over the form's background.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formhost/module_resources.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

// The face of the text: DejaVu Sans Mono, one character to a cell of the window layer.
inline constexpr char kPictureFontFace[] = "DejaVu Sans Mono";

// One stroke of a pen, from (x0, y0) up to but not including (x1, y1), in window coordinates.
struct PaintStroke {
  std::uint32_t rgb;  // 0x00BBGGRR, as the platform's colours
  std::int16_t x0, y0, x1, y1;
};

struct WindowPicture {
  Rect placement{};  // the window in its parent's coordinates
  std::vector<PaintStroke> frame;
  bool clientPainted = false;
  Rect client{};  // the client area in window coordinates
  std::uint32_t background = 0xFFFFFF;
  std::uint32_t textColor = 0;
  Rect formatRect{};  // where the text goes, in client coordinates
  bool rightAligned = false;
  std::int16_t cellWidth = 8;
  std::int16_t cellHeight = 16;
  std::string text;
  // The selection is shown only while the window has the focus.
  bool showSelection = false;
  int selectionStart = 0;
  int selectionEnd = 0;
  std::uint32_t highlight = 0x800000;
  std::uint32_t highlightText = 0xFFFFFF;
  bool caretVisible = false;
  int caret = 0;
};

// Where a window's text starts, in client coordinates: the formatting rectangle's left edge, or
// its right edge less the text's width when the text is right-aligned.
int TextLeft(const WindowPicture& window);

// A text drawn on the form itself, its cell's top-left corner at (x, y): a control's name.
struct PictureLabel {
  int x = 0;
  int y = 0;
  std::string text;       // UTF-8; a byte that is not is drawn as "?"
  std::uint32_t rgb = 0;  // 0x00BBGGRR
};

// The widest and tallest picture of a form, in pixels.
inline constexpr int kMaxFormPictureSide = 4 * kMaxPictureSide;

// The form as a picture of width x height pixels: the background, the labels, then each window
// in order.
ReadResult<Picture> RenderWindows(std::span<const WindowPicture> windows, int width, int height,
                                  std::uint32_t background,
                                  std::span<const PictureLabel> labels = {});

}  // namespace tarvex::formhost
