// Sums of all elements into a scalar number.

#include "engine/add.hpp"
#include "engine/array/array_internal.hpp"
#include "engine/array/rt_array.hpp"
#include "engine/assign.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

// Five more integer digits than the elements: 10000 elements of all nines still fit.
constexpr int kSumExtraDigits = 5;

RtObject* SumInto(const char* mnemonic, std::uint16_t mode, RtArray* array, RtObject* number) {
  OperationScope scope(mnemonic);
  RtObject sum;
  NCOCC(static_cast<std::int8_t>(array->IntLen + kSumExtraDigits), array->Precision, &sum);
  for (int i = 0; i < array->Dimension; ++i) {
    RtObject e;
    AIXI(&e, IndexAt(array, i), array);
    NAPN(&e, &sum);
    NumDestroy(&e);
  }
  {
    RoundModeScope rounding(mode);
    NASN(&sum, number);
  }
  NumDestroy(&sum);
  return number;
}

}  // namespace

RtObject* NXFA(RtArray* array, RtObject* number) {
  return SumInto("NXFA", 0, array, number);
}
RtObject* NXRA(RtArray* array, RtObject* number) {
  return SumInto("NXRA", 1, array, number);
}

}  // namespace tarvex
