/*
 * Applies changes to the properties that define a control's number: its slot, digit counts, array
 * shape and current element. Setting NumID builds the number from the control's record, hands it
 * to the registry slot, gives it attributes, then loads and shows the saved value; the other
 * number setters reshape or reload what the slot holds. Many corrections set a property again,
 * which runs its handler inside the current one, so pointers and slots may have to be looked up
 * afresh afterwards. Rt().LastError is cleared before engine work, and an EngineErrorNote keeps
 * errors across the calls that follow.
 */
#include "handlers/number_properties.hpp"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <optional>

#include "editfield/display.hpp"
#include "editfield/refused_characters.hpp"
#include "editfield/shown_number.hpp"
#include "engine/assign.hpp"
#include "engine/rt_state.hpp"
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

using model::kPropArrayBase;
using model::kPropArrayDimension;
using model::kPropArrayElement;
using model::kPropDigitsAfterDP;
using model::kPropDigitsBeforeDP;
using model::kPropNumID;

// The low 16 bits are read as a signed number: a low word of 0xFFFF becomes -1 and so meets the
// setters' lower limits.
std::int16_t NewValue(LongParam value) {
  return static_cast<std::int16_t>(LowWord(value));
}

// A 16-bit property value from any int, saturated (the handler of the property corrects it).
LongParam Word(int value) {
  // Without the limits a cast would wrap: 40000 would arrive as -25536 and be corrected to the
  // wrong end of the range.
  if (value > 32767) value = 32767;
  if (value < -32768) value = -32768;
  return WordValue(static_cast<std::int16_t>(value));
}

// The handler of the property runs before this returns; its result comes back.
std::int32_t SetProperty(ControlHandle control, std::uint16_t index, int value) {
  return Host().HostSetControlProperty(control, index, Word(value));
}

// The objects of a number being built, until the slot takes them.
struct NewNumber {
  RtArray* array = nullptr;
  RtObject* scalar = nullptr;
  AttributeList* attributes = nullptr;
  // Some of the three may still be null when building stopped early. The reset at the end leaves
  // no pointer to a released object.
  void Destroy() {
    DestroyArray(array);
    DestroyScalar(scalar);
    FreeAttributeList(attributes);
    *this = NewNumber{};
  }
};

// The state one creation carries from step to step. A failure is either a control code or an
// engine error; being superseded is not a failure, and ends the work without an error text.
struct Creation {
  CtlError code = CtlError::None;
  EngineErrorNote errors;
  NewNumber parts;
  RtObject* storedScalar = nullptr;  // the scalar the slot took, once stored
  bool superseded = false;           // event code gave the slot another number meanwhile
  std::int32_t result = 0;
  bool Failed() const { return code != CtlError::None || errors.Any(); }
};

// The slot still holds the number this creation stored.
bool StillOurs(const Creation& creation, int n) {
  // The scalar's address identifies the number, because a property call may run event code that
  // empties the slot or fills it again.
  return SlotAt(n)->scalar == creation.storedScalar;
}

// The number's objects, before the slot takes them: the array first when there is one.
bool BuildNumberParts(const CtlData& data, Creation& creation) {
  EngineErrorNote& errors = creation.errors;
  NewNumber& parts = creation.parts;
  // For an object or storage that is missing, as opposed to an engine error, which the note
  // already holds.
  auto notBuilt = [&] {
    creation.code = CtlError::NumberNotConstructed;
    return false;
  };
  if (data.ArrayDimension > 0) {
    parts.array = NewArray();
    if (parts.array == nullptr) return notBuilt();
    ACOIII(data.DigitsBeforeDP, data.DigitsAfterDP, data.ArrayDimension, parts.array);
    errors.Note();
    if (errors.Any()) return false;
    if (parts.array->Storage == nullptr) return notBuilt();
  }
  // A number with an array has a scalar too: it holds the value of the current element, which
  // SetArrayElement copies into it.
  parts.scalar = NewScalar();
  if (parts.scalar == nullptr) return notBuilt();
  NCOII(data.DigitsBeforeDP, data.DigitsAfterDP, parts.scalar);
  errors.Note();
  if (errors.Any()) return false;
  if (parts.scalar->Storage == nullptr) return notBuilt();
  parts.attributes = NewAttributeList();
  errors.Note();
  if (errors.Any()) return false;
  if (parts.attributes == nullptr) return notBuilt();
  return true;
}

