// The data segment image, built once at compile time from the tables below.
#include "host/model_tables/model_tables.hpp"

#include <array>
#include <cstddef>

#include "host/little_endian.hpp"
#include "host/model_tables/exports.hpp"

namespace tarvex::model {
namespace {

// Room for the build only. Readers see just the bytes written, since ModuleDataSegment cuts the
// image at layout.size.
constexpr std::size_t kSegmentCapacity = 4096;
constexpr std::size_t kReservedBytes = 16;  // offset 0 names nothing

enum class EnumGroup { None, Overflow, Appearance, ErrorPolicy };

// Position is the enumeration value, and enumMax in the rows below is the last position: six texts
// here, so 5. Adding a text means raising enumMax in the rows that use the group.
constexpr std::array<std::string_view, 6> kOverflowTexts = {"0 - TruncateBeep", "1 - Truncate",
                                                            "2 - IgnoreBeep",   "3 - Ignore",
                                                            "4 - GenEvent",     "5 - BumpBeforeDP"};
constexpr std::array<std::string_view, 2> kAppearanceTexts = {"0 - Flat", "1 - 3D"};
constexpr std::array<std::string_view, 4> kErrorPolicyTexts = {"0 - Message", "1 - Event",
                                                               "2 - IgnoreValue", "3 - IgnoreChar"};

struct PropertyRow {
  std::string_view name;
  // For example 0x00012604 is type 4 (Boolean) with store before set (0x200), send set (0x400),
  // read from offset (0x2000) and saved (0x10000).
  std::uint32_t flags;      // data type in the low byte
  // One byte in the record too. An offsetof above 255 is a narrowing error in the braced rows, so
  // it cannot be cut off silently.
  std::uint8_t dataOffset;  // of the field in CtlData
  std::uint32_t defaultValue;
  EnumGroup enumGroup;
  std::uint8_t enumMax;
};

// Indices 24 to 51, in order.
constexpr std::array<PropertyRow, kControlPropertyCount> kControlProperties = {{
    {"AutoRefresh", 0x00012604, offsetof(CtlData, AutoRefresh), 0, EnumGroup::None, 0},
    {"NumID", 0x00003E02, offsetof(CtlData, NumID), 0, EnumGroup::None, 0},
    {"DigitsAfterDP", 0x00012602, offsetof(CtlData, DigitsAfterDP), 0, EnumGroup::None, 0},
    {"DigitsBeforeDP", 0x00012602, offsetof(CtlData, DigitsBeforeDP), 0, EnumGroup::None, 0},
    {"ArrayDimension", 0x00012602, offsetof(CtlData, ArrayDimension), 0, EnumGroup::None, 0},
    {"ArrayBase", 0x00012602, offsetof(CtlData, ArrayBase), 0, EnumGroup::None, 0},
    {"ValueString", 0x00012401, offsetof(CtlData, ValueString), 0, EnumGroup::None, 0},
    {"Mask", 0x00012601, offsetof(CtlData, Mask), 0, EnumGroup::None, 0},
    {"Operation", 0x00002E01, offsetof(CtlData, Operation), 0, EnumGroup::None, 0},
    {"ArrayElement", 0x00002E02, offsetof(CtlData, ArrayElement), 0, EnumGroup::None, 0},
    {"NumID1", 0x00002E02, offsetof(CtlData, NumID1), 0, EnumGroup::None, 0},
    {"NumID2", 0x00002E02, offsetof(CtlData, NumID2), 0, EnumGroup::None, 0},
    {"Round", 0x00012604, offsetof(CtlData, Round), 0, EnumGroup::None, 0},
    {"CompareResult", 0x00002E04, offsetof(CtlData, CompareResult), 0, EnumGroup::None, 0},
    {"OverflowError", 0x00012E04, offsetof(CtlData, OverflowError), 0, EnumGroup::None, 0},
    {"FirstPass", 0x00413A04, offsetof(CtlData, FirstPass), 0, EnumGroup::None, 0},
    {"(About)", 0x00003001, offsetof(CtlData, About), 0, EnumGroup::None, 0},
    {"SelStart", 0x00004C02, offsetof(CtlData, SelStart), 0, EnumGroup::None, 0},
    {"SelLength", 0x00004C02, offsetof(CtlData, SelLength), 0, EnumGroup::None, 0},
    {"SelText", 0x00004E01, offsetof(CtlData, SelText), 0, EnumGroup::None, 0},
    {"EditProtect", 0x00012204, offsetof(CtlData, EditProtect), 0, EnumGroup::None, 0},
    {"ActiveBackColor", 0x00012405, offsetof(CtlData, ActiveBackColor), 0x00FFFFFF, EnumGroup::None,
     0},
    {"OverflowKey", 0x00012206, offsetof(CtlData, OverflowKey), 0, EnumGroup::Overflow, 5},
    {"OverflowCode", 0x00012206, offsetof(CtlData, OverflowCode), 0, EnumGroup::Overflow, 5},
    {"ParmString", 0x00002E01, offsetof(CtlData, ParmString), 0, EnumGroup::None, 0},
    {"Appearance", 0x00012606, offsetof(CtlData, Appearance), 0, EnumGroup::Appearance, 1},
    {"ValueError", 0x00012206, offsetof(CtlData, ValueError), 0, EnumGroup::ErrorPolicy, 3},
    {"ParmError", 0x00012206, offsetof(CtlData, ParmError), 0, EnumGroup::ErrorPolicy, 3},
}};

// Position is the property index, so the order matters and not the code values: 0xFFFC stands at
// 12, where kPropStdBackColor expects it.
constexpr std::array<std::uint16_t, 24> kStandardPropertyHead = {
    0xFFFF, 0xFFFE, 0xFFFA, 0xFFF9, 0xFFF8, 0xFFF7, 0xFFF5, 0xFFEB, 0xFFEA, 0xFFE6, 0xFFFD, 0xFFF6,
    0xFFFC, 0xFFFB, 0xFFF2, 0xFFF1, 0xFFF0, 0xFFEF, 0xFFEE, 0xFFED, 0xFFE8, 0xFFEC, 0xFFE7, 0xFFE4};
// One code repeated 18 times. The run keeps the version-3 additions at indices 70 to 72, with the
// data field at 71.
constexpr std::uint16_t kStandardPropertyV2 = 0xFFE1;  // indices 52 to 69
constexpr std::uint16_t kStandardPropertyV2Count = 18;
constexpr std::array<std::uint16_t, 3> kStandardPropertyV3 = {0xFFD5, 0xFFD6, 0xFFD7};
// These checks tie the named indices to the codes at those positions and the counts to the parts:
// 24 + 28 = 52, 52 + 18 = 70, 70 + 3 = 73. Moving or adding an entry without updating the header
// stops the build.
static_assert(kStandardPropertyHead[kPropStdBackColor] == kStdPropBackColor);
static_assert(kStandardPropertyHead[kPropStdForeColor] == kStdPropForeColor);
static_assert(kStandardPropertyHead[kPropStdBorderStyle] == kStdPropBorderStyle);
static_assert(kStandardPropertyHead[kPropStdText] == kStdPropText);
static_assert(kStandardPropertyV3[kPropStdDataField - kPropertyCountV2] == kStdPropDataField);
static_assert(kStandardPropertyHead.size() + kControlPropertyCount == kPropertyCountV1);
static_assert(kPropertyCountV1 + kStandardPropertyV2Count == kPropertyCountV2);
static_assert(kPropertyCountV2 + kStandardPropertyV3.size() == kPropertyCountV3);

enum class ParamTypes { None, String, StringInteger };

// The parameter count and type list written to the record come from params, not from the profile
// text, so both must describe the same parameters in the same order.
struct EventRow {
  std::string_view name;
  std::string_view profile;
  ParamTypes params;
};

// Indices 9 to 14, in order.
constexpr std::array<EventRow, kControlEventCount> kControlEvents = {{
    {"ValueChange", "", ParamTypes::None},
    {"TextChange", "", ParamTypes::None},
    {"OverflowKey", "NewValue as String", ParamTypes::String},
    {"OverflowCode", "NewValue as String", ParamTypes::String},
    {"ValueError", "NewValue as String, ErrorPosition as Integer", ParamTypes::StringInteger},
    {"ParmError", "NewValue as String, ErrorPosition as Integer", ParamTypes::StringInteger},
}};

// Indices 0 to 8; the control's six events follow at 9 to 14 and the tail at 15 to 17, which makes
// the 18 of kEventCount.
constexpr std::array<std::uint16_t, 9> kStandardEventHead = {0xFFFF, 0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB,
                                                             0xFFF7, 0xFFFA, 0xFFF9, 0xFFF8};
constexpr std::array<std::uint16_t, 3> kStandardEventTail = {0xFFF6, 0xFFF5, 0xFFF4};
static_assert(kStandardEventHead[kEventClick] == kStdEventClick);
static_assert(kStandardEventHead[kEventKeyDown] == kStdEventKeyDown);
static_assert(kStandardEventHead[kEventKeyPress] == kStdEventKeyPress);
static_assert(kStandardEventHead.size() == kFirstControlEvent);
static_assert(kStandardEventHead.size() + kControlEventCount + kStandardEventTail.size() ==
              kEventCount);

constexpr std::array<std::uint16_t, 4> kModelHostVersions = {0, kHostVersion1, kHostVersion2,
                                                             kHostVersion3};

// Offsets noted while the image is written. The accessors at the end of the file find the records
// through these alone, as nothing in the bytes marks where a record starts.
struct Layout {
  std::array<std::uint16_t, 4> model{};      // by model version, [0] unused
  std::array<std::uint16_t, 4> modelInfo{};  // by model version, [0] unused
  std::array<std::uint16_t, 4> propertyList{};
  std::uint16_t eventList = 0;
  std::uint16_t size = 0;
};

struct Image {
  std::array<std::uint8_t, kSegmentCapacity> bytes{};
  Layout layout;
};

// Not constexpr: reaching it during the compile-time build stops the build.
void SegmentCapacityExceeded() {}

// Appends bytes at a moving position. An item's offset is what Here() returns just before the item
// is written, so anything a field points to has to be written ahead of that field.
class SegmentWriter {
 public:
  constexpr explicit SegmentWriter(Image& image) : image_(image) {}

