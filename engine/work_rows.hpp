// The engine's module-wide work state: the digit rows of assignment, addition and
// multiplication, and a test seam for allocation failures. Internal to the engine.
#pragma once

#include <cstdint>

#include "engine/rt_state.hpp"

namespace tarvex {

// Rows are sized for the engine's own temporaries, whose 8-bit attributes may reach 127 on each
// side: positions 0..255 for one number, and twice that for a product.
struct WorkRows {
  static constexpr int kRow = 260;
  static constexpr int kProductRow = 2 * kRow;
  int assign[kRow];  // NASN: guard position, then integer and decimal positions
  int addTarget[kRow];
  int addAddend[kRow];
  int mulTarget[kRow];
  int mulMultiplier[kRow];
  int mulProduct[kProductRow];
};

// The rest of the engine's module-wide state; RtState itself is Rt() (rt_state.hpp).
struct EngineState {
  WorkRows rows;
  // Successful digit-block allocations left before the next one fails; negative: no limit.
  int allocationsLeft;
};

EngineState& TheEngine();
inline WorkRows& Rows() {
  return TheEngine().rows;
}

// Allocates a digit block of size bytes (uninitialised), or null when the allocation fails.
std::uint8_t* AllocateDigitBlock(int size);
void FreeDigitBlock(std::uint8_t* block);

}  // namespace tarvex
