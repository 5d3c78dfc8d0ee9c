/*
 * Keeps one engine state, built on first use, and passes digit-block allocation through a
 * countdown held in it.
 */
#include "engine/work_rows.hpp"

#include "engine/allocation.hpp"

namespace tarvex {

EngineState& TheEngine() {
  static EngineState engine = [] {
    EngineState e{};
    e.allocationsLeft = -1;
    return e;
  }();
  return engine;
}

std::uint8_t* AllocateDigitBlock(int size) {
  EngineState& e = TheEngine();
  if (e.allocationsLeft == 0) return nullptr;
  // With 2 set, two calls get through and later ones return null until it is set again.
  if (e.allocationsLeft > 0) --e.allocationsLeft;
  return static_cast<std::uint8_t*>(AllocateBlock(size > 0 ? static_cast<std::size_t>(size) : 1));
}

void FreeDigitBlock(std::uint8_t* block) {
  FreeBlock(block);
}

void FailDigitAllocationsAfterForTesting(int successes) {
  TheEngine().allocationsLeft = successes;
}

}  // namespace tarvex
