#include "control/data_binding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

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
  if (type == kFieldLocaleDecimal) {
    char decimal[kIntlSettingMax + 1];
    LocaleDecimalToValueText(field.text(), LocaleDecimal(decimal), valueDecimal, text);
  } else if (IsFloatFieldType(type)) {
    FloatFieldToValueText(field.text(), valueDecimal, text);
  } else {
    CopyBounded(field.text(), kValueStringMax, text);
  }
  const ControlHandle bound = block->BoundControl;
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
