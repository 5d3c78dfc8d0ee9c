/*
 * Compares incoming text with the current state and either refreshes that state's selection or
 * hands it to Push for a new one. Steps are counted from the oldest state, and At turns a step
 * into a ring slot. Undo and Redo only move current_, so states ahead survive until the next Push.
 */
#include "formhost/value_history.hpp"

namespace tarvex::formhost {

namespace {

// Takes for a point whatever is neither a digit nor a leading minus: in "-1,5" only index 2
// qualifies.
bool IsPointAt(std::string_view text, std::size_t i) {
  const char ch = text[i];
  return !(ch >= '0' && ch <= '9') && !(i == 0 && ch == '-');
}

}  // namespace

std::string PointedValue(std::string_view valueString, char point) {
  std::string text(valueString);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsPointAt(text, i)) text[i] = point;
  }
  return text;
}

void ValueHistory::Observe(std::string_view valueString, int selectionStart, int selectionEnd) {
  if (count_ != 0) {
    HistoryState& now = At(current_);
    // Equal sizes come first, since they keep now.value[i] in range below.
    bool same = now.value.size() == valueString.size();
    for (std::size_t i = 0; same && i < valueString.size(); ++i) {
      same = IsPointAt(valueString, i) ? now.value[i] == '.' : now.value[i] == valueString[i];
    }
    if (same) {
      now.selectionStart = selectionStart;
      now.selectionEnd = selectionEnd;
      return;
    }
  }
  std::string& text = Push(selectionStart, selectionEnd).value;
  text.assign(valueString);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsPointAt(text, i)) text[i] = '.';
  }
}

void ValueHistory::Observe(const HistoryState& shown) {
  if (count_ != 0 && At(current_).value == shown.value) {
    At(current_) = shown;
    return;
  }
  Push(shown.selectionStart, shown.selectionEnd).value = shown.value;
}

HistoryState& ValueHistory::Push(int selectionStart, int selectionEnd) {
  count_ = count_ == 0 ? 0 : current_ + 1;
  // With 101 states held and the last current, first_ moves on by one and the new state takes the
  // slot of the oldest.
  if (count_ == kStates) {
    first_ = (first_ + 1) % kStates;
    --count_;
  }
  current_ = count_++;
  HistoryState& state = At(current_);
  state.selectionStart = selectionStart;
  state.selectionEnd = selectionEnd;
  return state;
}

const HistoryState* ValueHistory::Undo() {
  // Also covers an empty history, where current_ is 0.
  if (current_ == 0) return nullptr;
  return &At(--current_);
}

const HistoryState* ValueHistory::Redo() {
  if (RedoSteps() == 0) return nullptr;
  return &At(++current_);
}

void ValueHistory::Clear() {
  first_ = 0;
  count_ = 0;
  current_ = 0;
}

void ValueHistory::Replace(const HistoryState& shown) {
  if (count_ == 0) {
    Push(shown.selectionStart, shown.selectionEnd).value = shown.value;
    return;
  }
  At(current_) = shown;
}

}  // namespace tarvex::formhost
