// Global memory blocks (GlobalAlloc and the rest) and the clipboard that holds them by format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "formhost/handle_allocator.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

// The largest block GlobalAlloc gives, and so the longest clipboard text (one byte less).
inline constexpr std::uint32_t kGlobalAllocLimit = 1u << 20;

// The blocks come from the libraries' allocator (engine/allocation.hpp), so that its seam
// reaches them.
class GlobalMemory {
 public:
  // A zero-filled block of size bytes; 0 when refused (too large, or the allocation failed).
  GlobalHandle Allocate(std::uint32_t size);
  void* Lock(GlobalHandle block);
  // True while the block stays locked.
  bool Unlock(GlobalHandle block);
  // 0 when freed; the handle itself when it names no block.
  GlobalHandle Free(GlobalHandle block);
  std::uint32_t Size(GlobalHandle block) const;
  bool Exists(GlobalHandle block) const { return blocks_.contains(block); }
  // The bytes of a live block; empty when none.
  std::span<std::uint8_t> Bytes(GlobalHandle block);
  std::span<const std::uint8_t> Bytes(GlobalHandle block) const;
  std::size_t Live() const { return blocks_.size(); }
  // Makes the bytes start..end of a locked block a local heap; false for another block or range.
  bool MakeLocalHeap(GlobalHandle block, std::uint16_t start, std::uint16_t end);
  bool IsLocalHeap(GlobalHandle block) const;
  // Test seam: every allocation fails while set (the shared seam fails one in turn).
  void FailAllocations(bool fail) { failAllocations_ = fail; }

 private:
  struct FreeBytes {
    void operator()(std::uint8_t* bytes) const;
  };
  struct Block {
    std::unique_ptr<std::uint8_t, FreeBytes> bytes;
    std::uint32_t size = 0;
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

  // The text a program sees and puts there, open or not. SetText is false, and the clipboard
  // as it was, when the text's block cannot be allocated (kGlobalAllocLimit or more bytes).
  std::string Text() const;
  bool SetText(std::string_view text);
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
