// The edit field's module-wide state: how deeply value commits are nested. Event code that
// answers every change with another change would otherwise recurse without end.
#pragma once

namespace tarvex {

// Commits nested deeper than this are dropped (the value stays as it is).
inline constexpr int kMaxCommitDepth = 16;

struct EditFieldState {
  int commitDepth = 0;
};

EditFieldState& EditState();
void ResetEditFieldState();

}  // namespace tarvex
