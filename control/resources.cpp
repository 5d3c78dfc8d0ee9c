/*
 * Builds the module's pictures, dialog and version data as constant tables and hands them out
 * through one accessor. The pictures start as rows of letters; MakeDib turns them into bitmap
 * bytes while compiling, so a malformed drawing stops the build instead of reaching the toolbox.
 * Button composes the three-dimensional pictures from the shared face, while the monochrome one is
 * drawn out in full. The finished bitmaps, the dialog and the version strings meet in kResources.
 */
#include "control/resources.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "control/module.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/platform.hpp"

namespace tarvex {

namespace {

// ---------------------------------------------------------------- toolbox pictures

// The 16 colours of the pictures, as the colour table holds them (0x00RRGGBB here), and the
// letter that names each in the drawings below.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// A letter's position is its colour index, so this string and kPalette must keep the same order:
// 'k' is 0 (black), '.' is 7 (light grey), 'g' is 8 (dark grey) and 'w' is 15 (white).
constexpr std::string_view kPaletteLetters = "krnobpt.gRGYBMCw";

constexpr std::uint8_t PaletteIndex(char letter) {
  const std::size_t at = kPaletteLetters.find(letter);
  // Not a constant expression for an unknown letter: a drawing that uses one does not compile.
  if (at == std::string_view::npos) throw "a picture uses a letter that names no colour";
  return static_cast<std::uint8_t>(at);
}

constexpr std::size_t kPictureWidth = 28;
// For 28 pixels: 112 bits, rounded up to 128, give 16 bytes. Fourteen of them hold pixels and two
// are padding.
constexpr std::size_t RowBytes(std::size_t width) {
  return (width * 4 + 31) / 32 * 4;  // 4 bits a pixel, rows padded to 32 bits
}
// After the header come 64 bytes of colour table and 16 bytes a row: 448 for 28 rows, 352 for 22.
// MakeDib must write exactly this many bytes.
constexpr std::size_t DibSize(std::size_t height) {
  return kBitmapInfoHeaderSize + kPalette.size() * 4 + RowBytes(kPictureWidth) * height;
}

template <std::size_t Height>
using Drawing = std::array<std::string_view, Height>;
template <std::size_t Height>
using Picture = std::array<std::array<char, kPictureWidth>, Height>;

// A drawing or a picture, top row first, as a 16-colour device-independent bitmap.
template <typename Row, std::size_t Height>
constexpr std::array<std::uint8_t, DibSize(Height)> MakeDib(const std::array<Row, Height>& rows) {
  std::array<std::uint8_t, DibSize(Height)> dib{};
  std::size_t at = 0;
  // Appends the low byte first and advances `at`, so put(28, 4) writes 1C 00 00 00. The order of
  // the calls below is therefore the layout of the bitmap.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      dib[at++] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const auto imageSize = static_cast<std::uint32_t>(RowBytes(kPictureWidth) * Height);
  // The fields follow BITMAPINFOHEADER, 40 bytes in all. The height is written as a positive
  // number, which declares the rows to be stored bottom up.
  put(kBitmapInfoHeaderSize, 4);
  put(kPictureWidth, 4);
  put(Height, 4);
  put(1, 2);  // planes
  put(4, 2);  // bits per pixel
  put(0, 4);  // no compression
  put(imageSize, 4);
  put(0, 4);
  put(0, 4);
  put(kPalette.size(), 4);
  put(0, 4);
  // A colour table entry is blue, green, red and a zero byte: 0x800000, dark red, becomes 00 00 80
  // 00.
  for (const std::uint32_t rgb : kPalette) {
    put(rgb & 0xFF, 1);
    put((rgb >> 8) & 0xFF, 1);
    put((rgb >> 16) & 0xFF, 1);
    put(0, 1);
  }
  // Starts at the bottom row to match the positive height. The test comes before the decrement
  // because the unsigned counter could never fall below zero.
  for (std::size_t row = Height; row-- > 0;) {
    const auto& line = rows[row];
    // The length is checked before the row is indexed. As the pictures are constant expressions,
    // reaching the throw is a build error.
    if (line.size() != kPictureWidth) throw "a picture row is not 28 pixels wide";
    for (std::size_t x = 0; x < RowBytes(kPictureWidth); ++x) {
      const std::size_t left = 2 * x;
      // The left pixel takes the high half of the byte, so "kw" becomes 0x0F. For bytes 14 and 15
      // `left` is 28 and 30, beyond the drawing, and the padding stays zero.
      const std::uint8_t high = left < kPictureWidth ? PaletteIndex(line[left]) : 0;
      const std::uint8_t low = left + 1 < kPictureWidth ? PaletteIndex(line[left + 1]) : 0;
      dib[at++] = static_cast<std::uint8_t>(high << 4 | low);
    }
  }
  return dib;
}

// The face the toolbox pictures show: a sunken white field with 1.50 against its right edge.
constexpr std::size_t kFaceWidth = 22;
// clang-format off
constexpr Drawing<12> kFace = {
    "gggggggggggggggggggggw",
    "gkkkkkkkkkkkkkkkkkkk.w",
    "gkwwwwwwwwwwwwwwwwww.w",
    "gkwwwwbwwwwbbbwbbbww.w",
    "gkwwwbbwwwwbwwwbwbww.w",
    "gkwwwwbwwwwbbbwbwbww.w",
    "gkwwwwbwwwwwwbwbwbww.w",
    "gkwwwbbbwbwbbbwbbbww.w",
    "gkwwwwwwwwwwwwwwwwww.w",
    "gkwwwwwwwwwwwwwwwwww.w",
    "g....................w",
    "wwwwwwwwwwwwwwwwwwwwww",
};
// clang-format on

// A button of Height rows around the face, `gap` plain rows between its top edge and the face.
// Raised, it is lit from the top left; pressed, its edges are exchanged and the face moves one
// pixel down and right.
template <std::size_t Height>
constexpr Picture<Height> Button(std::size_t gap, bool pressed) {
  constexpr std::size_t kRight = kPictureWidth - 1;
  constexpr std::size_t kBottom = Height - 1;
  // Raised, the 22 columns of the face start at 3 and leave 3 free on each side. With a gap of 7
  // the face covers rows 8 to 19 of 28, or 9 to 20 when pressed.
  const std::size_t faceLeft = pressed ? 4 : 3;
  const std::size_t faceTop = gap + (pressed ? 2 : 1);
  for (const std::string_view row : kFace) {
    if (row.size() != kFaceWidth) throw "a face row is not 22 pixels wide";
  }
  Picture<Height> picture{};
  for (std::size_t y = 0; y < Height; ++y) {
    for (std::size_t x = 0; x < kPictureWidth; ++x) {
      char& pixel = picture[y][x];
      if (pressed) {
        // The first matching test wins, which settles the corners: the top right and bottom left
        // pixels are black here, though they also lie on a white edge.
        pixel = x == 0 || y == 0              ? 'k'
                : x == kRight || y == kBottom ? 'w'
                : x == 1 || y == 1            ? 'g'
                                              : '.';
      } else {
        // The right and bottom edges are tested first, so the shadow keeps the top right and
        // bottom left corners.
        pixel = x == kRight || y == kBottom           ? 'k'
                : x == 0 || y == 0                    ? 'w'
                : x == kRight - 1 || y == kBottom - 1 ? 'g'
                                                      : '.';
      }
      // Only plain ground is replaced, so the face cannot overwrite an edge. Both ranges are
      // checked before the face is indexed.
      if (pixel == '.' && y >= faceTop && y < faceTop + kFace.size() && x >= faceLeft &&
          x < faceLeft + kFaceWidth) {
        pixel = kFace[y - faceTop][x - faceLeft];
      }
    }
  }
  return picture;
}

// clang-format off
constexpr Drawing<28> kMonochrome = {
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwkkkkkkkkkkkkkkkkkkkkkkwwk",
    "kwwkwwwwwwwwwwwwwwwwwwwwkwwk",
    "kwwkwwwwwwwwwwwwwwwwwwwwkwwk",
    "kwwkwwwwwkwwwwkkkwkkkwwwkwwk",
    "kwwkwwwwkkwwwwkwwwkwkwwwkwwk",
    "kwwkwwwwwkwwwwkkkwkwkwwwkwwk",
    "kwwkwwwwwkwwwwwwkwkwkwwwkwwk",
    "kwwkwwwwkkkwkwkkkwkkkwwwkwwk",
    "kwwkwwwwwwwwwwwwwwwwwwwwkwwk",
    "kwwkwwwwwwwwwwwwwwwwwwwwkwwk",
    "kwwkwwwwwwwwwwwwwwwwwwwwkwwk",
    "kwwkkkkkkkkkkkkkkkkkkkkkkwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kwwwwwwwwwwwwwwwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

// clang-format on

constexpr auto kButtonUpDib = MakeDib(Button<28>(7, false));
// The gap is that of the raised button, so between the two pictures the face moves by exactly the
// one pixel that `pressed` adds.
constexpr auto kButtonDownDib = MakeDib(Button<28>(7, true));
constexpr auto kMonochromeDib = MakeDib(kMonochrome);
// In 22 rows a gap of 4 puts the face on rows 5 to 16, with five rows above and five below.
constexpr auto kLowResolutionDib = MakeDib(Button<22>(4, false));

const std::array<BitmapResource, 4> kBitmaps = {{
    {kPictureButtonUp, kButtonUpDib},
    {kPictureButtonDown, kButtonDownDib},
    {kPictureMonochrome, kMonochromeDib},
    {kPictureLowResolution, kLowResolutionDib},
}};
// Renumbering the raised button here without the model, or the reverse, stops the build.
static_assert(model::kToolboxPictureId == kPictureButtonUp);

// ---------------------------------------------------------------- the About dialog

constexpr std::uint32_t kCentredText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
constexpr std::uint32_t kLeftText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr std::uint32_t kOkButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr std::uint32_t kAboutStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
static_assert(kAboutStyle == 0x90C800C0u);

// The static lines share the id -1 because nothing needs to address them; the button carries IDOK,
// the id its click reports.
const std::array<DialogItem, 9> kAboutItems = {{
    {kDialogButtonClass, kOkButton, IDOK, "OK", 65, 105, 50, 14},
    {kDialogStaticClass, kCentredText, -1, kAboutVersionLine, 59, 10, 67, 8},
    {kDialogStaticClass, kCentredText, -1, "Numeric edit control", 53, 25, 80, 8},
    {kDialogStaticClass, kLeftText, -1, "with exact decimal numbers", 33, 35, 120, 8},
    {kDialogStaticClass, kCentredText, -1, "up to 37 digits before and 37 after", 18, 45, 150, 8},
    {kDialogStaticClass, kCentredText, -1, "the point", 65, 55, 55, 8},
    {kDialogStaticClass, kCentredText, -1, "Written by the", 48, 65, 90, 8},
    {kDialogStaticClass, kCentredText, -1, "Tarvex developers", 48, 75, 90, 8},
    {kDialogStaticClass, kCentredText, -1, "Press OK to close", 43, 85, 100, 8},
}};

// DS_SETFONT in the style is what makes the point size and the typeface part of the template.
// Positions and sizes are in dialog units, which scale with that font.
const std::array<DialogTemplate, 1> kDialogs = {{
    {kAboutDialogName, kAboutStyle, 20, 20, 186, 128, "About TARVEX.VBX", 8, "MS Sans Serif",
     kAboutItems},
}};

// ---------------------------------------------------------------- the version resource

const std::array<VersionString, 6> kVersionStrings = {{
    {"FileDescription", kModuleName},
    {"FileVersion", "2,5, 0, 0"},
    {"InternalName", kModuleName},
    {"OriginalFilename", "TARVEX.VBX"},
    {"ProductName", kModuleName},
    {"ProductVersion", "2, 5, 0, 0"},
}};

// The numeric versions, the version strings and kAboutVersionLine are written out separately; a
// new version has to change all of them.
const ModuleResources kResources{kBitmaps, kDialogs, {{2, 5, 0, 0}, {2, 5, 0, 0}, kVersionStrings}};

}  // namespace

const ModuleResources& TarvexResources() {
  return kResources;
}

}  // namespace tarvex
