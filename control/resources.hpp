// The module's resources: the four toolbox pictures, the About dialog and the version resource,
// with the module's identity.
#pragma once

#include <cstdint>

#include "host/resources.hpp"

namespace tarvex {

// Toolbox pictures: a raised button, a pressed one, one for monochrome displays (28 x 28) and
// one for low-resolution displays (28 x 22), all with 16 colours. The model names the first.
inline constexpr std::uint16_t kPictureButtonUp = 8000;
inline constexpr std::uint16_t kPictureButtonDown = 8001;
inline constexpr std::uint16_t kPictureMonochrome = 8003;
inline constexpr std::uint16_t kPictureLowResolution = 8006;

inline constexpr char kAboutDialogName[] = "IDD_ABOUT";
inline constexpr char kAboutVersionLine[] = "TARVEX.VBX  V2.5";

const ModuleResources& TarvexResources();

}  // namespace tarvex
