/*
 * Copies host and platform texts into bounded, terminated buffers, and reads, replaces and
 * compares the strings that a control's record holds. StringField and SetStringField map a
 * RecordString to its field, so the replacing and comparing code is written once for all six.
 * Event texts travel in a temporary host string that lives only for the call.
 */
#include "host/host_texts.hpp"

#include <cstring>

#include "host/binding.hpp"

namespace tarvex {

// out must have room for max + 1 characters. A null text gives an empty one, and a longer text is
// cut at max.
void CopyBounded(const char* text, std::size_t max, char* out) {
  const std::size_t length = text == nullptr ? 0 : strnlen(text, max);
  if (length > 0) std::memcpy(out, text, length);
  out[length] = '\0';
}

void ReadHostString(HostString string, std::size_t max, char* out) {
  CopyBounded(string == 0 ? "" : Host().HostDerefString(string), max, out);
}

void ReadIntlSetting(const char* key, const char* fallback, char (&out)[kIntlSettingMax + 1]) {
  const int copied = Platform().GetProfileString("Intl", key, fallback, out, sizeof out);
  const auto kept = static_cast<std::size_t>(copied < 0 ? 0 : copied);
  out[kept > kIntlSettingMax ? kIntlSettingMax : kept] = '\0';
}

// out must hold kWindowTextMax + 1 characters. A negative count gives an empty text.
void ReadWindowText(WindowHandle window, char* out) {
  const int copied = Platform().GetWindowText(window, out, static_cast<int>(kWindowTextMax + 1));
  const std::size_t end =
      copied < 0 ? 0
                 : (static_cast<std::size_t>(copied) > kWindowTextMax ? kWindowTextMax : copied);
  out[end] = '\0';
}

HostString StringField(const CtlData& data, RecordString which) {
  switch (which) {
    case RecordString::ValueString:
      return data.ValueString;
    case RecordString::Mask:
      return data.Mask;
    case RecordString::Operation:
      return data.Operation;
    case RecordString::About:
      return data.About;
    case RecordString::SelText:
      return data.SelText;
    case RecordString::ParmString:
      // Leaves the switch for the final return, which therefore also serves a value outside the
      // enumeration; SetStringField ignores such a value.
      break;
  }
  return data.ParmString;
}

void SetStringField(CtlData& data, RecordString which, HostString string) {
  switch (which) {
    case RecordString::ValueString:
      data.ValueString = string;
      return;
    case RecordString::Mask:
      data.Mask = string;
      return;
    case RecordString::Operation:
      data.Operation = string;
      return;
    case RecordString::About:
      data.About = string;
      return;
    case RecordString::SelText:
      data.SelText = string;
      return;
    case RecordString::ParmString:
      data.ParmString = string;
      return;
  }
}

// The record is looked up again after each host call that destroys or creates a string, so no
// pointer from before the call is used. text must not point into the old string, which is
// destroyed before text is read.
bool ReplaceRecordString(ControlHandle control, RecordString which, const char* text) {
  VbHost& host = Host();
  CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return false;
  const HostString old = StringField(*data, which);
  if (old != 0) {
    host.HostDestroyString(old);
    data = host.HostDerefControl(control);
    if (data == nullptr) return false;
    // Keeps the record from naming a destroyed string while the new one is being created.
    SetStringField(*data, which, 0);
  }
  const HostString fresh = host.HostCreateString(control, text);
  data = host.HostDerefControl(control);
  if (data == nullptr) {
    // With the record gone, nothing else would hold the new string.
    host.HostDestroyString(fresh);
    return false;
  }
  SetStringField(*data, which, fresh);
  return true;
}

// A field that is 0 matches no text, not even an empty one.
bool RecordStringHolds(ControlHandle control, RecordString which, const char* text) {
  VbHost& host = Host();
  const CtlData* data = host.HostDerefControl(control);
  if (data == nullptr) return false;
  const HostString string = StringField(*data, which);
  return string != 0 && std::strcmp(host.HostDerefString(string), text) == 0;
}

void FireStringEvent(ControlHandle control, std::uint16_t eventIndex, const char* text,
                     std::int16_t* position) {
  VbHost& host = Host();
  // The host takes a 16-bit length, so the text is cut at 65535 characters.
  const std::size_t length = strnlen(text, 0xFFFF);
  const HostLongString string = host.HostCreateLongString(text, static_cast<std::uint16_t>(length));
  // The block lists the parameters last first.
  EventParamSlot params[2] = {};
  if (position != nullptr) {
    // With a position, the text is the event's first parameter and the position its second, hence
    // the reversed slots.
    params[0] = reinterpret_cast<EventParamSlot>(position);
    params[1] = string;
  } else {
    params[0] = string;
  }
  host.HostFireEvent(control, eventIndex, params);
  // Destroyed only after the event returns, because the parameter block carries its handle.
  host.HostDestroyLongString(string);
}

}  // namespace tarvex
