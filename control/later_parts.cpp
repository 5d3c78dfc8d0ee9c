/*
 * Resets the registry before the edit field at load, and releases every slot at unload.
 */
#include "control/later_parts.hpp"

#include "editfield/edit_state.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

void ResetNumberRegistryAtLoad() {
  ResetNumberRegistry();
  ResetEditFieldState();
}

void ReleaseAllSlotsAtUnload() {
  ReleaseAllSlots();
}

}  // namespace tarvex
