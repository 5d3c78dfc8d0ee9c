#include "engine/work_rows.hpp"

#include <new>

namespace tarvex {

EngineState& TheEngine() {
  static EngineState engine = [] {
    EngineState e{};
    e.state.DefaultFormat = 'P';
    e.state.OverflowCheck = 1;
    e.allocationsLeft = -1;
    return e;
  }();
  return engine;
}

std::uint8_t* AllocateDigitBlock(int size) {
  EngineState& e = TheEngine();
  if (e.allocationsLeft == 0) return nullptr;
  if (e.allocationsLeft > 0) --e.allocationsLeft;
  return new (std::nothrow) std::uint8_t[size > 0 ? size : 1];
}

void FreeDigitBlock(std::uint8_t* block) {
  delete[] block;
}

void FailDigitAllocationsAfterForTesting(int successes) {
  TheEngine().allocationsLeft = successes;
}

}  // namespace tarvex
