/*
 * Turns the model tables in a data segment into checked descriptions, and a description back into
 * a plain-text listing. LearnModel goes from the information record to the first model in its
 * list, and ReadModel decodes that model, handing each entry of its two lists that is not a
 * standard code to ReadProperty or ReadEvent. The reads of one call share a SegmentReader, which
 * keeps the first failure, so decoders read several fields and then test ok() before relying on
 * them. A failure anywhere discards the whole description and returns only its reason.
 * DescribeModel works from a finished description and needs no segment.
 */
#include "formhost/model_reader/model_reader.hpp"

#include <cstdio>
#include <set>

#include "host/little_endian.hpp"
#include "host/model_tables/exports.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::formhost {
namespace {

namespace mr = tarvex::model::model_record;
namespace pi = tarvex::model::property_info;
namespace ei = tarvex::model::event_info;
namespace mi = tarvex::model::model_info;

// The digits argument is a minimum with zero padding: Hex(0x1F, 4) gives "0x001F", while a larger
// value still prints in full. The longest result, "0x" with eight digits and the terminator, takes
// 11 of the 16 bytes as long as digits stays at 8 or below.
std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

// Bounded little-endian reads from the segment; the first failure is kept and every read after
// it returns 0, so a decoder can read a record whole and check once.
class SegmentReader {
 public:
  // Only the span is held, not a copy, so the segment bytes must outlive the reader.
  explicit SegmentReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // An empty error text is the success state, so Fail must always be given a non-empty reason.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Later failures are often consequences of the first one, so only the first reason is kept.
  void Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }

  // The record [at, at + size) lies inside the segment.
  bool Fits(std::size_t at, std::size_t size, std::string_view what) {
    // Offset 0 counts as "no record" and is refused even though the byte exists. A record may end
    // exactly at the segment's end: with 0x100 bytes, a 0x10-byte record fits at 0xF0 but not at
    // 0xF1. The sum is made in std::size_t, so a 16-bit offset near 0xFFFF does not wrap.
    if (at == 0 || at + size > bytes_.size()) {
      Fail(std::string(what) + " at " + Hex(static_cast<std::uint32_t>(at), 4) +
           " lies outside the data segment");
      return false;
    }
    return true;
  }

  // These three check only the upper bound and accept offset 0, so a caller that must rule out a
  // null offset calls Fits on the record first.
  std::uint8_t U8(std::size_t at) { return Readable(at, 1) ? bytes_[at] : 0; }
  std::uint16_t U16(std::size_t at) { return Readable(at, 2) ? LittleEndian16(bytes_, at) : 0; }
  std::uint32_t U32(std::size_t at) { return Readable(at, 4) ? LittleEndian32(bytes_, at) : 0; }

  // A zero-terminated text; its end is the offset just past its terminator.
  std::string Text(std::uint16_t at, std::string_view what, std::size_t* end = nullptr) {
    std::string text;
    if (at == 0 || at >= bytes_.size()) {
      Fail(std::string(what) + ": text offset " + Hex(at, 4) + " outside the data segment");
      return text;
    }
    // Each byte is tested in a fixed order: inside the segment, then terminator, then length. A
    // text of exactly kModelTextLimit characters followed by its 0 is therefore accepted, and one
    // more non-zero character is refused.
    for (std::size_t i = at;; ++i) {
      if (i >= bytes_.size()) {
        Fail(std::string(what) + ": text at " + Hex(at, 4) + " runs past the data segment");
        return {};
      }
      if (bytes_[i] == 0) {
        // Written only on success; after a failure the caller's variable keeps its old value. The
        // offset can be 0x10000 when the terminator is the byte at 0xFFFF, which is why it is
        // wider than 16 bits.
        if (end != nullptr) *end = i + 1;
        return text;
      }
      if (text.size() == kModelTextLimit) {
        Fail(std::string(what) + ": text at " + Hex(at, 4) + " is longer than " +
             std::to_string(kModelTextLimit) + " characters");
        return {};
      }
      text.push_back(static_cast<char>(bytes_[i]));
    }
  }

