// The data segment image checked byte by byte against the expected model (expected_model.hpp).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "host/model_tables/exports.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tests/host/model_tables/expected_model.hpp"

namespace tarvex::model {
namespace {

// Raw little-endian reads, independent of the module's own readers.
class Bytes {
 public:
  Bytes() : seg_(ModuleDataSegment()) {}
  std::size_t size() const { return seg_.size(); }
  // A read past the end records a failure and yields 0, so a wrong offset fails the test without
  // touching memory outside the segment.
  std::uint8_t U8(std::size_t at) const {
    EXPECT_LT(at, seg_.size());
    return at < seg_.size() ? seg_[at] : 0;
  }
  // The low byte comes first: 0x34 followed by 0x12 reads as 0x1234.
  std::uint16_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  // The high half is widened to unsigned before the shift. As a promoted int, a half of 0x8000 or
  // more would be shifted into the sign bit.
  std::uint32_t U32(std::size_t at) const { return U16(at) | (std::uint32_t{U16(at + 2)} << 16); }
  // The zero-terminated text at an offset; nothing if it does not end inside the segment.
  std::optional<std::string> Text(std::size_t at) const {
    // Offset 0 means that no text is named, which differs from an empty text: a zero byte at any
    // other offset gives "".
    if (at == 0) return std::nullopt;
    std::string text;
    for (std::size_t i = at; i < seg_.size(); ++i) {
      if (seg_[i] == 0) return text;
      text.push_back(static_cast<char>(seg_[i]));
    }
    return std::nullopt;
  }
  // Collects words up to the closing 0, which is not part of the result, so the size is the number
  // of entries.
  std::vector<std::uint16_t> List(std::size_t at) const {
    std::vector<std::uint16_t> entries;
    // The limit of 300 stops a list that has lost its end from running through the segment. The
    // longest list expected here has 73 entries.
    for (std::size_t i = at; i + 2 <= seg_.size() && entries.size() < 300; i += 2) {
      const std::uint16_t entry = U16(i);
      if (entry == 0) return entries;
      entries.push_back(entry);
    }
    ADD_FAILURE() << "list at " << at << " has no closing 0";
    return entries;
  }

