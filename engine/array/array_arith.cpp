// Element-wise arithmetic and assignment over array numbers.
//
// Each family member is one of a few loop shapes with a scalar primitive (NAPN, NSPN, NMPN,
// NDPN) plugged in. RoundMode holds for every step, so the rounding members of the
// two-operand forms round into the work number first and into the target element again.

#include <cstring>

#include "engine/add.hpp"
#include "engine/allocation.hpp"
#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/assign.hpp"
#include "engine/muldiv.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

using InPlaceOp = RtObject* (*)(const RtObject*, RtObject*);
using ScalarPairOp = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

// Keeps a copy of the target's block while an element-wise routine runs. When the routine runs
// out of memory part way (whatever it went on to report), the target gets its old bytes back
// and Out of Memory is the last report: the target is written whole or not at all. When the
// copy itself cannot be made, Out of Memory is reported and Ready() is false: the routine must
// not start.
class WholeOrNothing {
 public:
  explicit WholeOrNothing(RtArray* target) : target_(target) {
    if (target->Storage != nullptr && target->Dimension > 0) {
      bytes_ = static_cast<std::size_t>(ArrayElementSize(target)) *
               static_cast<std::size_t>(target->Dimension);
      copy_ = static_cast<std::uint8_t*>(AllocateBlock(bytes_));
      if (copy_ == nullptr) {
        RtRaise(RtError::OutOfMemory);
        ready_ = false;
      } else {
        std::memcpy(copy_, target->Storage, bytes_);
      }
    }
    failed_ = FailedAllocations();
  }
  ~WholeOrNothing() {
    if (copy_ != nullptr && FailedAllocations() != failed_) {
      std::memcpy(target_->Storage, copy_, bytes_);
      RtRaise(RtError::OutOfMemory);
    }
    FreeBlock(copy_);
  }
  WholeOrNothing(const WholeOrNothing&) = delete;
  WholeOrNothing& operator=(const WholeOrNothing&) = delete;
  bool Ready() const { return ready_; }

 private:
  RtArray* target_;
  std::uint8_t* copy_ = nullptr;
  std::size_t bytes_ = 0;
  long failed_ = 0;
  bool ready_ = true;
};

// T[i] op= A[i] for the common positions.
RtArray* EachWithArray(const char* mnemonic, InPlaceOp op, RtArray* a, RtArray* t) {
  OperationScope scope(mnemonic);
  WholeOrNothing whole(t);
  if (!whole.Ready()) return t;
  const int n = CommonPositions(a, t);
  for (int i = 0; i < n; ++i) {
    RtObject src;
    RtObject dst;
    AIXI(&src, IndexAt(a, i), a);
    AIXI(&dst, IndexAt(t, i), t);
    op(&src, &dst);
    NumDestroy(&src);
    NumDestroy(&dst);
  }
  return t;
}

// T[i] op= N for every element of T.
RtArray* EachWithNumber(const char* mnemonic, InPlaceOp op, const RtObject* n, RtArray* t) {
  OperationScope scope(mnemonic);
  WholeOrNothing whole(t);
  if (!whole.Ready()) return t;
  for (int i = 0; i < t->Dimension; ++i) {
    RtObject dst;
    AIXI(&dst, IndexAt(t, i), t);
    op(n, &dst);
    NumDestroy(&dst);
  }
  return t;
}

// The attributes of T's elements, read through the view at its base.
RtObject TargetElementShape(RtArray* t) {
  RtObject view;
  AIXI(&view, t->Base, t);
  RtObject shape{};
  shape.IntLen = view.IntLen;
  shape.Precision = view.Precision;
  NumDestroy(&view);
  return shape;
}

void StoreWork(const RtObject* work, int position, RtArray* t) {
  RtObject dst;
  AIXI(&dst, IndexAt(t, position), t);
  NASN(work, &dst);
  NumDestroy(&dst);
}

void LoadWork(RtArray* a, int position, RtObject* work) {
  RtObject src;
  AIXI(&src, IndexAt(a, position), a);
  NASN(&src, work);
  NumDestroy(&src);
}

