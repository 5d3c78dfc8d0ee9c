/*
 * Defines the text subsystem's single state and passes block requests to the engine allocator,
 * subject to a countdown kept in that state.
 */
#include "text/text_state.hpp"

#include <cstring>

#include "engine/allocation.hpp"

namespace tarvex {

namespace detail {
constinit TextState theTextState{{}, {}, {}, -1};
}  // namespace detail

void ResetTextState() {
  TextState& s = TheTextState();
  std::memset(&s, 0, sizeof s);
  // The fill leaves 0 here, which would make AllocateTextBlock refuse every request.
  s.allocationsLeft = -1;
}

void FailTextAllocationsAfterForTesting(int successes) {
  TheTextState().allocationsLeft = successes;
}

char* AllocateTextBlock(int size) {
  TextState& s = TheTextState();
  if (s.allocationsLeft == 0 || size <= 0) return nullptr;
  // Stops at 0, so a negative limit is never counted down.
  if (s.allocationsLeft > 0) --s.allocationsLeft;
  return static_cast<char*>(AllocateBlock(static_cast<std::size_t>(size)));
}

void FreeTextBlock(char* block) {
  FreeBlock(block);
}

}  // namespace tarvex
