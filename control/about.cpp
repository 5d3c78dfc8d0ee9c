/*
 * Takes an About request from the property list to a modal dialog, using two fields of the shared
 * module state. OpenAboutPopup fills both before creating the window; the popup's procedure reads
 * deferredPopupMessage when shown and resets popupActive on WM_DESTROY. ABOUTDLG uses neither
 * field and just ends the dialog.
 */
#include "control/about.hpp"

#include "control/module.hpp"
#include "control/module_state.hpp"
#include "control/resources.hpp"
#include "host/binding.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/platform.hpp"

namespace tarvex {

std::int32_t OpenAboutPopup(const ControlMessage& message) {
  // The host is asked first for each property, even when a popup is already open and its answer is
  // then dropped for 0.
  const std::int32_t result = PassToHost(message);
  ControlModuleState& state = ControlState();
  if (state.popupActive != 0) return 0;
  state.popupActive = 1;
  if (message.wordParam != model::kPropAbout) {
    state.popupActive = 0;
    return result;
  }
  state.deferredPopupMessage = kRunAboutDialogMessage;
  const WindowHandle popup = Platform().CreateWindow(kPopupClassName, "", WS_POPUP, 0, 0, 0, 0, 0,
                                                     0, ModuleInstanceHandle(), 0);
  // No window means no WM_DESTROY to clear the flag: clear it here, or the About box could
  // never open again.
  if (popup == 0) state.popupActive = 0;
  return static_cast<std::int32_t>(popup & 0xFFFFu);
}

std::int32_t FLASHPOPUPWNDPROC(WindowHandle window, std::uint16_t message, std::uint16_t wordParam,
                               LongParam longParam) {
  WindowsPlatform& platform = Platform();
  switch (message) {
    case WM_DESTROY:
      ControlState().popupActive = 0;
      break;
    case WM_SHOWWINDOW:
      if (wordParam != 0) {
        // Posted, not run here, so that the show message finishes before the modal dialog starts
        // its own message loop.
        platform.PostMessage(window, ControlState().deferredPopupMessage, 0, 0);
        return 0;
      }
      break;
    case kRunAboutDialogMessage:
      Host().HostDialogBox(ModuleInstanceHandle(), kAboutDialogName, ABOUTDLG, 0);
      return 0;
    default:
      break;
  }
  return platform.DefWindowProc(window, message, wordParam, longParam);
}

std::int16_t ABOUTDLG(WindowHandle dialog, std::uint16_t message, std::uint16_t wordParam,
                      LongParam) {
  if (message == WM_COMMAND && wordParam == IDOK) Platform().EndDialog(dialog, 1);
  return 0;
}

}  // namespace tarvex
