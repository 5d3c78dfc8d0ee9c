// The working state of one run of an operation, shared by the dispatcher and the scalar and
// array operations. Everything the run needs from the control's record is copied in before the
// first host call, since every host call may re-enter the control and move its record.
#pragma once

#include <cstdint>

#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"
#include "handlers/operation_names.hpp"
#include "host/ctl_errors.hpp"
#include "host/handles.hpp"
#include "host/host_texts.hpp"
#include "registry/number_registry.hpp"

namespace tarvex {

struct OperationCall {
  OperationCall() = default;
  OperationCall(const OperationCall&) = delete;
  OperationCall& operator=(const OperationCall&) = delete;
  ~OperationCall() {
    NumDestroy(&result);
    NumDestroy(&parmOperand);
  }

  ControlHandle control = 0;
  std::int16_t numId = 0;
  std::int16_t arrayElement = 0;
  std::int16_t arrayDimension = 0;
  std::int16_t numId1 = 0;
  std::int16_t numId2 = 0;
  bool round = false;
  const OperationName* operation = nullptr;
  char parm[kValueStringMax + 1] = "";
  char decimalChar = '.';

  // 37 integer digits and the target's decimals; holds the target's value before the run.
  RtObject result{};
  // The ParmString as a number of 37 and 37 digits, for the operations that take it.
  RtObject parmOperand{};

  // What the run produced; the ending reports each.
  bool scalarResult = false;
  bool arrayResult = false;
  bool comparison = false;
  bool elementFound = false;
  std::int16_t compareValue = 0;
  std::int16_t foundIndex = 0;

  NumberSlot& Target() const { return *SlotAt(numId); }
  // The slot an operand names: NumID1 for the first, NumID2 for the second.
  NumberSlot& First() const { return *SlotAt(numId1); }
  NumberSlot& Second() const { return *SlotAt(numId2); }
  // The slot of a one-operand name.
  NumberSlot& Operand() const {
    return operation->operand == OperandSource::NumID1 ? First() : Second();
  }
};

// The truncating and the rounding member of a routine pair; Round chooses.
template <typename Routine>
struct RoutinePair {
  Routine truncating;
  Routine rounding;
  Routine For(bool round) const { return round ? rounding : truncating; }
};

// A relation as a routine and whether its answer is turned around: "not equal" is "not =",
// "less or equal" is "not >", "greater or equal" is "not <".
template <typename Routine>
struct RelationTest {
  Routine routine;
  bool negated;
  template <typename... Args>
  std::int16_t Answer(Args... args) const {
    const std::int16_t truth = routine(args...) != 0 ? 1 : 0;
    return negated ? static_cast<std::int16_t>(1 - truth) : truth;
  }
};

// A relation from the three routines that answer "=", ">" and "<".
template <typename Routine>
RelationTest<Routine> TestForRelation(Relation relation, Routine equal, Routine greater,
                                      Routine less) {
  switch (relation) {
    case Relation::Equal:
      return {equal, false};
    case Relation::NotEqual:
      return {equal, true};
    case Relation::Greater:
      return {greater, false};
    case Relation::LessOrEqual:
      return {greater, true};
    case Relation::Less:
      return {less, false};
    case Relation::GreaterOrEqual:
      return {less, true};
  }
  return {equal, false};
}

// A comparison's answer, 1 or 0. A failure inside the comparison is not reported.
inline void SetComparison(OperationCall& call, std::int16_t value) {
  Rt().LastError = 0;
  call.comparison = true;
  call.compareValue = value != 0 ? 1 : 0;
}

// Run the operation of the call; the operands have been checked. A control error (the remainder
// of a divide that cannot be made) ends the run before anything changes.
CtlError RunScalarOperation(OperationCall& call);
CtlError RunArrayOperation(OperationCall& call);

}  // namespace tarvex