 private:
  std::span<const std::uint8_t> seg_;
};

// Offset 0 serves as the mark for no text and no list, and a 0 word closes a list, so no record
// may start there. If the segment reached the code range, a record's offset in a list could not be
// told from a host code.
TEST(ModelSegment, OffsetZeroNamesNothingAndEverythingIsAddressable) {
  const Bytes seg;
  EXPECT_EQ(seg.U8(0), 0);
  EXPECT_EQ(seg.U16(0), 0) << "offset 0 must read as an empty, unused place";
  // List entries at or above 0xF000 are host codes, so every record must sit below that.
  EXPECT_LT(seg.size(), std::size_t{kStandardCodeMin});
}

// The counts build on each other: 24 standard and 28 own entries make 52, 18 more make 70, and 3
// more make 73. A valueProperty of 30 is the list index of ValueString, while version 1's 0xFF
// lies beyond its list.
struct ModelRow {
  const char* name;
  int version;
  std::uint16_t hostVersion;
  std::size_t propertyCount;
  std::uint8_t valueProperty;
};

constexpr ModelRow kModelRows[] = {
    {"version 1", 1, 0x0100, 52, 0xFF},
    {"version 2", 2, 0x0200, 70, 30},
    {"version 3", 3, 0x0300, 73, 30},
};

// A model record takes 36 bytes. Its words at 20, 22 and 24 are offsets of texts, and those at 26
// and 28 are offsets of the property and event lists, all within the same segment.
TEST(ModelSegment, ModelRecordsHoldTheirFieldsAtTheirOffsets) {
  const Bytes seg;
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(row.name);
    const std::size_t m = ModelOffset(row.version);
    // A zero offset would make the reads below look at the unused start of the segment. A failed
    // assertion leaves the whole test, so later versions are not checked then.
    ASSERT_NE(m, 0u);
    ASSERT_LE(m + 36, seg.size());
    EXPECT_EQ(seg.U16(m + 0), row.hostVersion);
    EXPECT_EQ(seg.U32(m + 2), 0x00000037u);
    // The field holds the export's id value, and ExportName has to lead from that value back to
    // the name.
    EXPECT_EQ(seg.U32(m + 6), ExportIdValue(ExportId::TARVEXPROC));
    EXPECT_EQ(ExportName(seg.U32(m + 6)), "TARVEXPROC");
    EXPECT_EQ(seg.U16(m + 10), 0x0003);
    EXPECT_EQ(seg.U32(m + 12), 0x00000006u);
    EXPECT_EQ(seg.U16(m + 16), 72);
    EXPECT_EQ(seg.U16(m + 18), 8000);
    EXPECT_EQ(seg.Text(seg.U16(m + 20)), "Tarvex");
    EXPECT_EQ(seg.Text(seg.U16(m + 22)), "TARVEX");
    EXPECT_EQ(seg.Text(seg.U16(m + 24)), "EDIT");
    EXPECT_EQ(seg.List(seg.U16(m + 26)).size(), row.propertyCount);
    EXPECT_EQ(seg.List(seg.U16(m + 28)).size(), 18u);
    EXPECT_EQ(seg.U8(m + 30), 30);
    EXPECT_EQ(seg.U8(m + 31), 5);
    EXPECT_EQ(seg.U8(m + 32), row.valueProperty);
    // Joined with OR, the three closing bytes give 0 only if each of them is 0.
    EXPECT_EQ(seg.U8(m + 33) | seg.U8(m + 34) | seg.U8(m + 35), 0);
  }
}

// Follows the chain from the information record: the host version at 0, then at 2 a far pointer to
// a list of far pointers that ends with a zero one.
TEST(ModelSegment, ModelInformationRecordsListExactlyTheirModel) {
  const Bytes seg;
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(row.name);
    const std::size_t info = ModelInfoOffset(row.version);
    ASSERT_NE(info, 0u);
    EXPECT_EQ(seg.U16(info), row.hostVersion);
    const auto list = FarPointerOffset(seg.U32(info + 2));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(seg.U32(*list), ModelPointer(row.version));
    EXPECT_EQ(seg.U32(*list + 4), 0u) << "the list ends after its one model";
    // The entry has to resolve to the model's offset as well as equal its full pointer, so both
    // ways of naming a model agree.
    EXPECT_EQ(FarPointerOffset(seg.U32(*list)), ModelOffset(row.version));
  }
}

TEST(ModelSegment, PropertyListsHaveTheExpectedShape) {
  const Bytes seg;
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(row.name);
    const auto list = seg.List(seg.U16(ModelOffset(row.version) + 26));
    const auto shape = expected::PropertyListShape(row.version);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(list.size(), shape.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (shape[i] != 0) {
        EXPECT_EQ(list[i], shape[i]) << "index " << i;
      } else {
        // The offset of an own record is free to change when the segment's layout changes, so only
        // its range is checked here. The contents are compared in the next test.
        EXPECT_LT(list[i], kStandardCodeMin) << "index " << i << " must be a record";
      }
    }
  }
}

