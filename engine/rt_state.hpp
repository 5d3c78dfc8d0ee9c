// Engine state, failure kinds and operation tracking.
//
// The engine never throws: a failure is recorded here with RtRaise and the routine carries on
// with its defined outcome. Callers clear LastError before their first call and read it after.
#pragma once

#include <cstdint>

namespace tarvex {

// Failure kinds with their fixed numbers; numbers not listed are unused.
enum class RtError : std::uint16_t {
  BadDefaultNumFormat = 11,
  BadDimension = 12,
  BadNumFormat = 19,
  BadNumIntLen = 20,
  BadNumPrecision = 21,
  BadNumTotLen = 22,
  BadNumberInString = 27,
  DivideByZero = 36,
  IndexTooHigh = 62,
  IndexTooLow = 64,
  NullPointer = 73,
  OutOfMemory = 77,
  BaseTooHigh = 79,
  BaseTooLow = 80,
  NumericOverflow = 81,
  NullInternalPointer = 82,
  AttributeChangeNotAllowed = 83,
};

// The number LastError holds for a kind.
inline constexpr std::uint16_t RtErrorNumber(RtError kind) {
  return static_cast<std::uint16_t>(kind);
}

// The kind's own text, as it stands in Message between the prefix and "! Operation: ".
// Null for a number that is not a kind.
const char* RtErrorText(std::uint16_t number);

inline constexpr int kRtMessageMax = 72;  // characters of Message, not counting the terminator
// Message reads "<prefix> <kind's text>! Operation: <mnemonic>".
inline constexpr char kRtMessagePrefix[] = "KVR error -";

struct RtState {
  std::int16_t Depth;
  const char* CurrentOp;  // mnemonic of the outermost routine under way; null when none
  std::uint16_t LastError;
  char Message[kRtMessageMax + 1];
  std::uint16_t RoundMode;      // a Rounding: 1 rounds half up; any other value truncates
  char DefaultFormat;           // 'P' or 'Z' for NCOII and the default-format array constructor
  std::uint16_t OverflowCheck;  // 1: refuse lost high-order digits; 0: drop them silently
};

// How surplus decimals are dropped. RoundMode holds it as a number a host may set to anything;
// every value but kHalfUp truncates.
enum class Rounding : std::uint16_t { kTruncate = 0, kHalfUp = 1 };

inline constexpr Rounding RoundingOf(std::uint16_t roundMode) {
  return roundMode == static_cast<std::uint16_t>(Rounding::kHalfUp) ? Rounding::kHalfUp
                                                                    : Rounding::kTruncate;
}

// What a rounding drops, classified the one way the engine needs: at least half a unit of the
// last kept place, or less. Only the first dropped digit decides, so a remainder r of a
// division by d is at least half exactly when that digit is 5 or more.
struct DroppedPart {
  bool atLeastHalf;

  static constexpr DroppedPart FirstDigit(int digit) { return {digit >= 5}; }
  template <class T>
  static constexpr DroppedPart Remainder(const T& r, const T& d) {
    return {r >= d - r};
  }
};

// The one round-up decision: half up adds a unit to the last kept place when the dropped part
// is at least half; truncation never does.
inline constexpr bool RoundsUp(Rounding rounding, DroppedPart dropped) {
  return rounding == Rounding::kHalfUp && dropped.atLeastHalf;
}

namespace detail {
extern RtState theRtState;
}  // namespace detail

// The one engine state of the module.
inline RtState& Rt() {
  return detail::theRtState;
}

// The rounding RoundMode stands for now.
inline Rounding CurrentRounding() {
  return RoundingOf(Rt().RoundMode);
}

// Start values: Depth 0, no operation, LastError 0, empty Message, RoundMode 0,
// DefaultFormat 'P', OverflowCheck 1.
void ResetRtState();

// The engine's load reset: the start values above, cleared work rows, no allocation limit.
void ResetEngine();

// Test seam: after `successes` more digit-block allocations, every further one fails (negative:
// never). ResetEngine lifts the limit.
void FailDigitAllocationsAfterForTesting(int successes);

// Operation tracking: the outermost routine under way names the failures raised inside it.
// Inline, so that a routine that raises nothing pays a few instructions for it.
inline void BeginOperation(const char* mnemonic) {
  RtState& s = Rt();
  s.Depth = static_cast<std::int16_t>(s.Depth + 1);
  if (s.Depth <= 1) [[likely]] {
    s.Depth = 1;
    s.CurrentOp = mnemonic;
  }
}
inline void EndOperation() {
  RtState& s = Rt();
  s.Depth = static_cast<std::int16_t>(s.Depth - 1);
  if (s.Depth <= 0) [[likely]] {
    s.Depth = 0;
    s.CurrentOp = nullptr;
  }
}
void RtRaise(RtError kind);

// What BeginOperation and EndOperation leave behind when nothing is raised between them, for a
// routine's short way that cannot raise: the routines under way as they were, or none when none
// was (a Depth at its top wraps round to below 1 in BeginOperation, so it ends at none too).
inline void PassQuietOperation() {
  RtState& s = Rt();
  if (s.Depth <= 0 || s.Depth == INT16_MAX) [[likely]] {
    s.Depth = 0;
    s.CurrentOp = nullptr;
  }
}

// Pairs BeginOperation with EndOperation on every path out of a routine.
class OperationScope {
 public:
  explicit OperationScope(const char* mnemonic) { BeginOperation(mnemonic); }
  ~OperationScope() { EndOperation(); }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};

// Sets RoundMode for a scope and puts the previous value back at its end.
class RoundModeScope {
 public:
  explicit RoundModeScope(Rounding rounding)
      : RoundModeScope(static_cast<std::uint16_t>(rounding)) {}
  // A RoundMode as a host holds it, any value.
  explicit RoundModeScope(std::uint16_t mode) : saved_(Rt().RoundMode) { Rt().RoundMode = mode; }
  ~RoundModeScope() { Rt().RoundMode = saved_; }
  RoundModeScope(const RoundModeScope&) = delete;
  RoundModeScope& operator=(const RoundModeScope&) = delete;

 private:
  std::uint16_t saved_;
};

// Sets OverflowCheck for a scope and puts the caller's value back at its end.
class OverflowCheckScope {
 public:
  explicit OverflowCheckScope(std::uint16_t check) : saved_(Rt().OverflowCheck) {
    Rt().OverflowCheck = check;
  }
  ~OverflowCheckScope() { Rt().OverflowCheck = saved_; }
  OverflowCheckScope(const OverflowCheckScope&) = delete;
  OverflowCheckScope& operator=(const OverflowCheckScope&) = delete;

 private:
  std::uint16_t saved_;
};

}  // namespace tarvex