  // The cast loses nothing, as the position never passes kSegmentCapacity.
  constexpr std::uint16_t Here() const { return static_cast<std::uint16_t>(pos_); }
  constexpr void Skip(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
      U8(0);
  }
  constexpr void U8(std::uint8_t value) {
    if (pos_ >= kSegmentCapacity) SegmentCapacityExceeded();
    image_.bytes[pos_++] = value;
  }
  // Splits the value by shifts, low byte first, so the image comes out little-endian whatever
  // machine builds it.
  constexpr void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value & 0xFF));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  constexpr void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value & 0xFFFF));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  constexpr void PatchU16(std::uint16_t at, std::uint16_t value) {
    image_.bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    image_.bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
  }

  // Writes a zero-terminated text and returns its offset, or returns the offset of the same
  // text written earlier as a whole.
  constexpr std::uint16_t Text(std::string_view text) {
    // The bound keeps the closing zero of a candidate inside the bytes already written, so the
    // untouched zeros beyond pos_ cannot pass for a terminator.
    for (std::size_t start = kReservedBytes; start + text.size() < pos_; ++start) {
      // A match may start only at the first text or right after a zero, so "Text" would not be
      // given the tail of "SelText". The zero required after the match likewise keeps "NewValue as
      // String" apart from the longer profile that begins the same way.
      if (start > kReservedBytes && image_.bytes[start - 1] != 0) continue;
      bool same = image_.bytes[start + text.size()] == 0;
      for (std::size_t i = 0; same && i < text.size(); ++i) {
        same = image_.bytes[start + i] == static_cast<std::uint8_t>(text[i]);
      }
      if (same) return static_cast<std::uint16_t>(start);
    }
    return NewText(text);
  }
  // Appends without looking for an earlier copy. Enumeration groups need this: a record holds only
  // the offset of the first text, so the others must follow it without gaps, even if one already
  // stands elsewhere.
  constexpr std::uint16_t NewText(std::string_view text) {
    const std::uint16_t at = Here();
    for (char c : text)
      U8(static_cast<std::uint8_t>(c));
    U8(0);
    return at;
  }

 private:
  Image& image_;
  std::size_t pos_ = 0;
};

