#include "formhost/value_history.hpp"

namespace tarvex::formhost {

void ValueHistory::Observe(const HistoryState& shown) {
  if (!states_.empty() && states_[current_].value == shown.value) {
    states_[current_] = shown;
    return;
  }
  if (!states_.empty()) states_.resize(current_ + 1);
  states_.push_back(shown);
  if (states_.size() > kMaxSteps + 1) states_.pop_front();
  current_ = states_.size() - 1;
}

const HistoryState* ValueHistory::Undo() {
  if (current_ == 0) return nullptr;
  return &states_[--current_];
}

const HistoryState* ValueHistory::Redo() {
  if (RedoSteps() == 0) return nullptr;
  return &states_[++current_];
}

void ValueHistory::Replace(const HistoryState& shown) {
  if (states_.empty()) {
    states_.push_back(shown);
    current_ = 0;
    return;
  }
  states_[current_] = shown;
}

}  // namespace tarvex::formhost
