#include "control/data_binding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "editfield/refused_characters.hpp"
#include "editfield/shown_number.hpp"
#include "host/binding.hpp"
#include "host/ctl_errors.hpp"
#include "host/data_access.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex {

namespace {

// Appends to a bounded value text; what does not fit is dropped.
class TextBuilder {
 public:
  explicit TextBuilder(ValueTextBuffer& out) : out_(out) { out_[0] = '\0'; }
  ~TextBuilder() { out_[used_] = '\0'; }
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  void Append(std::string_view text) {
    const std::size_t room = kValueStringMax - used_;
    const std::size_t n = std::min(room, text.size());
    if (n > 0) std::memcpy(out_ + used_, text.data(), n);
    used_ += n;
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }

 private:
  ValueTextBuffer& out_;
  std::size_t used_ = 0;
};

// The field's text up to its first terminator.
std::string_view Bounded(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), kValueStringMax));
}

// Replaces the first occurrence of `from` in text by `to`.
void ReplaceFirst(std::string_view text, std::string_view from, std::string_view to,
                  ValueTextBuffer& out) {
  TextBuilder built(out);
  const std::size_t at = from.empty() ? std::string_view::npos : text.find(from);
  if (at == std::string_view::npos) {
    built.Append(text);
    return;
  }
  built.Append(text.substr(0, at));
  built.Append(to);
  built.Append(text.substr(at + from.size()));
}

// A host string the handler owns: destroyed when the handler returns.
class OwnedHostString {
 public:
  OwnedHostString() = default;
  ~OwnedHostString() { Reset(); }
  OwnedHostString(const OwnedHostString&) = delete;
  OwnedHostString& operator=(const OwnedHostString&) = delete;

  HostString get() const { return string_; }
  void Reset(HostString string = 0) {
    if (string_ != 0 && string_ != string) Host().HostDestroyString(string_);
    string_ = string;
  }
  // The destination HostGetControlProperty writes a new string to.
  HostString* Receive() {
    Reset();
    return &string_;
  }

 private:
  HostString string_ = 0;
};

// Reads the bound field's name (property 71). False when there is nothing to do: *result is
// the host's error, or 0 for an absent or empty name.
bool ReadBoundFieldName(ControlHandle control, OwnedHostString& name, std::int32_t* result) {
  VbHost& host = Host();
  *result = host.HostGetControlProperty(control, model::kPropStdDataField, name.Receive());
  if (*result != 0) return false;
  return name.get() != 0 && host.HostDerefString(name.get())[0] != '\0';
}

// Asks the data source for the field's type. The answer is cleared first, so that a data
// source that does not answer leaves no stale value to be taken for a type.
bool AskFieldType(DataAccessBlock& block, HostString name, std::uint16_t* type,
                  std::int32_t* result) {
  block.FieldName = name;
  block.OperationCode = kDataRequestType;
  block.RequestKind = kDataRequestType;
  block.Answer = 0;
  *result = Host().HostSendControlMsg(block.DataSource, HostMsgDataGet, 0, PointerParam(&block));
  const std::uint32_t answer = block.Answer;
  *type = static_cast<std::uint16_t>(answer & 0xFFFFu);
  block.FieldName = name;
  block.OperationCode = 0;
  block.Answer = 0;
  return *result == 0;
}

std::string_view LocaleDecimal(char (&buffer)[kIntlSettingMax + 1]) {
  ReadIntlSetting("sDecimal", ".", buffer);
  return buffer;
}

// Sets and clears host flags of the control.
void SetFlags(ControlHandle control, std::uint32_t mask, std::uint32_t value) {
  Host().HostSetControlFlags(control, mask, value);
}

// Flag 0x20 for the span of a load. A load that the event code of another load starts (the
// program moves the data source from ValueChange) leaves the flag to the load around it.
class LoadingScope {
 public:
  explicit LoadingScope(ControlHandle control)
      : control_(control),
        outer_((Host().HostSetControlFlags(control, kControlFlagValueChanged | kControlFlagLoading,
                                           kControlFlagLoading) &
                kControlFlagLoading) != 0) {}
  ~LoadingScope() {
    if (!outer_) SetFlags(control_, kControlFlagLoading, 0);
  }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  ControlHandle control_;
  bool outer_;  // a load of this control is already going on
};