// The slot takes the new number; a number it held before is released with it.
NumberSlot* StoreInSlot(int n, std::int16_t base, Creation& creation) {
  NewNumber& parts = creation.parts;
  NumberSlot* slot = SlotAt(n);
  if (slot->scalar != nullptr) ReleaseSlot(n);
  slot->scalar = parts.scalar;
  slot->array = parts.array;
  slot->attributes = parts.attributes;
  slot->SlotFlags = 0;
  slot->CaretAnchor = -1;
  // Remembered before parts is emptied. From here on the slot owns the objects, so a later failure
  // has to release the slot and not the parts.
  creation.storedScalar = parts.scalar;
  parts = NewNumber{};

  if (slot->array != nullptr) {
    // This comes after the hand-over, so an error noted here is cleaned up by SetNumID through the
    // slot.
    ATBI(base, slot->array);
    creation.errors.Note();
  }
  return slot;
}

// Attributes: the locale's separators, then the Mask. A control without a Mask is given the
// value text's decimal point as its Mask. Gives that decimal point, or nothing when creation
// stops here.
std::optional<char> SetNumberAttributes(ControlHandle control, int n, NumberSlot& slot,
                                        Creation& creation) {
  EngineErrorNote& errors = creation.errors;
  char decimal[kIntlSettingMax + 1];
  char thousand[kIntlSettingMax + 1];
  ReadIntlSetting("sDecimal", ".", decimal);
  ReadIntlSetting("sThousand", ",", thousand);
  char items[64];
  // With the separators '.' and ',' the text is [DI.][DP.][DV.][3S,].
  std::snprintf(items, sizeof items, "[DI%s][DP%s][DV%s][3S%s]", decimal, decimal, decimal,
                thousand);
  ParseAttributeText(slot.attributes, items);
  errors.Note();
  if (errors.Any()) return std::nullopt;
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    creation.code = CtlError::HostPointerNull;
    return std::nullopt;
  }
  char mask[kMaskMax + 1];
  ReadHostString(data->Mask, kMaskMax, mask);
  if (mask[0] != '\0') {
    ParseAttributeText(slot.attributes, mask);
    errors.Note();
    if (errors.Any()) return std::nullopt;
    return ValueDecimalChar(slot);
  }
  const char c = ValueDecimalChar(slot);
  // For a decimal point of ',' the Mask becomes [DV,].
  const char item[] = {'[', 'D', 'V', c, ']', '\0'};
  Host().HostSetControlProperty(control, model::kPropMask, PointerParam(item));
  // Setting the Mask can run event code that assigns the slot anew. The slot reference may then be
  // out of date, so creation stops before using it again.
  if (!StillOurs(creation, n)) {
    creation.superseded = true;
    return std::nullopt;
  }
  return c;
}

// The saved value, its bad characters dropped one by one, loaded and shown.
void LoadSavedValue(ControlHandle control, WindowHandle window, int n, char c, Creation& creation) {
  EngineErrorNote& errors = creation.errors;
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    creation.code = CtlError::HostPointerNull;
    return;
  }
  NumberSlot* slot = SlotAt(n);
  char text[kValueStringMax + 1];
  ReadHostString(data->ValueString, kValueStringMax, text);
  const char* scanned = "";
  ScanUnderPolicy(text, c, BadCharPolicy::IgnoreChar, &scanned);
  char normalized[kValueStringMax + 1];
  // The scan hands back a pointer to text this method does not own, so the text is copied before
  // it goes to the engine.
  CopyBounded(scanned, kValueStringMax, normalized);
  {
    // High-order digits that do not fit are cut without an error, so a saved value longer than
    // DigitsBeforeDP allows does not make the creation fail.
    const OverflowCheckScope dropHighDigits(0);
    NPVCP(c, normalized, slot->scalar);
  }
  errors.Note();
  if (errors.Any()) return;
  if (slot->array != nullptr) {
    // Every element receives the saved value, so the scalar agrees with the current element
    // whichever one that is.
    AZAN(slot->scalar, slot->array);
    errors.Note();
    if (errors.Any()) return;
  }

  char value[kValueStringMax + 1] = "";
  // The text to show is read back from the number, so it reflects any digits cut on loading and
  // not the saved text itself.
  NOUCP(c, value, sizeof value, slot->scalar);
  errors.Note();
  if (errors.Any()) return;
  SetSlotFlag(*slot, slotflags::kRefreshInProgress);
  creation.result = RefreshDisplay(control, window, n, value);
}

