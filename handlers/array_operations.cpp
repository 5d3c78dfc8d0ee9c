// The operations on array numbers: every element at once, the whole-array tests, the searches,
// the sorts and the sums.
#include "engine/array/rt_array.hpp"
#include "engine/rt_state.hpp"
#include "handlers/operation_call.hpp"

namespace tarvex {

namespace {

// The routines of a two-operand form, by which operands are arrays.
struct PairShapes {
  RoutinePair<RtArray* (*)(const RtObject*, const RtObject*, RtArray*)> scalars;
  RoutinePair<RtArray* (*)(RtArray*, RtArray*, RtArray*)> arrays;
  RoutinePair<RtArray* (*)(const RtObject*, RtArray*, RtArray*)> scalarArray;
  RoutinePair<RtArray* (*)(RtArray*, const RtObject*, RtArray*)> arrayScalar;
};

PairShapes PairRoutines(Arithmetic arithmetic) {
  switch (arithmetic) {
    case Arithmetic::Add:
      return {{AADNN, AARNN}, {AADAA, AARAA}, {AADNA, AARNA}, {AADAN, AARAN}};
    case Arithmetic::Subtract:
      return {{ASUNN, ASRNN}, {ASUAA, ASRAA}, {ASUNA, ASRNA}, {ASUAN, ASRAN}};
    case Arithmetic::Multiply:
      return {{AMUNN, AMRNN}, {AMUAA, AMRAA}, {AMUNA, AMRNA}, {AMUAN, AMRAN}};
    case Arithmetic::Divide:
      return {{ADINN, ADRNN}, {ADIAA, ADRAA}, {ADINA, ADRNA}, {ADIAN, ADRAN}};
    case Arithmetic::Assign:
      break;
  }
  return {};
}

// The routines of a one-operand form, by whether the operand is an array.
struct ApplyShapes {
  RoutinePair<RtArray* (*)(const RtObject*, RtArray*)> scalar;
  RoutinePair<RtArray* (*)(RtArray*, RtArray*)> array;
};

ApplyShapes ApplyRoutines(Arithmetic arithmetic) {
  switch (arithmetic) {
    case Arithmetic::Assign:
      return {{AZAN, AZRN}, {AZAA, AZRA}};
    case Arithmetic::Add:
      return {{AADN, AARN}, {AADA, AARA}};
    case Arithmetic::Subtract:
      return {{ASUN, ASRN}, {ASUA, ASRA}};
    case Arithmetic::Multiply:
      return {{AMUN, AMRN}, {AMUA, AMRA}};
    case Arithmetic::Divide:
      return {{ADIN, ADRN}, {ADIA, ADRA}};
  }
  return {};
}

using AllCompareRoutine = std::int16_t (*)(const RtObject*, RtArray*);

AllCompareRoutine AllCompare(Relation relation) {
  switch (relation) {
    case Relation::Equal:
      return ArrayAllEqual;
    case Relation::NotEqual:
      return ArrayAllNotEqual;
    case Relation::Greater:
      return ArrayAllGreater;
    case Relation::LessOrEqual:
      return ArrayAllLessOrEqual;
    case Relation::Less:
      return ArrayAllLess;
    case Relation::GreaterOrEqual:
      return ArrayAllGreaterOrEqual;
  }
  return ArrayAllEqual;
}

using AllZeroRoutine = std::int16_t (*)(const RtArray*);

// The zero tests of the whole array; the negated ones answer "not every element is = 0, > 0,
// < 0".
RelationTest<AllZeroRoutine> AllZeroTest(Relation relation) {
  return TestForRelation<AllZeroRoutine>(relation, ArrayAllZero, ArrayAllPositive,
                                         ArrayAllNegative);
}

// Searches from start; true when an element was found. *index receives its position.
bool Search(Relation relation, const RtObject* argument, std::int16_t* index, RtArray* array) {
  std::uint8_t found = 0;
  std::uint8_t equal = 0;
  switch (relation) {
    case Relation::Equal:
      AKENPI(argument, &found, index, array);
      break;
    case Relation::NotEqual:
      AKNNPI(argument, &found, index, array);
      break;
    case Relation::Greater:
      AKGNPI(argument, &found, index, array);
      break;
    case Relation::Less:
      AKLNPI(argument, &found, index, array);
      break;
    case Relation::GreaterOrEqual:
      AKHNPPI(argument, &found, &equal, index, array);
      break;
    case Relation::LessOrEqual:
      AKMNPPI(argument, &found, &equal, index, array);
      break;
  }
  return found != 0 || equal != 0;
}

}  // namespace

CtlError RunArrayOperation(OperationCall& call) {
  const OperationName& operation = *call.operation;
  const bool fromParm = operation.operand == OperandSource::ParmString;
  RtArray* t = call.Target().array;
  switch (operation.form) {
    case OperationForm::ArrayPair: {
      const PairShapes routines = PairRoutines(operation.arithmetic);
      NumberSlot& first = call.First();
      NumberSlot& second = call.Second();
      // Element results that lose high-order digits are cut without an error.
      const OverflowCheckScope dropLostDigits(0);
      if (first.array == nullptr && second.array == nullptr) {
        routines.scalars.For(call.round)(first.scalar, second.scalar, t);
      } else if (first.array != nullptr && second.array != nullptr) {
        routines.arrays.For(call.round)(first.array, second.array, t);
      } else if (first.array == nullptr) {
        routines.scalarArray.For(call.round)(first.scalar, second.array, t);
      } else {
        routines.arrayScalar.For(call.round)(first.array, second.scalar, t);
      }
      call.arrayResult = true;
      break;
    }
    case OperationForm::ArrayApply: {
      const ApplyShapes routines = ApplyRoutines(operation.arithmetic);
      const OverflowCheckScope dropLostDigits(0);
      if (fromParm) {
        routines.scalar.For(call.round)(&call.parmOperand, t);
      } else if (RtArray* operand = call.Operand().array; operand != nullptr) {
        routines.array.For(call.round)(operand, t);
      } else {
        routines.scalar.For(call.round)(call.Operand().scalar, t);
      }
      call.arrayResult = true;
      break;
    }
    case OperationForm::ClearArray:
      ACL(t);
      call.arrayResult = true;
      break;
    case OperationForm::Sort:
      ASAC(operation.order == SortOrder::Ascending ? 'A' : 'D', t);
      call.arrayResult = true;
      break;
    case OperationForm::ArrayCompare: {
      // Always against the operand slot's scalar number, even when that slot is an array.
      const RtObject* operand = fromParm ? &call.parmOperand : call.Operand().scalar;
      SetComparison(call, AllCompare(operation.relation)(operand, t) != 0 ? 1 : 0);
      // The ParmString forms also show the current element again.
      call.arrayResult = fromParm;
      break;
    }
    case OperationForm::ArrayZeroTest:
      SetComparison(call, AllZeroTest(operation.relation).Answer(t));
      break;
    case OperationForm::Lookup: {
      const RtObject* argument = fromParm ? &call.parmOperand : call.Operand().scalar;
      std::int16_t index = call.arrayElement;
      Rt().LastError = 0;
      // A search that failed (a start past the last element) answers "not found": its index
      // says nothing about the elements from the start.
      const bool found = Search(operation.relation, argument, &index, t) && Rt().LastError == 0;
      SetComparison(call, found ? 1 : 0);
      if (found) {
        call.elementFound = true;
        call.foundIndex = index;
      }
      break;
    }
    case OperationForm::SumArray:
      (call.round ? NXRA : NXFA)(call.Operand().array, &call.result);
      call.scalarResult = true;
      break;
    default:
      return CtlError::InvalidOperation;
  }
  return CtlError::None;
}

}  // namespace tarvex