template <std::size_t N>
constexpr std::uint16_t WriteTextGroup(SegmentWriter& w,
                                       const std::array<std::string_view, N>& texts) {
  const std::uint16_t first = w.Here();
  for (std::string_view text : texts)
    w.NewText(text);
  return first;
}

// Builds bottom up: texts, parameter lists, information records, property and event lists, model
// records, then the pointer lists and model-information records. Each step uses only offsets
// returned by earlier ones. The order of the writes inside a record must match the field offsets
// in the header, which readers rely on.
consteval Image BuildImage() {
  Image image;
  SegmentWriter w(image);
  w.Skip(kReservedBytes);

  // Texts.
  const std::uint16_t defaultName = w.Text("Tarvex");
  // The text search compares bytes exactly, so this does not fold into "Tarvex" above.
  const std::uint16_t className = w.Text("TARVEX");
  const std::uint16_t parentClass = w.Text("EDIT");
  std::array<std::uint16_t, kControlPropertyCount> propertyNames{};
  for (std::size_t i = 0; i < kControlPropertyCount; ++i) {
    propertyNames[i] = w.Text(kControlProperties[i].name);
  }
  const std::uint16_t overflowTexts = WriteTextGroup(w, kOverflowTexts);
  const std::uint16_t appearanceTexts = WriteTextGroup(w, kAppearanceTexts);
  const std::uint16_t errorPolicyTexts = WriteTextGroup(w, kErrorPolicyTexts);
  std::array<std::uint16_t, kControlEventCount> eventNames{};
  std::array<std::uint16_t, kControlEventCount> eventProfiles{};
  for (std::size_t i = 0; i < kControlEventCount; ++i) {
    // OverflowKey, OverflowCode, ValueError and ParmError are also property names, so these events
    // get the offsets of the texts already written.
    eventNames[i] = w.Text(kControlEvents[i].name);
  }
  for (std::size_t i = 0; i < kControlEventCount; ++i) {
    eventProfiles[i] = w.Text(kControlEvents[i].profile);
  }

  // Parameter type lists.
  const std::uint16_t stringParams = w.Here();
  // No closing 0 here, unlike the property and event lists: the parameter count in the event
  // record gives the length.
  w.U16(kEventParamString);
  const std::uint16_t stringIntegerParams = w.Here();
  w.U16(kEventParamString);
  w.U16(kEventParamInteger);

  // Property-information records.
  std::array<std::uint16_t, kControlPropertyCount> propertyInfo{};
  for (std::size_t i = 0; i < kControlPropertyCount; ++i) {
    const PropertyRow& p = kControlProperties[i];
    // Each record takes 2 + 4 + 1 + 1 + 4 + 2 + 1 = 15 bytes, as property_info::kSize states.
    // Nothing is padded, so a record may start at an odd offset and has to be read bytewise.
    propertyInfo[i] = w.Here();
    w.U16(propertyNames[i]);
    w.U32(p.flags);
    w.U8(p.dataOffset);
    w.U8(0);  // bit information
    w.U32(p.defaultValue);
    switch (p.enumGroup) {
      case EnumGroup::None:
        w.U16(0);
        break;
      case EnumGroup::Overflow:
        w.U16(overflowTexts);
        break;
      case EnumGroup::Appearance:
        w.U16(appearanceTexts);
        break;
      case EnumGroup::ErrorPolicy:
        w.U16(errorPolicyTexts);
        break;
    }
    w.U8(p.enumMax);
  }

  // Event-information records.
  std::array<std::uint16_t, kControlEventCount> eventInfo{};
  for (std::size_t i = 0; i < kControlEventCount; ++i) {
    const EventRow& e = kControlEvents[i];
    eventInfo[i] = w.Here();
    w.U16(eventNames[i]);
    switch (e.params) {
      case ParamTypes::None:
        w.U16(0);
        w.U16(0);
        w.U16(0);
        break;
      case ParamTypes::String:
        w.U16(1);
        // Two words for each parameter, whatever its type: 2 for one parameter here, 4 for the
        // pair below.
        w.U16(2);
        w.U16(stringParams);
        break;
      case ParamTypes::StringInteger:
        w.U16(2);
        w.U16(4);
        w.U16(stringIntegerParams);
        break;
    }
    w.U16(eventProfiles[i]);
    w.U32(0);
  }

  // Property lists, one per model version.
  for (int version = 1; version <= 3; ++version) {
    // A later version's list repeats the whole of the earlier one and then adds to it, so an index
    // means the same property wherever it exists. The three lists share one set of information
    // records.
    image.layout.propertyList[version] = w.Here();
    for (std::uint16_t code : kStandardPropertyHead)
      w.U16(code);
    for (std::uint16_t at : propertyInfo)
      w.U16(at);
    if (version >= 2) {
      for (int i = 0; i < kStandardPropertyV2Count; ++i)
        w.U16(kStandardPropertyV2);
    }
    if (version == 3) {
      for (std::uint16_t code : kStandardPropertyV3)
        w.U16(code);
    }
    // Ends the list for readers that walk it. No entry can be 0 itself, since the host codes are
    // non-zero and no record lies at offset 0.
    w.U16(0);
  }

  // The event list.
  image.layout.eventList = w.Here();
  for (std::uint16_t code : kStandardEventHead)
    w.U16(code);
  // Offsets stand between host codes in the same list. Readers tell them apart with
  // IsStandardCode, which works as long as offsets stay below 0xF000.
  for (std::uint16_t at : eventInfo)
    w.U16(at);
  for (std::uint16_t code : kStandardEventTail)
    w.U16(code);
  w.U16(0);

  // Model records, version 3 first.
  for (int version = 3; version >= 1; --version) {
    // The fields add up to the 36 bytes of model_record::kSize. The three records differ only in
    // host version, property list and value property.
    image.layout.model[version] = w.Here();
    w.U16(kModelHostVersions[version]);
    w.U32(kModelFlags);
    w.U32(ExportIdValue(ExportId::TARVEXPROC));
    w.U16(kModelClassStyle);
    w.U32(kModelWindowStyle);
    // The cast could cut a large size; the check on kCtlDataSize after the build compares the
    // stored field with the full value.
    w.U16(static_cast<std::uint16_t>(kCtlDataSize));
    w.U16(kToolboxPictureId);
    w.U16(defaultName);
    w.U16(className);
    w.U16(parentClass);
    w.U16(image.layout.propertyList[version]);
    w.U16(image.layout.eventList);
    w.U8(static_cast<std::uint8_t>(kPropValueString));
    w.U8(static_cast<std::uint8_t>(kEventDefault));
    // Version 1 has no value property. 0xFF cannot be mistaken for an index, as the longest list
    // ends at 72.
    w.U8(version == 1 ? kNoValueProperty : static_cast<std::uint8_t>(kPropValueString));
    w.Skip(3);
  }

  // Each model-information record points to a list holding its one model and a null pointer.
  std::array<std::uint16_t, 4> modelLists{};
  for (int version = 3; version >= 1; --version) {
    modelLists[version] = w.Here();
    // The host gets full far pointers here, not bare offsets: offset 0x0800 would be stored as
    // 0x00170800.
    w.U32(FarPointer(image.layout.model[version]));
    w.U32(0);
  }
  for (int version = 3; version >= 1; --version) {
    image.layout.modelInfo[version] = w.Here();
    w.U16(kModelHostVersions[version]);
    w.U32(FarPointer(modelLists[version]));
  }

  // Must come after the last write, because bytes past this size are not published.
  image.layout.size = w.Here();
  return image;
}

