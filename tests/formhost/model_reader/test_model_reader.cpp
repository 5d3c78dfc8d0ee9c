// The reader decodes the three models from the data segment bytes, and refuses bytes that
// would make a host read or write outside the segment or outside CtlData.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formhost/model_reader/model_reader.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/host/model_tables/expected_model.hpp"

namespace tarvex::formhost {
namespace {

namespace tm = tarvex::model;
namespace expected = tarvex::model::expected;

// Gives a test bytes of its own to spoil or extend, leaving the module's segment as it is.
std::vector<std::uint8_t> SegmentCopy() {
  const auto seg = tm::ModuleDataSegment();
  return {seg.begin(), seg.end()};
}

// Words are stored low byte first. at() throws on a bad offset, so a mistake in a test's own
// offsets fails that test instead of reading past the vector.
std::uint16_t Get16(const std::vector<std::uint8_t>& s, std::size_t at) {
  return static_cast<std::uint16_t>(s.at(at) | (s.at(at + 1) << 8));
}
void Put16(std::vector<std::uint8_t>& s, std::size_t at, std::uint16_t v) {
  s.at(at) = v & 0xFF;
  s.at(at + 1) = v >> 8;
}
// Low word first: 0x12345678 is written as 78 56 34 12. In a far pointer the low word is the
// offset.
void Put32(std::vector<std::uint8_t>& s, std::size_t at, std::uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}
// Appends bytes and returns their offset.
std::uint16_t Append(std::vector<std::uint8_t>& s, const std::vector<std::uint8_t>& bytes) {
  // Offsets are 16 bits, so the copy must stay below 64 KB for the result to be right. Appended
  // bytes come last in the segment, which is what lets rows build texts and lists that run off its
  // end.
  const auto at = static_cast<std::uint16_t>(s.size());
  s.insert(s.end(), bytes.begin(), bytes.end());
  return at;
}
// Without the terminating zero, a text appended last has nothing to stop a reader before the
// segment's end.
std::vector<std::uint8_t> TextBytes(const std::string& text, bool terminated = true) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  if (terminated) bytes.push_back(0);
  return bytes;
}

std::size_t ModelAt(int version) {
  return tm::ModelOffset(version);
}
// Takes two steps: the model record holds the offset of a list, and the list's 2-byte entries hold
// the offsets of the records, so index 30 is read at list + 60. Only right for an index that has a
// record, because a standard entry such as 0xFFE1 is a code and not an offset.
std::size_t PropertyRecord(const std::vector<std::uint8_t>& s, int version, int index) {
  return Get16(s, Get16(s, ModelAt(version) + tm::model_record::kPropertyList) + 2 * index);
}
std::size_t EventRecord(const std::vector<std::uint8_t>& s, int version, int index) {
  return Get16(s, Get16(s, ModelAt(version) + tm::model_record::kEventList) + 2 * index);
}
// The field is a 4-byte far pointer; its low word, read here, is the list's offset in the segment.
std::size_t ModelListOfInfo(const std::vector<std::uint8_t>& s, int version) {
  return Get16(s, tm::ModelInfoOffset(version) + tm::model_info::kModelList);
}

// Holds just the scalar fields that differ between the versions; the others are expected to be
// equal in all three. A valueProperty of 0xFF means none, as the version 1 sheet below prints it.
struct RoundTripRow {
  const char* name;
  int version;
  std::uint16_t hostVersion;
  std::uint8_t valueProperty;
};

constexpr RoundTripRow kRoundTripRows[] = {
    {"version 1", 1, 0x0100, 0xFF},
    {"version 2", 2, 0x0200, 30},
    {"version 3", 3, 0x0300, 30},
};

TEST(ModelReader, LearnsEachModelAsItsTablesGiveIt) {
  for (const RoundTripRow& row : kRoundTripRows) {
    SCOPED_TRACE(row.name);
    const auto read = LearnModel(tm::ModuleDataSegment(), tm::ModelInfoPointer(row.version));
    ASSERT_TRUE(read) << read.error;
    const ModelDescription& m = *read.value;
    EXPECT_EQ(m.pointer, tm::ModelPointer(row.version));
    EXPECT_EQ(m.hostVersion, row.hostVersion);
    EXPECT_EQ(m.modelFlags, 0x37u);
    EXPECT_EQ(m.controlProc, 1u);
    EXPECT_EQ(m.classStyle, 3);
    EXPECT_EQ(m.windowStyle, 6u);
    EXPECT_EQ(m.ctlDataSize, 72);
    EXPECT_EQ(m.pictureId, 8000);
    EXPECT_EQ(m.defaultName, "Tarvex");
    EXPECT_EQ(m.className, "TARVEX");
    EXPECT_EQ(m.parentClass, "EDIT");
    EXPECT_EQ(m.defaultProperty, 30);
    EXPECT_EQ(m.defaultEvent, 5);
    EXPECT_EQ(m.valueProperty, row.valueProperty);

    const auto shape = expected::PropertyListShape(row.version);
    // Sizes are compared with ASSERT because the loops below index m.properties by position and by
    // want.index.
    ASSERT_EQ(m.properties.size(), shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
      EXPECT_EQ(m.properties[i].index, i);
      EXPECT_EQ(m.properties[i].standardCode, shape[i]) << "index " << i;
    }
    for (const expected::Property& want : expected::kControlProperties) {
      SCOPED_TRACE("property " + std::string(want.name));
      const PropertyDescription& p = m.properties[want.index];
      EXPECT_EQ(p.name, want.name);
      EXPECT_EQ(p.flags, want.flags);
      // The type is the low byte of the flags: 0x00012206 gives 6, an enumeration.
      EXPECT_EQ(p.dataType, want.flags & 0xFF);
      EXPECT_EQ(p.dataOffset, want.dataOffset);
      EXPECT_EQ(p.bitInfo, 0);
      EXPECT_EQ(p.defaultValue, want.defaultValue);
      EXPECT_EQ(p.enumMax, want.enumMax);
      EXPECT_EQ(std::vector<std::string_view>(p.enumTexts.begin(), p.enumTexts.end()),
                want.enumTexts);
    }

    ASSERT_EQ(m.events.size(), expected::kEventListShape.size());
    for (std::size_t i = 0; i < m.events.size(); ++i) {
      EXPECT_EQ(m.events[i].standardCode, expected::kEventListShape[i]) << "index " << i;
    }
    for (const expected::Event& want : expected::kControlEvents) {
      SCOPED_TRACE("event " + std::string(want.name));
      const EventDescription& e = m.events[want.index];
      EXPECT_EQ(e.name, want.name);
      EXPECT_EQ(e.paramCount, want.paramCount);
      EXPECT_EQ(e.paramWords, want.paramWords);
      EXPECT_EQ(e.paramTypes, want.paramTypes);
      EXPECT_EQ(e.profile, want.profile);
      EXPECT_EQ(e.flags, 0u);
    }
  }
}

TEST(ModelReader, FindsPropertiesAndEventsByNameAndCode) {
  // Version 3 has the data field entry, at index 71, while the version 1 list of 52 entries lacks
  // it, so the same lookup gives null there. Names are matched exactly, case included.
  const auto v3 = LearnModel(tm::ModuleDataSegment(), tm::ModelInfoPointer(3));
  const auto v1 = LearnModel(tm::ModuleDataSegment(), tm::ModelInfoPointer(1));
  ASSERT_TRUE(v3 && v1);
  ASSERT_NE(v3.value->FindProperty("ValueString"), nullptr);
  EXPECT_EQ(v3.value->FindProperty("ValueString")->index, 30);
  EXPECT_EQ(v3.value->FindProperty("valuestring"), nullptr);
  EXPECT_EQ(v3.value->FindProperty(""), nullptr) << "standard entries have no name to match";
  ASSERT_NE(v3.value->FindEvent("ParmError"), nullptr);
  EXPECT_EQ(v3.value->FindEvent("ParmError")->index, 14);
  ASSERT_NE(v3.value->FindStandardProperty(tm::kStdPropDataField), nullptr);
  EXPECT_EQ(v3.value->FindStandardProperty(tm::kStdPropDataField)->index, 71);
  EXPECT_EQ(v1.value->FindStandardProperty(tm::kStdPropDataField), nullptr);
  ASSERT_NE(v1.value->FindStandardEvent(tm::kStdEventClick), nullptr);
  EXPECT_EQ(v1.value->FindStandardEvent(tm::kStdEventClick)->index, 0);
}

struct BadBytesRow {
  const char* name;
  // Spoils a copy of the segment and returns the model-information pointer to learn from.
  std::function<std::uint32_t(std::vector<std::uint8_t>&)> spoil;
  const char* error;  // part of the reader's message
};

// Where a rule is a limit, its row goes one past it: 17 models, 128 characters, 256 entries, 9
// parameters. The CtlData row works the same way: ParmError takes 2 bytes at offset 70, which
// needs a size of 72, and 71 is declared.
const BadBytesRow kBadBytesRows[] = {
    {"information pointer in another segment",
     [](auto&) { return std::uint32_t{tm::ModelInfoOffset(3)}; }, "points outside"},
    {"information record cut off by the segment's end",
     [](auto& s) { return tm::FarPointer(static_cast<std::uint16_t>(s.size() - 4)); },
     "lies outside the data segment"},
    {"information record pointing at offset 0", [](auto&) { return tm::FarPointer(0); },
     "lies outside the data segment"},
    {"model list holding no model",
     [](auto& s) {
       Put32(s, ModelListOfInfo(s, 3), 0);
       return tm::ModelInfoPointer(3);
     },
     "holds no model"},
    {"model list without its null end",
     [](auto& s) {
       std::vector<std::uint8_t> list;
       // Seventeen copies of one good pointer, low byte first. A null end does follow them, so the
       // row tests the limit of 16 and not a run off the segment.
       for (int i = 0; i < 17; ++i) {
         for (int b = 0; b < 4; ++b)
           list.push_back((tm::ModelPointer(3) >> (8 * b)) & 0xFF);
       }
       list.insert(list.end(), 4, 0);
       Put32(s, tm::ModelInfoOffset(3) + tm::model_info::kModelList,
             tm::FarPointer(Append(s, list)));
       return tm::ModelInfoPointer(3);
     },
     "more than 16 models"},
    {"model record cut off by the segment's end",
     [](auto& s) {
       // Leaves only 10 bytes for the record, so it starts inside the segment and ends past it.
       Put32(s, ModelListOfInfo(s, 3), tm::FarPointer(static_cast<std::uint16_t>(s.size() - 10)));
       return tm::ModelInfoPointer(3);
     },
     "lies outside the data segment"},
    {"model listed under another host version",
     [](auto& s) {
       // The host version is the first word of the information record. It now says 0x0200 while
       // the model it lists is for 0x0300.
       Put16(s, tm::ModelInfoOffset(3), 0x0200);
       return tm::ModelInfoPointer(3);
     },
     "listed under host version 0x0200"},
    {"class name running off the segment's end",
     [](auto& s) {
       Put16(s, ModelAt(3) + tm::model_record::kClassName, Append(s, TextBytes("ABC", false)));
       return tm::ModelInfoPointer(3);
     },
     "runs past the data segment"},
    {"default name of 128 characters",
     [](auto& s) {
       Put16(s, ModelAt(3) + tm::model_record::kDefaultName,
             Append(s, TextBytes(std::string(128, 'x'))));
       return tm::ModelInfoPointer(3);
     },
     "longer than 127 characters"},
    {"empty class name",
     [](auto& s) {
       Put16(s, ModelAt(3) + tm::model_record::kClassName, Append(s, {0}));
       return tm::ModelInfoPointer(3);
     },
     "empty class name"},
    {"no CtlData",
     [](auto& s) {
       Put16(s, ModelAt(2) + tm::model_record::kCtlDataSize, 0);
       return tm::ModelInfoPointer(2);
     },
     "declares no CtlData"},
    {"CtlData one byte short of the last property",
     [](auto& s) {
       Put16(s, ModelAt(1) + tm::model_record::kCtlDataSize, 71);
       return tm::ModelInfoPointer(1);
     },
     "(ParmError) at offset 70 does not fit in CtlData of 71 bytes"},
    {"property list of 256 entries",
     [](auto& s) {
       std::vector<std::uint8_t> list;
       // Standard entries need no records or names, so the count is the only thing wrong with this
       // list.
       for (int i = 0; i < 256; ++i)
         list.insert(list.end(), {0xE1, 0xFF});
       list.insert(list.end(), {0, 0});
       Put16(s, ModelAt(3) + tm::model_record::kPropertyList, Append(s, list));
       return tm::ModelInfoPointer(3);
     },
     "more than 255 entries"},
    {"property list running off the segment's end",
     [](auto& s) {
       // One whole entry and the low half of a second, so the segment ends inside a word.
       Put16(s, ModelAt(3) + tm::model_record::kPropertyList, Append(s, {0xE1, 0xFF, 0xE1}));
       return tm::ModelInfoPointer(3);
     },
     "runs past the data segment"},
    {"property record outside the segment",
     [](auto& s) {
       // Overwrites entry 30 in the list itself, at list + 2 * 30, and leaves the record it used
       // to point at alone.
       Put16(s, Get16(s, ModelAt(3) + tm::model_record::kPropertyList) + 2 * 30, 0xEFF0);
       return tm::ModelInfoPointer(3);
     },
     "property 30 record at 0xEFF0 lies outside"},
    {"unknown data type",
     [](auto& s) {
       s.at(PropertyRecord(s, 3, 30) + tm::property_info::kFlags) = 3;
       return tm::ModelInfoPointer(3);
     },
     "(ValueString) has unknown data type 3"},
    {"string value reaching past CtlData",
     [](auto& s) {
       // The value would start at 70, inside the 72 bytes, and end past them, so checking the
       // start alone would not catch it.
       s.at(PropertyRecord(s, 3, 30) + tm::property_info::kDataOffset) = 70;
       return tm::ModelInfoPointer(3);
     },
     "(ValueString) at offset 70 does not fit in CtlData of 72 bytes"},
    {"empty property name",
     [](auto& s) {
       Put16(s, PropertyRecord(s, 3, 44) + tm::property_info::kName, Append(s, {0}));
       return tm::ModelInfoPointer(3);
     },
     "property 44 has an empty name"},
    {"two properties of one name",
     [](auto& s) {
       Put16(s, PropertyRecord(s, 3, 25) + tm::property_info::kName,
             Get16(s, PropertyRecord(s, 3, 24) + tm::property_info::kName));
       return tm::ModelInfoPointer(3);
     },
     "property name \"AutoRefresh\" appears twice"},
    {"enumeration texts running off the segment's end",
     [](auto& s) {
       // Text 0 is whole and text 1 has no terminator, so the error has to name text 1.
       Put16(s, PropertyRecord(s, 3, 46) + tm::property_info::kEnumTexts, Append(s, {'a', 0, 'b'}));
       return tm::ModelInfoPointer(3);
     },
     "property 46 enumeration text 1: text at"},
    {"event with nine parameters",
     [](auto& s) {
       Put16(s, EventRecord(s, 3, 13) + tm::event_info::kParamCount, 9);
       return tm::ModelInfoPointer(3);
     },
     "(ValueError) has 9 parameters, more than 8"},
    {"unknown event parameter type",
     [](auto& s) {
       // Types are 2-byte words, so + 2 is the second one; the message counts parameters from 1.
       Put16(s, Get16(s, EventRecord(s, 3, 14) + tm::event_info::kParamTypes) + 2, 7);
       return tm::ModelInfoPointer(3);
     },
     "(ValueError) parameter 2 has unknown type 7"},
    {"event parameter types outside the segment",
     [](auto& s) {
       // Offset 0 is refused as a place for data, just as for the information record above.
       Put16(s, EventRecord(s, 3, 11) + tm::event_info::kParamTypes, 0);
       return tm::ModelInfoPointer(3);
     },
     "event 11 parameter types at 0x0000 lies outside"},
    {"two events of one name",
     [](auto& s) {
       Put16(s, EventRecord(s, 3, 10) + tm::event_info::kName,
             Get16(s, EventRecord(s, 3, 9) + tm::event_info::kName));
       return tm::ModelInfoPointer(3);
     },
     "event name \"ValueChange\" appears twice"},
    {"default property past the list",
     [](auto& s) {
       // Version 1 has 52 properties, at indexes 0 to 51, so 52 is the first index out of range.
       s.at(ModelAt(1) + tm::model_record::kDefaultProperty) = 52;
       return tm::ModelInfoPointer(1);
     },
     "default property 52 is not in the property list"},
    {"value property past the list",
     [](auto& s) {
       s.at(ModelAt(1) + tm::model_record::kValueProperty) = 52;
       return tm::ModelInfoPointer(1);
     },
     "value property 52 is not in the property list"},
    {"default event past the list",
     [](auto& s) {
       s.at(ModelAt(3) + tm::model_record::kDefaultEvent) = 18;
       return tm::ModelInfoPointer(3);
     },
     "default event 18 is not in the event list"},
};

TEST(ModelReader, RefusesBytesItCannotReadWhole) {
  for (const BadBytesRow& row : kBadBytesRows) {
    SCOPED_TRACE(row.name);
    std::vector<std::uint8_t> seg = SegmentCopy();
    // Kept out of the LearnModel call: spoil can grow seg, and a view of it made earlier would be
    // left pointing at freed memory.
    const std::uint32_t info = row.spoil(seg);
    const auto read = LearnModel(seg, info);
    EXPECT_FALSE(read);
    // A refusal alone proves little; the message shows that the reader stopped at the intended
    // place.
    EXPECT_NE(read.error.find(row.error), std::string::npos) << "got: " << read.error;
  }
}

TEST(ModelReader, AcceptsTextsAndListsAtTheirBounds) {
  std::vector<std::uint8_t> seg = SegmentCopy();
  // The other side of two limits in the table above: 127 characters and 255 entries are still
  // accepted. The default and value property, both at index 30, stay in range of the longer list.
  Put16(seg, ModelAt(3) + tm::model_record::kDefaultName,
        Append(seg, TextBytes(std::string(127, 'x'))));
  std::vector<std::uint8_t> list;
  for (int i = 0; i < 255; ++i)
    list.insert(list.end(), {0xE1, 0xFF});
  list.insert(list.end(), {0, 0});
  Put16(seg, ModelAt(3) + tm::model_record::kPropertyList, Append(seg, list));
  const auto read = LearnModel(seg, tm::ModelInfoPointer(3));
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.value->defaultName, std::string(127, 'x'));
  EXPECT_EQ(read.value->properties.size(), 255u);
}

