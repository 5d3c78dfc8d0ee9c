/*
 * Checks how a packed request word and a model pointer become a help action, and how the key block
 * that goes with an Ask is laid out. The table test packs kind and index with Item, builds a
 * request under the row's model version and compares the result. Rows that expect another action
 * stop once the block is seen to be empty. Because the table builds its expected block with
 * BuildMultiKeyBlock itself, the MultiKeyBlock tests check the bytes and the length limit against
 * literal values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model_tables/help_request.hpp"
#include "host/model_tables/model_tables.hpp"

namespace tarvex::model {
namespace {

// Begin and end come from two separate calls, so bytes() has to return views of the same storage
// and not a fresh container each time.
std::vector<std::uint8_t> Bytes(const MultiKeyBlock& block) {
  return {block.bytes().begin(), block.bytes().end()};
}

// The kind goes in the low byte and the index in the high byte: Item(1, 50) is 0x3201.
std::uint16_t Item(std::uint8_t kind, std::uint8_t index) {
  return static_cast<std::uint16_t>(kind | (index << 8));
}

// The key letter and keyword are compared only when the action is Ask. Other rows hold 0 and an
// empty text as fillers.
struct HelpRow {
  const char* name;
  std::uint16_t wordParam;
  int modelVersion;
  HelpAction action;
  char keyLetter;
  const char* keyword;
};

// Kind 1 looks in the property list, kind 2 in the event list, and kind 3 is the control itself.
// The same index can differ by version: 60 is a host code in version 2's 70 entries, but lies past
// the end of version 1's 52.
const HelpRow kHelpRows[] = {
    {"ValueError property", Item(1, 50), 3, HelpAction::Ask, 'P', "ValueError"},
    {"first control property, version 1", Item(1, 24), 1, HelpAction::Ask, 'P', "AutoRefresh"},
    {"last control property, version 2", Item(1, 51), 2, HelpAction::Ask, 'P', "ParmError"},
    {"(About) property", Item(1, 40), 3, HelpAction::Ask, 'P', "(About)"},
    {"standard background colour", Item(1, 12), 3, HelpAction::PassToHost, 0, ""},
    {"standard text, version 1", Item(1, 23), 1, HelpAction::PassToHost, 0, ""},
    {"bound field name, version 3", Item(1, 71), 3, HelpAction::PassToHost, 0, ""},
    {"version-2 host code", Item(1, 60), 2, HelpAction::PassToHost, 0, ""},
    {"index past the version-1 list", Item(1, 60), 1, HelpAction::None, 0, ""},
    {"index past every list", Item(1, 200), 3, HelpAction::None, 0, ""},
    {"ValueChange event", Item(2, 9), 3, HelpAction::Ask, 'E', "ValueChange"},
    {"ParmError event", Item(2, 14), 1, HelpAction::Ask, 'E', "ParmError"},
    {"standard click event", Item(2, 0), 3, HelpAction::PassToHost, 0, ""},
    {"standard event after the control's", Item(2, 17), 2, HelpAction::PassToHost, 0, ""},
    {"index past the event list", Item(2, 18), 3, HelpAction::None, 0, ""},
    {"the control, version 3", Item(3, 0), 3, HelpAction::Ask, 'C', "TARVEX"},
    {"the control, version 1, index ignored", Item(3, 77), 1, HelpAction::Ask, 'C', "TARVEX"},
    {"kind 0", Item(0, 30), 3, HelpAction::None, 0, ""},
    {"kind 4", Item(4, 30), 3, HelpAction::None, 0, ""},
};

TEST(HelpRequest, ChoosesKeyLetterKeywordOrTheHost) {
  for (const HelpRow& row : kHelpRows) {
    SCOPED_TRACE(row.name);
    const HelpRequest got = BuildHelpRequest(row.wordParam, ModelPointer(row.modelVersion));
    EXPECT_EQ(got.action, row.action);
    if (row.action != HelpAction::Ask) {
      EXPECT_TRUE(got.keyBlock.empty());
      continue;
    }
    EXPECT_EQ(got.fileName, "tarvex.hlp");
    EXPECT_EQ(got.command, 0x0201);
    EXPECT_EQ(got.keyLetter, row.keyLetter);
    EXPECT_EQ(got.keyword, row.keyword);
    EXPECT_EQ(got.keyBlock, BuildMultiKeyBlock(row.keyLetter, row.keyword));
  }
}

// The pointer decides before the item does. Property 12 would go to the host and kind 3 would be
// asked about under a real model, yet a null pointer, an information record and an offset without
// its selector all give None.
TEST(HelpRequest, AModelPointerThatIsNoModelGetsNoHelp) {
  EXPECT_EQ(BuildHelpRequest(Item(1, 50), 0).action, HelpAction::None);
  EXPECT_EQ(BuildHelpRequest(Item(3, 0), ModelInfoPointer(3)).action, HelpAction::None);
  EXPECT_EQ(BuildHelpRequest(Item(1, 12), ModelOffset(3)).action, HelpAction::None);
}

TEST(MultiKeyBlock, IsSizeLetterKeywordAndZero) {
  // The size counts the whole block, itself included: 2 size bytes, 1 letter, 10 keyword
  // characters and the closing zero make 14, stored low byte first.
  const std::vector<std::uint8_t> want = {14,  0,   'P', 'V', 'a', 'l', 'u',
                                          'e', 'E', 'r', 'r', 'o', 'r', 0};
  EXPECT_EQ(Bytes(BuildMultiKeyBlock('P', "ValueError")), want);
  EXPECT_EQ(Bytes(BuildHelpRequest(Item(1, 50), ModelPointer(3)).keyBlock), want);
}

// A keyword of 96 characters gives 96 + 4 = 100 bytes, the largest block. With 97 the result is an
// empty block, which is how a refusal is reported.
TEST(MultiKeyBlock, KeywordLengthPlusFourMayReachButNotPassOneHundred) {
  const std::vector<std::uint8_t> longest = Bytes(BuildMultiKeyBlock('E', std::string(96, 'k')));
  // Must stop the test on failure, since the lines below index up to byte 99.
  ASSERT_EQ(longest.size(), 100u);
  EXPECT_EQ(longest[0], 100);
  EXPECT_EQ(longest[1], 0);
  EXPECT_EQ(longest[2], 'E');
  EXPECT_EQ(longest[99], 0);
  EXPECT_TRUE(BuildMultiKeyBlock('E', std::string(97, 'k')).empty());
  // Well past 255 the size would no longer fit its low byte; still refused, not truncated.
  EXPECT_TRUE(BuildMultiKeyBlock('P', std::string(300, 'k')).empty());
}

}  // namespace
}  // namespace tarvex::model
