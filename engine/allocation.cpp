/*
 * Hands out raw blocks from the non-throwing global operator new and takes them back, keeping its
 * counters in one static seam.
 */
#include "engine/allocation.hpp"

#include <new>

namespace tarvex {
namespace {

struct AllocationSeam {
  long failAt = 0;   // the number of the allocation that fails; 0: none
  long counted = 0;  // allocations asked for since the seam was set
  long live = 0;
  long failed = 0;
};

// Built on first use, so an allocation made during static initialisation finds it ready.
AllocationSeam& Seam() {
  static AllocationSeam seam;
  return seam;
}

}  // namespace

void* AllocateBlock(std::size_t size) noexcept {
  AllocationSeam& seam = Seam();
  // Counted before comparing: failAt 2 fails the second request, and 0 never matches.
  void* block =
      ++seam.counted == seam.failAt ? nullptr : ::operator new(size > 0 ? size : 1, std::nothrow);
  if (block == nullptr) {
    ++seam.failed;
  } else {
    ++seam.live;
  }
  return block;
}

void FreeBlock(void* block) noexcept {
  if (block == nullptr) return;
  --Seam().live;
  ::operator delete(block);
}

void FailAllocationNumberForTesting(long n) {
  AllocationSeam& seam = Seam();
  // live and failed run on.
  seam.failAt = n;
  seam.counted = 0;
}

long FailedAllocations() {
  return Seam().failed;
}

long AllocationsCountedForTesting() {
  return Seam().counted;
}

long LiveBlocksForTesting() {
  return Seam().live;
}

}  // namespace tarvex