class LockedHostString {
 public:
  explicit LockedHostString(HostString string)
      : string_(string), text_(Host().HostLockString(string)) {}
  ~LockedHostString() {
    if (text_ != nullptr) Host().HostUnlockString(string_);
  }
  LockedHostString(const LockedHostString&) = delete;
  LockedHostString& operator=(const LockedHostString&) = delete;
  const char* text() const { return text_; }

 private:
  HostString string_;
  const char* text_;
};

// What a load learns of the number it loads into before it sets ValueString.
struct LoadTarget {
  int integerDigits;
  int fractionDigits;
  bool round;
  BadCharPolicy badChar;
  char decimal;
};

// The integer digits of a normalized number text ("-" and digits, "." and fraction digits).
int NormalizedIntegerDigits(std::string_view normalized, char decimal) {
  if (!normalized.empty() && normalized.front() == '-') normalized.remove_prefix(1);
  const std::string_view integer = normalized.substr(0, normalized.find(decimal));
  return integer == "0" ? 0 : static_cast<int>(integer.size());
}

// True when rounding the fraction to `places` carries into a new integer digit (9.996 into two
// places): then the value needs one integer digit more than it shows.
bool RoundingAddsADigit(std::string_view normalized, char decimal, int places) {
  if (!normalized.empty() && normalized.front() == '-') normalized.remove_prefix(1);
  const std::size_t point = normalized.find(decimal);
  if (point == std::string_view::npos) return false;
  const std::string_view integer = normalized.substr(0, point);
  const std::string_view fraction = normalized.substr(point + 1);
  if (fraction.size() <= static_cast<std::size_t>(places)) return false;
  const auto nines = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '9'; });
  };
  const std::string_view kept = fraction.substr(0, static_cast<std::size_t>(places));
  return (integer == "0" || nines(integer)) && nines(kept) &&
         fraction[static_cast<std::size_t>(places)] >= '5';
}

// The integer digits of a floating-point field's value, counted before its text is cut.
int FloatIntegerDigits(std::string_view field) {
  const std::string_view text = field.substr(0, field.find('\0'));
  double value = 0;
  if (!ReadDoubleText(text, &value) || !std::isfinite(value)) return 0;
  char digits[kShortestPlainSize];
  const std::size_t length = WriteShortestPlain(std::fabs(value), digits);
  return NormalizedIntegerDigits(std::string_view(digits, length), '.');
}

// Checks the text a load would set before the value commit takes it, so that a value the
// number cannot hold whole is refused rather than cut or left unloaded: 0, or the error to
// report (its text composed for the host). `fieldDigits` is the field value's own integer digit
// count, which a text cut from a longer one no longer shows, or -1.
// The error of a field value with more integer digits than the control, its text composed for
// the host.
std::int32_t RaiseFieldDoesNotFit(std::string_view fieldName, int digits, int controlDigits) {
  char message[kErrorTextSize + 64];
  const std::string name(fieldName.substr(0, 40));
  std::snprintf(message, sizeof message,
                "TARVEX Error (%d): field %s holds %d integer digits, the control %d",
                static_cast<int>(kFieldDoesNotFitError), name.c_str(), digits, controlDigits);
  return Host().HostSetErrorMessage(kFieldDoesNotFitError, message);
}

// Checks the text a load would set before the value commit takes it, so that a value the
// number cannot hold whole is refused rather than cut or left unloaded: 0, or the error to
// report. `fieldDigits` is the field value's own integer digit count, which a text cut from a
// longer one no longer shows, or -1.
std::int32_t RefusedLoad(std::string_view fieldName, const ValueTextBuffer& text,
                         const LoadTarget& target, int fieldDigits) {
  if (fieldDigits > target.integerDigits) {
    return RaiseFieldDoesNotFit(fieldName, fieldDigits, target.integerDigits);
  }
  char scanned[kValueStringMax + 1];
  std::memcpy(scanned, text, sizeof scanned);
  const char* normalized = "";
  const std::size_t bad = ScanUnderPolicy(scanned, target.decimal, target.badChar, &normalized);
  if (bad != 0) return RaiseCtlErrorAt(CtlError::BadValueStringChar, static_cast<int>(bad));
  int digits = NormalizedIntegerDigits(normalized, target.decimal);
  if (target.round && RoundingAddsADigit(normalized, target.decimal, target.fractionDigits)) {
    ++digits;
  }
  if (digits <= target.integerDigits) return 0;
  return RaiseFieldDoesNotFit(fieldName, digits, target.integerDigits);
}

}  // namespace

