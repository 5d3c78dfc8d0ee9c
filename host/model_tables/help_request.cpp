/*
 * Turns the two parameters of a help message into a description of the call to make, without
 * making it. The low byte picks property, event or control, and the pointer is matched to a model
 * version; from that model's record, 16-bit offsets lead through a list and an information record
 * to a name, which becomes the keyword. Offsets are followed through one bounds-checked view of
 * the data segment, so a failed read ends in a default request whose action is None.
 */
#include "host/model_tables/help_request.hpp"

#include <cassert>
#include <span>

#include "host/little_endian.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::model {
namespace {

// Reads from the module's own data segment; every read is bounded by it all the same.
class SegmentView {
 public:
  SegmentView() : bytes_(ModuleDataSegment()) {}

  std::optional<std::uint16_t> U16(std::size_t at) const {
    if (at + 2 > bytes_.size()) return std::nullopt;
    return LittleEndian16(bytes_, at);
  }

  // The entry at an index of a 0-ended list; nothing when the list ends before it.
  std::optional<std::uint16_t> ListEntry(std::uint16_t list, std::size_t index) const {
    // Steps through the entries instead of jumping to the index, because a 0 met earlier ends the
    // list and whatever follows is other data. Index 60 in the 52-entry version-1 list stops at i
    // = 52.
    for (std::size_t i = 0; i <= index; ++i) {
      const auto entry = U16(list + 2 * i);
      if (!entry || *entry == 0) return std::nullopt;
      if (i == index) return entry;
    }
    return std::nullopt;
  }

  // The zero-ended text at an offset, cut at the segment's end.
  std::string_view Text(std::uint16_t at) const {
    std::size_t end = at;
    while (end < bytes_.size() && bytes_[end] != 0)
      ++end;
    if (at >= end) return {};
    return {reinterpret_cast<const char*>(bytes_.data()) + at, end - at};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

HelpRequest Ask(char keyLetter, std::string_view keyword) {
  HelpRequest request;
  request.keyBlock = BuildMultiKeyBlock(keyLetter, keyword);
  if (request.keyBlock.empty()) return request;  // too long: no help
  request.action = HelpAction::Ask;
  request.fileName = kHelpFileName;
  request.command = HELP_MULTIKEY;
  request.keyLetter = keyLetter;
  request.keyword = keyword;
  return request;
}

}  // namespace

MultiKeyBlock BuildMultiKeyBlock(char keyLetter, std::string_view keyword) {
  MultiKeyBlock block;
  // The 4 extra bytes are the 16-bit size, the key letter and the closing zero: 'P' with "Mask"
  // gives size 8. The limit is tested before the first Append, which checks no bounds itself; 96
  // characters is the longest keyword that fits.
  const std::size_t size = keyword.size() + 4;
  if (size > kMultiKeyBlockLimit) return block;
  block.Append(static_cast<std::uint8_t>(size & 0xFF));
  block.Append(static_cast<std::uint8_t>(size >> 8));
  block.Append(static_cast<std::uint8_t>(keyLetter));
  for (char c : keyword)
    block.Append(static_cast<std::uint8_t>(c));
  block.Append(0);
  assert(block.size() == size && "a multi-key block holds exactly its stated size");
  return block;
}

HelpRequest BuildHelpRequest(std::uint16_t wordParam, std::uint32_t modelPointer) {
  const std::uint8_t kind = wordParam & 0xFF;
  const std::uint8_t index = wordParam >> 8;
  const int version = ModelVersionOfPointer(modelPointer);
  if (version == 0) return {};

  const SegmentView segment;
  const std::uint16_t model = ModelOffset(version);

  // Looks in the asked model's own list first, so version differences count: index 71 is a host
  // code in version 3 and goes to the host, but lies past the end in version 1 and gets None.
  if (kind == kHelpProperty || kind == kHelpEvent) {
    const auto list = segment.U16(
        model + (kind == kHelpProperty ? model_record::kPropertyList : model_record::kEventList));
    if (!list) return {};
    const auto entry = segment.ListEntry(*list, index);
    if (entry && IsStandardCode(*entry)) {
      HelpRequest toHost;
      toHost.action = HelpAction::PassToHost;
      return toHost;
    }
    // An index past the end of this model's list names nothing.
    if (!entry) return {};
  }

  switch (kind) {
    case kHelpProperty: {
      // Keywords come from the version-3 list, the fullest of the three.
      if (index < kFirstControlProperty || index >= kPropertyCountV3) return {};
      const auto list = segment.U16(ModelOffset(3) + model_record::kPropertyList);
      const auto entry = list ? segment.ListEntry(*list, index) : std::nullopt;
      if (!entry || IsStandardCode(*entry)) return {};
      const auto name = segment.U16(*entry + property_info::kName);
      if (!name) return {};
      return Ask(kHelpKeyProperty, segment.Text(*name));
    }
    case kHelpEvent: {
      if (index < kFirstControlEvent || index >= kEventCount) return {};
      const auto list = segment.U16(model + model_record::kEventList);
      const auto entry = list ? segment.ListEntry(*list, index) : std::nullopt;
      if (!entry || IsStandardCode(*entry)) return {};
      const auto name = segment.U16(*entry + event_info::kName);
      if (!name) return {};
      return Ask(kHelpKeyEvent, segment.Text(*name));
    }
    case kHelpControl: {
      // The index byte plays no part for this kind.
      const auto name = segment.U16(model + model_record::kClassName);
      if (!name) return {};
      return Ask(kHelpKeyControl, segment.Text(*name));
    }
    default:
      return {};
  }
}

}  // namespace tarvex::model
