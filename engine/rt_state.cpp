/*
 * Holds the engine's single state record, puts it back to its start values, and turns a raised
 * failure into a number and a readable message. A failure takes its text from a constant table and
 * its operation name from whichever routine is outermost at that moment.
 */
#include "engine/rt_state.hpp"

#include <cstdio>
#include <cstring>

#include "engine/work_rows.hpp"

namespace tarvex {
namespace {

struct ErrorEntry {
  std::uint16_t number;
  const char* text;
};

constexpr ErrorEntry kErrorTexts[] = {
    {11, "Bad Default Num Format"},
    {12, "Bad Dimension"},
    {19, "Bad Num Format"},
    {20, "Bad Num IntLen"},
    {21, "Bad Num Precision"},
    {22, "Bad Num TotLen"},
    {27, "Bad Number in String"},
    {36, "Divide-By-Zero"},
    {62, "Index Too High"},
    {64, "Index Too Low"},
    {73, "Null Pointer"},
    {77, "Out of Memory"},
    {79, "Base Too High"},
    {80, "Base Too Low"},
    {81, "Numeric Overflow"},
    {82, "Null Internal Pointer"},
    {83, "Numeric Attribute change not allowed now"},
};

}  // namespace

const char* RtErrorText(std::uint16_t number) {
  for (const ErrorEntry& e : kErrorTexts) {
    if (e.number == number) return e.text;
  }
  return nullptr;
}

namespace detail {
// Positional initialisers in RtState's field order, so reordering the fields means reordering
// these. constinit makes the state usable before any dynamic initialisation runs; the values must
// match those in ResetRtState.
constinit RtState theRtState{0, nullptr, 0, {}, 0, 'P', 1};
}  // namespace detail

void ResetRtState() {
  RtState& s = Rt();
  s.Depth = 0;
  s.CurrentOp = nullptr;
  s.LastError = 0;
  // Ends the string at once; the bytes of an older message stay behind the terminator.
  s.Message[0] = '\0';
  s.RoundMode = static_cast<std::uint16_t>(Rounding::kTruncate);
  s.DefaultFormat = 'P';
  s.OverflowCheck = 1;
}

void ResetEngine() {
  ResetRtState();
  // A negative count means no limit.
  TheEngine().allocationsLeft = -1;
  std::memset(&TheEngine().rows, 0, sizeof(WorkRows));
}

// Each call overwrites the previous number and message, so the last failure wins.
void RtRaise(RtError kind) {
  RtState& s = Rt();
  const auto number = static_cast<std::uint16_t>(kind);
  const char* text = RtErrorText(number);
  s.LastError = number;
  // snprintf cuts an overlong message and still terminates it. The longest text, 40 characters,
  // leaves 7 of the 72 for the mnemonic (11 + 1 + 40 + 13 = 65).
  std::snprintf(s.Message, sizeof s.Message, "%s %s! Operation: %s", kRtMessagePrefix,
                text ? text : "", s.CurrentOp ? s.CurrentOp : "");
}

}  // namespace tarvex