// Runs the steps in order and stops at the first that fails or is superseded. It cleans nothing
// up: the caller reads the outcome from creation and releases what is left.
void CreateNumber(ControlHandle control, WindowHandle window, int n, Creation& creation) {
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) {
    creation.code = CtlError::HostPointerNull;
    return;
  }
  const std::int16_t base = data->ArrayBase;
  if (!BuildNumberParts(*data, creation)) return;
  NumberSlot* slot = StoreInSlot(n, base, creation);
  if (creation.errors.Any()) return;
  const std::optional<char> decimalChar = SetNumberAttributes(control, n, *slot, creation);
  if (!decimalChar) return;
  LoadSavedValue(control, window, n, *decimalChar, creation);
}

}  // namespace

// Limits each count to 0 through kMaxPrecision and then makes sure there is at least one digit in
// all. Counts of 0 before and 0 after become 1 and 0; -3 before and 2 after become 0 and 2.
DigitCounts ClampDigits(DigitCounts counts) {
  auto into = [](int v) { return v < 0 ? 0 : (v > kMaxPrecision ? kMaxPrecision : v); };
  counts.after = into(counts.after);
  counts.before = into(counts.before);
  if (counts.before + counts.after < 1) counts.before = 1;
  return counts;
}

// Dimension 0 stands for no array, and negative values become 0. The smallest array has two
// elements, so 1 becomes 2. The base is limited separately, to 0 through kMaxArrayBase.
ArrayShape ClampArrayShape(ArrayShape shape) {
  if (shape.dimension < 0) shape.dimension = 0;
  if (shape.dimension == 1) shape.dimension = 2;
  if (shape.dimension > kMaxArrayDimension) shape.dimension = kMaxArrayDimension;
  if (shape.base < 0) shape.base = 0;
  if (shape.base > kMaxArrayBase) shape.base = kMaxArrayBase;
  return shape;
}

// Builds the number for slot n and shows it. The return value is the refresh result on success and
// 0 otherwise, since failures appear as text in the control. Slot 0 holds no number: asking for it
// takes the failure path with the registry-full code.
std::int32_t SetNumID(ControlHandle control, WindowHandle window, LongParam value) {
  VbHost& host = Host();
  const std::int16_t n = NewValue(value);
  if (n < 0 || n > kMaxNumID) {
    // The nested call with 0 goes through the failure path below and shows the error, so nothing
    // is left to do here.
    SetProperty(control, kPropNumID, 0);
    return 0;
  }
  Rt().LastError = 0;
  Creation creation;
  if (n == 0) {
    creation.code = CtlError::RegistryFull;
  } else {
    CreateNumber(control, window, n, creation);
    // The slot now belongs to another number, so it must be neither released nor covered by an
    // error text from this creation.
    if (creation.superseded) return 0;
    if (!creation.Failed()) return creation.result;
  }

  // The failure is shown in the control, not raised.
  if (n > 0) {
    // Who owns the objects decides the cleanup: before the hand-over it is parts, afterwards the
    // slot, which is released only while it still holds this creation's number.
    if (creation.storedScalar == nullptr) {
      creation.parts.Destroy();
    } else if (StillOurs(creation, n)) {
      ReleaseSlot(n);
    }
    // Cleared so that SetArrayDimension does not take the coming NumID of 0 for a full registry.
    // The nested call writes the registry-full text, which the text set below replaces with the
    // real cause.
    Registry().registryFull = 0;
    SetProperty(control, kPropNumID, 0);
  }
  // A control code takes precedence over an engine error, and each is added to its own base.
  const int number = creation.code != CtlError::None
                         ? kCtlErrorBase + static_cast<int>(creation.code)
                         : kEngineErrorBase + creation.errors.Error();
  Rt().LastError = 0;
  // Sixteen bytes are enough: four for "Err:", up to eleven for a 32-bit int with its sign, and
  // the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "Err:%d", number);
  host.HostSetControlProperty(control, model::kPropStdText, PointerParam(text));
  return 0;
}

