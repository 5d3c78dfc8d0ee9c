/*
 * Implements handle-addressed memory blocks, a clipboard that maps formats to those handles, and
 * the window-layer calls that forward to both. A block is allocated, locked to get its address,
 * filled, unlocked and then handed to the open clipboard, which from then on frees it when it is
 * replaced or emptied. Both sides share one block table, so a handle is looked up afresh at each
 * use and an unknown one gives zero, null, false or an empty span.
 */
#include "formhost/clipboard_memory.hpp"

#include <cstring>
#include <utility>

#include "engine/allocation.hpp"
#include "formhost/window_system.hpp"
#include "host/messages.hpp"

namespace tarvex::formhost {

// ---------------------------------------------------------------- global memory

void GlobalMemory::FreeBytes::operator()(std::uint8_t* bytes) const {
  FreeBlock(bytes);
}

GlobalHandle GlobalMemory::Allocate(std::uint32_t size) {
  if (failAllocations_ || size > kGlobalAllocLimit) return 0;
  std::unique_ptr<std::uint8_t, FreeBytes> bytes(static_cast<std::uint8_t*>(AllocateBlock(size)));
  if (bytes == nullptr) return 0;
  const GlobalHandle handle = handles_.Allocate(blocks_);
  // When no handle is left, the owning pointer gives the bytes back on return.
  if (handle == 0) return 0;
  // Blocks always start zero-filled here, whatever the flags.
  std::memset(bytes.get(), 0, size);
  blocks_[handle] = Block{std::move(bytes), size, 0};
  return handle;
}

void* GlobalMemory::Lock(GlobalHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return nullptr;
  ++it->second.locks;
  return it->second.bytes.get();
}

// Locks nest: after two Lock calls the first Unlock returns true and the second false. False also
// comes back for an unknown or unlocked block, so it does not by itself mean that a lock was
// released.
bool GlobalMemory::Unlock(GlobalHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end() || it->second.locks == 0) return false;
  return --it->second.locks > 0;
}

// Erasing the entry releases the bytes through FreeBytes, whatever the lock count, so pointers
// obtained from Lock dangle afterwards.
GlobalHandle GlobalMemory::Free(GlobalHandle block) {
  return blocks_.erase(block) == 0 ? block : 0;
}

std::uint32_t GlobalMemory::Size(GlobalHandle block) const {
  return static_cast<std::uint32_t>(Bytes(block).size());
}

bool GlobalMemory::MakeLocalHeap(GlobalHandle block, std::uint16_t start, std::uint16_t end) {
  auto it = blocks_.find(block);
  if (it == blocks_.end() || it->second.locks == 0) return false;
  // The end is exclusive and may equal the size: in a 100-byte block, end 100 passes and 101 is
  // refused. Only a flag is recorded; the block's bytes stay untouched.
  if (start >= end || end > it->second.size) return false;
  it->second.localHeap = true;
  return true;
}

bool GlobalMemory::IsLocalHeap(GlobalHandle block) const {
  auto it = blocks_.find(block);
  return it != blocks_.end() && it->second.localHeap;
}

std::span<std::uint8_t> GlobalMemory::Bytes(GlobalHandle block) {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return {};
  return {it->second.bytes.get(), it->second.size};
}

std::span<const std::uint8_t> GlobalMemory::Bytes(GlobalHandle block) const {
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return {};
  return {it->second.bytes.get(), it->second.size};
}

// ---------------------------------------------------------------- clipboard

bool Clipboard::Open() {
  // Opening does not nest: a second Open fails until Close.
  if (open_ || lockedByOther_) return false;
  open_ = true;
  return true;
}

bool Clipboard::Close() {
  if (!open_) return false;
  open_ = false;
  return true;
}

bool Clipboard::Empty() {
  if (!open_) return false;
  FreeAll();
  return true;
}

GlobalHandle Clipboard::Set(std::uint16_t format, GlobalHandle block) {
  if (!open_ || !memory_.Exists(block)) return 0;
  auto it = formats_.find(format);
  // Setting the same handle again under its format must not free it, or the map would keep a dead
  // handle.
  if (it != formats_.end() && it->second != block) memory_.Free(it->second);
  formats_[format] = block;
  return block;
}

GlobalHandle Clipboard::Get(std::uint16_t format) const {
  if (!open_) return 0;
  auto it = formats_.find(format);
  return it == formats_.end() ? 0 : it->second;
}

std::string Clipboard::Text() const {
  auto it = formats_.find(CF_TEXT);
  if (it == formats_.end()) return {};
  const std::span<const std::uint8_t> bytes = memory_.Bytes(it->second);
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  // The block may come from a program without a terminating NUL, so the search stops at the
  // block's size.
  return std::string(chars, strnlen(chars, bytes.size()));
}

bool Clipboard::SetText(std::string_view text) {
  // The terminator needs a byte too: 1048575 characters fill the largest block exactly. Checking
  // first also keeps the cast below from truncating.
  if (text.size() >= kGlobalAllocLimit) return false;
  const GlobalHandle block = memory_.Allocate(static_cast<std::uint32_t>(text.size() + 1));
  if (block == 0) return false;
  const std::span<std::uint8_t> bytes = memory_.Bytes(block);
  std::memcpy(bytes.data(), text.data(), text.size());
  bytes[text.size()] = 0;
  // The old contents go only once the new block is ready, so a failed allocation leaves them in
  // place. All formats are dropped, not just the text.
  FreeAll();
  formats_[CF_TEXT] = block;
  return true;
}

void Clipboard::FreeAll() {
  for (const auto& [format, block] : formats_)
    memory_.Free(block);
  formats_.clear();
}

// ---------------------------------------------------------------- the window layer's services

bool WindowSystem::OpenClipboard(WindowHandle) {
  return clipboard_.Open();
}

bool WindowSystem::CloseClipboard() {
  return clipboard_.Close();
}

bool WindowSystem::EmptyClipboard() {
  return clipboard_.Empty();
}

GlobalHandle WindowSystem::SetClipboardData(std::uint16_t format, GlobalHandle block) {
  return clipboard_.Set(format, block);
}

GlobalHandle WindowSystem::GetClipboardData(std::uint16_t format) {
  return clipboard_.Get(format);
}

std::string WindowSystem::ClipboardText() {
  return clipboard_.Text();
}

bool WindowSystem::SetClipboardText(std::string_view text) {
  return clipboard_.SetText(text);
}

// The flags are ignored, since each block is zero-filled and keeps its address until freed.
GlobalHandle WindowSystem::GlobalAlloc(std::uint16_t, std::uint32_t size) {
  return memory_.Allocate(size);
}

void* WindowSystem::GlobalLock(GlobalHandle block) {
  return memory_.Lock(block);
}

bool WindowSystem::GlobalUnlock(GlobalHandle block) {
  return memory_.Unlock(block);
}

GlobalHandle WindowSystem::GlobalFree(GlobalHandle block) {
  return memory_.Free(block);
}

std::uint32_t WindowSystem::GlobalSize(GlobalHandle block) {
  return memory_.Size(block);
}

bool WindowSystem::LocalInit(std::uint16_t segment, std::uint16_t start, std::uint16_t end) {
  // A block's segment is its handle.
  return memory_.MakeLocalHeap(segment, start, end);
}

}  // namespace tarvex::formhost
