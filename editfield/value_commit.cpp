// CommitValueText: the one routine through which every change of a control's value passes.
#include <cassert>
#include <cstring>
#include <optional>

#include "editfield/display.hpp"
#include "editfield/edit_state.hpp"
#include "editfield/refused_characters.hpp"
#include "engine/assign.hpp"
#include "engine/rt_state.hpp"
#include "engine/rt_value.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/engine_error_note.hpp"
#include "host/host_texts.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex {

namespace {

enum class OverflowPolicy : std::uint16_t {
  TruncateBeep = 0,
  Truncate = 1,
  IgnoreBeep = 2,
  Ignore = 3,
  GenEvent = 4,
  BumpBeforeDP = 5,
};

using Loader = RtObject* (*)(char, const char*, RtObject*);

class CommitDepthScope {
 public:
  CommitDepthScope() { ++EditState().commitDepth; }
  ~CommitDepthScope() { --EditState().commitDepth; }
  CommitDepthScope(const CommitDepthScope&) = delete;
  CommitDepthScope& operator=(const CommitDepthScope&) = delete;
  bool TooDeep() const { return EditState().commitDepth > kMaxCommitDepth; }
};

// Loads text under OverflowCheck 1; true when the load overflowed (the error is taken away),
// other failures go to errors.
bool LoadOverflows(Loader load, char decimalChar, const char* text, RtObject* number,
                   EngineErrorNote& errors) {
  RtState& rt = Rt();
  rt.LastError = 0;
  {
    const OverflowCheckScope refuseHighDigits(1);
    load(decimalChar, text, number);
  }
  if (rt.LastError == static_cast<std::uint16_t>(RtError::NumericOverflow)) {
    rt.LastError = 0;
    return true;
  }
  errors.Note();
  return false;
}

void LoadTruncating(Loader load, char decimalChar, const char* text, RtObject* number,
                    EngineErrorNote& errors) {
  Rt().LastError = 0;
  {
    const OverflowCheckScope dropHighDigits(0);
    load(decimalChar, text, number);
  }
  errors.Note();
}

// BumpBeforeDP: the fewest integer digits up to 37 that hold the text, or 37.
int IntegerDigitsThatHold(Loader load, char decimalChar, const char* text, const RtObject* value,
                          int digitsBefore, EngineErrorNote& errors) {
  RtObject copy{};
  Rt().LastError = 0;
  NCON(value, &copy);
  errors.Note();
  int digits = digitsBefore;
  if (copy.Storage != nullptr) {
    for (digits = digitsBefore + 1; digits <= kMaxIntLen; ++digits) {
      NTII(static_cast<std::int16_t>(digits), &copy);
      errors.Note();
      if (!LoadOverflows(load, decimalChar, text, &copy, errors)) break;
    }
    if (digits > kMaxIntLen) digits = kMaxIntLen;
  }
  NumDestroy(&copy);
  return digits;
}

// What the value text of a slot is made from: its number (header and digits) and its decimal
// character. Event code may change either; a copy tells whether it did.
class ValueTextInputs {
 public:
  ValueTextInputs(const NumberSlot& slot, char decimal)
      : number_(slot.scalar), header_(*slot.scalar), decimal_(decimal) {
    size_ = header_.Storage == nullptr ? 0 : NumStorageSize(&header_);
    assert(size_ <= kMaxTotLen && "a number's digit block fits the copy");
    if (size_ > 0) std::memcpy(digits_, header_.Storage, static_cast<std::size_t>(size_));
  }

  bool Unchanged(const NumberSlot& slot) const {
    const RtObject* n = slot.scalar;
    return n == number_ && n->Flags == header_.Flags && n->IntLen == header_.IntLen &&
           n->Precision == header_.Precision && n->Storage == header_.Storage &&
           (size_ == 0 ||
            std::memcmp(digits_, header_.Storage, static_cast<std::size_t>(size_)) == 0) &&
           ValueDecimalChar(slot) == decimal_;
  }

 private:
  const RtObject* number_;
  RtObject header_;
  std::uint8_t digits_[kMaxTotLen];
  int size_ = 0;
  char decimal_;
};

}  // namespace

