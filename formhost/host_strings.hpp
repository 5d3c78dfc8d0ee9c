// The host's strings: the HostString handles it gives the module and the program (each owned by
// a control and released with it) and the long strings the module passes with events.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/handles.hpp"

namespace tarvex::formhost {

// Longest text a HostString or a long string holds.
inline constexpr std::size_t kMaxHostString = 65535;

// The text at a pointer the module passes, up to kMaxHostString characters; empty for null.
std::string BoundedText(const char* text);
// The same text in place.
std::string_view BoundedView(const char* text);

class HostStringTable {
 public:
  // A new string owned by a control; it lives until released or until its owner is destroyed.
  HostString Create(std::string_view text, ControlHandle owner);
  // The module's release of a string: the owner it had. Nothing when the handle names no live
  // string; such a release of a handle other than 0 is counted as bad.
  std::optional<ControlHandle> Release(HostString string);
  // The text of a string and its release, for a string the host itself handed out; empty when
  // the handle names no live string.
  std::string Take(HostString string);
  // Releases every string the control still owns.
  void ReleaseOwnedBy(ControlHandle owner);

  // The text of a live string; null when none.
  const std::string* Find(HostString string) const;
  // The text of a live string, counted as locked; null when none.
  const char* Lock(HostString string);
  void Unlock(HostString string);

  HostLongString CreateLong(std::string bytes);
  // A release of a handle (other than 0) that names no live long string is counted as bad.
  void ReleaseLong(HostLongString string);
  const std::string* FindLong(HostLongString string) const;

  std::size_t Live() const { return strings_.size(); }
  std::size_t LiveLong() const { return longStrings_.size(); }
  int BadReleases() const { return badReleases_; }

 private:
  struct Entry {
    std::string text;
    ControlHandle owner = 0;
    int locks = 0;
  };
  std::map<HostString, Entry> strings_;
  // The entry of the string released last, kept for the next one: a control replaces its
  // strings one at a time.
  std::map<HostString, Entry>::node_type spare_;
  HostString nextString_ = 0x00020001;
  std::map<HostLongString, std::string> longStrings_;
  HostLongString nextLongString_ = 0x00030001;
  int badReleases_ = 0;
};

}  // namespace tarvex::formhost
