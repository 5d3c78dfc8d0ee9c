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

// OverflowKey and OverflowCode are cast straight to this type, so the numbers must stay those of
// the stored properties. A value outside 0 to 5 reaches the default of the switch and acts as
// Ignore.
enum class OverflowPolicy : std::uint16_t {
  TruncateBeep = 0,
  Truncate = 1,
  IgnoreBeep = 2,
  Ignore = 3,
  GenEvent = 4,
  BumpBeforeDP = 5,
};

using Loader = RtObject* (*)(char, const char*, RtObject*);

// Counts the commits running inside one another: event code and the BumpBeforeDP retry can lead
// back into CommitValueText. The destructor lowers the count on each return path; a copy would
// lower it twice.
class CommitDepthScope {
 public:
  CommitDepthScope() { ++EditState().commitDepth; }
  ~CommitDepthScope() { --EditState().commitDepth; }
  CommitDepthScope(const CommitDepthScope&) = delete;
  CommitDepthScope& operator=(const CommitDepthScope&) = delete;
  // The count already includes the commit that asks, so kMaxCommitDepth nested commits run and the
  // next one is turned away.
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
    // Cleared because an overflow is answered by the control's policy, not reported as an engine
    // failure.
    rt.LastError = 0;
    return true;
  }
  errors.Note();
  return false;
}

