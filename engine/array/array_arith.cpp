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
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

using InPlaceOp = RtObject* (*)(const RtObject*, RtObject*);
using ScalarPairOp = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

constexpr std::uint16_t kTruncate = 0;
constexpr std::uint16_t kRound = 1;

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
RtArray* PairArrays(const char* mnemonic, std::uint16_t mode, InPlaceOp op, RtArray* a1,
                    RtArray* a2, RtArray* t) {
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
RtArray* PairArrayNumber(const char* mnemonic, std::uint16_t mode, InPlaceOp op, RtArray* a,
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
RtArray* PairNumberArray(const char* mnemonic, std::uint16_t mode, InPlaceOp op,
                         const RtObject* number, RtArray* a, RtArray* t) {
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

RtArray* WithArrayRounding(const char* mnemonic, std::uint16_t mode,
                           RtArray* (*primitive)(RtArray*, RtArray*), RtArray* a, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return primitive(a, t);
}

RtArray* WithNumberRounding(const char* mnemonic, std::uint16_t mode,
                            RtArray* (*primitive)(const RtObject*, RtArray*), const RtObject* n,
                            RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return primitive(n, t);
}

RtArray* AssignNumber(const char* mnemonic, std::uint16_t mode, const RtObject* n, RtArray* t) {
  OperationScope scope(mnemonic);
  RoundModeScope rounding(mode);
  return FillFromFirst(t, [&](RtObject* e) { NASN(n, e); });
}

}  // namespace

// Primitives.
RtArray* AAPA(RtArray* a, RtArray* t) {
  return EachWithArray("AAPA", NAPN, a, t);
}
RtArray* ASPA(RtArray* a, RtArray* t) {
  return EachWithArray("ASPA", NSPN, a, t);
}
RtArray* AMPA(RtArray* a, RtArray* t) {
  return EachWithArray("AMPA", NMPN, a, t);
}
RtArray* ADPA(RtArray* a, RtArray* t) {
  return EachWithArray("ADPA", NDPN, a, t);
}
RtArray* AAPN(const RtObject* n, RtArray* t) {
  return EachWithNumber("AAPN", NAPN, n, t);
}
RtArray* ASPN(const RtObject* n, RtArray* t) {
  return EachWithNumber("ASPN", NSPN, n, t);
}
RtArray* AMPN(const RtObject* n, RtArray* t) {
  return EachWithNumber("AMPN", NMPN, n, t);
}
RtArray* ADPN(const RtObject* n, RtArray* t) {
  return EachWithNumber("ADPN", NDPN, n, t);
}

// T op= A.
RtArray* AADA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AADA", kTruncate, AAPA, a, t);
}
RtArray* AARA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AARA", kRound, AAPA, a, t);
}
RtArray* ASUA(RtArray* a, RtArray* t) {
  return WithArrayRounding("ASUA", kTruncate, ASPA, a, t);
}
RtArray* ASRA(RtArray* a, RtArray* t) {
  return WithArrayRounding("ASRA", kRound, ASPA, a, t);
}
RtArray* AMUA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AMUA", kTruncate, AMPA, a, t);
}
RtArray* AMRA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AMRA", kRound, AMPA, a, t);
}
RtArray* ADIA(RtArray* a, RtArray* t) {
  return WithArrayRounding("ADIA", kTruncate, ADPA, a, t);
}
RtArray* ADRA(RtArray* a, RtArray* t) {
  return WithArrayRounding("ADRA", kRound, ADPA, a, t);
}

// T op= N.
RtArray* AADN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("AADN", kTruncate, AAPN, n, t);
}
RtArray* AARN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("AARN", kRound, AAPN, n, t);
}
RtArray* ASUN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("ASUN", kTruncate, ASPN, n, t);
}
RtArray* ASRN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("ASRN", kRound, ASPN, n, t);
}
RtArray* AMUN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("AMUN", kTruncate, AMPN, n, t);
}
RtArray* AMRN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("AMRN", kRound, AMPN, n, t);
}
RtArray* ADIN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("ADIN", kTruncate, ADPN, n, t);
}
RtArray* ADRN(const RtObject* n, RtArray* t) {
  return WithNumberRounding("ADRN", kRound, ADPN, n, t);
}

