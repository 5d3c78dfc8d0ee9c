/*
 * Routes what the host delivers to the handlers of the subsystems. TARVEXPROC packs its arguments
 * into a ControlMessage, finds a row by message number and gives both to Dispatch, which runs the
 * handler, the host's default processing or both. Property gets, property sets and method calls
 * take a second step through a table keyed by wordParam and end in the same Dispatch. The tables
 * are constants, so routing keeps no state between messages.
 */
#include "control/tarvexproc.hpp"

#include <array>
#include <cstddef>

#include "control/about.hpp"
#include "control/data_binding.hpp"
#include "control/frame.hpp"
#include "control/message_adapters.hpp"
#include "control/procedure_handlers.hpp"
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
#include "host/model_tables/model_tables.hpp"

namespace tarvex {

namespace {

using namespace model;

constexpr RouteKind kAlone = RouteKind::Handler;
// For properties whose set the host processes before the handler reacts to it.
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

// Marks a key without a route. It can never be a real row, since a table is limited to 254 rows,
// numbered 0 to 253.
constexpr std::uint8_t kNoRow = 0xFF;

// A routing table and, for every key below Limit, the row of its route: a message finds its
// handler in one step. A key's first row is the one taken.
template <std::size_t N, std::size_t Limit>
class IndexedRoutes {
 public:
  // Runs only while compiling, so the checks cost nothing when a message arrives and a bad table
  // never gets into the module.
  consteval explicit IndexedRoutes(const std::array<Route, N>& routes) : routes_(routes) {
    static_assert(N < kNoRow, "a row number fits the index");
    rows_.fill(kNoRow);
    // Walks from the last row to the first, so an earlier row overwrites a later one with the same
    // key: with that key in rows 2 and 5, the index ends at 2.
    for (std::size_t i = N; i-- > 0;) {
      // Not a constant expression, so a key beyond the index stops the build.
      if (routes[i].key >= Limit) throw "a routed key lies beyond its table's index";
      rows_[routes[i].key] = static_cast<std::uint8_t>(i);
    }
  }

  // The limit is tested before the index is read, so any 16-bit key may be passed. Null means that
  // the table has no row for it.
  const Route* Find(std::uint16_t key) const {
    if (key >= Limit || rows_[key] == kNoRow) return nullptr;
    return &routes_[rows_[key]];
  }
  std::span<const Route> Rows() const { return routes_; }
  consteval std::uint16_t LargestKey() const {
    std::uint16_t largest = 0;
    for (const Route& route : routes_)
      largest = route.key > largest ? route.key : largest;
    return largest;
  }

