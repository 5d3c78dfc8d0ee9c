// The edit field's module-wide state: how deeply value commits are nested (event code that
// answers every change with another change would otherwise recurse without end), and the
// background colour of the control that has the focus.
#pragma once

#include "host/handles.hpp"

namespace tarvex {

// Commits nested deeper than this are dropped (the value stays as it is).
inline constexpr int kMaxCommitDepth = 16;

struct EditFieldState {
  int commitDepth = 0;
  // The BackColor of the focused control before its ActiveBackColor replaced it. Only one
  // control has the focus at a time; the owner is the control that saved it, 0 when none did.
  HostColor savedBackColor = 0;
  ControlHandle savedBackColorOwner = 0;
};

EditFieldState& EditState();
void ResetEditFieldState();

}  // namespace tarvex