  // The entries of a 0-ended list of 16-bit values.
  std::vector<std::uint16_t> List(std::uint16_t at, std::string_view what) {
    std::vector<std::uint16_t> entries;
    // An offset of 0 is an error here, not an empty list. An empty list is a valid offset whose
    // first entry is 0.
    if (!Fits(at, 2, what)) return entries;
    for (std::size_t i = 0;; ++i) {
      const std::size_t entryAt = at + 2 * i;
      if (entryAt + 2 > bytes_.size()) {
        Fail(std::string(what) + " at " + Hex(at, 4) + " runs past the data segment");
        return {};
      }
      const std::uint16_t entry = U16(entryAt);
      if (entry == 0) return entries;
      // Tested after the closing 0, so 255 entries plus the 0 pass and a 256th entry fails.
      // Indexes thus end at 254, which keeps 0xFF free to mean "no value property" in the model
      // record.
      if (entries.size() == kModelListLimit) {
        Fail(std::string(what) + " at " + Hex(at, 4) + " has more than " +
             std::to_string(kModelListLimit) + " entries");
        return {};
      }
      entries.push_back(entry);
    }
  }

  // The segment offset of a far pointer.
  std::uint16_t Pointer(std::uint32_t pointer, std::string_view what) {
    // The 0 returned on failure is also refused by Fits, but callers test ok() first so that the
    // pointer's own error is the one reported.
    const auto offset = tarvex::model::FarPointerOffset(pointer);
    if (!offset) {
      Fail(std::string(what) + ": " + Hex(pointer, 8) + " points outside the data segment");
      return 0;
    }
    return *offset;
  }

