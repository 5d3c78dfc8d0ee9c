#include "engine/assign.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/digit_rows/digits.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"

namespace tarvex {
namespace {

// Writes target's TotLen digits from a block of its shape in the other format (zoned when
// `sourceZoned`), nibbles as they stand; false for a shape beyond the words or a source that
// overlaps the target's block.
bool ConvertWordWide(const std::uint8_t* source, bool sourceZoned, RtObject* target) {
  // A source inside the target's own block is read digit by digit as it is overwritten.
  const auto from = reinterpret_cast<std::uintptr_t>(source);
  const auto block = reinterpret_cast<std::uintptr_t>(target->Storage);
  if (from < block + static_cast<std::uintptr_t>(NumStorageSize(target)) &&
      block < from + static_cast<std::uintptr_t>(TotLen(target))) {
    return false;
  }
  const RtObject view{sourceZoned ? rtflags::kFormatZoned : std::uint8_t{0}, target->IntLen,
                      target->Precision, const_cast<std::uint8_t*>(source)};
  return words::WithWordsFor(TotLen(target) + 1, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::DecimalWords<W> d;
    const std::uint8_t sign = words::LoadNibbles(&view, &d);
    words::Write(target, d, sign);
    return true;
  });
}

}  // namespace

RtObject* NVZP(const std::uint8_t* source, RtObject* target) {
  return digit_rows::LoadDigits("NVZP", source, true, target, ConvertWordWide);
}

RtObject* NVPP(const std::uint8_t* source, RtObject* target) {
  return digit_rows::LoadDigits("NVPP", source, false, target, ConvertWordWide);
}

// Contract: on success the target holds the source aligned at the point (positive zero unless
// the digits that made it non-zero fell left of the target, under OverflowCheck 0); on overflow
// under OverflowCheck 1, or when either side has no digits, the target is unchanged. Blocks of
// one shape and format are copied as they stand, odd nibbles included.
RtObject* NASN(const RtObject* source, RtObject* target) {
  OperationScope op("NASN");
  if (!OperandsHaveDigits(target, source)) return target;
  if (source == target) return target;
  if (digit_rows::digits::CopySameShape(source, target)) return target;

  const int digits = std::max(TotLen(source), TotLen(target)) + 1;  // with a rounding carry
  const bool done = words::WithWordsFor(digits, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::Operand<W> value{};
    if (!words::Read(source, &value)) return false;
    words::FitResult(value.digits, source->Precision, value.negative, target,
                     words::ZeroRule::kWholeValue);
    return true;
  });
  if (!done) digit_rows::NASN(source, target);
  return target;
}

namespace {

template <RoutineShape kShape, RoutineOperation kOperation>
RtObject* RunVariant(const char* mnemonic, Rounding rounding, const RtObject* x, RtObject* t) {
  static_assert(kShape == RoutineShape::InPlace && kOperation == RoutineOperation::Assign);
  return InPlaceWithMode(mnemonic, rounding, NASN, x, t);
}

}  // namespace

// NZAN and NZRN.
TARVEX_ASSIGN_ROUTINES(TARVEX_DEFINE_VARIANT)

RtObject* NCOCCN(std::int8_t intLen, std::int8_t precision, const RtObject* source, RtObject* obj) {
  return ConstructAssigned("NCOCCN", intLen, precision, source, obj, NASN);
}

// NTII, NTPI.
TARVEX_RESIZE_ROUTINES(TARVEX_DEFINE_VARIANT)

}  // namespace tarvex
