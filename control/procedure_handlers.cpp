/*
 * Answers the control messages that need little more than the host's record, one platform call or
 * one event. Handlers that use CtlData fetch it from the control handle and report HostPointerNull
 * when the host has none. TrackSelection and RaiseClick do their own part first and then let the
 * host's default processing supply the message result.
 */
#include "control/procedure_handlers.hpp"

#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/messages.hpp"
#include "host/model_tables/help_request.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex {

namespace {

constexpr HostColor kInitialActiveBackColor = 0x00FFFFFF;
constexpr std::uint16_t kInitialAppearance = 1;  // three-dimensional

}  // namespace

// The fields are assigned directly, so no set-property handler runs for them. NumID 0 means no
// number is attached yet.
std::int32_t WriteInitialValues(const ControlMessage& message) {
  CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  data->NumID = 0;
  data->NumID1 = 0;
  data->NumID2 = 0;
  data->DigitsBeforeDP = 9;
  data->DigitsAfterDP = 2;
  data->AutoRefresh = kTrue16;
  data->Round = kTrue16;
  data->ActiveBackColor = kInitialActiveBackColor;
  data->Appearance = kInitialAppearance;
  return 0;
}

std::int32_t TrackSelection(const ControlMessage& message) {
  if (Host().HostDerefControl(message.control) == nullptr) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  // EM_GETSEL packs both ends into one value: 0x00050002 is start 2 and end 5, stored as SelStart
  // 2 and SelLength 3.
  const std::int32_t selection = Platform().SendMessage(message.window, EM_GETSEL, 0, 0);
  // The edit window's answer went through the host: fetch the record again.
  CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const auto start = static_cast<std::int16_t>(LowWord(selection));
  const auto end = static_cast<std::int16_t>(HighWord(selection));
  data->SelStart = start;
  data->SelLength = static_cast<std::int16_t>(end - start);
  return PassToHost(message);
}

std::int32_t RaiseClick(const ControlMessage& message) {
  Host().HostFireEvent(message.control, model::kEventClick, nullptr);
  return PassToHost(message);
}

std::int32_t SetOverflowError(const ControlMessage& message) {
  const CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  // With NumID still 0 the set is ignored and reports success.
  if (data->NumID >= 1) return RaiseCtlError(CtlError::OverflowErrorWithdrawn);
  return 0;
}

std::int32_t SetActiveBackColor(const ControlMessage& message) {
  CtlData* data = Host().HostDerefControl(message.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  data->ActiveBackColor = Low32(message.longParam);
  // The null rectangle marks the whole client area and true erases its background. The colour is
  // stored first because painting follows with a later WM_PAINT.
  Platform().InvalidateRect(message.window, nullptr, true);
  return 0;
}

std::int32_t RequestHelp(const ControlMessage& message) {
  const model::HelpRequest request =
      model::BuildHelpRequest(message.wordParam, Low32(message.longParam));
  switch (request.action) {
    case model::HelpAction::PassToHost:
      return PassToHost(message);
    case model::HelpAction::Ask:
      Platform().WinHelp(Platform().GetActiveWindow(), model::kHelpFileName, request.command,
                         request.keyBlock.data());
      return 0;
    case model::HelpAction::None:
      return 0;
  }
  return 0;
}

}  // namespace tarvex