 private:
  // The `width` bytes at `at` lie inside the segment; otherwise the first byte outside it is
  // reported.
  bool Readable(std::size_t at, std::size_t width) {
    if (at + width <= bytes_.size()) return true;
    // Names the first byte that is missing, not the start of the read. In a segment of 0x100
    // bytes, a 4-byte read at 0xFE reports 0x0100, while a read at 0x120 reports 0x0120.
    const std::size_t outside = at > bytes_.size() ? at : bytes_.size();
    Fail("read at " + Hex(static_cast<std::uint32_t>(outside), 4) + " past the data segment");
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  std::string error_;
};

// Leaves value empty, which is what makes the result test false. T cannot be deduced from the
// argument, so callers name it.
template <typename T>
ReadResult<T> Failed(const std::string& error) {
  ReadResult<T> result;
  result.error = error;
  return result;
}

// Fills p from the record at p.recordOffset; the caller sets index and recordOffset beforehand.
// Problems go to r, so p may be left partly filled and counts only while r.ok() holds.
void ReadProperty(SegmentReader& r, PropertyDescription& p, std::uint16_t ctlDataSize) {
  const std::string where = "property " + std::to_string(p.index);
  if (!r.Fits(p.recordOffset, pi::kSize, where + " record")) return;
  const std::size_t at = p.recordOffset;
  p.name = r.Text(r.U16(at + pi::kName), where + " name");
  p.flags = r.U32(at + pi::kFlags);
  p.dataType = static_cast<std::uint8_t>(p.flags & tarvex::model::kPropertyTypeMask);
  p.dataOffset = r.U8(at + pi::kDataOffset);
  p.bitInfo = r.U8(at + pi::kBitInfo);
  p.defaultValue = r.U32(at + pi::kDefault);
  const std::uint16_t enumTexts = r.U16(at + pi::kEnumTexts);
  p.enumMax = r.U8(at + pi::kEnumMax);
  // The fields above are read without separate checks; this one test covers them all before the
  // name, type and offset are judged.
  if (!r.ok()) return;
  if (p.name.empty()) return r.Fail(where + " has an empty name");

  // A width of 0 marks a type code the tables do not know. Without a width the bounds test on
  // CtlData below could not be made, so such a property is refused.
  const std::size_t width = tarvex::model::PropertyTypeWidth(p.dataType);
  if (width == 0)
    return r.Fail(where + " (" + p.name + ") has unknown data type " + std::to_string(p.dataType));
  // The host reads and writes the value there: it must lie inside CtlData.
  if (p.dataOffset + width > ctlDataSize) {
    // The value may end exactly at the end of CtlData: a 4-byte value at offset 10 needs at least
    // 14 bytes, so 14 passes and 13 is refused.
    return r.Fail(where + " (" + p.name + ") at offset " + std::to_string(p.dataOffset) +
                  " does not fit in CtlData of " + std::to_string(ctlDataSize) + " bytes");
  }
  // Offset 0 means the property has no texts, which is accepted even when enumMax is not 0.
  if (enumTexts != 0) {
    std::size_t next = enumTexts;
    // The texts lie one after another, and Text moves next past each terminator to the start of
    // the following one. enumMax is the highest value, not a count, so an enumMax of 2 reads three
    // texts. The int counter lets an enumMax of 255 finish, where an 8-bit one would wrap.
    for (int i = 0; i <= p.enumMax && r.ok(); ++i) {
      // Text takes a 16-bit offset. Without this test the cast below would wrap, so a next of
      // 0x10000 would become 0 and the wrong place would be read or reported.
      if (next > 0xFFFF) return r.Fail(where + " enumeration texts run past the data segment");
      p.enumTexts.push_back(r.Text(static_cast<std::uint16_t>(next),
                                   where + " enumeration text " + std::to_string(i), &next));
    }
  }
}

// Works like ReadProperty: e.index and e.recordOffset are set by the caller, and failures are left
// in r. The name and the profile both need a non-zero text offset, but only the name must be
// non-empty.
void ReadEvent(SegmentReader& r, EventDescription& e) {
  const std::string where = "event " + std::to_string(e.index);
  if (!r.Fits(e.recordOffset, ei::kSize, where + " record")) return;
  const std::size_t at = e.recordOffset;
  e.name = r.Text(r.U16(at + ei::kName), where + " name");
  e.paramCount = r.U16(at + ei::kParamCount);
  e.paramWords = r.U16(at + ei::kParamWords);
  const std::uint16_t types = r.U16(at + ei::kParamTypes);
  e.profile = r.Text(r.U16(at + ei::kProfile), where + " profile");
  e.flags = r.U32(at + ei::kFlags);
  if (!r.ok()) return;
  if (e.name.empty()) return r.Fail(where + " has an empty name");
  // Checked before the type list is touched, so a wild count is reported as such and not as a list
  // outside the segment.
  if (e.paramCount > kEventParamLimit) {
    return r.Fail(where + " (" + e.name + ") has " + std::to_string(e.paramCount) +
                  " parameters, more than " + std::to_string(kEventParamLimit));
  }
  // An event without parameters may leave its type list offset at 0, which the Fits call below
  // would refuse.
  if (e.paramCount == 0) return;
  if (!r.Fits(types, 2 * std::size_t{e.paramCount}, where + " parameter types")) return;
  for (std::uint16_t i = 0; i < e.paramCount; ++i) {
    const std::uint16_t code = r.U16(types + 2 * std::size_t{i});
    // Only the two known codes are accepted, so paramTypes of a decoded event holds nothing else.
    // The message counts parameters from 1 although i starts at 0.
    if (code != tarvex::model::kEventParamString && code != tarvex::model::kEventParamInteger) {
      return r.Fail(where + " (" + e.name + ") parameter " + std::to_string(i + 1) +
                    " has unknown type " + std::to_string(code));
    }
    e.paramTypes.push_back(code);
  }
}

// Shows the 32-bit default the way its type uses it. A string default is not followed as an
// offset: 0 shows as an empty text and anything else as the raw number.
std::string DefaultText(const PropertyDescription& p) {
  using tarvex::model::PropertyType;
  switch (p.Type()) {
    case PropertyType::String:
      return p.defaultValue == 0 ? "\"\"" : Hex(p.defaultValue, 8);
    case PropertyType::Integer:
      // Only the low 16 bits count, read as signed: 0x0000FFFF prints as -1, not 65535.
      return std::to_string(static_cast<std::int16_t>(p.defaultValue & 0xFFFF));
    case PropertyType::Boolean:
      // Only the low word decides, so 0x00010000 prints as False.
      return (p.defaultValue & 0xFFFF) != 0 ? "True" : "False";
    case PropertyType::Color:
      return Hex(p.defaultValue, 8);
    default:
      return std::to_string(p.defaultValue);
  }
}

// Lists the words in table order, separated by single spaces, whatever the order of the bits. A
// flag set with nothing but a type code gives an empty text.
std::string FlagWords(std::uint32_t flags) {
  using namespace tarvex::model;
  struct Word {
    std::uint32_t bit;
    const char* word;
  };
  static constexpr Word kWords[] = {
      {kPropStoreBeforeSet, "store"},
      {kPropSendSet, "send"},
      {kPropNotInDesignList, "hidden"},
      {kPropNoRuntimeSet, "no-runtime-set"},
      {kPropReadFromOffset, "read"},
      {kPropReadWithGet, "get"},
      {kPropSaved, "saved"},
      {kPropHostFirstPass, "first-pass"},
  };
  std::string words;
  // Starts with the type mask so that the data type in the flags is not reported as an unknown
  // flag. Each table entry then adds its bit whether or not it is set, and what remains is printed
  // as "other".
  std::uint32_t known = kPropertyTypeMask;
  for (const Word& w : kWords) {
    known |= w.bit;
    if ((flags & w.bit) == 0) continue;
    if (!words.empty()) words += ' ';
    words += w.word;
  }
  if ((flags & ~known) != 0) {
    if (!words.empty()) words += ' ';
    words += "other " + Hex(flags & ~known, 8);
  }
  return words;
}

// A text longer than the width is kept whole, so a long name shifts the columns after it but loses
// no characters.
std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A code without a known name still shows its number, so the listing identifies each standard
// entry.
std::string StandardLabel(std::uint16_t code, std::string_view name) {
  std::string label = "standard " + Hex(code, 4);
  if (!name.empty()) label += " " + std::string(name);
  return label;
}

// The range test matters for descriptions that did not come from ReadModel: a default-constructed
// one has index 0 and no properties, and prints "0 (none)".
std::string PropertyLabel(const ModelDescription& model, std::uint8_t index) {
  if (index >= model.properties.size()) return std::to_string(index) + " (none)";
  const PropertyDescription& p = model.properties[index];
  return std::to_string(index) + " " +
         (p.IsStandard() ? StandardLabel(p.standardCode, StandardPropertyName(p.standardCode))
                         : p.name);
}

std::string TrimRight(std::string line) {
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line;
}

}  // namespace

