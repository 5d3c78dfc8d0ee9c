// The text subsystem's module-wide state: the normalized text of the last scan, the digit rows
// of the two text loads, and a test seam for allocation failures. One instance, reset at load.
#pragma once

#include <cstdint>

namespace tarvex {

// Longest normalized number text: "-", "0", the point and 98 digits.
inline constexpr int kNormalizedTextMax = 101;

// The scan copies a text's significant characters to kScanTextAt of its area and makes the
// normalized text there, "-" and "0" going in front. Sixteen characters of slack on each side
// let every read of sixteen characters stay inside the area.
inline constexpr int kScanTextAt = 18;
inline constexpr int kScanAreaSize = kScanTextAt + kNormalizedTextMax + 1 + 16;

// A load row holds a guard digit, the integer digits (the value's or the text's, whichever
// are more) and the fraction digits (likewise). Engine temporaries reach 127 digits a side.
inline constexpr int kLoadRowSize = 1 + 127 + 127 + 1;

struct TextState {
  alignas(8) char scanArea[kScanAreaSize];       // holds the normalized text of the last scan
  std::uint8_t truncatingLoadRow[kLoadRowSize];  // NPVCP
  std::uint8_t roundingLoadRow[kLoadRowSize];    // NPWCP
  // Successful attribute-block allocations left before the next one fails; negative: no limit.
  int allocationsLeft;
};

namespace detail {
extern TextState theTextState;
}  // namespace detail

// The one text state of the module.
inline TextState& TheTextState() {
  return detail::theTextState;
}

// Start values: empty normalized text, cleared rows, no allocation limit.
void ResetTextState();

// Test seam: after `successes` more attribute-block allocations, every further one fails
// (negative: never). ResetTextState lifts the limit.
void FailTextAllocationsAfterForTesting(int successes);

// Allocates `size` bytes for an attribute block, or null when the allocation fails.
char* AllocateTextBlock(int size);
void FreeTextBlock(char* block);

}  // namespace tarvex