// A compile-time constant with static storage, so spans and views into it stay valid for the whole
// run and need no start-up order.
constexpr Image kImage = BuildImage();

constexpr std::uint16_t ImageU16(std::size_t at) {
  return LittleEndian16(kImage.bytes, at);
}

// Every record and list must be addressable by an entry below the host standard codes.
static_assert(kImage.layout.size < kStandardCodeMin);
// Spot checks read the finished bytes back through the header's offsets, so a field added to or
// dropped from the writes above shows up here as a wrong value.
static_assert(ImageU16(kImage.layout.model[3] + model_record::kCtlDataSize) == kCtlDataSize);
static_assert(ImageU16(kImage.layout.model[1] + model_record::kHostVersion) == kHostVersion1);
static_assert(kImage.bytes[kImage.layout.model[1] + model_record::kValueProperty] ==
              kNoValueProperty);
// The closing 0 must stand exactly at the stated count, at byte 2 * 52 = 104 of the version-1
// list, for example.
static_assert(ImageU16(kImage.layout.propertyList[1] + 2 * kPropertyCountV1) == 0);
static_assert(ImageU16(kImage.layout.propertyList[2] + 2 * kPropertyCountV2) == 0);
static_assert(ImageU16(kImage.layout.propertyList[3] + 2 * kPropertyCountV3) == 0);
static_assert(ImageU16(kImage.layout.eventList + 2 * kEventCount) == 0);

