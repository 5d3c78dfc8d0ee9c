// The handles the window layer gives out. Messages carry a handle in a 16-bit word, so every
// handle is below 0x10000, never 0, and never one still in use.
#pragma once

#include <cassert>
#include <cstdint>

namespace tarvex::formhost {

class HandleAllocator16 {
 public:
  // Handles start at first (at least 1) and wrap round to it after 0xFFFF.
  explicit constexpr HandleAllocator16(std::uint32_t first) : first_(first), next_(first) {}

  // The next handle that used (a map by handle) does not hold; 0 when every one is in use.
  template <typename Map>
  std::uint32_t Allocate(const Map& used) {
    for (std::uint32_t tried = 0; tried <= kLast - first_; ++tried) {
      if (next_ < first_ || next_ > kLast) next_ = first_;
      const std::uint32_t handle = next_++;
      if (used.count(handle) == 0) {
        assert(handle != 0 && handle <= kLast && "a handle fits in the word a message carries");
        return handle;
      }
    }
    return 0;
  }

 private:
  static constexpr std::uint32_t kLast = 0xFFFF;
  std::uint32_t first_;
  std::uint32_t next_;
};

}  // namespace tarvex::formhost
