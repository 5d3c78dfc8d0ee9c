#include "handlers/operation_dispatch.hpp"

#include <cstring>

#include "engine/assign.hpp"
#include "engine/rt_state.hpp"
#include "handlers/operation_call.hpp"
#include "handlers/operation_names.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/engine_error_note.hpp"
#include "host/host_texts.hpp"
#include "host/model_tables/model_tables.hpp"
#include "registry/number_registry.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

namespace tarvex {

namespace {

// The dispatcher's module-wide state.
struct OperationState {
  int depth = 0;
};

OperationState& State() {
  static OperationState state;
  return state;
}

class OperationDepthScope {
 public:
  OperationDepthScope() { ++State().depth; }
  ~OperationDepthScope() { --State().depth; }
  OperationDepthScope(const OperationDepthScope&) = delete;
  OperationDepthScope& operator=(const OperationDepthScope&) = delete;
  bool TooDeep() const { return State().depth > kMaxOperationDepth; }
};

// Integer digits of the result number.
constexpr int kResultIntLen = kMaxIntLen;

// A string the record holds: false when the handle is set but the host gives no text.
bool ReadRecordText(HostString string, std::size_t max, char* out) {
  if (string != 0 && Host().HostDerefString(string) == nullptr) return false;
  ReadHostString(string, max, out);
  return true;
}

void LowerCaseAscii(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

// The range checks of the operand slots, which run before the name is known: the text names
// NumID1 when it holds a "1" and NumID2 when it holds a "2" ("12" holds both).
CtlError CheckOperandRanges(const OperationTextFlags& flags, const OperationCall& call) {
  if (flags.one || flags.twelve) {
    if (call.numId1 < 1) return CtlError::NumID1NotPositive;
    if (call.numId1 > kMaxNumID) return CtlError::NumID1TooHigh;
  }
  if (flags.two || flags.twelve) {
    if (call.numId2 < 1) return CtlError::NumID2NotPositive;
    if (call.numId2 > kMaxNumID) return CtlError::NumID2TooHigh;
  }
  return CtlError::None;
}

bool TargetIsArray(const OperationCall& call) {
  return call.arrayDimension != 0 && call.Target().array != nullptr;
}

// An operand slot must hold a number before any routine is given it.
CtlError CheckOperandSlot(std::int16_t numId) {
  return SlotCheck(numId, 0);
}

// The checks of the named operation, in the order they are reported.
CtlError CheckOperands(const OperationCall& call) {
  const OperationName& operation = *call.operation;
  switch (operation.form) {
    case OperationForm::Lookup:
      if (!TargetIsArray(call)) return CtlError::LookUpNeedsArray;
      break;
    case OperationForm::Sort:
      if (call.Target().array == nullptr) return CtlError::SortNeedsArray;
      break;
    case OperationForm::SumArray:
      if (call.Operand().array == nullptr) {
        return operation.operand == OperandSource::NumID1 ? CtlError::SumAr1NeedsArray
                                                          : CtlError::SumAr2NeedsArray;
      }
      break;
    default:
      break;
  }
  switch (operation.operand) {
    case OperandSource::ParmString:
      if (call.parm[0] == '\0' || !HasSlotFlag(call.Target(), slotflags::kParmStringValid)) {
        return CtlError::ParmStringNotSet;
      }
      break;
    case OperandSource::Both:
      if (const CtlError first = CheckOperandSlot(call.numId1); first != CtlError::None) {
        return first;
      }
      return CheckOperandSlot(call.numId2);
    case OperandSource::NumID1:
      return CheckOperandSlot(call.numId1);
    case OperandSource::NumID2:
      return CheckOperandSlot(call.numId2);
    case OperandSource::None:
      break;
  }
  return CtlError::None;
}

// The ParmString as a number of 37 and 37 digits; a text the routine refuses names no
// operation that can run.
CtlError MakeParmOperand(OperationCall& call) {
  RtState& rt = Rt();
  rt.LastError = 0;
  NCOII(kMaxIntLen, kMaxPrecision, &call.parmOperand);
  if (rt.LastError == 0) NPVCP(call.decimalChar, call.parm, &call.parmOperand);
  if (rt.LastError != 0 || call.parmOperand.Storage == nullptr) {
    rt.LastError = 0;
    return CtlError::InvalidOperation;
  }
  return CtlError::None;
}

bool IsArrayForm(OperationForm form) {
  switch (form) {
    case OperationForm::ArrayPair:
    case OperationForm::ArrayApply:
    case OperationForm::ClearArray:
    case OperationForm::Sort:
    case OperationForm::ArrayCompare:
    case OperationForm::ArrayZeroTest:
    case OperationForm::Lookup:
    case OperationForm::SumArray:
      return true;
    default:
      return false;
  }
}

// The text of a result that needs more than 37 integer digits: a 9 after the sign, then the
// result's digits widened to 37 integer digits. With 38 integer digits the text never fits a
// number, so the ValueString assignment always meets the control's overflow policy.
void OverflowText(const char* plain, char decimalChar, char* out, std::size_t size) {
  std::size_t at = 0;
  auto put = [&](char c) {
    if (at + 1 < size) out[at++] = c;
  };
  const char* digits = plain;
  if (*digits == '-') put(*digits++);
  put('9');
  const char* point = std::strchr(digits, decimalChar);
  const std::size_t integerDigits =
      point == nullptr ? std::strlen(digits) : static_cast<std::size_t>(point - digits);
  for (std::size_t i = integerDigits; i < static_cast<std::size_t>(kResultIntLen); ++i)
    put('0');
  for (; *digits != '\0'; ++digits)
    put(*digits);
  out[at] = '\0';
}

// The ending: the answers go to CompareResult and ArrayElement, the new value to ValueString,
// and a deferred engine failure is reported last.
std::int32_t FinishOperation(OperationCall& call, const char* previous) {
  VbHost& host = Host();
  const ControlHandle control = call.control;
  if (!call.scalarResult && !call.arrayResult && !call.comparison) {
    return RaiseCtlError(CtlError::InvalidOperation);
  }
  if (call.comparison) {
    host.HostSetControlProperty(control, model::kPropCompareResult, WordValue(call.compareValue));
  }
  if (call.elementFound && call.foundIndex != call.arrayElement) {
    host.HostSetControlProperty(control, model::kPropArrayElement, WordValue(call.foundIndex));
  }

  EngineErrorNote deferred;
  RtState& rt = Rt();
  char text[kValueStringMax + 1] = "";
  if (call.scalarResult) {
    const bool overflowed = rt.LastError == static_cast<std::uint16_t>(RtError::NumericOverflow);
    if (overflowed) rt.LastError = 0;
    deferred.Note();
    char plain[kValueStringMax + 1] = "";
    NOUCP(call.decimalChar, plain, sizeof plain, &call.result);
    deferred.Note();
    if (overflowed) {
      OverflowText(plain, call.decimalChar, text, sizeof text);
    } else {
      std::memcpy(text, plain, sizeof text);
    }
    NumberSlot& slot = call.Target();
    if (slot.scalar == nullptr) return RaiseCtlError(CtlError::NoScalar);
    // No change is left pending: the commit fires ValueChange itself whenever the text differs
    // from the value text. A pending change would fire early, with the old value, when the
    // commit first widens the number under BumpBeforeDP.
    // Without RefreshInProgress the assignment stores the text into the number.
    ClearSlotFlag(slot, slotflags::kRefreshInProgress);
    host.HostSetControlProperty(control, model::kPropValueString, PointerParam(text));
  } else if (call.arrayResult) {
    deferred.Note();
    NumberSlot& slot = call.Target();
    if (slot.array == nullptr) return RaiseCtlError(CtlError::NoArray);
    if (slot.scalar == nullptr) return RaiseCtlError(CtlError::NoScalar);
    RtObject element{};
    AIXI(&element, call.arrayElement, slot.array);
    deferred.Note();
    if (element.Storage != nullptr) NZAN(&element, slot.scalar);
    deferred.Note();
    NumDestroy(&element);
    NOUCP(call.decimalChar, text, sizeof text, slot.scalar);
    deferred.Note();
    if (std::strcmp(text, previous) != 0) SetSlotFlag(slot, slotflags::kValueChangePending);
    // With RefreshInProgress the assignment only shows the number.
    SetSlotFlag(slot, slotflags::kRefreshInProgress);
    host.HostSetControlProperty(control, model::kPropValueString, PointerParam(text));
  }
  return deferred.Raise();
}

}  // namespace

void ResetOperationState() {
  State() = OperationState{};
}

std::int32_t RunOperation(ControlHandle control, WindowHandle) {
  OperationDepthScope depth;
  if (depth.TooDeep()) return 0;
  VbHost& host = Host();
  RtState& rt = Rt();
  rt.LastError = 0;
  OperationCall call;
  call.control = control;

  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  call.numId = data->NumID;
  call.arrayElement = data->ArrayElement;
  call.round = IsTrue16(data->Round);
  call.arrayDimension = data->ArrayDimension;
  call.numId1 = data->NumID1;
  call.numId2 = data->NumID2;

  if (const CtlError check = SlotCheck(call.numId, call.arrayDimension); check != CtlError::None) {
    return RaiseCtlError(check);
  }
  if (call.numId == 0) return 0;

  char name[kOperationNameMax + 1];
  if (!ReadRecordText(data->Operation, kOperationNameMax, name)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }
  if (name[0] == '\0') return 0;
  LowerCaseAscii(name);

  const OperationTextFlags flags = ScanOperationText(name);
  if (const CtlError range = CheckOperandRanges(flags, call); range != CtlError::None) {
    return RaiseCtlError(range);
  }

  data = host.HostDerefControl(control);
  if (data == nullptr || !ReadRecordText(data->ParmString, kValueStringMax, call.parm)) {
    return RaiseCtlError(CtlError::HostPointerNull);
  }

  // The result number starts as the target's value; the previous text is that value's.
  EngineErrorNote errors;
  NumberSlot& target = call.Target();
  char previous[kValueStringMax + 1] = "";
  {
    const OverflowCheckScope dropHighDigits(0);
    NCOII(kResultIntLen, target.scalar->Precision, &call.result);
    errors.Note();
    if (call.result.Storage != nullptr) NZAN(target.scalar, &call.result);
    errors.Note();
    call.decimalChar = ValueDecimalChar(target);
    NOUCP(call.decimalChar, previous, sizeof previous, target.scalar);
    errors.Note();
  }
  if (errors.Any()) return errors.Raise();
  // Scalar results that lose high-order digits report Numeric Overflow, whatever the handler
  // before left; the array operations drop them for their own work.
  const OverflowCheckScope reportLostDigits(1);

  if (ClassifyOperation(flags) == OperationBranch::All && !TargetIsArray(call)) {
    return RaiseCtlError(CtlError::AllNeedsArray);
  }
  call.operation = FindOperation(name);
  if (call.operation == nullptr) return RaiseCtlError(CtlError::InvalidOperation);
  if (const CtlError check = CheckOperands(call); check != CtlError::None) {
    return RaiseCtlError(check);
  }
  if (call.operation->operand == OperandSource::ParmString) {
    if (const CtlError made = MakeParmOperand(call); made != CtlError::None) {
      return RaiseCtlError(made);
    }
  }
  const CtlError ran =
      IsArrayForm(call.operation->form) ? RunArrayOperation(call) : RunScalarOperation(call);
  if (ran != CtlError::None) return RaiseCtlError(ran);
  return FinishOperation(call, previous);
}

}  // namespace tarvex
