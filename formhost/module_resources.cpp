/*
 * Turns bitmap bytes into pixels and finds bitmaps and dialogs in the resource tables.
 * DecodeBitmap checks the header fields and the total size first, then builds the colour table and
 * maps pixel indexes through it, so its later reads rest on the earlier checks. The two lookups
 * scan in order and return a pointer into the caller's tables.
 */
#include "formhost/module_resources.hpp"

#include <string>

#include "formhost/names.hpp"

namespace tarvex::formhost {

namespace {

// Builds a little-endian value from its highest byte down: 28 00 00 00 gives 40. It checks no
// bounds, so the caller must have checked the size.
std::uint32_t Read(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

ReadResult<Picture> Refuse(std::string why) {
  return ReadResult<Picture>{std::nullopt, "bitmap: " + std::move(why)};
}

}  // namespace

ReadResult<Picture> DecodeBitmap(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBitmapInfoHeaderSize) return Refuse("shorter than its header");
  if (Read(bytes, 0, 4) != kBitmapInfoHeaderSize) return Refuse("not a 40-byte header");
  const auto width = static_cast<std::int32_t>(Read(bytes, 4, 4));
  const auto height = static_cast<std::int32_t>(Read(bytes, 8, 4));
  const std::uint32_t planes = Read(bytes, 12, 2);
  const std::uint32_t bits = Read(bytes, 14, 2);
  const std::uint32_t compression = Read(bytes, 16, 4);
  const std::uint32_t used = Read(bytes, 32, 4);
  // A negative height, which marks a top-down bitmap, is refused here too.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return Refuse("size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is outside 1 to " + std::to_string(kMaxPictureSide));
  }
  if (planes != 1) return Refuse("more than one plane");
  if (bits != 1 && bits != 4 && bits != 8) {
    return Refuse(std::to_string(bits) + " bits a pixel (1, 4 or 8 are read)");
  }
  if (compression != 0) return Refuse("compressed");
  const std::uint32_t maxColors = 1u << bits;
  const std::uint32_t colors = used == 0 ? maxColors : used;
  if (colors > maxColors) return Refuse("more colours than its pixels can name");
  // Rows are padded to whole 4-byte units: 10 pixels of 4 bits are 40 bits, and (40 + 31) / 32 * 4
  // = 8 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t tableAt = kBitmapInfoHeaderSize;
  const std::size_t rowsAt = tableAt + colors * 4;
  if (bytes.size() < rowsAt + rowBytes * static_cast<std::size_t>(height)) {
    return Refuse("its rows do not fit its bytes");
  }

  std::vector<std::uint32_t> table(colors);
  for (std::uint32_t i = 0; i < colors; ++i) {
    const std::size_t at = tableAt + i * 4;
    // Entries are stored as blue, green, red and an unused byte.
    table[i] = static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 | bytes[at];
  }
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  const std::uint32_t mask = maxColors - 1;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up.
    const std::size_t row = rowsAt + rowBytes * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const std::uint8_t byte = bytes[row + bit / 8];
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bit 12, so the second
      // byte is shifted by 0 and its low half is taken.
      const std::uint32_t index = byte >> (8 - bits - bit % 8) & mask;
      // A table shorter than maxColors leaves some indexes without a colour.
      if (index >= colors) return Refuse("a pixel names a colour outside its table");
      picture.pixels[static_cast<std::size_t>(y) * width + x] = table[index];
    }
  }
  return ReadResult<Picture>{std::move(picture), {}};
}

const BitmapResource* FindBitmap(const ModuleResources& resources, std::uint16_t id) {
  for (const BitmapResource& bitmap : resources.bitmaps) {
    if (bitmap.id == id) return &bitmap;
  }
  return nullptr;
}

const DialogTemplate* FindDialog(const ModuleResources& resources, std::string_view name) {
  for (const DialogTemplate& dialog : resources.dialogs) {
    // The null test must come first, as a string_view cannot be made from a null pointer.
    if (dialog.name != nullptr && SameIgnoringCase(dialog.name, name)) return &dialog;
  }
  return nullptr;
}

}  // namespace tarvex::formhost
