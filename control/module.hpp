// The module's start-up and shutdown entries and its export table.
#pragma once

#include <cstdint>
#include <span>

#include "host/handles.hpp"
#include "host/module.hpp"

namespace tarvex {

class VbHost;
class WindowsPlatform;

// The window class of the design-time About popup.
inline constexpr char kPopupClassName[] = "FCPopup";

inline constexpr char kModuleName[] = "TARVEX";
inline constexpr char kModuleDescription[] = "VB TARVEX Custom Control";

// The load: binds the host's services and resets every module-wide value to its load value.
bool ModuleLoad(ModuleInstance instance, VbHost* host, WindowsPlatform* platform);

// Registers the model of the host's version, and in the design environment the popup class.
// Non-zero when the module is ready.
std::int16_t VBINITCC(std::uint16_t hostVersion, std::int16_t atRunTime);
void VBTERMCC();
// The far pointer to the model-information record of the host's version.
std::uint32_t VBGETMODELINFO(std::uint16_t hostVersion);
// Unload: unless the whole system is ending (kind 1), every number is released. Returns 1.
std::int16_t WEP(std::int16_t exitKind);

std::span<const ModuleExport> ModuleExports();

}  // namespace tarvex