void LocaleDecimalToValueText(std::string_view field, std::string_view localeDecimal,
                              char valueDecimal, ValueTextBuffer& out) {
  const std::string_view text = Bounded(field);
  const std::string_view point(&valueDecimal, 1);
  if (localeDecimal.empty() || localeDecimal[0] == valueDecimal) {
    ReplaceFirst(text, std::string_view(), point, out);
  } else if (text.find(localeDecimal) != std::string_view::npos) {
    ReplaceFirst(text, localeDecimal, point, out);
  } else {
    ReplaceFirst(text, localeDecimal.substr(0, 1), point, out);
  }
}

void ValueTextToLocaleDecimal(std::string_view value, std::string_view localeDecimal,
                              char valueDecimal, ValueTextBuffer& out) {
  const std::string_view text = Bounded(value);
  // The inverse of the load: a text whose point is the separator's first character stays.
  if (localeDecimal.empty() || localeDecimal[0] == valueDecimal) {
    ReplaceFirst(text, std::string_view(), std::string_view(), out);
  } else {
    ReplaceFirst(text, std::string_view(&valueDecimal, 1), localeDecimal, out);
  }
}

void FloatFieldToValueText(std::string_view field, char valueDecimal, ValueTextBuffer& out) {
  const std::string_view text = field.substr(0, field.find('\0'));
  double value = 0;
  if (!ReadDoubleText(text, &value) || !std::isfinite(value)) {
    ReplaceFirst(Bounded(text), std::string_view(), std::string_view(), out);
    return;
  }
  char digits[kShortestPlainSize];
  const std::size_t length = WriteShortestPlain(std::fabs(value), digits);
  const std::string_view plain(digits, length);
  const std::size_t point = plain.find('.');
  std::string_view integer = plain.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : plain.substr(point + 1);

  TextBuilder built(out);
  std::size_t room = kFloatTextMax;
  if (std::signbit(value)) {
    built.Append('-');
    --room;
  }
  integer = integer.substr(0, std::min(integer.size(), room));
  built.Append(integer);
  room -= integer.size();
  if (!fraction.empty() && room >= 2) {
    fraction = fraction.substr(0, std::min({fraction.size(), kFloatFractionPlaces, room - 1}));
    built.Append(valueDecimal);
    built.Append(fraction);
  }
}

void ValueTextToFloatField(std::string_view value, char valueDecimal, ValueTextBuffer& out) {
  ReplaceFirst(Bounded(value), std::string_view(&valueDecimal, 1), ".", out);
}