namespace {

enum class DigitSide { Before, After };

// Does the work of both digit setters. After correcting the counts it compares the number's value
// text before and after the change, redraws the control, and finally brings the property back in
// line with the number if the number refused the count.
std::int32_t SetDigits(ControlHandle control, WindowHandle window, LongParam value,
                       DigitSide side) {
  VbHost& host = Host();
  const bool isBefore = side == DigitSide::Before;
  const std::uint16_t ownIndex = isBefore ? kPropDigitsBeforeDP : kPropDigitsAfterDP;
  const std::uint16_t otherIndex = isBefore ? kPropDigitsAfterDP : kPropDigitsBeforeDP;
  const std::int16_t wanted = NewValue(value);
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);

  const DigitCounts given{isBefore ? wanted : data->DigitsBeforeDP,
                          isBefore ? data->DigitsAfterDP : wanted};
  const DigitCounts clamped = ClampDigits(given);
  const int own = isBefore ? clamped.before : clamped.after;
  const int other = isBefore ? clamped.after : clamped.before;
  // A count that had to be corrected is set again, and the nested call does all the work. Asking
  // for 0 digits before the point while there are 0 after it sets 1 instead.
  if (own != wanted) return SetProperty(control, ownIndex, own);
  // Happens, for example, when 0 digits after the point are asked for while the record has 0
  // before it: the partner becomes 1.
  if (other != (isBefore ? given.after : given.before)) {
    // The partner is corrected first; this count is then applied as well, so that the number
    // keeps the counts its properties show.
    SetProperty(control, otherIndex, other);
  }

  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result, WithoutNumber::Checked)) {
    return result;
  }
  const std::int16_t numId = shown.numId;
  NumberSlot* slot = shown.slot;
  RtObject* scalar = slot->scalar;
  // Nothing to change. The nested call made at the end of this method, which sets the property to
  // the count the number holds, also stops here.
  if ((isBefore ? scalar->IntLen : scalar->Precision) == wanted) return 0;

  EngineErrorNote errors;
  Rt().LastError = 0;
  const char c = ValueDecimalChar(*slot);
  char oldText[kValueStringMax + 1] = "";
  NOUCP(c, oldText, sizeof oldText, scalar);
  errors.Note();
  const int oldPrecision = scalar->Precision;

  {
    // Fewer integer digits refuse a value that no longer fits them.
    const OverflowCheckScope overflow(isBefore ? 1 : Rt().OverflowCheck);
    if (slot->array != nullptr && shown.data->ArrayDimension > 0) {
      RtArray* array = slot->array;
      if (isBefore) {
        ATII(wanted, array);
        errors.Note();
        // The array is changed first and the scalar follows only if the array took the count, so
        // that both keep the same shape.
        if (array->IntLen == wanted) NTII(wanted, scalar);
      } else {
        ATPI(wanted, array);
        errors.Note();
        if (array->Precision == wanted) NTPI(wanted, scalar);
      }
    } else if (isBefore) {
      NTII(wanted, scalar);
    } else {
      NTPI(wanted, scalar);
    }
  }
  errors.Note();

  char newText[kValueStringMax + 1] = "";
  NOUCP(c, newText, sizeof newText, scalar);
  errors.Note();

  if (!isBefore) {
    // Read before the redraw, while the window still shows the text that the selection refers to.
    char windowText[kWindowTextMax + 1];
    ReadWindowText(window, windowText);
    const int start = LowWord(Platform().SendMessage(window, EM_GETSEL, 0, 0));
    assert(slot->scalar == scalar && "the selection query leaves the number in its slot");
    // The anchor moves with the change in decimals: going from 2 to 4 digits after the point adds
    // 2.
    slot->CaretAnchor = static_cast<std::int16_t>(CaretToAnchor(windowText, start) +
                                                  (scalar->Precision - oldPrecision));
    SetSlotFlag(*slot, slotflags::kRestoreCaret);
  }
  // The value text decides: a new count that leaves the text as it was marks no change of value.
  if (std::strcmp(newText, oldText) != 0) SetSlotFlag(*slot, slotflags::kValueChangePending);
  SetSlotFlag(*slot, slotflags::kRefreshInProgress);
  const std::int32_t refreshed = RefreshDisplay(control, window, numId, newText);

  // A count the number could not take goes back to what the number holds.
  slot = SlotAt(numId);
  if (slot->scalar != nullptr) {
    // If the value 1234 makes the number refuse 3 integer digits, the property returns to the
    // count still held.
    const int held = isBefore ? slot->scalar->IntLen : slot->scalar->Precision;
    if (held != wanted) SetProperty(control, ownIndex, held);
  }
  // An engine error noted on the way outranks the result of the refresh.
  if (errors.Any()) return errors.Raise();
  return refreshed;
}

