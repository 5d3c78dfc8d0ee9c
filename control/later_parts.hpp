// Calls from the module's start-up and shutdown into the number registry and the edit field.
#pragma once

namespace tarvex {

// Load: the number registry starts with all 21 slots empty and the registry-full flag clear;
// the edit field's state starts over.
void ResetNumberRegistryAtLoad();
// Unload (WEP): every number of every slot is released.
void ReleaseAllSlotsAtUnload();

}  // namespace tarvex