TEST(ModelSegment, PropertyRecordsMatchTheTableInEveryModel) {
  const Bytes seg;
  for (const ModelRow& row : kModelRows) {
    const auto list = seg.List(seg.U16(ModelOffset(row.version) + 26));
    for (const expected::Property& p : expected::kControlProperties) {
      SCOPED_TRACE(std::string(row.name) + ", property " + std::to_string(p.index) + " " +
                   std::string(p.name));
      ASSERT_LT(p.index, list.size());
      // An own entry is itself the segment offset of its record, with no further table between.
      const std::size_t r = list[p.index];
      // The last field read is the single byte at 14, so a record takes 15 bytes.
      ASSERT_LE(r + 15, seg.size());
      EXPECT_EQ(seg.Text(seg.U16(r + 0)), std::string(p.name));
      EXPECT_EQ(seg.U32(r + 2), p.flags);
      EXPECT_EQ(seg.U8(r + 6), p.dataOffset);
      EXPECT_EQ(seg.U8(r + 7), 0) << "bit information";
      EXPECT_EQ(seg.U32(r + 8), p.defaultValue);
      EXPECT_EQ(seg.U8(r + 14), p.enumMax);
      const std::uint16_t texts = seg.U16(r + 12);
      if (p.enumTexts.empty()) {
        EXPECT_EQ(texts, 0);
      } else {
        // Consecutive zero-terminated strings from the first.
        std::size_t at = texts;
        // Each text starts one byte after the zero of the one before: "0 - Flat" has 8 characters,
        // so "1 - 3D" begins 9 bytes later. A text offset of 0 fails at once, because Text gives
        // nothing for it.
        for (std::string_view text : p.enumTexts) {
          const auto got = seg.Text(at);
          ASSERT_TRUE(got.has_value());
          EXPECT_EQ(*got, text);
          at += got->size() + 1;
        }
      }
      EXPECT_EQ(ControlPropertyName(p.index), p.name);
    }
  }
  // 23 is the last standard property and 52 the first index after the control's own, so neither
  // has a name to give.
  EXPECT_EQ(ControlPropertyName(23), "");
  EXPECT_EQ(ControlPropertyName(52), "");
}

TEST(ModelSegment, EventListAndRecordsMatchTheTable) {
  const Bytes seg;
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(row.name);
    const auto list = seg.List(seg.U16(ModelOffset(row.version) + 28));
    ASSERT_EQ(list.size(), expected::kEventListShape.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (expected::kEventListShape[i] != 0) {
        EXPECT_EQ(list[i], expected::kEventListShape[i]) << "index " << i;
      }
    }
    for (const expected::Event& e : expected::kControlEvents) {
      SCOPED_TRACE("event " + std::to_string(e.index) + " " + std::string(e.name));
      const std::size_t r = list[e.index];
      // Guards the reads below: a standard code at this index is no offset and would point outside
      // the segment.
      ASSERT_LT(r, kStandardCodeMin);
      ASSERT_LE(r + 14, seg.size());
      EXPECT_EQ(seg.Text(seg.U16(r + 0)), std::string(e.name));
      EXPECT_EQ(seg.U16(r + 2), e.paramCount);
      EXPECT_EQ(seg.U16(r + 4), e.paramWords);
      const std::uint16_t types = seg.U16(r + 6);
      if (e.paramTypes.empty()) {
        EXPECT_EQ(types, 0);
      } else {
        // The types are consecutive words without an end mark. Their number comes from the event's
        // count, so 6 and 1 lie at types and types + 2.
        for (std::size_t k = 0; k < e.paramTypes.size(); ++k) {
          EXPECT_EQ(seg.U16(types + 2 * k), e.paramTypes[k]) << "parameter " << k + 1;
        }
      }
      // Even an event without parameters names a profile: the empty text.
      EXPECT_EQ(seg.Text(seg.U16(r + 8)), std::string(e.profile));
      EXPECT_EQ(seg.U32(r + 10), 0u);
      EXPECT_EQ(ControlEventName(e.index), e.name);
    }
  }
  // The nearest indices on both sides of the control's events 9 to 14.
  EXPECT_EQ(ControlEventName(8), "");
  EXPECT_EQ(ControlEventName(15), "");
}