std::int32_t LoadBoundField(const ControlMessage& message) {
  const ControlHandle control = message.control;
  ShownNumber shown{};
  std::int32_t result = 0;
  if (!FetchShownNumber(control, &shown, &result, WithoutNumber::Checked)) return result;
  const char valueDecimal = ValueDecimalChar(*shown.slot);
  const LoadTarget target{shown.data->DigitsBeforeDP, shown.data->DigitsAfterDP,
                          IsTrue16(shown.data->Round),
                          static_cast<BadCharPolicy>(shown.data->ValueError), valueDecimal};
  auto* block = ParamPointer<DataAccessBlock>(message.longParam);
  if (block == nullptr) return RaiseCtlError(CtlError::HostPointerNull);

  const std::uint16_t operation = block->OperationCode;
  if (std::find(std::begin(kDataNothingToLoad), std::end(kDataNothingToLoad), operation) !=
      std::end(kDataNothingToLoad)) {
    SetFlags(control, kControlFlagValueChanged, 0);
    return 0;
  }

  OwnedHostString name;
  if (!ReadBoundFieldName(control, name, &result)) return result;
  std::uint16_t type = 0;
  if (!AskFieldType(*block, name.get(), &type, &result)) return result;
  if (!IsLoadableFieldType(type)) return kFieldTypeNotLoadableError;

  VbHost& host = Host();
  block->RequestKind = kDataRequestValue;
  block->Answer = 0;
  result = host.HostSendControlMsg(block->DataSource, HostMsgDataGet, 0, PointerParam(block));
  OwnedHostString value;
  value.Reset(block->Answer);
  if (result != 0 || value.get() == 0) return result;
  const LockedHostString field(value.get());
  if (field.text() == nullptr) return 0;

  const LoadingScope loading(control);
  ValueTextBuffer text;
  int fieldDigits = -1;
  if (type == kFieldLocaleDecimal) {
    char decimal[kIntlSettingMax + 1];
    LocaleDecimalToValueText(field.text(), LocaleDecimal(decimal), valueDecimal, text);
  } else if (IsFloatFieldType(type)) {
    FloatFieldToValueText(field.text(), valueDecimal, text);
    fieldDigits = FloatIntegerDigits(field.text());
  } else {
    CopyBounded(field.text(), kValueStringMax, text);
  }
  const ControlHandle bound = block->BoundControl;
  // A text longer than a value text holds would load cut ("000...01" as 0): refused at the
  // first character past the bound.
  const bool cut = !IsFloatFieldType(type) && std::strlen(field.text()) > kValueStringMax;
  const std::int32_t refused =
      cut ? RaiseCtlErrorAt(CtlError::BadValueStringChar, static_cast<int>(kValueStringMax + 1))
          : RefusedLoad(host.HostDerefString(name.get()), text, target, fieldDigits);
  if (refused != 0) {
    // The control shows nothing of a record it could not load: it is cleared, as for a NULL.
    const char* cleared = "";
    host.HostSetControlProperty(bound, model::kPropValueString, PointerParam(cleared));
    return refused;
  }
  return host.HostSetControlProperty(bound, model::kPropValueString, PointerParam(text));
}

std::int32_t StoreBoundField(const ControlMessage& message) {
  const ControlHandle control = message.control;
  VbHost& host = Host();
  if ((host.HostSetControlFlags(control, 0, 0) & kControlFlagValueChanged) == 0) return 0;
  auto* block = ParamPointer<DataAccessBlock>(message.longParam);
  if (block == nullptr) return RaiseCtlError(CtlError::HostPointerNull);

  std::int32_t result = 0;
  OwnedHostString name;
  if (!ReadBoundFieldName(control, name, &result)) return result;
  OwnedHostString value;
  result = host.HostGetControlProperty(control, model::kPropValueString, value.Receive());
  if (result != 0) return result;

  // The field's type says how the value is written: a locale-decimal field gets the locale's
  // separator and a floating-point field "." as its point, so that each reads back to the
  // value; a field that cannot be loaded is not written either.
  std::uint16_t type = 0;
  if (!AskFieldType(*block, name.get(), &type, &result)) return result;
  if (!IsLoadableFieldType(type)) return kFieldTypeNotLoadableError;
  OwnedHostString converted;
  if (type == kFieldLocaleDecimal || IsFloatFieldType(type)) {
    ShownNumber shown{};
    const char valueDecimal =
        FetchShownNumber(control, &shown, &result) ? ValueDecimalChar(*shown.slot) : '.';
    if (result != 0) return result;
    ValueTextBuffer current;
    ReadHostString(value.get(), kValueStringMax, current);
    ValueTextBuffer text;
    if (type == kFieldLocaleDecimal) {
      char decimal[kIntlSettingMax + 1];
      ValueTextToLocaleDecimal(current, LocaleDecimal(decimal), valueDecimal, text);
    } else {
      ValueTextToFloatField(current, valueDecimal, text);
    }
    converted.Reset(host.HostCreateString(control, text));
    if (converted.get() == 0) return RaiseCtlError(CtlError::HostPointerNull);
  }

  block->FieldName = name.get();
  block->OperationCode = 0;
  block->RequestKind = kDataRequestValue;
  block->Answer = converted.get() != 0 ? converted.get() : value.get();
  result = host.HostSendControlMsg(block->DataSource, HostMsgDataPut, 0, PointerParam(block));
  if (result == 0) SetFlags(control, kControlFlagValueChanged, 0);
  return result;
}

}  // namespace tarvex