// Standard entries are skipped because their names are empty, and searching for an empty name
// would otherwise match them. The returned pointer leads into the description's own vector, so it
// holds only while that vector is unchanged and alive.
const PropertyDescription* ModelDescription::FindProperty(std::string_view name) const {
  for (const PropertyDescription& p : properties) {
    if (!p.IsStandard() && p.name == name) return &p;
  }
  return nullptr;
}

const EventDescription* ModelDescription::FindEvent(std::string_view name) const {
  for (const EventDescription& e : events) {
    if (!e.IsStandard() && e.name == name) return &e;
  }
  return nullptr;
}

// The code must not be 0: the control's own properties carry 0 there, so the first of them would
// match. ReadModel does not refuse a repeated standard code; the first entry wins.
const PropertyDescription* ModelDescription::FindStandardProperty(std::uint16_t code) const {
  for (const PropertyDescription& p : properties) {
    if (p.standardCode == code) return &p;
  }
  return nullptr;
}

const EventDescription* ModelDescription::FindStandardEvent(std::uint16_t code) const {
  for (const EventDescription& e : events) {
    if (e.standardCode == code) return &e;
  }
  return nullptr;
}

// Only collects the far pointers. They are not followed here, so a bad one shows up when ReadModel
// is called with it.
ReadResult<ModelInfoDescription> ReadModelInfo(std::span<const std::uint8_t> segment,
                                               std::uint32_t infoPointer) {
  SegmentReader r(segment);
  const std::uint16_t at = r.Pointer(infoPointer, "model-information record");
  if (!r.ok() || !r.Fits(at, mi::kSize, "model-information record")) {
    return Failed<ModelInfoDescription>(r.error());
  }
  ModelInfoDescription info;
  info.hostVersion = r.U16(at + mi::kHostVersion);
  const std::uint16_t list = r.Pointer(r.U32(at + mi::kModelList), "model list");
  if (!r.ok()) return Failed<ModelInfoDescription>(r.error());
  for (std::size_t i = 0;; ++i) {
    // The list's length is unknown until its 0 entry is met, so each 4-byte entry is checked
    // before it is read. The limit test comes after the end test, so a full list of
    // kModelInfoListLimit models is accepted.
    if (!r.Fits(list + 4 * i, 4, "model list")) return Failed<ModelInfoDescription>(r.error());
    const std::uint32_t model = r.U32(list + 4 * i);
    if (model == 0) break;
    if (info.models.size() == kModelInfoListLimit) {
      return Failed<ModelInfoDescription>("model list at " + Hex(list, 4) + " has more than " +
                                          std::to_string(kModelInfoListLimit) + " models");
    }
    info.models.push_back(model);
  }
  // LearnModel takes the first entry without a test of its own and relies on this refusal.
  if (info.models.empty()) {
    return Failed<ModelInfoDescription>("model list at " + Hex(list, 4) + " holds no model");
  }
  return {info, {}};
}

