/*
 * Converts between a Picture, a row-by-row array of 0x00RRGGBB words, and PNG files, with a cairo
 * image surface in between. Writing checks the picture's size, wraps a copy of its pixels in a
 * surface and lets cairo encode it. Reading lets cairo decode the file, accepts two 32-bit formats
 * and copies the pixels out. Failures come back as text, and the surface is released on each
 * return path by its unique_ptr.
 */
#include "formhost/picture_png.hpp"

#include <cairo.h>

#include <memory>
#include <vector>

namespace tarvex::formhost {

namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

Picture PictureFromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Picture picture;
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows lie stride bytes apart, which cairo may make more than width * 4, so a row's address
  // comes from the stride.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // ARGB32 colours are premultiplied and stay so: white at alpha 0x80, stored as 0x80808080,
    // becomes 0x00808080.
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0x00FFFFFFu;
  }
  return picture;
}

}  // namespace

std::string WritePng(const Picture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return "the picture has no pixels";
  }
  // An RGB24 row is the picture's row: 0x00RRGGBB words, 4 bytes a pixel.
  std::vector<std::uint32_t> pixels = picture.pixels;
  // The surface borrows the vector's memory, so the vector is declared first and outlives it.
  Surface surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, picture.width,
      picture.height, picture.width * 4));
  // cairo reports a failed creation through the surface's status, not through a null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return cairo_status_to_string(cairo_surface_status(surface.get()));
  }
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    return "cannot write " + path + ": " + cairo_status_to_string(status);
  }
  return {};
}

ReadResult<Picture> ReadPng(const std::string& path) {
  Surface surface(cairo_image_surface_create_from_png(path.c_str()));
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    return ReadResult<Picture>{std::nullopt,
                               "cannot read " + path + ": " + cairo_status_to_string(status)};
  }
  // PictureFromSurface reads 4-byte words, so other pixel layouts stop here.
  const cairo_format_t format = cairo_image_surface_get_format(surface.get());
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    return ReadResult<Picture>{std::nullopt, path + ": not an RGB picture"};
  }
  return ReadResult<Picture>{PictureFromSurface(surface.get()), {}};
}

}  // namespace tarvex::formhost
