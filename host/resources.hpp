// The module's resources as a host reads them: bitmaps by id (the toolbox pictures), dialog
// templates by name, and the version resource.
#pragma once

#include <cstdint>
#include <span>

namespace tarvex {

// A device-independent bitmap as a resource holds it, little-endian: the 40-byte information
// header (size, width, height, planes, bits per pixel, compression, image size, resolution,
// colours used, colours important), the colour table (blue, green, red, 0 per entry), then the
// rows from the bottom up, each padded to a multiple of 4 bytes.
struct BitmapResource {
  std::uint16_t id;
  std::span<const std::uint8_t> bytes;
};

inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

// Window classes of dialog items, and the styles the module's dialogs use.
inline constexpr std::uint16_t kDialogButtonClass = 0x0080;
inline constexpr std::uint16_t kDialogStaticClass = 0x0082;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_GROUP = 0x00020000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080u;
inline constexpr std::uint32_t DS_SETFONT = 0x00000040u;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x00000001u;
inline constexpr std::uint32_t SS_LEFT = 0x00000000u;
inline constexpr std::uint32_t SS_CENTER = 0x00000001u;
// The command of a dialog's OK button and of its Escape key.
inline constexpr std::uint16_t IDOK = 1;
inline constexpr std::uint16_t IDCANCEL = 2;

// One control of a dialog; position and size in dialog units.
struct DialogItem {
  std::uint16_t windowClass;  // kDialogButtonClass or kDialogStaticClass
  std::uint32_t style;
  std::int16_t id;  // -1 for texts that nothing addresses
  const char* text;
  std::int16_t x, y, width, height;
};

// A dialog template; position and size in dialog units of its font.
struct DialogTemplate {
  const char* name;
  std::uint32_t style;
  std::int16_t x, y, width, height;
  const char* caption;
  std::uint16_t pointSize;
  const char* faceName;
  std::span<const DialogItem> items;
};

struct VersionString {
  const char* key;  // "FileDescription", "ProductName", ...
  const char* value;
};

// The version resource: the fixed file and product versions (most significant part first) and
// the string table.
struct VersionResource {
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  std::span<const VersionString> strings;
};

struct ModuleResources {
  std::span<const BitmapResource> bitmaps;
  std::span<const DialogTemplate> dialogs;
  VersionResource version;
};

}  // namespace tarvex
