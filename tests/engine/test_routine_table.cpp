// The routine table against the mnemonics it lists and against the README's legend of them.
//
// A mnemonic spells its row: the kind letter, two letters for the operation under the row's
// rounding, then a letter for each argument before the target. The legend's rows of operation
// letters are made from the table; TARVEX_WRITE_LEGEND=1 writes them into the README.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine_table.hpp"

namespace tarvex {
namespace {

// The argument letters before the target, for the shapes whose mnemonics are spelled by them.
const std::map<RoutineShape, std::string> kArgumentLetters = {
    {RoutineShape::InPlace, "N"},          {RoutineShape::Into, "NN"},
    {RoutineShape::ArrayByArray, "A"},     {RoutineShape::ArrayByNumber, "N"},
    {RoutineShape::ArraysInto, "AA"},      {RoutineShape::ArrayNumberInto, "AN"},
    {RoutineShape::NumberArrayInto, "NA"}, {RoutineShape::NumbersInto, "NN"},
};

const std::map<RoutineOperation, std::string> kOperationWords = {
    {RoutineOperation::Add, "add"},           {RoutineOperation::Subtract, "subtract"},
    {RoutineOperation::Multiply, "multiply"}, {RoutineOperation::Divide, "divide"},
    {RoutineOperation::Assign, "assign"},
};

std::vector<RoutineRow> AllRows() {
  std::vector<RoutineRow> rows(std::begin(kNumberRoutineRows), std::end(kNumberRoutineRows));
  rows.insert(rows.end(), std::begin(kArrayRoutineRows), std::end(kArrayRoutineRows));
  return rows;
}

bool IsArray(RoutineShape shape) {
  return shape >= RoutineShape::ArrayByArray;
}

// The operation letters of every spelled row, by operation and rounding, in the order the
// operations first come.
struct Letters {
  std::vector<RoutineOperation> order;
  std::map<std::pair<RoutineOperation, RoutineRounding>, std::string> of;
};

Letters LettersOfTheTable() {
  Letters letters;
  for (const RoutineRow& row : AllRows()) {
    if (kArgumentLetters.count(row.shape) == 0 || row.mnemonic.size() < 3) continue;
    const auto key = std::make_pair(row.operation, row.rounding);
    if (letters.of.count(key) == 0) letters.of[key] = std::string(row.mnemonic.substr(1, 2));
    bool seen = false;
    for (RoutineOperation o : letters.order)
      seen = seen || o == row.operation;
    if (!seen && IsArray(row.shape)) letters.order.push_back(row.operation);
  }
  return letters;
}

// The legend's rows of operation letters.
std::string LegendRows() {
  const Letters letters = LettersOfTheTable();
  std::string byName = "| operation, truncating / rounding half up |";
  std::string asItStands = "| operation under `RoundMode` as it stands |";
  const char* separator = " ";
  for (RoutineOperation o : letters.order) {
    const std::string& word = kOperationWords.at(o);
    byName += separator + ("`" + letters.of.at({o, RoutineRounding::Truncate}) + "` / `" +
                           letters.of.at({o, RoutineRounding::HalfUp}) + "` " + word);
    asItStands += separator + ("`" + letters.of.at({o, RoutineRounding::Caller}) + "` " + word);
    separator = ", ";
  }
  return byName + " |\n" + asItStands + " |\n";
}

constexpr char kLegendStart[] = "| operation, truncating / rounding half up |";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RoutineTable, EachMnemonicSpellsItsRow) {
  const Letters letters = LettersOfTheTable();
  for (const RoutineRow& row : AllRows()) {
    SCOPED_TRACE(std::string(row.mnemonic));
    EXPECT_EQ(row.mnemonic[0], IsArray(row.shape) ? 'A' : 'N');
    const auto args = kArgumentLetters.find(row.shape);
    if (args == kArgumentLetters.end()) continue;
    const std::string expected = std::string(1, row.mnemonic[0]) +
                                 letters.of.at({row.operation, row.rounding}) + args->second;
    EXPECT_EQ(row.mnemonic, expected)
        << "the letters of its operation and rounding, then its arguments";
  }
}

TEST(RoutineTable, EachMnemonicStandsOnce) {
  std::map<std::string_view, int> seen;
  for (const RoutineRow& row : AllRows())
    EXPECT_EQ(++seen[row.mnemonic], 1) << row.mnemonic;
}

TEST(RoutineTable, EveryOperationHasLettersForEachRounding) {
  const Letters letters = LettersOfTheTable();
  ASSERT_EQ(letters.order.size(), kOperationWords.size());
  for (RoutineOperation o : letters.order) {
    for (RoutineRounding r :
         {RoutineRounding::Caller, RoutineRounding::Truncate, RoutineRounding::HalfUp})
      EXPECT_EQ(letters.of.count({o, r}), 1u) << kOperationWords.at(o);
  }
}

TEST(RoutineTable, TheReadmeLegendIsMadeFromTheTable) {
  const std::string path = std::string(TARVEX_SOURCE_DIR) + "/README.md";
  std::string readme = ReadFile(path);
  const std::size_t at = readme.find(kLegendStart);
  ASSERT_NE(at, std::string::npos) << "no legend rows in " << path;
  const std::size_t second = readme.find('\n', at);
  const std::size_t end = readme.find('\n', second + 1) + 1;
  const std::string rows = LegendRows();
  const char* write = std::getenv("TARVEX_WRITE_LEGEND");
  if (write != nullptr && std::string(write) == "1") {
    readme.replace(at, end - at, rows);
    std::ofstream(path) << readme;
    return;
  }
  EXPECT_EQ(readme.substr(at, end - at), rows)
      << "the README's legend differs from the routine table; TARVEX_WRITE_LEGEND=1 writes it";
}

}  // namespace
}  // namespace tarvex
