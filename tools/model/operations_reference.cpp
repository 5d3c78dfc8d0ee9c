#include "tools/model/operations_reference.hpp"

#include <string_view>

#include "handlers/operation_names.hpp"

namespace tarvex::modeltool {
namespace {

struct Section {
  std::string_view title;
  std::string_view text;
  bool (*holds)(const OperationName&);
};

bool IsForm(const OperationName& op, std::initializer_list<OperationForm> forms) {
  for (OperationForm f : forms) {
    if (op.form == f) return true;
  }
  return false;
}

// The sections of the reference, in the order of the table's kinds.
const Section kSections[] = {
    {"Two operands",
     "The target (the control whose `Operation` is set) receives the result of its two operands' "
     "numbers, named by `NumID1` and `NumID2`.",
     [](const OperationName& op) {
       return IsForm(op, {OperationForm::ScalarPair, OperationForm::DivideRemainder});
     }},
    {"One operand",
     "The target computes with one operand: the number of `NumID1` (a 1 in the name), of "
     "`NumID2` (a 2), or the `ParmString` text read as a number of 37 and 37 digits (no digit).",
     [](const OperationName& op) {
       return IsForm(op, {OperationForm::ScalarApply, OperationForm::AssignRemainder,
                          OperationForm::ClearScalar, OperationForm::SumArray});
     }},
    {"Comparisons",
     "`CompareResult` receives the answer (True or False); the target's number is unchanged.",
     [](const OperationName& op) {
       return IsForm(op, {OperationForm::ScalarCompare, OperationForm::ZeroTest});
     }},
    {"Every element of an array",
     "The target's number is an array (`ArrayDimension` 2 or more); each element takes part, and "
     "the control then shows the element at `ArrayElement`. An operand may be a scalar or an "
     "array.",
     [](const OperationName& op) {
       return IsForm(op, {OperationForm::ArrayPair, OperationForm::ArrayApply,
                          OperationForm::ClearArray, OperationForm::Sort});
     }},
    {"Whole-array comparisons",
     "`CompareResult` says whether every element of the target's array stands in the relation.",
     [](const OperationName& op) {
       return IsForm(op, {OperationForm::ArrayCompare, OperationForm::ArrayZeroTest});
     }},
    {"Searches",
     "From the element at `ArrayElement` on, the first element that stands in the relation: "
     "`ArrayElement` moves to it and `CompareResult` says whether one was found.",
     [](const OperationName& op) { return op.form == OperationForm::Lookup; }},
};

std::string_view OperandName(OperandSource source) {
  switch (source) {
    case OperandSource::NumID1:
      return "`NumID1`";
    case OperandSource::NumID2:
      return "`NumID2`";
    case OperandSource::ParmString:
      return "`ParmString`";
    case OperandSource::Both:
      return "`NumID1`, `NumID2`";
    case OperandSource::None:
      break;
  }
  return "none";
}

// The operand as it appears in a formula.
std::string_view OperandTerm(OperandSource source) {
  switch (source) {
    case OperandSource::NumID1:
      return "NumID1";
    case OperandSource::NumID2:
      return "NumID2";
    case OperandSource::ParmString:
      return "ParmString";
    default:
      break;
  }
  return "0";
}

std::string_view Sign(Arithmetic a) {
  switch (a) {
    case Arithmetic::Add:
      return "+";
    case Arithmetic::Subtract:
      return "-";
    case Arithmetic::Multiply:
      return "x";
    case Arithmetic::Divide:
      return "/";
    case Arithmetic::Assign:
      break;
  }
  return "";
}

std::string_view RelationSign(Relation r) {
  switch (r) {
    case Relation::Equal:
      return "=";
    case Relation::NotEqual:
      return "<>";
    case Relation::Greater:
      return ">";
    case Relation::LessOrEqual:
      return "<=";
    case Relation::Less:
      return "<";
    case Relation::GreaterOrEqual:
      break;
  }
  return ">=";
}

// "target := target + NumID1" and the like.
std::string Computes(const OperationName& op) {
  const std::string x(OperandTerm(op.operand));
  const std::string sign(Sign(op.arithmetic));
  const std::string relation(RelationSign(op.relation));
  switch (op.form) {
    case OperationForm::ScalarPair:
      return "target := NumID1 " + sign + " NumID2";
    case OperationForm::DivideRemainder:
      return "target := NumID1 / NumID2, truncated to the target's decimals; the target's slot "
             "keeps the remainder";
    case OperationForm::ScalarApply:
      return op.arithmetic == Arithmetic::Assign ? "target := " + x
                                                 : "target := target " + sign + " " + x;
    case OperationForm::AssignRemainder:
      return "target := the remainder the last divrem12 left in " + x + "'s slot";
    case OperationForm::ClearScalar:
      return "target := 0";
    case OperationForm::SumArray:
      return "target := the sum of the elements of " + x + "'s array";
    case OperationForm::ScalarCompare:
    case OperationForm::ZeroTest:
      return "CompareResult := target " + relation + " " + x;
    case OperationForm::ArrayPair:
      return "each element := NumID1 " + sign + " NumID2 (element by element)";
    case OperationForm::ArrayApply:
      return op.arithmetic == Arithmetic::Assign ? "each element := " + x
                                                 : "each element := element " + sign + " " + x;
    case OperationForm::ClearArray:
      return "each element := 0";
    case OperationForm::Sort:
      return op.order == SortOrder::Ascending ? "the elements in ascending order"
                                              : "the elements in descending order";
    case OperationForm::ArrayCompare:
    case OperationForm::ArrayZeroTest:
      return "CompareResult := every element " + relation + " " + x;
    case OperationForm::Lookup:
      return "ArrayElement := the first element from it on with element " + relation + " " + x;
  }
  return {};
}

// A line of a form program: t is the target, a and b other controls.
std::string Example(const OperationName& op) {
  std::string setup;
  switch (op.operand) {
    case OperandSource::Both:
      setup = "t.NumID1 = a.NumID; t.NumID2 = b.NumID; ";
      break;
    case OperandSource::NumID1:
      setup = "t.NumID1 = a.NumID; ";
      break;
    case OperandSource::NumID2:
      setup = "t.NumID2 = b.NumID; ";
      break;
    case OperandSource::ParmString:
      setup = "t.ParmString = \"1.5\"; ";
      break;
    case OperandSource::None:
      break;
  }
  return "`" + setup + "t.Operation = \"" + std::string(op.name) + "\"`";
}

}  // namespace

std::string OperationsReference() {
  std::string out =
      "# Operations\n"
      "\n"
      "Generated from the control's operation table by `tarvex-model --operations > "
      "docs/operations.md`;\n"
      "a test checks that this file matches it, so do not edit it by hand.\n"
      "\n"
      "A program computes by assigning an operation's name to a control's `Operation`. The "
      "control's\n"
      "own number is the target; `NumID1` and `NumID2` name the slots of the operands' numbers "
      "(set\n"
      "them to other controls' `NumID`), `ParmString` holds a literal operand. Names are matched\n"
      "without regard to case. `Round` chooses half-up rounding or truncation; a result is shown "
      "as a\n"
      "value the program assigned, through the `Mask` and the overflow policy. In the examples, "
      "`t` is\n"
      "the target and `a` and `b` are other controls.\n";
  std::size_t total = 0;
  for (const Section& section : kSections) {
    out += "\n## " + std::string(section.title) + "\n\n" + std::string(section.text) + "\n\n";
    out += "| Name | Operands | What it computes | Example |\n|---|---|---|---|\n";
    for (const OperationName& op : OperationNames()) {
      if (!section.holds(op)) continue;
      ++total;
      out += "| `" + std::string(op.name) + "` | " + std::string(OperandName(op.operand)) + " | " +
             Computes(op) + " | " + Example(op) + " |\n";
    }
  }
  out += "\n" + std::to_string(total) + " names.\n";
  return out;
}

}  // namespace tarvex::modeltool
