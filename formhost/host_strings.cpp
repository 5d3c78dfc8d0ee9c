/*
 * Keeps texts under rising number handles in two maps, one for strings owned by a control and one
 * for long strings. Create adds a text, Find and Lock reach it in place, and Release, Take or
 * ReleaseOwnedBy remove it. Release parks the removed map entry in spare_, and the next Create
 * fills it again. An unknown handle changes nothing but, at most, the count of bad releases.
 */
#include "formhost/host_strings.hpp"

#include <cassert>
#include <cstring>
#include <utility>

namespace tarvex::formhost {

std::string BoundedText(const char* text) {
  return std::string(BoundedView(text));
}

std::string_view BoundedView(const char* text) {
  // strnlen stops at kMaxHostString, so a text with no terminator within that many characters is
  // cut there and not read further.
  return text == nullptr ? std::string_view()
                         : std::string_view(text, strnlen(text, kMaxHostString));
}

HostString HostStringTable::Create(std::string_view text, ControlHandle owner) {
  const HostString handle = nextString_++;
  assert(strings_.count(handle) == 0 && "a string handle is given out once");
  // Handles rise, so a new one goes at the end of the map.
  if (spare_.empty()) {
    strings_.emplace_hint(strings_.end(), handle, Entry{std::string(text), owner, 0});
  } else {
    // An entry's key can change only while the entry is outside the map, so the handle is set
    // before the insert, which leaves spare_ empty again.
    spare_.key() = handle;
    Entry& entry = spare_.mapped();
    entry.text.assign(text);  // into the released string's buffer
    entry.owner = owner;
    entry.locks = 0;
    strings_.insert(strings_.end(), std::move(spare_));
  }
  return handle;
}

std::optional<ControlHandle> HostStringTable::Release(HostString string) {
  auto it = strings_.find(string);
  if (it == strings_.end()) {
    if (string != 0) ++badReleases_;
    return std::nullopt;
  }
  const ControlHandle owner = it->second.owner;
  // This replaces the entry kept from an earlier release, so at most one is held.
  spare_ = strings_.extract(it);
  return owner;
}

std::string HostStringTable::Take(HostString string) {
  auto it = strings_.find(string);
  if (it == strings_.end()) return {};
  std::string text = std::move(it->second.text);
  strings_.erase(it);
  return text;
}

void HostStringTable::ReleaseOwnedBy(ControlHandle owner) {
  std::erase_if(strings_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

const std::string* HostStringTable::Find(HostString string) const {
  auto it = strings_.find(string);
  return it == strings_.end() ? nullptr : &it->second.text;
}

const char* HostStringTable::Lock(HostString string) {
  auto it = strings_.find(string);
  if (it == strings_.end()) return nullptr;
  ++it->second.locks;
  // The pointer leads into the entry itself; creating or releasing other strings does not move it.
  return it->second.text.c_str();
}

void HostStringTable::Unlock(HostString string) {
  auto it = strings_.find(string);
  // The count stops at 0, so an extra Unlock is ignored.
  if (it != strings_.end() && it->second.locks > 0) --it->second.locks;
}

HostLongString HostStringTable::CreateLong(std::string bytes) {
  const HostLongString handle = nextLongString_++;
  assert(longStrings_.count(handle) == 0 && "a long string handle is given out once");
  longStrings_[handle] = std::move(bytes);
  return handle;
}

void HostStringTable::ReleaseLong(HostLongString string) {
  if (longStrings_.erase(string) == 0 && string != 0) ++badReleases_;
}

const std::string* HostStringTable::FindLong(HostLongString string) const {
  auto it = longStrings_.find(string);
  return it == longStrings_.end() ? nullptr : &it->second;
}

}  // namespace tarvex::formhost