// ArrayElement follows a new base or dimension of a control without a number.
void KeepElementInRange(ControlHandle control, int base, int dimension) {
  const CtlData* data = Host().HostDerefControl(control);
  if (data == nullptr) return;
  const int element = data->ArrayElement;
  // With base 1 and dimension 5 the last element is 5, so an element of 0 becomes 1 and one of 9
  // becomes 5. With dimension 0 only the lower limit applies.
  if (base > element) {
    SetProperty(control, kPropArrayElement, base);
  } else if (dimension > 0 && base + dimension - 1 < element) {
    SetProperty(control, kPropArrayElement, base + dimension - 1);
  }
}

}  // namespace

std::int32_t SetDigitsAfterDP(ControlHandle control, WindowHandle window, LongParam value) {
  return SetDigits(control, window, value, DigitSide::After);
}

std::int32_t SetDigitsBeforeDP(ControlHandle control, WindowHandle window, LongParam value) {
  return SetDigits(control, window, value, DigitSide::Before);
}

// Going from no array to one builds it around the existing scalar, another positive dimension
// resizes the array in place, and 0 drops it. The digit counts of the number are not touched.
std::int32_t SetArrayDimension(ControlHandle control, WindowHandle, LongParam value) {
  VbHost& host = Host();
  const std::int16_t d = NewValue(value);
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const ArrayShape given{d, data->ArrayBase};
  const ArrayShape clamped = ClampArrayShape(given);
  // A corrected dimension is set again and handled by the nested call: 1, for example, comes back
  // as 2.
  if (clamped.dimension != d) return SetProperty(control, kPropArrayDimension, clamped.dimension);
  if (clamped.base != given.base) {
    SetProperty(control, kPropArrayBase, clamped.base);
    // The nested call may have changed the record, so it is looked up again before NumID is read.
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  }
  const int base = clamped.base;
  const std::int16_t numId = data->NumID;
  if (numId == 0) {
    // NumID 0 alone does not tell why there is no number. The flag separates a control that found
    // no free slot from one whose dimension can simply wait for a number.
    if (Registry().registryFull == 1) return RaiseCtlError(CtlError::RegistryFull);
    KeepElementInRange(control, base, d);
    return 0;
  }
  if (numId < 0) return RaiseCtlError(CtlError::NumIDNotPositive);
  if (numId > kMaxNumID) return RaiseCtlError(CtlError::NumIDTooHigh);
  NumberSlot* slot = SlotAt(numId);
  if (slot->scalar == nullptr) return RaiseCtlError(CtlError::NoScalar);
  if (slot->attributes == nullptr) return RaiseCtlError(CtlError::NoAttributes);

  EngineErrorNote errors;
  Rt().LastError = 0;
  if (d > 0 && slot->array == nullptr) {
    // The array takes the number's own shape, and its first element the number's value.
    auto* array = NewArray();
    if (array != nullptr) {
      ACOIII(slot->scalar->IntLen, slot->scalar->Precision, d, array);
      errors.Note();
    }
    // The slot does not own the array yet, so it is destroyed here. Setting the property to 0 runs
    // this handler again, which finds no array to drop; the errors survive that in the local note,
    // although the nested call clears Rt().LastError.
    if (array == nullptr || array->Storage == nullptr || errors.Any()) {
      DestroyArray(array);
      SetProperty(control, kPropArrayDimension, 0);
      if (errors.Any()) return errors.Raise();
      return RaiseCtlError(CtlError::NumberNotConstructed);
    }
    slot->array = array;
    // The base is set before the element is picked, since AIXI is given an index that counts from
    // the base.
    ATBI(static_cast<std::int16_t>(base), array);
    errors.Note();
    RtObject element{};
    AIXI(&element, static_cast<std::int16_t>(base), array);
    errors.Note();
    // NZAN copies from its first argument to its second: here from the number into the element,
    // the opposite way to SetArrayElement.
    if (element.Storage != nullptr) NZAN(slot->scalar, &element);
    errors.Note();
    NumDestroy(&element);
    // The current element is the one that holds the value.
    data = host.HostDerefControl(control);
    if (data != nullptr && (data->ArrayElement < base || data->ArrayElement > base + d - 1)) {
      SetProperty(control, kPropArrayElement, base);
    }
  } else if (d > 0 && slot->array->Dimension != d) {
    RtArray* array = slot->array;
    const int oldDimension = array->Dimension;
    ATDI(d, array);
    errors.Note();
    // Shrinking from 10 to 4 elements with base 1 moves an ArrayElement of 7 to 4, the new last
    // one. The array must really have the base used in this sum.
    if (array->Base == base && d < oldDimension && base + d - 1 < data->ArrayElement) {
      SetProperty(control, kPropArrayElement, base + d - 1);
    }
  } else if (d == 0 && slot->array != nullptr) {
    // The scalar stays in the slot, so the number keeps the value it last had.
    DestroyArray(slot->array);
    slot->array = nullptr;
  }
  return errors.Raise();
}

