// The names a program assigns to Operation, and what each one does: its form (which numbers it
// reads and what it produces), its operand, and the arithmetic or relation it applies.
//
// A name belongs to one branch, told by its substrings ("all", "12", "1" or "2", none). The
// branch decides which range checks run before the name is known and which checks of the
// branch run once it is; every name of the table lies in the branch its substrings give
// (checked at compile time), so finding a name in the table is the same as matching it among
// the names of its branch.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tarvex {

// Longest Operation text that is read; a longer one is cut (no name is that long).
inline constexpr std::size_t kOperationNameMax = 99;

enum class OperationBranch {
  All,         // contains "all": the target's array as a whole
  TwoOperand,  // contains "12": NumID1 and NumID2
  OneOperand,  // contains "1" or "2": NumID1 when "1" is in the text, else NumID2
  NoDigit,     // ParmString operands, zero tests, the sorts, the ParmString lookups
};

struct OperationTextFlags {
  bool all;
  bool twelve;
  bool one;
  bool two;
};

constexpr OperationTextFlags ScanOperationText(std::string_view text) {
  return {text.find("all") != std::string_view::npos, text.find("12") != std::string_view::npos,
          text.find('1') != std::string_view::npos, text.find('2') != std::string_view::npos};
}

constexpr OperationBranch ClassifyOperation(const OperationTextFlags& flags) {
  if (flags.all) return OperationBranch::All;
  if (flags.twelve) return OperationBranch::TwoOperand;
  if (flags.one || flags.two) return OperationBranch::OneOperand;
  return OperationBranch::NoDigit;
}

enum class OperationForm {
  // Scalar results: the target receives the result number.
  ScalarPair,       // r := a op b
  DivideRemainder,  // r := a / b truncated, the slot's remainder := a - r * b
  ScalarApply,      // r op= operand (or r := operand)
  AssignRemainder,  // r := the remainder kept by the operand's slot
  ClearScalar,      // r := 0
  SumArray,         // r := the sum of the operand slot's elements
  // Comparisons: CompareResult receives the answer; the target is unchanged.
  ScalarCompare,  // target against the operand
  ZeroTest,       // target against zero
  // Array results: the target's elements change, then the current element is shown.
  ArrayPair,   // T := first op second, each a scalar or an array
  ArrayApply,  // T op= operand (or T := operand)
  ClearArray,  // T := 0
  Sort,
  // Whole-array comparisons.
  ArrayCompare,   // every element against the operand
  ArrayZeroTest,  // every element against zero
  // Searches of the target's array from ArrayElement.
  Lookup,
};

enum class OperandSource {
  None,
  Both,  // NumID1 and NumID2
  NumID1,
  NumID2,
  ParmString,  // the ParmString text as a number of 37 and 37 digits
};

enum class Arithmetic { Assign, Add, Subtract, Multiply, Divide };

// Eq, Ne, Gt, Le, Lt, Ge: the relation the target (or an element) is tested for.
enum class Relation { Equal, NotEqual, Greater, LessOrEqual, Less, GreaterOrEqual };

enum class SortOrder { Ascending, Descending };

struct OperationName {
  std::string_view name;
  OperationForm form;
  OperandSource operand;
  Arithmetic arithmetic = Arithmetic::Assign;
  Relation relation = Relation::Equal;
  SortOrder order = SortOrder::Ascending;
};

// Every name, in the order of matching within each branch.
std::span<const OperationName> OperationNames();

// The operation of a lower-case text, or null when no name equals it.
const OperationName* FindOperation(std::string_view lowered);

// The branch a name of that form and operand lies in.
constexpr OperationBranch BranchOf(OperationForm form, OperandSource operand) {
  switch (form) {
    case OperationForm::ArrayPair:
    case OperationForm::ArrayApply:
    case OperationForm::ClearArray:
    case OperationForm::ArrayCompare:
    case OperationForm::ArrayZeroTest:
      return OperationBranch::All;
    case OperationForm::ScalarPair:
    case OperationForm::DivideRemainder:
      return OperationBranch::TwoOperand;
    default:
      break;
  }
  return operand == OperandSource::NumID1 || operand == OperandSource::NumID2
             ? OperationBranch::OneOperand
             : OperationBranch::NoDigit;
}

}  // namespace tarvex
