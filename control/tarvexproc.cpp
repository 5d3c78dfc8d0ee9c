#include "control/tarvexproc.hpp"

#include <array>

#include "control/about.hpp"
#include "control/data_binding.hpp"
#include "control/frame.hpp"
#include "control/handlers.hpp"
#include "control/input_routes.hpp"
#include "control/number_routes.hpp"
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
    Route{WM_SETFOCUS, kAlone, RouteSetFocus, kFocus},
    Route{WM_KILLFOCUS, kAlone, RouteKillFocus, kFocus},
    Route{WM_PAINT, kAlone, PaintClient, kFrame},
    Route{WM_GETMINMAXINFO, kAlone, AnswerMinMaxInfo, kFrame},
    Route{WM_NCCREATE, kAlone, CreateTextStorage, kFrame},
    Route{WM_NCDESTROY, kAlone, RouteControlDestroyed, kRegistry},
    Route{WM_NCCALCSIZE, kAlone, CalcFrameSize, kFrame},
    Route{WM_NCPAINT, kAlone, PaintFrame, kFrame},
    Route{WM_KEYDOWN, kAlone, RouteKeyDown, kKeys},
    Route{WM_KEYUP, kAlone, TrackSelection, kShell},
    Route{WM_CHAR, kAlone, RouteCharacter, kKeys},
    Route{WM_MOUSEMOVE, kAlone, TrackSelection, kShell},
    Route{WM_LBUTTONDOWN, kAlone, RaiseClick, kShell},
    Route{WM_RBUTTONDOWN, kAlone, RaiseClick, kShell},
    Route{WM_CUT, kAlone, RouteCut, kSelection},
    Route{WM_COPY, kAlone, RouteCopy, kSelection},
    Route{WM_PASTE, kAlone, RoutePaste, kSelection},
};

std::int32_t RouteGetProperty(const ControlMessage& message);
std::int32_t RouteSetProperty(const ControlMessage& message);
std::int32_t RouteMethod(const ControlMessage& message);

const std::array kHostRoutes = {
    Route{HostMsgCreated, kAlone, RouteControlCreated, kRegistry},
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
    Route{kPropStdText, kAfter, RouteAfterSetText, kDisplay},
    Route{kPropAutoRefresh, kAfter, RouteAfterSetAutoRefresh, kDisplay},
    Route{kPropNumID, kAlone, RouteSetNumID, kNumberProps},
    Route{kPropDigitsAfterDP, kAlone, RouteSetDigitsAfterDP, kNumberProps},
    Route{kPropDigitsBeforeDP, kAlone, RouteSetDigitsBeforeDP, kNumberProps},
    Route{kPropArrayDimension, kAlone, RouteSetArrayDimension, kNumberProps},
    Route{kPropArrayBase, kAlone, RouteSetArrayBase, kNumberProps},
    Route{kPropValueString, kAlone, RouteSetValueString, kDisplay},
    Route{kPropMask, kAlone, RouteSetMask, kMaskParm},
    Route{kPropOperation, kAlone, RouteSetOperation, kOperations},
    Route{kPropArrayElement, kAlone, RouteSetArrayElement, kNumberProps},
    Route{kPropNumID1, kAlone, RouteSetNumID1, kNumberProps},
    Route{kPropNumID2, kAlone, RouteSetNumID2, kNumberProps},
    Route{kPropOverflowError, kAlone, SetOverflowError, kShell},
    Route{kPropSelStart, kAlone, RouteSetSelStart, kSelection},
    Route{kPropSelLength, kAlone, RouteSetSelLength, kSelection},
    Route{kPropSelText, kAlone, RouteSetSelText, kSelection},
    Route{kPropActiveBackColor, kAlone, SetActiveBackColor, kShell},
    Route{kPropParmString, kAlone, RouteSetParmString, kMaskParm},
    Route{kPropAppearance, kAlone, SetAppearance, kFrame},
};

const std::array kGetRoutes = {
    Route{kPropSelStart, kAlone, RouteGetSelStart, kSelection},
    Route{kPropSelLength, kAlone, RouteGetSelLength, kSelection},
    Route{kPropSelText, kAlone, RouteGetSelText, kSelection},
};

// The refresh method is answered by its handler alone, without the host's processing.
const std::array kMethodRoutes = {
    Route{kMethodRefresh, kAlone, RouteRefreshMethod, kDisplay},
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