// Renumbers the elements of the array without moving their values. Without a number only
// ArrayElement is adjusted; with a number but no array there is nothing to renumber.
std::int32_t SetArrayBase(ControlHandle control, WindowHandle, LongParam value) {
  VbHost& host = Host();
  const std::int16_t b = NewValue(value);
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const ArrayShape given{data->ArrayDimension, b};
  const ArrayShape clamped = ClampArrayShape(given);
  // The corrected base is set again, and the nested call does the rest.
  if (clamped.base != b) return SetProperty(control, kPropArrayBase, clamped.base);
  if (clamped.dimension != given.dimension) {
    SetProperty(control, kPropArrayDimension, clamped.dimension);
    data = host.HostDerefControl(control);
    if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  }
  if (data->NumID == 0) {
    KeepElementInRange(control, b, data->ArrayDimension);
    return 0;
  }
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result, WithoutNumber::Checked)) {
    return result;
  }
  data = shown.data;
  RtArray* array = shown.slot->array;
  if (array == nullptr || array->Base == b) return 0;

  EngineErrorNote errors;
  Rt().LastError = 0;
  const int oldBase = array->Base;
  ATBI(b, array);
  errors.Note();
  // Moving the base from 0 to 1 turns element 3 into 3 + 1 - 0 = 4. This waits until the array has
  // taken the base, since otherwise the index would point to a different element.
  if (array->Base == b) {
    // The same element stays current.
    SetProperty(control, kPropArrayElement, data->ArrayElement + b - oldBase);
  }
  return errors.Raise();
}

