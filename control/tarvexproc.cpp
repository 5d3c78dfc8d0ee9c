#include "control/tarvexproc.hpp"

#include <array>

#include "control/about.hpp"
#include "control/data_binding.hpp"
#include "control/frame.hpp"
#include "control/handlers.hpp"
#include "control/message_adapters.hpp"
#include "editfield/clipboard.hpp"
#include "editfield/display.hpp"
#include "editfield/focus.hpp"
#include "editfield/keystrokes.hpp"
#include "editfield/mask_parm.hpp"
#include "editfield/selection.hpp"
#include "handlers/control_lifecycle.hpp"
#include "handlers/number_properties.hpp"
#include "handlers/operation_dispatch.hpp"
#include "host/binding.hpp"
#include "host/messages.hpp"
#include "host/model/model_tables.hpp"

namespace tarvex {

namespace {

using namespace model;

constexpr RouteKind kAlone = RouteKind::Handler;
constexpr RouteKind kAfter = RouteKind::DefaultThenAfter;

// The subsystems the routed messages belong to.
constexpr char kFrame[] = "window frame, colours and text storage";
constexpr char kRegistry[] = "number registry";
constexpr char kNumberProps[] = "number properties";
constexpr char kOperations[] = "operation dispatcher";
constexpr char kDisplay[] = "display text and value string";
constexpr char kKeys[] = "keystroke editing";
constexpr char kSelection[] = "selection and clipboard";
constexpr char kFocus[] = "focus behaviour";
constexpr char kMaskParm[] = "mask and parameter string";
constexpr char kAbout[] = "about popup";
constexpr char kBinding[] = "data binding";
constexpr char kShell[] = "control shell";

const std::array kWindowRoutes = {
    Route{WM_SETFOCUS, kAlone, WithBothParams<FocusGained>, kFocus},
    Route{WM_KILLFOCUS, kAlone, WithBothParams<FocusLost>, kFocus},
    Route{WM_PAINT, kAlone, PaintClient, kFrame},
    Route{WM_GETMINMAXINFO, kAlone, AnswerMinMaxInfo, kFrame},
    Route{WM_NCCREATE, kAlone, CreateTextStorage, kFrame},
    Route{WM_NCDESTROY, kAlone, WithWholeMessage<ControlDestroyed>, kRegistry},
    Route{WM_NCCALCSIZE, kAlone, CalcFrameSize, kFrame},
    Route{WM_NCPAINT, kAlone, PaintFrame, kFrame},
    Route{WM_KEYDOWN, kAlone, WithBothParams<PressKeyDown>, kKeys},
    Route{WM_KEYUP, kAlone, TrackSelection, kShell},
    Route{WM_CHAR, kAlone, WithWordParam<TypeCharacter>, kKeys},
    Route{WM_MOUSEMOVE, kAlone, TrackSelection, kShell},
    Route{WM_LBUTTONDOWN, kAlone, RaiseClick, kShell},
    Route{WM_RBUTTONDOWN, kAlone, RaiseClick, kShell},
    Route{WM_CUT, kAlone, WithControl<CutSelection>, kSelection},
    Route{WM_COPY, kAlone, WithControl<CopySelection>, kSelection},
    Route{WM_PASTE, kAlone, WithControl<PasteClipboard>, kSelection},
};

std::int32_t RouteGetProperty(const ControlMessage& message);
std::int32_t RouteSetProperty(const ControlMessage& message);
std::int32_t RouteMethod(const ControlMessage& message);

const std::array kHostRoutes = {
    Route{HostMsgCreated, kAlone, WithWholeMessage<ControlCreated>, kRegistry},
    Route{HostMsgInitialize, kAlone, WriteInitialValues, kShell},
    Route{HostMsgGetProperty, kAlone, RouteGetProperty, kShell},
    Route{HostMsgSetProperty, kAlone, RouteSetProperty, kShell},
    Route{HostMsgPropertyPopup, kAlone, OpenAboutPopup, kAbout},
    Route{HostMsgMethod, kAlone, RouteMethod, kShell},
    Route{HostMsgHelp, kAlone, RequestHelp, kShell},
    Route{HostMsgDataAvailable, kAlone, LoadBoundField, kBinding},
    Route{HostMsgDataRequest, kAlone, StoreBoundField, kBinding},
    Route{HostMsgCtlColor, kAlone, AnswerCtlColor, kFrame},
};

const std::array kSetRoutes = {
    Route{kPropStdText, kAfter, WithControl<AfterSetText>, kDisplay},
    Route{kPropAutoRefresh, kAfter, WithControl<AfterSetAutoRefresh>, kDisplay},
    Route{kPropNumID, kAlone, WithLongParam<SetNumID>, kNumberProps},
    Route{kPropDigitsAfterDP, kAlone, WithLongParam<SetDigitsAfterDP>, kNumberProps},
    Route{kPropDigitsBeforeDP, kAlone, WithLongParam<SetDigitsBeforeDP>, kNumberProps},
    Route{kPropArrayDimension, kAlone, WithLongParam<SetArrayDimension>, kNumberProps},
    Route{kPropArrayBase, kAlone, WithLongParam<SetArrayBase>, kNumberProps},
    Route{kPropValueString, kAlone, WithLongParam<SetValueString>, kDisplay},
    Route{kPropMask, kAlone, WithControl<SetMask>, kMaskParm},
    Route{kPropOperation, kAlone, WithControl<RunOperation>, kOperations},
    Route{kPropArrayElement, kAlone, WithLongParam<SetArrayElement>, kNumberProps},
    Route{kPropNumID1, kAlone, WithLongParam<SetNumID1>, kNumberProps},
    Route{kPropNumID2, kAlone, WithLongParam<SetNumID2>, kNumberProps},
    Route{kPropOverflowError, kAlone, SetOverflowError, kShell},
    Route{kPropSelStart, kAlone, WithLongParam<SetSelStart>, kSelection},
    Route{kPropSelLength, kAlone, WithLongParam<SetSelLength>, kSelection},
    Route{kPropSelText, kAlone, WithLongParam<SetSelText>, kSelection},
    Route{kPropActiveBackColor, kAlone, SetActiveBackColor, kShell},
    Route{kPropParmString, kAlone, WithControl<SetParmString>, kMaskParm},
    Route{kPropAppearance, kAlone, SetAppearance, kFrame},
};

const std::array kGetRoutes = {
    Route{kPropSelStart, kAlone, WithValueOut<GetSelStart>, kSelection},
    Route{kPropSelLength, kAlone, WithValueOut<GetSelLength>, kSelection},
    Route{kPropSelText, kAlone, WithValueOut<GetSelText>, kSelection},
};

// The refresh method is answered by its handler alone, without the host's processing.
const std::array kMethodRoutes = {
    Route{kMethodRefresh, kAlone, WithControl<RefreshMethod>, kDisplay},
};

const Route* FindRoute(std::span<const Route> routes, std::uint16_t key) {
  for (const Route& route : routes) {
    if (route.key == key) return &route;
  }
  return nullptr;
}

// Every table ends here: a missing row or a row without a handler means the host's default.
std::int32_t Dispatch(std::span<const Route> routes, std::uint16_t key,
                      const ControlMessage& message) {
  const Route* route = FindRoute(routes, key);
  if (route == nullptr || route->handler == nullptr) return PassToHost(message);
  if (route->kind == RouteKind::DefaultThenAfter) {
    // The host's failure comes first; otherwise the after-set may report its own.
    const std::int32_t result = PassToHost(message);
    const std::int32_t after = route->handler(message);
    return result != 0 ? result : after;
  }
  return route->handler(message);
}

std::int32_t RouteGetProperty(const ControlMessage& message) {
  return Dispatch(kGetRoutes, message.wordParam, message);
}

std::int32_t RouteSetProperty(const ControlMessage& message) {
  return Dispatch(kSetRoutes, message.wordParam, message);
}

std::int32_t RouteMethod(const ControlMessage& message) {
  return Dispatch(kMethodRoutes, message.wordParam, message);
}

}  // namespace

std::int32_t PassToHost(const ControlMessage& message) {
  return Host().HostDefControlProc(message.control, message.window, message.message,
                                   message.wordParam, message.longParam);
}

std::span<const Route> WindowMessageRoutes() {
  return kWindowRoutes;
}
std::span<const Route> HostMessageRoutes() {
  return kHostRoutes;
}
std::span<const Route> SetPropertyRoutes() {
  return kSetRoutes;
}
std::span<const Route> GetPropertyRoutes() {
  return kGetRoutes;
}
std::span<const Route> MethodRoutes() {
  return kMethodRoutes;
}

std::int32_t TARVEXPROC(ControlHandle control, WindowHandle window, std::uint16_t message,
                        std::uint16_t wordParam, LongParam longParam) {
  const ControlMessage routed{control, window, message, wordParam, longParam};
  const bool isHostMessage = FindRoute(kHostRoutes, message) != nullptr;
  return Dispatch(
      isHostMessage ? std::span<const Route>(kHostRoutes) : std::span<const Route>(kWindowRoutes),
      message, routed);
}

}  // namespace tarvex
