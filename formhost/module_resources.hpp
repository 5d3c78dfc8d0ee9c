// The module's resources as the host reads them: a bitmap decoded into a picture, dialog
// templates by name. Nothing in a resource is trusted: a bitmap whose header, colour table or
// rows do not fit its bytes is refused with the reason.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formhost/model_reader/model_reader.hpp"
#include "host/resources.hpp"

namespace tarvex::formhost {

// Pictures larger than this on either side are refused.
inline constexpr int kMaxPictureSide = 1024;

// Pixels as 0x00RRGGBB, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An uncompressed bottom-up device-independent bitmap of 1, 4 or 8 bits a pixel.
ReadResult<Picture> DecodeBitmap(std::span<const std::uint8_t> bytes);

// Null when absent. Dialog names compare without regard to case.
const BitmapResource* FindBitmap(const ModuleResources& resources, std::uint16_t id);
const DialogTemplate* FindDialog(const ModuleResources& resources, std::string_view name);

}  // namespace tarvex::formhost
