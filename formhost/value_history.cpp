#include "formhost/value_history.hpp"

namespace tarvex::formhost {

namespace {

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
  if (!states_.empty()) {
    HistoryState& now = states_[current_];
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
  Observe(HistoryState{PointedValue(valueString), selectionStart, selectionEnd});
}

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

void ValueHistory::Clear() {
  states_.clear();
  current_ = 0;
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
