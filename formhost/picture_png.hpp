// Pictures to and from PNG files, through cairo.
#pragma once

#include <string>

#include "formhost/module_resources.hpp"

namespace tarvex::formhost {

// Writes the picture as an opaque RGB PNG; the reason on failure, empty on success.
std::string WritePng(const Picture& picture, const std::string& path);
// Reads a PNG back (alpha ignored).
ReadResult<Picture> ReadPng(const std::string& path);

}  // namespace tarvex::formhost
