// The one allocator of the libraries: every block they allocate (the engine's digit blocks and
// array storage, the text library's attribute lists, the registry's numbers, the window layer's
// global memory) comes from AllocateBlock and goes back through FreeBlock. Here lies the test
// seam that fails the Nth allocation, so that one test can walk every failure path of every
// library, and the count of live blocks that shows whether everything was released.
//
// The seam belongs to the test that sets it: the module's load reset leaves it as it is.
#pragma once

#include <cstddef>

namespace tarvex {

// size bytes (uninitialised; at least one byte is reserved for size 0), or null when the
// allocation fails.
void* AllocateBlock(std::size_t size) noexcept;
void FreeBlock(void* block) noexcept;

// Allocations that have failed so far, however they failed: a routine that compares the count
// before and after a step knows whether the step ran out of memory, whatever it reported.
long FailedAllocations();

// Test seam: allocation number n from now (1: the next one) fails, and only that one; 0: none.
// Starts the count of AllocationsCountedForTesting again.
void FailAllocationNumberForTesting(long n);
// Allocations asked for since the last FailAllocationNumberForTesting (failed ones included).
long AllocationsCountedForTesting();
// Blocks allocated and not yet freed.
long LiveBlocksForTesting();

}  // namespace tarvex
