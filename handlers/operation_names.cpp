/*
 * Holds the fixed table that turns the text of an operation into a row saying which numbers it
 * reads, what it produces and which arithmetic, relation or sort order it uses. Three small
 * builders fill the rows, each setting the columns its kind of row needs and leaving the rest at
 * the struct's defaults. A compile-time check then runs the dispatcher's own text scan over the
 * table, so a row that disagrees with its name stops the build. At run time the dispatcher
 * lower-cases the program's text, makes the checks that depend on its substrings, and only then
 * looks the row up here. The table is constant, so lookups share no changing state.
 */
#include "handlers/operation_names.hpp"

#include <array>

namespace tarvex {

namespace {

using A = Arithmetic;
using F = OperationForm;
using O = OperandSource;
using R = Relation;

// Builds a row for a form that computes. Relation and order keep their defaults, Equal and
// Ascending.
constexpr OperationName Apply(std::string_view name, F form, O operand, A arithmetic) {
  return {name, form, operand, arithmetic};
}
// Builds a row for a form that answers or searches by a relation. The columns are filled by
// position and arithmetic stands before relation, so Assign is passed only to reach the relation
// column.
constexpr OperationName Test(std::string_view name, F form, O operand, R relation) {
  return {name, form, operand, A::Assign, relation};
}
// Builds a row whose form alone tells the work, such as a remainder, a clear or a sum. It suits
// neither ScalarPair nor ArrayPair: arithmetic would stay Assign, which the table check refuses
// for them.
constexpr OperationName Plain(std::string_view name, F form, O operand) {
  return {name, form, operand};
}

// The array's length is deduced from the rows, so adding an operation needs no count changed, but
// each row must be an OperationName for the deduction to work. The names are views of string
// literals and stay valid for the whole run.
constexpr std::array kNames = {
    // Two operands: the target := NumID1 op NumID2.
    Apply("add12", F::ScalarPair, O::Both, A::Add),
    Apply("sub12", F::ScalarPair, O::Both, A::Subtract),
    Apply("mult12", F::ScalarPair, O::Both, A::Multiply),
    Apply("div12", F::ScalarPair, O::Both, A::Divide),
    Plain("divrem12", F::DivideRemainder, O::Both),
    // One operand: the target op= NumID1 or NumID2.
    Apply("assn1", F::ScalarApply, O::NumID1, A::Assign),
    Apply("assn2", F::ScalarApply, O::NumID2, A::Assign),
    Apply("add1", F::ScalarApply, O::NumID1, A::Add),
    Apply("add2", F::ScalarApply, O::NumID2, A::Add),
    Apply("sub1", F::ScalarApply, O::NumID1, A::Subtract),
    Apply("sub2", F::ScalarApply, O::NumID2, A::Subtract),
    Apply("mult1", F::ScalarApply, O::NumID1, A::Multiply),
    Apply("mult2", F::ScalarApply, O::NumID2, A::Multiply),
    Apply("div1", F::ScalarApply, O::NumID1, A::Divide),
    Apply("div2", F::ScalarApply, O::NumID2, A::Divide),
    Test("iseq1", F::ScalarCompare, O::NumID1, R::Equal),
    Test("iseq2", F::ScalarCompare, O::NumID2, R::Equal),
    Test("isne1", F::ScalarCompare, O::NumID1, R::NotEqual),
    Test("isne2", F::ScalarCompare, O::NumID2, R::NotEqual),
    Test("isgt1", F::ScalarCompare, O::NumID1, R::Greater),
    Test("isgt2", F::ScalarCompare, O::NumID2, R::Greater),
    Test("isle1", F::ScalarCompare, O::NumID1, R::LessOrEqual),
    Test("isle2", F::ScalarCompare, O::NumID2, R::LessOrEqual),
    Test("islt1", F::ScalarCompare, O::NumID1, R::Less),
    Test("islt2", F::ScalarCompare, O::NumID2, R::Less),
    Test("isge1", F::ScalarCompare, O::NumID1, R::GreaterOrEqual),
    Test("isge2", F::ScalarCompare, O::NumID2, R::GreaterOrEqual),
    Plain("assnrem1", F::AssignRemainder, O::NumID1),
    Plain("assnrem2", F::AssignRemainder, O::NumID2),
    // The ParmString as the operand.
    Apply("add", F::ScalarApply, O::ParmString, A::Add),
    Apply("assn", F::ScalarApply, O::ParmString, A::Assign),
    Apply("div", F::ScalarApply, O::ParmString, A::Divide),
    Apply("mult", F::ScalarApply, O::ParmString, A::Multiply),
    Apply("sub", F::ScalarApply, O::ParmString, A::Subtract),
    Test("iseq", F::ScalarCompare, O::ParmString, R::Equal),
    Test("isne", F::ScalarCompare, O::ParmString, R::NotEqual),
    Test("isgt", F::ScalarCompare, O::ParmString, R::Greater),
    Test("islt", F::ScalarCompare, O::ParmString, R::Less),
    Test("isge", F::ScalarCompare, O::ParmString, R::GreaterOrEqual),
    Test("isle", F::ScalarCompare, O::ParmString, R::LessOrEqual),
    // Zero.
    Plain("assnzero", F::ClearScalar, O::None),
    Test("iseqzero", F::ZeroTest, O::None, R::Equal),
    Test("isnezero", F::ZeroTest, O::None, R::NotEqual),
    Test("isgtzero", F::ZeroTest, O::None, R::Greater),
    Test("islezero", F::ZeroTest, O::None, R::LessOrEqual),
    Test("isltzero", F::ZeroTest, O::None, R::Less),
    Test("isgezero", F::ZeroTest, O::None, R::GreaterOrEqual),
    // Every element of the target's array.
    Apply("addall12", F::ArrayPair, O::Both, A::Add),
    Apply("suball12", F::ArrayPair, O::Both, A::Subtract),
    Apply("multall12", F::ArrayPair, O::Both, A::Multiply),
    Apply("divall12", F::ArrayPair, O::Both, A::Divide),
    Apply("assnall1", F::ArrayApply, O::NumID1, A::Assign),
    Apply("assnall2", F::ArrayApply, O::NumID2, A::Assign),
    Apply("addall1", F::ArrayApply, O::NumID1, A::Add),
    Apply("addall2", F::ArrayApply, O::NumID2, A::Add),
    Apply("suball1", F::ArrayApply, O::NumID1, A::Subtract),
    Apply("suball2", F::ArrayApply, O::NumID2, A::Subtract),
    Apply("multall1", F::ArrayApply, O::NumID1, A::Multiply),
    Apply("multall2", F::ArrayApply, O::NumID2, A::Multiply),
    Apply("divall1", F::ArrayApply, O::NumID1, A::Divide),
    Apply("divall2", F::ArrayApply, O::NumID2, A::Divide),
    Test("isalleq1", F::ArrayCompare, O::NumID1, R::Equal),
    Test("isalleq2", F::ArrayCompare, O::NumID2, R::Equal),
    Test("isallne1", F::ArrayCompare, O::NumID1, R::NotEqual),
    Test("isallne2", F::ArrayCompare, O::NumID2, R::NotEqual),
    Test("isallgt1", F::ArrayCompare, O::NumID1, R::Greater),
    Test("isallgt2", F::ArrayCompare, O::NumID2, R::Greater),
    Test("isalllt1", F::ArrayCompare, O::NumID1, R::Less),
    Test("isalllt2", F::ArrayCompare, O::NumID2, R::Less),
    Test("isallge1", F::ArrayCompare, O::NumID1, R::GreaterOrEqual),
    Test("isallge2", F::ArrayCompare, O::NumID2, R::GreaterOrEqual),
    Test("isallle1", F::ArrayCompare, O::NumID1, R::LessOrEqual),
    Test("isallle2", F::ArrayCompare, O::NumID2, R::LessOrEqual),
    Plain("assnallzero", F::ClearArray, O::None),
    Test("isalleqzero", F::ArrayZeroTest, O::None, R::Equal),
    Test("isallnezero", F::ArrayZeroTest, O::None, R::NotEqual),
    Test("isallgtzero", F::ArrayZeroTest, O::None, R::Greater),
    Test("isalllezero", F::ArrayZeroTest, O::None, R::LessOrEqual),
    Test("isallltzero", F::ArrayZeroTest, O::None, R::Less),
    Test("isallgezero", F::ArrayZeroTest, O::None, R::GreaterOrEqual),
    Apply("addall", F::ArrayApply, O::ParmString, A::Add),
    Apply("assnall", F::ArrayApply, O::ParmString, A::Assign),
    Apply("divall", F::ArrayApply, O::ParmString, A::Divide),
    Apply("multall", F::ArrayApply, O::ParmString, A::Multiply),
    Apply("suball", F::ArrayApply, O::ParmString, A::Subtract),
    Test("isalleq", F::ArrayCompare, O::ParmString, R::Equal),
    Test("isallne", F::ArrayCompare, O::ParmString, R::NotEqual),
    Test("isallgt", F::ArrayCompare, O::ParmString, R::Greater),
    Test("isalllt", F::ArrayCompare, O::ParmString, R::Less),
    Test("isallge", F::ArrayCompare, O::ParmString, R::GreaterOrEqual),
    Test("isallle", F::ArrayCompare, O::ParmString, R::LessOrEqual),
    // Searches from ArrayElement.
    Test("lookupeq1", F::Lookup, O::NumID1, R::Equal),
    Test("lookupeq2", F::Lookup, O::NumID2, R::Equal),
    Test("lookupne1", F::Lookup, O::NumID1, R::NotEqual),
    Test("lookupne2", F::Lookup, O::NumID2, R::NotEqual),
    Test("lookupgt1", F::Lookup, O::NumID1, R::Greater),
    Test("lookupgt2", F::Lookup, O::NumID2, R::Greater),
    Test("lookuplt1", F::Lookup, O::NumID1, R::Less),
    Test("lookuplt2", F::Lookup, O::NumID2, R::Less),
    Test("lookupge1", F::Lookup, O::NumID1, R::GreaterOrEqual),
    Test("lookupge2", F::Lookup, O::NumID2, R::GreaterOrEqual),
    Test("lookuple1", F::Lookup, O::NumID1, R::LessOrEqual),
    Test("lookuple2", F::Lookup, O::NumID2, R::LessOrEqual),
    Test("lookupeq", F::Lookup, O::ParmString, R::Equal),
    Test("lookupne", F::Lookup, O::ParmString, R::NotEqual),
    Test("lookupgt", F::Lookup, O::ParmString, R::Greater),
    Test("lookuplt", F::Lookup, O::ParmString, R::Less),
    Test("lookupge", F::Lookup, O::ParmString, R::GreaterOrEqual),
    Test("lookuple", F::Lookup, O::ParmString, R::LessOrEqual),
    // Sorts and sums.
    OperationName{"sorta", F::Sort, O::None, A::Assign, R::Equal, SortOrder::Ascending},
    OperationName{"sortd", F::Sort, O::None, A::Assign, R::Equal, SortOrder::Descending},
    Plain("sumar1", F::SumArray, O::NumID1),
    Plain("sumar2", F::SumArray, O::NumID2),
};

// A row with a capital letter could never be found, because the dispatcher lower-cases A to Z
// before the lookup. An empty text returns before the lookup and at most kOperationNameMax
// characters are read, so an empty or longer name would be just as unreachable.
constexpr bool IsLowerCaseName(std::string_view name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return !name.empty() && name.size() <= kOperationNameMax;
}

// Every name lies in the branch its substrings give, a one-operand name reads the slot its
// digit names, a two-operand form has an arithmetic, and no name is listed twice.
constexpr bool EveryNameInItsBranch() {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const OperationName& entry = kNames[i];
    if (!IsLowerCaseName(entry.name)) return false;
    // The same scan the dispatcher applies to the program's text. For "addall12" all four flags
    // are set, and ClassifyOperation tests "all" first, so the branch is All, which is also what
    // BranchOf gives for ArrayPair.
    const OperationTextFlags flags = ScanOperationText(entry.name);
    // The dispatcher demands an array target from the text's branch, not from the row's form. An
    // ArrayApply row whose name lacked "all" would skip that demand, since CheckOperands has no
    // array check for this form.
    if (ClassifyOperation(flags) != BranchOf(entry.form, entry.operand)) return false;
    // The range checks go by the digit in the text, while Operand() picks the slot from the row.
    // If "add1" named NumID2 as its operand, the range of NumID1 would be checked and the slot of
    // NumID2 used.
    if (ClassifyOperation(flags) == OperationBranch::OneOperand &&
        entry.operand != (flags.one ? OperandSource::NumID1 : OperandSource::NumID2)) {
      return false;
    }
    // Assign is the default arithmetic, so this catches a pair row whose arithmetic was left out.
    if ((entry.form == OperationForm::ScalarPair || entry.form == OperationForm::ArrayPair) &&
        entry.arithmetic == Arithmetic::Assign) {
      return false;
    }
    // Starting at i + 1 compares each pair of rows once. FindOperation returns the first match, so
    // a second row of the same name could never run.
    for (std::size_t j = i + 1; j < kNames.size(); ++j) {
      if (kNames[j].name == entry.name) return false;
    }
  }
  return true;
}
// Evaluated by the compiler, so the check costs nothing at run time; a bad row shows up as a
// failed build, without telling which row it was.
static_assert(EveryNameInItsBranch());

}  // namespace

// The span views the table itself, with no copy, and stays valid for the whole run.
std::span<const OperationName> OperationNames() {
  return kNames;
}

// Compares whole names, so "add12" cannot match the row "add1" whatever the row order. The caller
// must lower-case the text first: "Add1" finds nothing. The pointer leads into the constant table,
// so the call may keep it and nobody frees it.
const OperationName* FindOperation(std::string_view lowered) {
  for (const OperationName& entry : kNames) {
    if (entry.name == lowered) return &entry;
  }
  // RunOperation answers null with InvalidOperation, but its substring checks come earlier: an
  // unknown "foo1" with NumID1 at 0 reports NumID1NotPositive instead.
  return nullptr;
}

}  // namespace tarvex
