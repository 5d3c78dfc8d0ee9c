// The operations that compute one value into the result number or answer one comparison.

#include "engine/add.hpp"
#include "engine/assign.hpp"
#include "engine/compare.hpp"
#include "engine/muldiv.hpp"
#include "engine/rt_state.hpp"
#include "handlers/operation_call.hpp"

namespace tarvex {

namespace {

using PairRoutine = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);
using ApplyRoutine = RtObject* (*)(const RtObject*, RtObject*);
using CompareRoutine = std::int16_t (*)(const RtObject*, const RtObject*);
using TestRoutine = std::int16_t (*)(const RtObject*);

// Assign has no two-operand routine and gives a null pair. RunScalarOperation calls the chosen
// routine without testing it, so a ScalarPair operation must not carry Assign.
RoutinePair<PairRoutine> PairRoutines(Arithmetic arithmetic) {
  switch (arithmetic) {
    case Arithmetic::Add:
      return {NADNN, NARNN};
    case Arithmetic::Subtract:
      return {NSUNN, NSRNN};
    case Arithmetic::Multiply:
      return {NMUNN, NMRNN};
    case Arithmetic::Divide:
      return {NDINN, NDRNN};
    case Arithmetic::Assign:
      break;
  }
  return {nullptr, nullptr};
}

// Unlike PairRoutines this covers Assign, which AssignRemainder also uses to copy a kept
// remainder. The null pair is left for values outside the five cases, and the caller does not test
// for it.
RoutinePair<ApplyRoutine> ApplyRoutines(Arithmetic arithmetic) {
  switch (arithmetic) {
    case Arithmetic::Assign:
      return {NZAN, NZRN};
    case Arithmetic::Add:
      return {NADN, NARN};
    case Arithmetic::Subtract:
      return {NSUN, NSRN};
    case Arithmetic::Multiply:
      return {NMUN, NMRN};
    case Arithmetic::Divide:
      return {NDIN, NDRN};
  }
  return {nullptr, nullptr};
}

// The equal, greater and less routines stand in the same order as zero, positive and negative in
// ZeroTest, because both go through TestForRelation. Swapping two of them would reverse the
// answers.
RelationTest<CompareRoutine> CompareTest(Relation relation) {
  return TestForRelation<CompareRoutine>(relation, NEQN, NGTN, NLTN);
}

RelationTest<TestRoutine> ZeroTest(Relation relation) {
  return TestForRelation<TestRoutine>(relation, NumIsZero, NumIsPositive, NumIsNegative);
}

// The number a one-operand or ParmString operation reads.
const RtObject* ScalarOperand(const OperationCall& call) {
  if (call.operation->operand == OperandSource::ParmString) return &call.parmOperand;
  return call.Operand().scalar;
}

// The slot's remainder, made by its first divide with remainder: 37 and 37 digits.
RtObject* EnsureRemainder(NumberSlot& slot) {
  if (slot.remainder != nullptr) return slot.remainder;
  auto* remainder = NewScalar();
  if (remainder == nullptr) return nullptr;
  // Cleared first so that the test below sees only a failure of this construction, not an error
  // left by an earlier call.
  Rt().LastError = 0;
  NCOII(kMaxIntLen, kMaxPrecision, remainder);
  if (Rt().LastError != 0 || remainder->Storage == nullptr) {
    // The null result alone reports the failure, so the engine error is withdrawn. The slot does
    // not know this number yet, so it has to be destroyed here.
    Rt().LastError = 0;
    DestroyScalar(remainder);
    return nullptr;
  }
  // Stored only once it is fully built: after a failure the slot still has no remainder, and the
  // next divide tries again.
  slot.remainder = remainder;
  return remainder;
}

}  // namespace

// Picks the routine by the operation's form. Forms that produce a number set scalarResult, while
// the two test forms answer through SetComparison. None means that the form was handled; an engine
// error raised by the arithmetic itself is not turned into a return code here.
CtlError RunScalarOperation(OperationCall& call) {
  const OperationName& operation = *call.operation;
  RtObject* r = &call.result;
  switch (operation.form) {
    case OperationForm::ScalarPair:
      PairRoutines(operation.arithmetic)
          .For(call.round)(call.First().scalar, call.Second().scalar, r);
      call.scalarResult = true;
      break;
    case OperationForm::DivideRemainder: {
      // Truncates whatever Round says.
      RtObject* q = EnsureRemainder(call.Target());
      if (q == nullptr || Rt().LastError != 0) return CtlError::InvalidOperation;
      NDMNNN(call.First().scalar, call.Second().scalar, q, r);
      call.scalarResult = true;
      break;
    }
    case OperationForm::ScalarApply:
      ApplyRoutines(operation.arithmetic).For(call.round)(ScalarOperand(call), r);
      call.scalarResult = true;
      break;
    case OperationForm::AssignRemainder:
      // A slot that never divided with remainder has none: the target keeps its value.
      if (const RtObject* kept = call.Operand().remainder; kept != nullptr) {
        ApplyRoutines(Arithmetic::Assign).For(call.round)(kept, r);
      }
      // Set even when nothing was copied, so the unchanged number still counts as the result.
      call.scalarResult = true;
      break;
    case OperationForm::ClearScalar:
      NCL(r);
      call.scalarResult = true;
      break;
    case OperationForm::ScalarCompare: {
      const RelationTest<CompareRoutine> test = CompareTest(operation.relation);
      // The operand is on the left and the target on the right, which decides what greater and
      // less mean.
      SetComparison(call, test.Answer(ScalarOperand(call), call.Target().scalar));
      break;
    }
    case OperationForm::ZeroTest: {
      const RelationTest<TestRoutine> test = ZeroTest(operation.relation);
      // Here the result number is only read, as the value under test.
      SetComparison(call, test.Answer(r));
      break;
    }
    default:
      return CtlError::InvalidOperation;
  }
  return CtlError::None;
}

}  // namespace tarvex
