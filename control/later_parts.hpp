// Calls from the module's start-up and shutdown into subsystems that are still being written.
// Each does nothing until its subsystem fills it in.
#pragma once

namespace tarvex {

// Load: the number registry starts with all 21 slots empty and the registry-full flag clear.
void ResetNumberRegistryAtLoad();
// Unload (WEP): every number of every slot is released.
void ReleaseAllSlotsAtUnload();

}  // namespace tarvex