// T := A1 op A2.
RtArray* AADAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("AADAA", kTruncate, NAPN, a1, a2, t);
}
RtArray* AARAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("AARAA", kRound, NAPN, a1, a2, t);
}
RtArray* ASUAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("ASUAA", kTruncate, NSPN, a1, a2, t);
}
RtArray* ASRAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("ASRAA", kRound, NSPN, a1, a2, t);
}
RtArray* AMUAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("AMUAA", kTruncate, NMPN, a1, a2, t);
}
RtArray* AMRAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("AMRAA", kRound, NMPN, a1, a2, t);
}
RtArray* ADIAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("ADIAA", kTruncate, NDPN, a1, a2, t);
}
RtArray* ADRAA(RtArray* a1, RtArray* a2, RtArray* t) {
  return PairArrays("ADRAA", kRound, NDPN, a1, a2, t);
}

// T := A op N.
RtArray* AADAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("AADAN", kTruncate, NAPN, a, n, t);
}
RtArray* AARAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("AARAN", kRound, NAPN, a, n, t);
}
RtArray* ASUAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("ASUAN", kTruncate, NSPN, a, n, t);
}
RtArray* ASRAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("ASRAN", kRound, NSPN, a, n, t);
}
RtArray* AMUAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("AMUAN", kTruncate, NMPN, a, n, t);
}
RtArray* AMRAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("AMRAN", kRound, NMPN, a, n, t);
}
RtArray* ADIAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("ADIAN", kTruncate, NDPN, a, n, t);
}
RtArray* ADRAN(RtArray* a, const RtObject* n, RtArray* t) {
  return PairArrayNumber("ADRAN", kRound, NDPN, a, n, t);
}

// T := N op A.
RtArray* AADNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("AADNA", kTruncate, NAPN, n, a, t);
}
RtArray* AARNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("AARNA", kRound, NAPN, n, a, t);
}
RtArray* ASUNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("ASUNA", kTruncate, NSPN, n, a, t);
}
RtArray* ASRNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("ASRNA", kRound, NSPN, n, a, t);
}
RtArray* AMUNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("AMUNA", kTruncate, NMPN, n, a, t);
}
RtArray* AMRNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("AMRNA", kRound, NMPN, n, a, t);
}
RtArray* ADINA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("ADINA", kTruncate, NDPN, n, a, t);
}
RtArray* ADRNA(const RtObject* n, RtArray* a, RtArray* t) {
  return PairNumberArray("ADRNA", kRound, NDPN, n, a, t);
}

// Every T element := N1 op N2.
RtArray* AADNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("AADNN", NADNN, n1, n2, t);
}
RtArray* AARNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("AARNN", NARNN, n1, n2, t);
}
RtArray* ASUNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("ASUNN", NSUNN, n1, n2, t);
}
RtArray* ASRNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("ASRNN", NSRNN, n1, n2, t);
}
RtArray* AMUNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("AMUNN", NMUNN, n1, n2, t);
}
RtArray* AMRNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("AMRNN", NMRNN, n1, n2, t);
}
RtArray* ADINN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("ADINN", NDINN, n1, n2, t);
}
RtArray* ADRNN(const RtObject* n1, const RtObject* n2, RtArray* t) {
  return PairNumbers("ADRNN", NDRNN, n1, n2, t);
}

// Assignment.
RtArray* AZAA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AZAA", kTruncate, AASA, a, t);
}
RtArray* AZRA(RtArray* a, RtArray* t) {
  return WithArrayRounding("AZRA", kRound, AASA, a, t);
}
RtArray* AZAN(const RtObject* n, RtArray* t) {
  return AssignNumber("AZAN", kTruncate, n, t);
}
RtArray* AZRN(const RtObject* n, RtArray* t) {
  return AssignNumber("AZRN", kRound, n, t);
}

}  // namespace tarvex
