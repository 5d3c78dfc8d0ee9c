// The undo history of one control: the values it showed, with the selection each last had, so
// that Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) step back and forth through them. Every change of
// the value is a step, whoever made it (a key, a paste, a program's assignment, an operation, a
// data source); a step stays until kMaxSteps newer ones push it out.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex::formhost {

struct HistoryState {
  std::string value;  // the ValueString with "." for its decimal point (PointedValue)
  int selectionStart = 0;
  int selectionEnd = 0;
};

// A ValueString with "." for its decimal point, whatever the number's DV: a Mask that changes
// only DV does not change the value.
std::string PointedValue(std::string_view valueString, char point = '.');

class ValueHistory {
 public:
  static constexpr std::size_t kMaxSteps = 100;

  bool Empty() const { return count_ == 0; }
  // What the control shows now. A value other than the current state's is a new step after it
  // (the steps ahead of it are dropped); the same value keeps its step and takes the selection,
  // so that a step back restores the selection the value had before the next change.
  void Observe(const HistoryState& shown);
  // The same for the ValueString as the control holds it, whatever its decimal point; a value
  // that did not change costs no copy.
  void Observe(std::string_view valueString, int selectionStart, int selectionEnd);
  // Makes the state one step back (or forward) current and returns it; null when there is none.
  const HistoryState* Undo();
  const HistoryState* Redo();
  // What the control shows once a step was applied becomes that step (a value the control
  // corrected on the way stays without a new step).
  void Replace(const HistoryState& shown);
  // Every step goes: the next value observed is the first.
  void Clear();

  std::size_t UndoSteps() const { return current_; }
  std::size_t RedoSteps() const { return count_ == 0 ? 0 : count_ - 1 - current_; }

 private:
  // The states lie in a ring, the oldest at first_, so that a new step reuses the text of the
  // one it pushes out: noting a value after every call into the module allocates nothing.
  static constexpr std::size_t kStates = kMaxSteps + 1;
  HistoryState& At(std::size_t step) { return states_[(first_ + step) % kStates]; }
  // A new step after the current one, the steps ahead dropped; its text is for the caller.
  HistoryState& Push(int selectionStart, int selectionEnd);

  std::array<HistoryState, kStates> states_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::size_t current_ = 0;
};

}  // namespace tarvex::formhost
