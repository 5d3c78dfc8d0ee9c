// Pictures to and from PNG files, through cairo.
#pragma once

#include <string>

#include "formhost/module_resources.hpp"

namespace tarvex::formhost {

// Writes the picture as an opaque RGB PNG; the reason on failure, empty on success. A file is
// written beside the target under another name and then renamed over it, so that a failure (a
// full disk) leaves an existing file as it was; a device or pipe is written in place.
std::string WritePng(const Picture& picture, const std::string& path);

// Why a PNG file cannot be written at path, checked before anything is drawn: "cannot write
// PATH: " and the reason (no such folder, a folder, a name too long, no permission). Empty when
// it can be tried; a full disk shows only when the file is written.
std::string PngDestinationProblem(const std::string& path);

// Why files cannot be made in the folder (it is missing, no folder, or not writable); empty
// when they can.
std::string FolderProblem(const std::string& folder);
// Reads a PNG back (alpha ignored).
ReadResult<Picture> ReadPng(const std::string& path);

}  // namespace tarvex::formhost
