// Texts the control exchanges with its host: bounded copies of host strings and window texts,
// the strings the control keeps in its record, and events with a string parameter.
//
// Every copy is cut at its bound and ends with a terminator, so no text the host or the window
// hands over can run past a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/ctl_data.hpp"
#include "host/handles.hpp"

namespace tarvex {

// Bounds of the texts the control works on.
inline constexpr std::size_t kValueStringMax = 127;  // ValueString, ParmString
inline constexpr std::size_t kMaskMax = 399;
inline constexpr std::size_t kWindowTextMax = 511;  // window texts, display texts among them

// Copies at most max characters of text (null reads as empty) and a terminator into out, which
// holds max + 1 characters.
void CopyBounded(const char* text, std::size_t max, char* out);

// The text of a host string (0 reads as empty), at most max characters.
void ReadHostString(HostString string, std::size_t max, char* out);

// The edit window's text, at most kWindowTextMax characters; out holds kWindowTextMax + 1.
void ReadWindowText(WindowHandle window, char* out);

// The user's setting key ("sDecimal", "sThousand") of the profile section "Intl", fallback when
// it has none, at most kIntlSettingMax characters.
inline constexpr std::size_t kIntlSettingMax = 7;
void ReadIntlSetting(const char* key, const char* fallback, char (&out)[kIntlSettingMax + 1]);

// Which string field of CtlData.
enum class RecordString { ValueString, Mask, Operation, About, SelText, ParmString };
// Read and written member by member: the record is packed, so no reference to a field is kept.
HostString StringField(const CtlData& data, RecordString which);
void SetStringField(CtlData& data, RecordString which, HostString string);

// Replaces a string the control keeps in its record: the old one is destroyed, a new one made
// from text. False when the record is out of reach (CtlError 23).
bool ReplaceRecordString(ControlHandle control, RecordString which, const char* text);
// True when the control's record keeps a string that holds exactly text.
bool RecordStringHolds(ControlHandle control, RecordString which, const char* text);

// Fires an event whose parameters are a string and, when position is not null, an integer
// passed by reference. The string is released right after the event returns.
void FireStringEvent(ControlHandle control, std::uint16_t eventIndex, const char* text,
                     std::int16_t* position);

}  // namespace tarvex
