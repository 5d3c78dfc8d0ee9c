// The text subsystem's module-wide state: the normalized text of the last scan, the digit rows
// of the two text loads, and a test seam for allocation failures. One instance, reset at load.
#pragma once

#include <cstdint>

namespace tarvex {

// Longest normalized number text: "-", "0", the point and 98 digits.
inline constexpr int kNormalizedTextMax = 101;

// A load row holds a guard digit, the integer digits (the value's or the text's, whichever
// are more) and the fraction digits (likewise). Engine temporaries reach 127 digits a side.
inline constexpr int kLoadRowSize = 1 + 127 + 127 + 1;

struct TextState {
  char normalized[kNormalizedTextMax + 1];
  std::uint8_t truncatingLoadRow[kLoadRowSize];  // NPVCP
  std::uint8_t roundingLoadRow[kLoadRowSize];    // NPWCP
  // Successful attribute-block allocations left before the next one fails; negative: no limit.
  int allocationsLeft;
};

TextState& TheTextState();

// Start values: empty normalized text, cleared rows, no allocation limit.
void ResetTextState();

// Test seam: after `successes` more attribute-block allocations, every further one fails
// (negative: never). ResetTextState lifts the limit.
void FailTextAllocationsAfterForTesting(int successes);

// Allocates `size` bytes for an attribute block, or null when the allocation fails.
char* AllocateTextBlock(int size);
void FreeTextBlock(char* block);

}  // namespace tarvex