TEST(ModelReader, ATruncatedSegmentIsRefusedOrReadInFull) {
  const auto full = tm::ModuleDataSegment();
  const auto whole = ReadModel(full, tm::ModelPointer(3));
  ASSERT_TRUE(whole);
  const std::string want = DescribeModel(*whole.value);
  std::size_t refused = 0;
  // Tries every shorter length. A cut that misses the model's bytes may still be read, but then
  // the description must equal the full one; a partly read model would show as a difference.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const auto read = ReadModel(full.first(length), tm::ModelPointer(3));
    if (read) {
      EXPECT_EQ(DescribeModel(*read.value), want) << "length " << length;
    } else {
      EXPECT_FALSE(read.error.empty()) << "length " << length;
      ++refused;
    }
  }
  // Length 0 has to be refused, so a count of zero would mean that the reader ignores the length
  // it is given.
  EXPECT_GT(refused, 0u);
}

TEST(ModelReader, DamagedBytesNeverYieldAnUnsafeModel) {
  std::mt19937 random(20261222);  // fixed, so a failure replays
  const std::vector<std::uint8_t> pristine = SegmentCopy();
  std::uniform_int_distribution<std::size_t> position(0, pristine.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> flips(1, 4);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> seg = pristine;
    // Positions can repeat and a new byte can equal the old, so a round changes at most four bytes
    // and sometimes none.
    for (int i = flips(random); i > 0; --i)
      seg[position(random)] = byte(random);
    const auto read = LearnModel(seg, tm::ModelInfoPointer(1 + round % 3));
    // Either outcome is accepted; only a model that was read has to keep the bounds below.
    if (!read) {
      EXPECT_FALSE(read.error.empty()) << "round " << round;
      continue;
    }
    const ModelDescription& m = *read.value;
    for (const PropertyDescription& p : m.properties) {
      if (p.IsStandard()) continue;
      // Width 0 marks an unknown type. It would also make the fit in CtlData easier to pass, hence
      // its own check.
      const std::size_t width = tm::PropertyTypeWidth(p.dataType);
      EXPECT_NE(width, 0u) << "round " << round << " property " << p.index;
      EXPECT_LE(p.dataOffset + width, m.ctlDataSize) << "round " << round << " " << p.name;
      EXPECT_LE(p.name.size(), kModelTextLimit);
      // Values run from 0 to enumMax, so a list of texts has enumMax + 1 of them: a maximum of 2
      // needs 3.
      EXPECT_TRUE(p.enumTexts.empty() || p.enumTexts.size() == p.enumMax + 1u)
          << "round " << round << " " << p.name;
    }
    for (const EventDescription& e : m.events) {
      EXPECT_EQ(e.paramTypes.size(), e.IsStandard() ? 0u : e.paramCount) << "round " << round;
    }
    EXPECT_LT(m.defaultProperty, m.properties.size());
    EXPECT_LT(m.defaultEvent, m.events.size());
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened yields an empty string and no error, which is why the golden test
  // checks for emptiness before comparing.
  text << in.rdbuf();
  return text.str();
}

TEST(DescribeModel, Version3MatchesTheReviewedSheet) {
  const auto read = LearnModel(tm::ModuleDataSegment(), tm::ModelInfoPointer(3));
  ASSERT_TRUE(read) << read.error;
  const std::string golden = ReadFile(TARVEX_MODEL_GOLDEN_DIR "/model_v3.txt");
  ASSERT_FALSE(golden.empty());
  // Compares the whole sheet byte for byte, so a change to the text DescribeModel writes for this
  // model needs the golden file changed with it.
  EXPECT_EQ(DescribeModel(*read.value), golden);
}

struct SheetRow {
  const char* name;
  int version;
  std::vector<std::string> lines;
  std::vector<std::string> absent;
};

TEST(DescribeModel, OlderModelsShowTheirShorterLists) {
  // Version 1 ends at index 51 and version 2 at 69, so the next index, 52 or 70, is listed as
  // absent to show that the list stops there.
  const SheetRow rows[] = {
      {"version 1",
       1,
       {"Model for host version 0x0100", "  value property   none", "Properties: 52",
        "  51  ParmError         Enumeration  0x00012206  70  0           store read saved",
        "Events: 18"},
       {"  52  standard 0xFFE1", "DataField"}},
      {"version 2",
       2,
       {"Model for host version 0x0200", "  value property   30 ValueString", "Properties: 70",
        "  69  standard 0xFFE1"},
       {"  70  standard", "DataField"}},
  };
  for (const SheetRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto read = LearnModel(tm::ModuleDataSegment(), tm::ModelInfoPointer(row.version));
    ASSERT_TRUE(read) << read.error;
    const std::string sheet = DescribeModel(*read.value);
    for (const std::string& line : row.lines) {
      // The added newline pins the end of the line, so "Properties: 52" cannot match the start of
      // a longer number. The start of the line is not pinned.
      EXPECT_NE(sheet.find(line + "\n"), std::string::npos) << "missing: " << line;
    }
    for (const std::string& text : row.absent) {
      EXPECT_EQ(sheet.find(text), std::string::npos) << "unexpected: " << text;
    }
  }
}

}  // namespace
}  // namespace tarvex::formhost
