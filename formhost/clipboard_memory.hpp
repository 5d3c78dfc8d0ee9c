// Global memory blocks (GlobalAlloc and the rest) and the clipboard that holds them by format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formhost/handle_allocator.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

class GlobalMemory {
 public:
  // A zero-filled block of size bytes; 0 when refused (too large, or allocations set to fail).
  GlobalHandle Allocate(std::uint32_t size);
  void* Lock(GlobalHandle block);
  // True while the block stays locked.
  bool Unlock(GlobalHandle block);
  // 0 when freed; the handle itself when it names no block.
  GlobalHandle Free(GlobalHandle block);
  std::uint32_t Size(GlobalHandle block) const;
  // The bytes of a live block; null when none.
  std::vector<std::uint8_t>* Bytes(GlobalHandle block);
  const std::vector<std::uint8_t>* Bytes(GlobalHandle block) const;
  std::size_t Live() const { return blocks_.size(); }
  // Makes the bytes start..end of a locked block a local heap; false for another block or range.
  bool MakeLocalHeap(GlobalHandle block, std::uint16_t start, std::uint16_t end);
  bool IsLocalHeap(GlobalHandle block) const;
  void FailAllocations(bool fail) { failAllocations_ = fail; }

 private:
  struct Block {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
    bool localHeap = false;
  };
  std::map<GlobalHandle, Block> blocks_;
  HandleAllocator16 handles_{0x10};
  bool failAllocations_ = false;
};

// Owns the blocks it holds: a replaced or emptied format's block is freed.
class Clipboard {
 public:
  explicit Clipboard(GlobalMemory& memory) : memory_(memory) {}
  bool Open();
  bool Close();
  bool Empty();
  GlobalHandle Set(std::uint16_t format, GlobalHandle block);
  GlobalHandle Get(std::uint16_t format) const;

  // The text a program sees and puts there, open or not.
  std::string Text() const;
  void SetText(std::string_view text);
  // Another program holds the clipboard open: Open fails.
  void SetLockedByOther(bool locked) { lockedByOther_ = locked; }

 private:
  void FreeAll();

  GlobalMemory& memory_;
  bool open_ = false;
  bool lockedByOther_ = false;
  std::map<std::uint16_t, GlobalHandle> formats_;
};

}  // namespace tarvex::formhost