 private:
  std::array<Route, N> routes_;
  std::array<std::uint8_t, Limit> rows_{};
};

// Lets a table state only its limit while the number of rows is deduced from the array; the
// template parameters stand in the other order for that reason.
template <std::size_t Limit, std::size_t N>
consteval IndexedRoutes<N, Limit> Indexed(const std::array<Route, N>& routes) {
  return IndexedRoutes<N, Limit>(routes);
}

// Window messages lie below WM_USER, property and method indexes below 256.
constexpr std::size_t kWindowKeyLimit = WM_USER;
// wordParam can exceed this limit at run time; Find then returns null and the host's default
// applies.
constexpr std::size_t kIndexKeyLimit = 256;

// A bare name is a handler that takes the ControlMessage itself. The With... adapters wrap
// functions with narrower parameters: CutSelection, for instance, takes just the control and the
// window.
constexpr auto kWindowRoutes = Indexed<kWindowKeyLimit>(std::array{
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
});

// Declared ahead because kHostRoutes needs their addresses, while their bodies need the property
// and method tables defined after it.
std::int32_t RouteGetProperty(const ControlMessage& message);
std::int32_t RouteSetProperty(const ControlMessage& message);
std::int32_t RouteMethod(const ControlMessage& message);

// Left as a plain array that FindRoute searches from the top, so the window index need not stretch
// to the host's message numbers.
constexpr std::array kHostRoutes = {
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

// With kAlone the host's own processing of the set does not run, so the handler must store the
// value itself, as SetActiveBackColor does. A property without a row is left entirely to the host.
constexpr auto kSetRoutes = Indexed<kIndexKeyLimit>(std::array{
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
});

// These three are answered by their own handlers; reading any other property falls through to the
// host's default.
constexpr auto kGetRoutes = Indexed<kIndexKeyLimit>(std::array{
    Route{kPropSelStart, kAlone, WithValueOut<GetSelStart>, kSelection},
    Route{kPropSelLength, kAlone, WithValueOut<GetSelLength>, kSelection},
    Route{kPropSelText, kAlone, WithValueOut<GetSelText>, kSelection},
});

// The refresh method is answered by its handler alone, without the host's processing.
constexpr auto kMethodRoutes = Indexed<kIndexKeyLimit>(std::array{
    Route{kMethodRefresh, kAlone, WithControl<RefreshMethod>, kDisplay},
});

// Host messages are told from window messages by their numbers alone.
constexpr std::uint16_t kFirstHostMessage = [] {
  // Starts at the largest 16-bit value so that the first row replaces it. The boundary follows the
  // table: a new host row with a lower number moves it down, and the assertion below checks it
  // again.
  std::uint16_t smallest = 0xFFFF;
  for (const Route& route : kHostRoutes)
    smallest = route.key < smallest ? route.key : smallest;
  return smallest;
}();
static_assert(kWindowRoutes.LargestKey() < kFirstHostMessage,
              "no window message is numbered like a host message");

// Returns the first row with the key, the same choice IndexedRoutes makes for duplicates.
const Route* FindRoute(std::span<const Route> routes, std::uint16_t key) {
  for (const Route& route : routes) {
    if (route.key == key) return &route;
  }
  return nullptr;
}

// Every table ends here: a missing row or a row without a handler means the host's default.
std::int32_t Dispatch(const Route* route, const ControlMessage& message) {
  if (route == nullptr || route->handler == nullptr) return PassToHost(message);
  if (route->kind == RouteKind::DefaultThenAfter) {
    // The host's failure comes first; otherwise the after-set may report its own.
    const std::int32_t result = PassToHost(message);
    // Runs even when the host has reported a failure, so the handler must cope with a set that did
    // not happen. Host 0 and handler 5 give 5; host 3 gives 3 whatever the handler returns.
    const std::int32_t after = route->handler(message);
    return result != 0 ? result : after;
  }
  return route->handler(message);
}

// The message goes on unchanged, so for a property without a row the host still sees the original
// request with its index and its parameters.
std::int32_t RouteGetProperty(const ControlMessage& message) {
  return Dispatch(kGetRoutes.Find(message.wordParam), message);
}

std::int32_t RouteSetProperty(const ControlMessage& message) {
  return Dispatch(kSetRoutes.Find(message.wordParam), message);
}

// Refresh is the one method with a row; any other method index reaches the host.
std::int32_t RouteMethod(const ControlMessage& message) {
  return Dispatch(kMethodRoutes.Find(message.wordParam), message);
}

}  // namespace

// Hands over all five values as they arrived. Handlers call it too, when the host should still
// process a message they have acted on.
std::int32_t PassToHost(const ControlMessage& message) {
  return Host().HostDefControlProc(message.control, message.window, message.message,
                                   message.wordParam, message.longParam);
}

// The span views a constant table of this module, so it stays valid and callers have nothing to
// release.
std::span<const Route> WindowMessageRoutes() {
  return kWindowRoutes.Rows();
}
std::span<const Route> HostMessageRoutes() {
  return kHostRoutes;
}
std::span<const Route> SetPropertyRoutes() {
  return kSetRoutes.Rows();
}
std::span<const Route> GetPropertyRoutes() {
  return kGetRoutes.Rows();
}
std::span<const Route> MethodRoutes() {
  return kMethodRoutes.Rows();
}

std::int32_t TARVEXPROC(ControlHandle control, WindowHandle window, std::uint16_t message,
                        std::uint16_t wordParam, LongParam longParam) {
  const ControlMessage routed{control, window, message, wordParam, longParam};
  // Messages below the boundary skip the search of the host table.
  if (message >= kFirstHostMessage) {
    if (const Route* route = FindRoute(kHostRoutes, message)) return Dispatch(route, routed);
  }
  // Also reached by a high message without a host row. The window routes all lie below the
  // boundary, so Find returns null for it and Dispatch passes it to the host.
  return Dispatch(kWindowRoutes.Find(message), routed);
}

}  // namespace tarvex
