/*
 * Holds the one shared edit field state, built on first use.
 */
#include "editfield/edit_state.hpp"

namespace tarvex {

EditFieldState& EditState() {
  static EditFieldState state;
  return state;
}

void ResetEditFieldState() {
  EditState() = EditFieldState{};
}

}  // namespace tarvex
