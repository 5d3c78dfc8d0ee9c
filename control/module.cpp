/*
 * Holds the module's life cycle and the table through which a loader finds its entry points.
 * ModuleLoad binds the host and platform and resets the state of each part; VBINITCC and VBTERMCC
 * then count registrations, and WEP releases what is left at unload. The count and the popup class
 * flag live in ControlModuleState, which ties these calls together. TarvexModuleImage hands out
 * the whole as one description.
 */
#include "control/module.hpp"

#include <array>

#include "control/about.hpp"
#include "control/module_state.hpp"
#include "control/resources.hpp"
#include "control/tarvexproc.hpp"
#include "editfield/edit_state.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/rt_state.hpp"
#include "handlers/operation_dispatch.hpp"
#include "host/binding.hpp"
#include "host/model_tables/exports.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/text_state.hpp"

namespace tarvex {

bool ModuleLoad(ModuleInstance instance, VbHost* host, WindowsPlatform* platform) {
  // Bound before the resets, so that Host() and Platform() refer to this load from here on.
  BindHost(host, platform, instance);
  ResetEngine();
  ResetArrayRuntime();
  ResetTextState();
  ResetNumberRegistry();
  ResetEditFieldState();
  ResetOperationState();
  ResetControlModuleState();
  return true;
}

std::int16_t VBINITCC(std::uint16_t hostVersion, std::int16_t atRunTime) {
  ControlModuleState& state = ControlState();
  // The popup class is registered only for a design-time call, and once however many such calls
  // follow. A failure returns before the count is raised.
  if (atRunTime == 0 && state.popupClassRegistered == 0) {
    WindowClass popupClass{};
    popupClass.style = 0;
    popupClass.procedure = FLASHPOPUPWNDPROC;
    popupClass.instance = ModuleInstanceHandle();
    popupClass.className = kPopupClassName;
    if (Platform().RegisterClass(popupClass) == 0) return 0;
    state.popupClassRegistered = 1;
  }
  ++state.registrationCount;
  return Host().HostRegisterModel(ModuleInstanceHandle(), model::ModelForHostVersion(hostVersion));
}

void VBTERMCC() {
  ControlModuleState& state = ControlState();
  // An unpaired call would wrap the count and keep the class registered for good.
  if (state.registrationCount == 0) return;
  --state.registrationCount;
  // After two VBINITCC calls the first VBTERMCC leaves a count of 1 and the class in place; the
  // second reaches 0 and unregisters it.
  if (state.registrationCount == 0 && state.popupClassRegistered != 0) {
    Platform().UnregisterClass(kPopupClassName, ModuleInstanceHandle());
    state.popupClassRegistered = 0;
  }
}

std::uint32_t VBGETMODELINFO(std::uint16_t hostVersion) {
  return model::ModelInfoForHostVersion(hostVersion);
}

std::int16_t WEP(std::int16_t exitKind) {
  constexpr std::int16_t kSystemExit = 1;
  // When Windows itself is shutting down, nothing is released here.
  if (exitKind != kSystemExit) {
    ReleaseAllSlots();
    ControlModuleState& state = ControlState();
    if (state.disabledBrush != 0) {
      Platform().DeleteObject(state.disabledBrush);
      // Cleared so that a later call cannot delete the same handle again.
      state.disabledBrush = 0;
    }
  }
  return 1;
}

namespace {

using model::ExportId;
using model::ExportIdValue;

// Wrapping each procedure in its own function type makes a mismatched signature fail to compile.
const std::array<ModuleExport, 7> kExports = {{
    {ExportIdValue(ExportId::TARVEXPROC), "TARVEXPROC", ControlProc{TARVEXPROC}},
    {ExportIdValue(ExportId::FLASHPOPUPWNDPROC), "FLASHPOPUPWNDPROC",
     WindowProc{FLASHPOPUPWNDPROC}},
    {ExportIdValue(ExportId::ABOUTDLG), "ABOUTDLG", DialogProc{ABOUTDLG}},
    {ExportIdValue(ExportId::VBINITCC), "VBINITCC", InitProc{VBINITCC}},
    {ExportIdValue(ExportId::VBTERMCC), "VBTERMCC", TermProc{VBTERMCC}},
    {ExportIdValue(ExportId::VBGETMODELINFO), "VBGETMODELINFO", ModelInfoProc{VBGETMODELINFO}},
    {ExportIdValue(ExportId::WEP), "WEP", ExitProc{WEP}},
}};

std::span<const std::uint8_t> DataSegment() {
  return model::ModuleDataSegment();
}

}  // namespace

std::span<const ModuleExport> ModuleExports() {
  return kExports;
}

const ModuleImage& TarvexModuleImage() {
  // Built on the first call and shared by later ones, so the returned reference stays valid until
  // the program ends. It holds DataSegment as a function, so the bytes are fetched only when asked
  // for.
  static const ModuleImage image{kModuleName, kModuleDescription, ModuleLoad,
                                 DataSegment, kExports,           &TarvexResources()};
  return image;
}

}  // namespace tarvex