constexpr bool IsModelVersion(int v) {
  return v >= 1 && v <= 3;
}

}  // namespace

std::span<const std::uint8_t> ModuleDataSegment() {
  return {kImage.bytes.data(), kImage.layout.size};
}

std::uint16_t ModelOffset(int modelVersion) {
  // The version is an array index, so it is checked first; slot 0 is not a model and gives 0 like
  // other bad numbers.
  return IsModelVersion(modelVersion) ? kImage.layout.model[modelVersion] : 0;
}

std::uint16_t ModelInfoOffset(int modelVersion) {
  return IsModelVersion(modelVersion) ? kImage.layout.modelInfo[modelVersion] : 0;
}

std::uint32_t ModelPointer(int modelVersion) {
  // Checked again here because FarPointer(0) is 0x00170000, which a caller would not take for
  // null.
  return IsModelVersion(modelVersion) ? FarPointer(ModelOffset(modelVersion)) : 0;
}

std::uint32_t ModelInfoPointer(int modelVersion) {
  return IsModelVersion(modelVersion) ? FarPointer(ModelInfoOffset(modelVersion)) : 0;
}

std::uint32_t ModelForHostVersion(std::uint16_t hostVersion) {
  // The version rule yields only 1, 2 or 3, so this never returns 0. Host version 0x0101 already
  // gets model 2.
  return ModelPointer(ModelVersionForHostVersion(hostVersion));
}