std::int32_t CommitValueText(ControlHandle control, WindowHandle window, int numId,
                             const char* text) {
  if (numId < 1 || numId > kMaxNumID || text == nullptr) return 0;
  NumberSlot* slot = SlotAt(numId);
  if (HasSlotFlag(*slot, slotflags::kRefreshInProgress)) return 0;
  if (slot->scalar == nullptr || slot->attributes == nullptr) {
    return RaiseCtlError(CtlError::NoScalar);
  }
  CommitDepthScope depth;
  if (depth.TooDeep()) return 0;

  VbHost& host = Host();
  const char c = ValueDecimalChar(*slot);
  // Only a policy that drops refused characters changes the text, and it leaves none refused:
  // a refused character is reported in the text as received.
  char work[kValueStringMax + 1];
  CopyBounded(text, kValueStringMax, work);

  // Validate.
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const auto badChar = static_cast<BadCharPolicy>(data->ValueError);
  const char* scanned = "";
  if (const std::size_t refused = ScanUnderPolicy(work, c, badChar, &scanned); refused != 0) {
    return AnswerRefusedCharacter(control, badChar, refused, work, CtlError::BadValueStringChar,
                                  model::kEventValueError);
  }
  char normalized[kValueStringMax + 1];
  CopyBounded(scanned, kValueStringMax, normalized);

  EngineErrorNote errors;
  Rt().LastError = 0;
  char before[kValueStringMax + 1] = "";
  NOUCP(c, before, sizeof before, slot->scalar);
  errors.Note();

  // Load.
  const bool keyboard = HasSlotFlag(*slot, slotflags::kKeyboardEdit);
  Loader load = NPVCP;
  OverflowPolicy policy;
  std::uint16_t overflowEvent;
  if (keyboard) {
    ClearSlotFlag(*slot, slotflags::kKeyboardEdit);
    policy = static_cast<OverflowPolicy>(data->OverflowKey);
    overflowEvent = model::kEventOverflowKey;
  } else {
    if (IsTrue16(data->Round)) load = NPWCP;
    policy = static_cast<OverflowPolicy>(data->OverflowCode);
    overflowEvent = model::kEventOverflowCode;
  }
  const std::int16_t digitsBefore = data->DigitsBeforeDP;

  if (LoadOverflows(load, c, normalized, slot->scalar, errors)) {
    if (policy == OverflowPolicy::BumpBeforeDP && digitsBefore >= kMaxIntLen) {
      policy = OverflowPolicy::GenEvent;
    }
    switch (policy) {
      case OverflowPolicy::TruncateBeep:
        Platform().MessageBeep(0);
        LoadTruncating(load, c, normalized, slot->scalar, errors);
        break;
      case OverflowPolicy::Truncate:
        LoadTruncating(load, c, normalized, slot->scalar, errors);
        break;
      case OverflowPolicy::IgnoreBeep:
        Platform().MessageBeep(0);
        break;
      case OverflowPolicy::GenEvent:
        FireStringEvent(control, overflowEvent, normalized, nullptr);
        break;
      case OverflowPolicy::BumpBeforeDP: {
        const int digits =
            IntegerDigitsThatHold(load, c, normalized, slot->scalar, digitsBefore, errors);
        host.HostSetControlProperty(control, model::kPropDigitsBeforeDP, WordValue(digits));
        slot = SlotAt(numId);
        if (slot->scalar == nullptr || slot->scalar->IntLen <= digitsBefore) {
          // The number did not widen: committing again would only come back here.
          FireStringEvent(control, overflowEvent, normalized, nullptr);
          return errors.Raise();
        }
        char windowText[kWindowTextMax + 1];
        ReadWindowText(window, windowText);
        data = host.HostDerefControl(control);
        if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
        slot->CaretAnchor = CaretToAnchor(windowText, data->SelStart);
        SetSlotFlag(*slot, slotflags::kRestoreCaret);
        ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
        if (keyboard) SetSlotFlag(*slot, slotflags::kKeyboardEdit);
        const HostErrorCode result =
            host.HostSetControlProperty(control, model::kPropValueString, PointerParam(normalized));
        if (errors.Any()) return errors.Raise();
        return result;
      }
      case OverflowPolicy::Ignore:
      default:
        break;
    }
  }

  // Event code of an overflow may have released the number.
  slot = SlotAt(numId);
  if (slot->scalar == nullptr || slot->attributes == nullptr) {
    errors.Raise();
    return RaiseCtlError(CtlError::NoScalar);
  }

  // Change.
  char changed[kValueStringMax + 1] = "";
  std::optional<ValueTextInputs> changedFrom;
  if (std::strcmp(normalized, before) != 0) {
    // The event code reads the new value in ValueString, as after a change of shape.
    Rt().LastError = 0;
    NOUCP(c, changed, sizeof changed, slot->scalar);
    if (Rt().LastError == 0) changedFrom.emplace(*slot, c);
    errors.Note();
    if (!ReplaceRecordString(control, RecordString::ValueString, changed)) {
      return RaiseCtlError(CtlError::HostPointerNull);
    }
    ClearSlotFlag(*slot, slotflags::kValueChangePending);
    host.HostFireEvent(control, model::kEventValueChange, nullptr);
    ReportBoundValueChanged(control);
  }

  // Event code may have changed anything: fetch everything again.
  data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  slot = SlotAt(numId);
  if (slot->scalar == nullptr || slot->attributes == nullptr) {
    errors.Raise();
    return RaiseCtlError(CtlError::NoScalar);
  }

  // Array: the value goes into the current element.
  if (data->ArrayDimension > 0) {
    if (slot->array == nullptr) return RaiseCtlError(CtlError::NoArray);
    RtObject element{};
    Rt().LastError = 0;
    AIXI(&element, data->ArrayElement, slot->array);
    errors.Note();
    if (element.Storage != nullptr) {
      NZAN(slot->scalar, &element);
      errors.Note();
    }
    NumDestroy(&element);
  }

  // The value text made for the event code still stands when that code left the number alone.
  char value[kValueStringMax + 1] = "";
  if (changedFrom && changedFrom->Unchanged(*slot)) {
    std::memcpy(value, changed, std::strlen(changed) + 1);
  } else {
    Rt().LastError = 0;
    NOUCP(ValueDecimalChar(*slot), value, sizeof value, slot->scalar);
    errors.Note();
  }
  SetSlotFlag(*slot, slotflags::kRefreshInProgress);
  const std::int32_t refreshed = RefreshDisplay(control, window, numId, value);
  if (errors.Any()) return errors.Raise();
  return refreshed;
}

}  // namespace tarvex
