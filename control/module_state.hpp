// Module-wide state of the control shell: registration, the About popup's class and flags, and
// the disabled-colour brush. Reset by the module's load.
#pragma once

#include <cstdint>

#include "host/handles.hpp"

namespace tarvex {

struct ControlModuleState {
  std::uint16_t registrationCount = 0;     // +1 per VBINITCC, -1 per VBTERMCC
  std::uint16_t popupClassRegistered = 0;  // 1 while "FCPopup" is registered
  std::uint16_t popupActive = 0;           // an About popup exists
  std::uint16_t deferredPopupMessage = 0;  // what the popup posts to itself when shown
  GdiHandle disabledBrush = 0;             // brush of the last disabled-colour request
};

ControlModuleState& ControlState();
void ResetControlModuleState();

}  // namespace tarvex