// Decodes in three stages: the fixed record with its texts and lists, then each property and
// event, then the rules that need the complete lists. Nothing is returned until the last stage has
// passed.
ReadResult<ModelDescription> ReadModel(std::span<const std::uint8_t> segment,
                                       std::uint32_t modelPointer) {
  SegmentReader r(segment);
  const std::uint16_t at = r.Pointer(modelPointer, "model");
  if (!r.ok() || !r.Fits(at, mr::kSize, "model record")) {
    return Failed<ModelDescription>(r.error());
  }

  ModelDescription m;
  m.pointer = modelPointer;
  m.hostVersion = r.U16(at + mr::kHostVersion);
  m.modelFlags = r.U32(at + mr::kFlags);
  m.controlProc = r.U32(at + mr::kControlProc);
  m.classStyle = r.U16(at + mr::kClassStyle);
  m.windowStyle = r.U32(at + mr::kWindowStyle);
  m.ctlDataSize = r.U16(at + mr::kCtlDataSize);
  m.pictureId = r.U16(at + mr::kPictureId);
  // All three texts need a non-zero offset, so a model without a parent class must point to an
  // empty text. Of the three, only the class name must be non-empty.
  m.defaultName = r.Text(r.U16(at + mr::kDefaultName), "default control name");
  m.className = r.Text(r.U16(at + mr::kClassName), "class name");
  m.parentClass = r.Text(r.U16(at + mr::kParentClass), "parent window class");
  const std::vector<std::uint16_t> propertyList =
      r.List(r.U16(at + mr::kPropertyList), "property list");
  const std::vector<std::uint16_t> eventList = r.List(r.U16(at + mr::kEventList), "event list");
  m.defaultProperty = r.U8(at + mr::kDefaultProperty);
  m.defaultEvent = r.U8(at + mr::kDefaultEvent);
  m.valueProperty = r.U8(at + mr::kValueProperty);
  if (!r.ok()) return Failed<ModelDescription>(r.error());
  if (m.className.empty()) return Failed<ModelDescription>("the model has an empty class name");
  if (m.ctlDataSize == 0) return Failed<ModelDescription>("the model declares no CtlData");

  // A list entry is either a standard code or the segment offset of a record, and IsStandardCode
  // tells them apart. The description is appended before it is filled, so position and index agree
  // even for standard entries. CtlData's size has to be known by now, since ReadProperty checks
  // each value's place against it.
  for (std::size_t i = 0; i < propertyList.size() && r.ok(); ++i) {
    PropertyDescription& p = m.properties.emplace_back();
    p.index = static_cast<std::uint16_t>(i);
    if (tarvex::model::IsStandardCode(propertyList[i])) {
      p.standardCode = propertyList[i];
    } else {
      p.recordOffset = propertyList[i];
      ReadProperty(r, p, m.ctlDataSize);
    }
  }
  for (std::size_t i = 0; i < eventList.size() && r.ok(); ++i) {
    EventDescription& e = m.events.emplace_back();
    e.index = static_cast<std::uint16_t>(i);
    if (tarvex::model::IsStandardCode(eventList[i])) {
      e.standardCode = eventList[i];
    } else {
      e.recordOffset = eventList[i];
      ReadEvent(r, e);
    }
  }
  if (!r.ok()) return Failed<ModelDescription>(r.error());

  // A host finds properties and events by name: two of one name would be ambiguous.
  std::set<std::string> seen;
  for (const PropertyDescription& p : m.properties) {
    // Standard entries are left out because their names are empty and a second one would look like
    // a duplicate. The comparison is exact, so names that differ only in case both pass.
    if (!p.IsStandard() && !seen.insert(p.name).second) {
      return Failed<ModelDescription>("property name \"" + p.name + "\" appears twice");
    }
  }
  // Properties and events are looked up separately, so a property and an event may share a name.
  seen.clear();
  for (const EventDescription& e : m.events) {
    if (!e.IsStandard() && !seen.insert(e.name).second) {
      return Failed<ModelDescription>("event name \"" + e.name + "\" appears twice");
    }
  }

  // An empty property list fails here too, since even index 0 is then out of range. The same holds
  // for events below, so an accepted model has at least one property and one event.
  if (m.defaultProperty >= m.properties.size()) {
    return Failed<ModelDescription>("default property " + std::to_string(m.defaultProperty) +
                                    " is not in the property list");
  }
  if (m.HasValueProperty() && m.valueProperty >= m.properties.size()) {
    return Failed<ModelDescription>("value property " + std::to_string(m.valueProperty) +
                                    " is not in the property list");
  }
  if (m.defaultEvent >= m.events.size()) {
    return Failed<ModelDescription>("default event " + std::to_string(m.defaultEvent) +
                                    " is not in the event list");
  }
  return {std::move(m), {}};
}