// Version 3 is used because its list is the longest. Standard constants are checked by the code
// found at their index, own ones by the name that the record's first word points to.
TEST(ModelSegment, ConstantsNameTheIndicesTheListsHold) {
  const Bytes seg;
  const auto props = seg.List(seg.U16(ModelOffset(3) + 26));
  ASSERT_EQ(props.size(), kPropertyCountV3);
  EXPECT_EQ(props[kPropStdBackColor], kStdPropBackColor);
  EXPECT_EQ(props[kPropStdForeColor], kStdPropForeColor);
  EXPECT_EQ(props[kPropStdBorderStyle], kStdPropBorderStyle);
  EXPECT_EQ(props[kPropStdText], kStdPropText);
  EXPECT_EQ(props[kPropStdDataField], kStdPropDataField);
  EXPECT_EQ(seg.Text(seg.U16(props[kPropValueString])), "ValueString");
  EXPECT_EQ(seg.Text(seg.U16(props[kPropParmError])), "ParmError");
  const auto events = seg.List(seg.U16(ModelOffset(3) + 28));
  EXPECT_EQ(events[kEventClick], kStdEventClick);
  EXPECT_EQ(events[kEventKeyDown], kStdEventKeyDown);
  EXPECT_EQ(events[kEventKeyPress], kStdEventKeyPress);
  EXPECT_EQ(seg.Text(seg.U16(events[kEventValueChange])), "ValueChange");
  EXPECT_EQ(seg.Text(seg.U16(events[kEventParmError])), "ParmError");
}

struct VersionRow {
  const char* name;
  std::uint16_t hostVersion;
  int modelVersion;
};

// The rows sit on the borders: up to 0x0100 gives model 1, above that up to 0x0200 gives model 2,
// and anything higher gives model 3. A host version between two models therefore gets the later
// one.
constexpr VersionRow kVersionRows[] = {
    {"zero", 0x0000, 1}, {"1.0", 0x0100, 1}, {"just above 1.0", 0x0101, 2}, {"2.0", 0x0200, 2},
    {"2.1", 0x0201, 3},  {"3.0", 0x0300, 3}, {"highest", 0xFFFF, 3},
};

TEST(ModelVersionRule, ChoosesTheModelAndTheInformationRecordAlike) {
  const Bytes seg;
  // Indexed by model version. The first element only fills place 0, as there is no such model.
  constexpr std::uint16_t kModelHostVersion[] = {0, 0x0100, 0x0200, 0x0300};
  for (const VersionRow& row : kVersionRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ModelVersionForHostVersion(row.hostVersion), row.modelVersion);
    const auto model = FarPointerOffset(ModelForHostVersion(row.hostVersion));
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(seg.U16(*model), kModelHostVersion[row.modelVersion]);
    const auto info = FarPointerOffset(ModelInfoForHostVersion(row.hostVersion));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(seg.U16(*info), kModelHostVersion[row.modelVersion]);
    // Goes the way back: the pointer chosen for a host version must identify the same model again.
    EXPECT_EQ(ModelVersionOfPointer(ModelForHostVersion(row.hostVersion)), row.modelVersion);
  }
}

// Versions outside 1 to 3 give a null pointer, and a null pointer gives version 0.
TEST(ModelPointers, OnlyTheModulesModelsAreRecognised) {
  EXPECT_EQ(ModelPointer(0), 0u);
  EXPECT_EQ(ModelPointer(4), 0u);
  EXPECT_EQ(ModelInfoPointer(-1), 0u);
  EXPECT_EQ(ModelVersionOfPointer(0), 0);
  EXPECT_EQ(ModelVersionOfPointer(ModelInfoPointer(3)), 0) << "an information record is no model";
  // The right offset under another selector is another segment's.
  EXPECT_EQ(ModelVersionOfPointer(ModelOffset(3)), 0);
  EXPECT_FALSE(FarPointerOffset(0).has_value());
  // A bare offset used as a far pointer has a zero selector, so it is refused although the offset
  // itself is right.
  EXPECT_FALSE(FarPointerOffset(ModelOffset(2)).has_value());
}

}  // namespace
}  // namespace tarvex::model
