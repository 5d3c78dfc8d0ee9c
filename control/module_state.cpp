/*
 * Keeps one shared record, built on first use and reset by overwriting.
 */
#include "control/module_state.hpp"

namespace tarvex {

ControlModuleState& ControlState() {
  static ControlModuleState state;
  return state;
}

void ResetControlModuleState() {
  ControlState() = ControlModuleState{};
}

}  // namespace tarvex