// Loads the text again under OverflowCheck 0, which drops the digits that don't fit on the left:
// with three integer digits, 12345 leaves 345.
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
  // The trials widen and load a copy, so the slot's number keeps its shape until the host sets
  // DigitsBeforeDP.
  RtObject copy{};
  Rt().LastError = 0;
  NCON(value, &copy);
  errors.Note();
  int digits = digitsBefore;
  if (copy.Storage != nullptr) {
    // With digitsBefore 3 and the text 123456, widths 4 and 5 overflow and 6 ends the loop. If the
    // copy got no storage, the loop is skipped and digitsBefore comes back, which the caller sees
    // as a number that did not widen.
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
  // Copying the header copies the Storage pointer, not the digits behind it. The digits are copied
  // separately, since event code can rewrite them in the same block.
  ValueTextInputs(const NumberSlot& slot, char decimal)
      : number_(slot.scalar), header_(*slot.scalar), decimal_(decimal) {
    size_ = header_.Storage == nullptr ? 0 : NumStorageSize(&header_);
    assert(size_ <= kMaxTotLen && "a number's digit block fits the copy");
    if (size_ > 0) std::memcpy(digits_, header_.Storage, static_cast<std::size_t>(size_));
  }

  // The order matters: memcmp runs after the slot is known to hold the same number with the same
  // shape and block, so size_ still fits. The slot's scalar must not be null.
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

// What one commit carries from phase to phase.
struct CommitRun {
  CommitRun(ControlHandle c, WindowHandle w, int n) : control(c), window(w), numId(n) {}

  ControlHandle control;
  WindowHandle window;
  int numId;
  char decimal = '\0';                   // the value text's decimal point
  char normalized[kValueStringMax + 1];  // the text as it is loaded, once scanned
  EngineErrorNote errors;

  // Event code may release the number at any host call: the slot is fetched again after each,
  // and is nullptr without its number and attributes.
  NumberSlot* Slot() const {
    NumberSlot* slot = SlotAt(numId);
    return slot->scalar != nullptr && slot->attributes != nullptr ? slot : nullptr;
  }
  // The answer to a released number; an engine failure noted before is raised first.
  std::int32_t NumberReleased() {
    errors.Raise();
    return RaiseCtlError(CtlError::NoScalar);
  }
};

// How the text is loaded: by a keystroke with truncation under OverflowKey, otherwise with the
// Round property's rounding under OverflowCode.
struct LoadRule {
  Loader load = NPVCP;
  OverflowPolicy policy;
  std::uint16_t overflowEvent;
  bool keyboard;
  std::int16_t digitsBefore;
};

LoadRule ChooseLoadRule(NumberSlot& slot, const CtlData& data) {
  LoadRule rule;
  rule.keyboard = HasSlotFlag(slot, slotflags::kKeyboardEdit);
  if (rule.keyboard) {
    ClearSlotFlag(slot, slotflags::kKeyboardEdit);
    rule.policy = static_cast<OverflowPolicy>(data.OverflowKey);
    rule.overflowEvent = model::kEventOverflowKey;
  } else {
    if (IsTrue16(data.Round)) rule.load = NPWCP;
    rule.policy = static_cast<OverflowPolicy>(data.OverflowCode);
    rule.overflowEvent = model::kEventOverflowCode;
  }
  rule.digitsBefore = data.DigitsBeforeDP;
  return rule;
}

// BumpBeforeDP: DigitsBeforeDP grows to hold the text, which is then committed again.
std::int32_t WidenAndCommitAgain(CommitRun& run, const LoadRule& rule) {
  VbHost& host = Host();
  const int digits =
      IntegerDigitsThatHold(rule.load, run.decimal, run.normalized, SlotAt(run.numId)->scalar,
                            rule.digitsBefore, run.errors);
  host.HostSetControlProperty(run.control, model::kPropDigitsBeforeDP,
                              WordValue(static_cast<std::int16_t>(digits)));
  NumberSlot* slot = SlotAt(run.numId);
  if (slot->scalar == nullptr || slot->scalar->IntLen <= rule.digitsBefore) {
    // The number did not widen: committing again would only come back here.
    FireStringEvent(run.control, rule.overflowEvent, run.normalized, nullptr);
    return run.errors.Raise();
  }
  char windowText[kWindowTextMax + 1];
  ReadWindowText(run.window, windowText);
  const CtlData* data = host.HostDerefControl(run.control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  slot->CaretAnchor = CaretToAnchor(windowText, data->SelStart);
  SetSlotFlag(*slot, slotflags::kRestoreCaret);
  ClearSlotFlag(*slot, slotflags::kRefreshInProgress);
  if (rule.keyboard) SetSlotFlag(*slot, slotflags::kKeyboardEdit);
  const HostErrorCode result = host.HostSetControlProperty(run.control, model::kPropValueString,
                                                           PointerParam(run.normalized));
  if (run.errors.Any()) return run.errors.Raise();
  return result;
}

// Loads the text; an overflow is resolved by the policy. Gives the commit's answer when the
// policy ended it.
std::optional<std::int32_t> LoadUnderPolicy(CommitRun& run, LoadRule rule) {
  RtObject* number = SlotAt(run.numId)->scalar;
  if (!LoadOverflows(rule.load, run.decimal, run.normalized, number, run.errors)) {
    return std::nullopt;
  }
  if (rule.policy == OverflowPolicy::BumpBeforeDP && rule.digitsBefore >= kMaxIntLen) {
    rule.policy = OverflowPolicy::GenEvent;
  }
  switch (rule.policy) {
    case OverflowPolicy::TruncateBeep:
      Platform().MessageBeep(0);
      LoadTruncating(rule.load, run.decimal, run.normalized, number, run.errors);
      break;
    case OverflowPolicy::Truncate:
      LoadTruncating(rule.load, run.decimal, run.normalized, number, run.errors);
      break;
    case OverflowPolicy::IgnoreBeep:
      Platform().MessageBeep(0);
      break;
    case OverflowPolicy::GenEvent:
      FireStringEvent(run.control, rule.overflowEvent, run.normalized, nullptr);
      break;
    case OverflowPolicy::BumpBeforeDP:
      return WidenAndCommitAgain(run, rule);
    case OverflowPolicy::Ignore:
    default:
      break;
  }
  return std::nullopt;
}

// A text that differs from the value text before: ValueString holds the new value text, then
// ValueChange fires. The text made is kept in changed, with what it was made from in
// changedFrom. False when the record is out of reach.
bool ReportValueChange(CommitRun& run, NumberSlot& slot, char (&changed)[kValueStringMax + 1],
                       std::optional<ValueTextInputs>& changedFrom) {
  // The event code reads the new value in ValueString, as after a change of shape.
  Rt().LastError = 0;
  NOUCP(run.decimal, changed, sizeof changed, slot.scalar);
  if (Rt().LastError == 0) changedFrom.emplace(slot, run.decimal);
  run.errors.Note();
  if (!ReplaceRecordString(run.control, RecordString::ValueString, changed)) return false;
  ClearSlotFlag(slot, slotflags::kValueChangePending);
  Host().HostFireEvent(run.control, model::kEventValueChange, nullptr);
  ReportBoundValueChanged(run.control);
  return true;
}

// An array number: the value goes into the current element.
void StoreInCurrentElement(CommitRun& run, const NumberSlot& slot, std::int16_t element) {
  RtObject target{};
  Rt().LastError = 0;
  AIXI(&target, element, slot.array);
  run.errors.Note();
  if (target.Storage != nullptr) {
    NZAN(slot.scalar, &target);
    run.errors.Note();
  }
  NumDestroy(&target);
}

}  // namespace

std::int32_t CommitValueText(ControlHandle control, WindowHandle window, int numId,
                             const char* text) {
  if (numId < 1 || numId > kMaxNumID || text == nullptr) return 0;
  if (HasSlotFlag(*SlotAt(numId), slotflags::kRefreshInProgress)) return 0;
  CommitRun run(control, window, numId);
  NumberSlot* slot = run.Slot();
  if (slot == nullptr) return run.NumberReleased();
  CommitDepthScope depth;
  if (depth.TooDeep()) return 0;

  VbHost& host = Host();
  run.decimal = ValueDecimalChar(*slot);
  // Only a policy that drops refused characters changes the text, and it leaves none refused:
  // a refused character is reported in the text as received.
  char work[kValueStringMax + 1];
  CopyBounded(text, kValueStringMax, work);

  // Validate.
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const auto badChar = static_cast<BadCharPolicy>(data->ValueError);
  const char* scanned = "";
  if (const std::size_t refused = ScanUnderPolicy(work, run.decimal, badChar, &scanned);
      refused != 0) {
    return AnswerRefusedCharacter(control, badChar, refused, work, CtlError::BadValueStringChar,
                                  model::kEventValueError);
  }
  CopyBounded(scanned, kValueStringMax, run.normalized);

  Rt().LastError = 0;
  char before[kValueStringMax + 1];
  before[0] = '\0';  // empty should NOUCP fail
  NOUCP(run.decimal, before, sizeof before, slot->scalar);
  run.errors.Note();

  // Load.
  if (const std::optional<std::int32_t> ended =
          LoadUnderPolicy(run, ChooseLoadRule(*slot, *data))) {
    return *ended;
  }
  // Event code of an overflow may have released the number.
  slot = run.Slot();
  if (slot == nullptr) return run.NumberReleased();

  // Change.
  char changed[kValueStringMax + 1];
  changed[0] = '\0';
  std::optional<ValueTextInputs> changedFrom;
  if (std::strcmp(run.normalized, before) != 0 &&
      !ReportValueChange(run, *slot, changed, changedFrom)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }

  // Event code may have changed anything: fetch everything again.
  data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  slot = run.Slot();
  if (slot == nullptr) return run.NumberReleased();

  if (data->ArrayDimension > 0) {
    if (slot->array == nullptr) return RaiseCtlError(CtlError::NoArray);
    StoreInCurrentElement(run, *slot, data->ArrayElement);
  }

  // The value text made for the event code still stands when that code left the number alone.
  char value[kValueStringMax + 1];
  value[0] = '\0';
  if (changedFrom && changedFrom->Unchanged(*slot)) {
    std::memcpy(value, changed, std::strlen(changed) + 1);
  } else {
    Rt().LastError = 0;
    NOUCP(ValueDecimalChar(*slot), value, sizeof value, slot->scalar);
    run.errors.Note();
  }
  SetSlotFlag(*slot, slotflags::kRefreshInProgress);
  const std::int32_t refreshed = RefreshDisplay(control, window, numId, value);
  if (run.errors.Any()) return run.errors.Raise();
  return refreshed;
}

}  // namespace tarvex