// T[i] := A1[i] op A2[i] through W.
RtArray* PairArrays(const char* mnemonic, Rounding mode, InPlaceOp op, RtArray* a1, RtArray* a2,
                    RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  const RtObject shape = TargetElementShape(t);
  std::int8_t il;
  std::int8_t pr;
  WidestAttributes(a1, a2, &il, &pr, &shape);
  WholeOrNothing whole(t);
  RtObject w{};
  if (whole.Ready()) NCOCC(il, pr, &w);
  if (w.Storage == nullptr) return t;
  int n = CommonPositions(a1, a2);
  if (t->Dimension < n) n = t->Dimension > 0 ? t->Dimension : 0;
  for (int i = 0; i < n; ++i) {
    LoadWork(a1, i, &w);
    RtObject second;
    AIXI(&second, IndexAt(a2, i), a2);
    op(&second, &w);
    NumDestroy(&second);
    StoreWork(&w, i, t);
  }
  NumDestroy(&w);
  return t;
}

// T[i] := A[i] op N through W.
RtArray* PairArrayNumber(const char* mnemonic, Rounding mode, InPlaceOp op, RtArray* a,
                         const RtObject* number, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  const RtObject shape = TargetElementShape(t);
  std::int8_t il;
  std::int8_t pr;
  WidestAttributes(a, number, &il, &pr, &shape);
  WholeOrNothing whole(t);
  RtObject w{};
  if (whole.Ready()) NCOCC(il, pr, &w);
  if (w.Storage == nullptr) return t;
  const int n = CommonPositions(a, t);
  for (int i = 0; i < n; ++i) {
    LoadWork(a, i, &w);
    op(number, &w);
    StoreWork(&w, i, t);
  }
  NumDestroy(&w);
  return t;
}

// T[i] := N op A[i] through W, N first widened into C.
RtArray* PairNumberArray(const char* mnemonic, Rounding mode, InPlaceOp op, const RtObject* number,
                         RtArray* a, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  const RtObject shape = TargetElementShape(t);
  std::int8_t il;
  std::int8_t pr;
  WidestAttributes(number, a, &il, &pr, &shape);
  WholeOrNothing whole(t);
  RtObject c{};
  RtObject w{};
  if (whole.Ready()) NCOCCN(il, pr, number, &c);
  if (c.Storage != nullptr) NCOCC(il, pr, &w);
  if (w.Storage == nullptr) {
    NumDestroy(&c);
    return t;
  }
  const int n = CommonPositions(a, t);
  for (int i = 0; i < n; ++i) {
    NASN(&c, &w);
    RtObject second;
    AIXI(&second, IndexAt(a, i), a);
    op(&second, &w);
    NumDestroy(&second);
    StoreWork(&w, i, t);
  }
  NumDestroy(&w);
  NumDestroy(&c);
  return t;
}

// Runs the step on the element at the base and copies that element into the others (ADF).
// When the step reports a failure the element's outcome may depend on its old value (a
// refused assignment keeps it), so the step then runs on every element instead and no
// element is overwritten with another's value.
template <typename Step>
RtArray* FillFromFirst(RtArray* t, Step step) {
  WholeOrNothing whole(t);
  if (!whole.Ready()) return t;
  RtState& rt = Rt();
  const std::uint16_t saved = rt.LastError;
  rt.LastError = 0;
  RtObject first;
  AIXI(&first, t->Base, t);
  step(&first);
  NumDestroy(&first);
  if (rt.LastError == 0) {
    rt.LastError = saved;
    return ADF(t);
  }
  for (int i = 1; i < t->Dimension; ++i) {
    RtObject e;
    AIXI(&e, IndexAt(t, i), t);
    step(&e);
    NumDestroy(&e);
  }
  return t;
}

// Every T element := N1 op N2; the scalar routine sets RoundMode itself.
RtArray* PairNumbers(const char* mnemonic, ScalarPairOp op, const RtObject* n1, const RtObject* n2,
                     RtArray* t) {
  OperationScope scope(mnemonic);
  return FillFromFirst(t, [&](RtObject* e) { op(n1, n2, e); });
}

RtArray* WithArrayRounding(const char* mnemonic, Rounding mode,
                           RtArray* (*primitive)(RtArray*, RtArray*), RtArray* a, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return primitive(a, t);
}

RtArray* WithNumberRounding(const char* mnemonic, Rounding mode,
                            RtArray* (*primitive)(const RtObject*, RtArray*), const RtObject* n,
                            RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return primitive(n, t);
}

RtArray* AssignNumber(const char* mnemonic, Rounding mode, const RtObject* n, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return FillFromFirst(t, [&](RtObject* e) { NASN(n, e); });
}

