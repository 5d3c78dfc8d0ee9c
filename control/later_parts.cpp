#include "control/later_parts.hpp"

namespace tarvex {

// The registry is not part of the module yet: there are no slots to reset or release.
void ResetNumberRegistryAtLoad() {}

void ReleaseAllSlotsAtUnload() {}

}  // namespace tarvex