// An error from either reader is passed on unchanged. Only the first model is decoded; further
// pointers in the list are neither read nor checked.
ReadResult<ModelDescription> LearnModel(std::span<const std::uint8_t> segment,
                                        std::uint32_t infoPointer) {
  ReadResult<ModelInfoDescription> info = ReadModelInfo(segment, infoPointer);
  if (!info) return Failed<ModelDescription>(info.error);
  ReadResult<ModelDescription> model = ReadModel(segment, info.value->models.front());
  // The model test comes first: a failed read has no value to compare, and its own error must
  // reach the caller.
  if (model && model.value->hostVersion != info.value->hostVersion) {
    return Failed<ModelDescription>("model for host version " + Hex(model.value->hostVersion, 4) +
                                    " listed under host version " +
                                    Hex(info.value->hostVersion, 4));
  }
  return model;
}

// The views point to string literals, so they stay valid for the whole run.
std::string_view StandardPropertyName(std::uint16_t code) {
  switch (code) {
    case tarvex::model::kStdPropBackColor:
      return "BackColor";
    case tarvex::model::kStdPropForeColor:
      return "ForeColor";
    case tarvex::model::kStdPropBorderStyle:
      return "BorderStyle";
    case tarvex::model::kStdPropText:
      return "Text";
    case tarvex::model::kStdPropDataField:
      return "DataField";
    default:
      return {};
  }
}

std::string_view StandardEventName(std::uint16_t code) {
  switch (code) {
    case tarvex::model::kStdEventClick:
      return "Click";
    case tarvex::model::kStdEventKeyDown:
      return "KeyDown";
    case tarvex::model::kStdEventKeyPress:
      return "KeyPress";
    default:
      return {};
  }
}

std::string_view PropertyTypeName(std::uint8_t dataType) {
  using tarvex::model::PropertyType;
  switch (static_cast<PropertyType>(dataType)) {
    case PropertyType::String:
      return "String";
    case PropertyType::Integer:
      return "Integer";
    case PropertyType::Boolean:
      return "Boolean";
    case PropertyType::Color:
      return "Color";
    case PropertyType::Enumeration:
      return "Enumeration";
    default:
      return "?";
  }
}

std::string_view EventParamTypeName(std::uint16_t code) {
  switch (code) {
    case tarvex::model::kEventParamString:
      return "String";
    case tarvex::model::kEventParamInteger:
      return "Integer";
    default:
      return "?";
  }
}

