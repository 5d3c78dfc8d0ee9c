#include "editfield/focus.hpp"

#include "editfield/display.hpp"
#include "editfield/edit_state.hpp"
#include "editfield/edit_window.hpp"
#include "engine/compare.hpp"
#include "host/binding.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

namespace {

// The caret goes to the units position of a zero value, else stays on the digit position of
// SelStart; a selection is left as it is.
void PlaceCaretOnFocus(ControlHandle control, WindowHandle window) {
  // A focus change reports nothing: a control whose number is not whole is left as it is.
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr || SlotCheck(data->NumID, data->ArrayDimension) != CtlError::None ||
      data->NumID < 1) {
    return;
  }
  NumberSlot& slot = *SlotAt(data->NumID);
  ClearSlotFlag(slot, slotflags::kPendingMinus);
  if (data->SelLength > 0) return;
  const int before = data->DigitsBeforeDP;
  const int after = data->DigitsAfterDP;
  const int selStart = data->SelStart;
  char display[kWindowTextMax + 1];
  ReadWindowText(window, display);
  if (NumIsZero(slot.scalar) != 0) {
    slot.CaretAnchor =
        static_cast<std::int16_t>(after <= 0 ? -1 : (before <= 0 ? after - 1 : after));
  } else {
    slot.CaretAnchor = CaretToAnchor(display, selStart);
  }
  PlaceCaretAt(window, AnchorToCaret(before + after, display, slot.CaretAnchor));
}

HostColor ReadColor(ControlHandle control, std::uint16_t index) {
  HostColor color = 0;
  Host().HostGetControlProperty(control, index, &color);
  return color;
}

}  // namespace

std::int32_t FocusGained(ControlHandle control, WindowHandle window, std::uint16_t wordParam,
                         LongParam longParam) {
  VbHost& host = Host();
  const std::int32_t result =
      host.HostDefControlProc(control, window, WM_SETFOCUS, wordParam, longParam);
  PlaceCaretOnFocus(control, window);

  EditFieldState& state = EditState();
  const HostColor back = ReadColor(control, model::kPropStdBackColor);
  state.savedBackColor = back;
  state.savedBackColorOwner = control;
  const HostColor active = ReadColor(control, model::kPropActiveBackColor);
  if (active != 0 && active != back) {
    host.HostSetControlProperty(control, model::kPropStdBackColor, static_cast<LongParam>(active));
  }
  return result;
}

std::int32_t FocusLost(ControlHandle control, WindowHandle window, std::uint16_t wordParam,
                       LongParam longParam) {
  VbHost& host = Host();
  EditFieldState& state = EditState();
  // Only the control whose focus gain saved a colour gets it back.
  if (state.savedBackColorOwner == control) {
    state.savedBackColorOwner = 0;
    if (ReadColor(control, model::kPropStdBackColor) != state.savedBackColor) {
      host.HostSetControlProperty(control, model::kPropStdBackColor,
                                  static_cast<LongParam>(state.savedBackColor));
    }
  }
  return host.HostDefControlProc(control, window, WM_KILLFOCUS, wordParam, longParam);
}

}  // namespace tarvex
