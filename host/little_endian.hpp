// Little-endian values in the fixed layouts the module and the host exchange: the module's
// data segment image and the help viewer's multi-key block.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvex {

// The caller keeps the value's bytes inside `bytes`.
constexpr std::uint16_t LittleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  assert(at + 2 <= bytes.size() && "a 16-bit value lies inside its bytes");
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return LittleEndian16(bytes, at) | (std::uint32_t{LittleEndian16(bytes, at + 2)} << 16);
}

}  // namespace tarvex