// Copies one element into the scalar and shows it. The array is only read here: what the scalar
// held before is not written back to its former element.
std::int32_t SetArrayElement(ControlHandle control, WindowHandle window, LongParam value) {
  VbHost& host = Host();
  int e = NewValue(value);
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return RaiseCtlError(CtlError::HostPointerNull);
  const int dimension = data->ArrayDimension;
  const int base = data->ArrayBase;
  // Without an array 0 is the one valid element. Anything else is set back to 0, where the nested
  // call returns at once, and then raises the error.
  if (dimension <= 0) {
    if (e == 0) return 0;
    SetProperty(control, kPropArrayElement, 0);
    return RaiseCtlError(CtlError::ArrayElementNeedsArray);
  }
  // An element out of range does not end the call: the property is corrected, the nearest valid
  // element is loaded, and the error is raised at the end. With base 1 and dimension 5, asking for
  // 9 loads element 5 and raises ArrayElementTooHigh.
  CtlError forced = CtlError::None;
  const int last = base + dimension - 1;
  if (e < base) {
    SetProperty(control, kPropArrayElement, base);
    forced = CtlError::ArrayElementTooLow;
    e = base;
  } else if (e > last) {
    SetProperty(control, kPropArrayElement, last);
    forced = CtlError::ArrayElementTooHigh;
    e = last;
  }
  ShownNumber shown;
  if (std::int32_t result; !FetchShownNumber(control, &shown, &result, WithoutNumber::Checked)) {
    return result;
  }
  const std::int16_t numId = shown.numId;
  NumberSlot* slot = shown.slot;

  EngineErrorNote errors;
  Rt().LastError = 0;
  const char c = ValueDecimalChar(*slot);
  // Taken before the scalar is overwritten, to tell below whether the shown value changes.
  char oldText[kValueStringMax + 1] = "";
  NOUCP(c, oldText, sizeof oldText, slot->scalar);
  errors.Note();
  {
    const OverflowCheckScope dropHighDigits(0);
    RtObject element{};
    AIXI(&element, static_cast<std::int16_t>(e), slot->array);
    errors.Note();
    // A missing storage means that no element was delivered; the scalar then keeps its value.
    if (element.Storage != nullptr) NZAN(&element, slot->scalar);
    errors.Note();
    NumDestroy(&element);
  }
  char newText[kValueStringMax + 1] = "";
  NOUCP(c, newText, sizeof newText, slot->scalar);
  errors.Note();

  if (std::strcmp(newText, oldText) != 0) SetSlotFlag(*slot, slotflags::kValueChangePending);
  SetSlotFlag(*slot, slotflags::kRefreshInProgress);
  const std::int32_t refreshed = RefreshDisplay(control, window, numId, newText);
  // The range error comes before engine errors, and those before the refresh result.
  if (forced != CtlError::None) return RaiseCtlError(forced);
  if (errors.Any()) return errors.Raise();
  return refreshed;
}

namespace {

// Checks the range and nothing more: the slot is not looked up, so an index from 0 to kMaxNumID is
// accepted even if that slot is empty. A value outside is first set to the nearer limit, which the
// nested call accepts, and then the error is raised.
std::int32_t SetOperandSlot(ControlHandle control, LongParam value, std::uint16_t index,
                            CtlError tooLow, CtlError tooHigh) {
  const std::int16_t k = NewValue(value);
  if (k < 0) {
    SetProperty(control, index, 0);
    return RaiseCtlError(tooLow);
  }
  if (k > kMaxNumID) {
    SetProperty(control, index, kMaxNumID);
    return RaiseCtlError(tooHigh);
  }
  return 0;
}

}  // namespace

std::int32_t SetNumID1(ControlHandle control, WindowHandle, LongParam value) {
  return SetOperandSlot(control, value, model::kPropNumID1, CtlError::NumID1NotPositive,
                        CtlError::NumID1TooHigh);
}

std::int32_t SetNumID2(ControlHandle control, WindowHandle, LongParam value) {
  return SetOperandSlot(control, value, model::kPropNumID2, CtlError::NumID2NotPositive,
                        CtlError::NumID2TooHigh);
}

}  // namespace tarvex