// The routine of a row of the table: the primitives run a scalar primitive on each element
// under RoundMode as it stands; the others run under a rounding of their own, in place through
// the array primitive of their operation, into a target through a work number.
constexpr InPlaceOp ScalarPrimitive(RoutineOperation operation) {
  switch (operation) {
    case RoutineOperation::Add:
      return NAPN;
    case RoutineOperation::Subtract:
      return NSPN;
    case RoutineOperation::Multiply:
      return NMPN;
    default:
      return NDPN;
  }
}

template <RoutineOperation kOperation, RoutineRounding kRounding>
constexpr ScalarPairOp ScalarInto() {
  constexpr bool kHalfUp = kRounding == RoutineRounding::HalfUp;
  switch (kOperation) {
    case RoutineOperation::Add:
      return kHalfUp ? NARNN : NADNN;
    case RoutineOperation::Subtract:
      return kHalfUp ? NSRNN : NSUNN;
    case RoutineOperation::Multiply:
      return kHalfUp ? NMRNN : NMUNN;
    default:
      return kHalfUp ? NDRNN : NDINN;
  }
}

using ArrayByArrayOp = RtArray* (*)(RtArray*, RtArray*);
using ArrayByNumberOp = RtArray* (*)(const RtObject*, RtArray*);

ArrayByArrayOp ArrayPrimitive(RoutineOperation operation);
ArrayByNumberOp ArrayNumberPrimitive(RoutineOperation operation);

template <RoutineShape kShape, RoutineOperation kOperation, RoutineRounding kRounding,
          class... Operands>
RtArray* RunArrayRoutine(const char* mnemonic, Operands... operands) {
  constexpr Rounding mode = RoundingFor(kRounding);
  constexpr bool kPrimitive = kRounding == RoutineRounding::Caller;
  if constexpr (kShape == RoutineShape::ArrayByArray) {
    if constexpr (kPrimitive) {
      return EachWithArray(mnemonic, ScalarPrimitive(kOperation), operands...);
    } else {
      return WithArrayRounding(mnemonic, mode, ArrayPrimitive(kOperation), operands...);
    }
  } else if constexpr (kShape == RoutineShape::ArrayByNumber) {
    if constexpr (kPrimitive) {
      return EachWithNumber(mnemonic, ScalarPrimitive(kOperation), operands...);
    } else if constexpr (kOperation == RoutineOperation::Assign) {
      return AssignNumber(mnemonic, mode, operands...);
    } else {
      return WithNumberRounding(mnemonic, mode, ArrayNumberPrimitive(kOperation), operands...);
    }
  } else if constexpr (kShape == RoutineShape::ArraysInto) {
    return PairArrays(mnemonic, mode, ScalarPrimitive(kOperation), operands...);
  } else if constexpr (kShape == RoutineShape::ArrayNumberInto) {
    return PairArrayNumber(mnemonic, mode, ScalarPrimitive(kOperation), operands...);
  } else if constexpr (kShape == RoutineShape::NumberArrayInto) {
    return PairNumberArray(mnemonic, mode, ScalarPrimitive(kOperation), operands...);
  } else {
    return PairNumbers(mnemonic, ScalarInto<kOperation, kRounding>(), operands...);
  }
}

}  // namespace

#define TARVEX_DEFINE_ARRAY_ROUTINE(name, shape, operation, rounding, meaning)     \
  TARVEX_RETURNS_##shape name TARVEX_PARAMS_##shape {                              \
    return RunArrayRoutine<RoutineShape::shape, RoutineOperation::operation,       \
                           RoutineRounding::rounding>(#name, TARVEX_ARGS_##shape); \
  }
TARVEX_ARRAY_ROUTINES(TARVEX_DEFINE_ARRAY_ROUTINE)
#undef TARVEX_DEFINE_ARRAY_ROUTINE

namespace {

ArrayByArrayOp ArrayPrimitive(RoutineOperation operation) {
  switch (operation) {
    case RoutineOperation::Assign:
      return AASA;
    case RoutineOperation::Add:
      return AAPA;
    case RoutineOperation::Subtract:
      return ASPA;
    case RoutineOperation::Multiply:
      return AMPA;
    default:
      return ADPA;
  }
}

ArrayByNumberOp ArrayNumberPrimitive(RoutineOperation operation) {
  switch (operation) {
    case RoutineOperation::Add:
      return AAPN;
    case RoutineOperation::Subtract:
      return ASPN;
    case RoutineOperation::Multiply:
      return AMPN;
    default:
      return ADPN;
  }
}

}  // namespace

}  // namespace tarvex