std::uint32_t ModelInfoForHostVersion(std::uint16_t hostVersion) {
  return ModelInfoPointer(ModelVersionForHostVersion(hostVersion));
}

int ModelVersionOfPointer(std::uint32_t modelPointer) {
  for (int version = 1; version <= 3; ++version) {
    // Compares all 32 bits. Null, another selector or an address inside a record matches nothing,
    // since the pointers compared against are never 0.
    if (modelPointer == ModelPointer(version)) return version;
  }
  return 0;
}

std::string_view ControlPropertyName(std::uint16_t propertyIndex) {
  // The range is checked before the index is turned into a row number: 31 becomes row 7, "Mask",
  // while 23 and 52 are host entries and give an empty name.
  if (propertyIndex < kFirstControlProperty ||
      propertyIndex >= kFirstControlProperty + kControlPropertyCount) {
    return {};
  }
  return kControlProperties[propertyIndex - kFirstControlProperty].name;
}

std::string_view ControlEventName(std::uint16_t eventIndex) {
  if (eventIndex < kFirstControlEvent || eventIndex >= kFirstControlEvent + kControlEventCount) {
    return {};
  }
  // Row numbers start at 0 for index 9, so 14 reads row 5, "ParmError".
  return kControlEvents[eventIndex - kFirstControlEvent].name;
}

}  // namespace tarvex::model