// Builds the text from the description alone, in list order, which keeps the output repeatable.
std::string DescribeModel(const ModelDescription& m) {
  std::string out;
  // Columns are padded even when the last one is empty, so trailing spaces are cut here for each
  // line.
  auto line = [&out](std::string text) { out += TrimRight(std::move(text)) + "\n"; };

  line("Model for host version " + Hex(m.hostVersion, 4));
  line("  class            \"" + m.className + "\", parent window class \"" + m.parentClass + "\"");
  line("  default name     \"" + m.defaultName + "\"");
  line("  CtlData size     " + std::to_string(m.ctlDataSize) + " bytes");
  const std::string_view proc = tarvex::model::ExportName(m.controlProc);
  line("  procedure        export " + std::to_string(m.controlProc) +
       (proc.empty() ? std::string(" (unknown)") : " (" + std::string(proc) + ")"));
  line("  model flags      " + Hex(m.modelFlags, 8) + ", class style " + Hex(m.classStyle, 4) +
       ", window style " + Hex(m.windowStyle, 8));
  line("  toolbox picture  " + std::to_string(m.pictureId));
  line("  default property " + PropertyLabel(m, m.defaultProperty));
  line("  value property   " +
       (m.HasValueProperty() ? PropertyLabel(m, m.valueProperty) : std::string("none")));
  std::string defaultEvent = std::to_string(m.defaultEvent);
  // Guards the lookup for descriptions that ReadModel did not check; without a matching event only
  // the bare number is shown.
  if (m.defaultEvent < m.events.size()) {
    const EventDescription& e = m.events[m.defaultEvent];
    defaultEvent +=
        " " + (e.IsStandard() ? StandardLabel(e.standardCode, StandardEventName(e.standardCode))
                              : e.name);
  }
  line("  default event    " + defaultEvent);
  line("");

  line("Properties: " + std::to_string(m.properties.size()));
  line(" idx  name              type         flags       at  default     flag words");
  for (const PropertyDescription& p : m.properties) {
    const std::string idx = PadLeft(std::to_string(p.index), 4) + "  ";
    if (p.IsStandard()) {
      line(idx + StandardLabel(p.standardCode, StandardPropertyName(p.standardCode)));
      continue;
    }
    line(idx + Pad(p.name, 16) + "  " + Pad(std::string(PropertyTypeName(p.dataType)), 11) + "  " +
         Hex(p.flags, 8) + "  " + PadLeft(std::to_string(p.dataOffset), 2) + "  " +
         Pad(DefaultText(p), 10) + "  " + FlagWords(p.flags));
    if (p.bitInfo != 0) line("        bit information " + std::to_string(p.bitInfo));
    // An enumeration shows its range even when it has no texts, and a property of another type
    // shows both when its record supplied texts.
    if (p.Type() == tarvex::model::PropertyType::Enumeration || !p.enumTexts.empty()) {
      line("        values 0 to " + std::to_string(p.enumMax));
      for (const std::string& text : p.enumTexts)
        line("          \"" + text + "\"");
    }
  }
  line("");

  line("Events: " + std::to_string(m.events.size()));
  line(" idx  name              parameters");
  for (const EventDescription& e : m.events) {
    const std::string idx = PadLeft(std::to_string(e.index), 4) + "  ";
    if (e.IsStandard()) {
      line(idx + StandardLabel(e.standardCode, StandardEventName(e.standardCode)));
      continue;
    }
    std::string types;
    for (std::uint16_t code : e.paramTypes) {
      if (!types.empty()) types += ", ";
      types += std::string(EventParamTypeName(code)) + " (" + std::to_string(code) + ")";
    }
    std::string detail = "(" + e.profile + ")";
    // The types and word count are left out for an event without parameters, which shows just its
    // profile in brackets.
    if (e.paramCount != 0) {
      detail += "  types " + types + "; " + std::to_string(e.paramWords) + " words";
    }
    if (e.flags != 0) detail += "  flags " + Hex(e.flags, 8);
    line(idx + Pad(e.name, 16) + "  " + detail);
  }
  return out;
}

}  // namespace tarvex::formhost
