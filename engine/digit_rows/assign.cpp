#include <algorithm>
#include <cstring>

#include "engine/digit_rows/digits.hpp"
#include "engine/digit_rows/engine.hpp"
#include "engine/routine_variants.hpp"
#include "engine/rt_state.hpp"
#include "engine/work_rows.hpp"

namespace tarvex::digit_rows {
namespace {

// Writes target's TotLen digits from a zoned block (a digit in each low nibble, the sign in the
// last byte's zone).
void LoadFromZoned(const std::uint8_t* source, RtObject* target) {
  const int tot = TotLen(target);
  if (IsZoned(target)) {
    digits::CopyZonedBlock(source, target);
    return;
  }
  int window[WorkRows::kRow];
  for (int i = 0; i < tot; ++i)
    window[i] = source[i] & 0x0F;
  digits::Store(target, window, static_cast<std::uint8_t>(source[tot - 1] >> 4));
}

// Writes target's TotLen digits from a packed block of the target's shape.
void LoadFromPacked(const std::uint8_t* source, RtObject* target) {
  if (IsPacked(target)) {
    digits::CopyPackedBlock(source, target);
    return;
  }
  const RtObject view{0, target->IntLen, target->Precision, const_cast<std::uint8_t*>(source)};
  const int tot = TotLen(target);
  for (int i = 0; i < tot; ++i)
    target->Storage[i] = static_cast<std::uint8_t>(0xF0 | digits::At(&view, i));
  target->Storage[tot - 1] =
      static_cast<std::uint8_t>((digits::Sign(&view) << 4) | digits::At(&view, tot - 1));
}

}  // namespace

RtObject* LoadDigits(const char* mnemonic, const std::uint8_t* source, bool sourceZoned,
                     RtObject* target, DigitConverter convert) {
  OperationScope op(mnemonic);
  if (target->Storage == nullptr || target->IntLen < 0 || target->Precision < 0 ||
      TotLen(target) < 1) {
    RtRaise(RtError::NullInternalPointer);
    return target;
  }
  if (source == nullptr) {
    RtRaise(RtError::NullPointer);
    return target;
  }
  if (!IsPacked(target) && !IsZoned(target)) return target;
  // A block in the target's own format is copied whatever the converter would do.
  const bool sameFormat = sourceZoned == IsZoned(target);
  if (sameFormat || convert == nullptr || !convert(source, sourceZoned, target)) {
    if (sourceZoned) {
      LoadFromZoned(source, target);
    } else {
      LoadFromPacked(source, target);
    }
  }
  return target;
}

RtObject* NVZP(const std::uint8_t* source, RtObject* target) {
  return LoadDigits("NVZP", source, true, target, nullptr);
}

RtObject* NVPP(const std::uint8_t* source, RtObject* target) {
  return LoadDigits("NVPP", source, false, target, nullptr);
}

// Contract: on success the target holds the source aligned at the point (positive zero unless
// the digits that made it non-zero fell left of the target, under OverflowCheck 0); on overflow
// under OverflowCheck 1, or when either side has no digits, the target is unchanged.
RtObject* NASN(const RtObject* source, RtObject* target) {
  OperationScope op("NASN");
  if (!OperandsHaveDigits(target, source)) return target;
  if (source == target || digits::CopySameShape(source, target)) return target;

  // The row: guard position 0, integer positions 1..L, decimal positions L+1..L+P.
  const int L = std::max(source->IntLen, target->IntLen);
  const int P = std::max(source->Precision, target->Precision);
  int* row = Rows().assign;
  std::fill(row, row + L + P + 1, 0);
  digits::ToRow(source, row, L - source->IntLen + 1);
  const std::uint8_t sourceSign = digits::Sign(source);

  const int last = L + target->Precision;  // the target's last decimal position
  bool rounded = false;
  if (target->Precision < source->Precision &&
      RoundsUp(CurrentRounding(), DroppedPart::FirstDigit(row[last + 1]))) {
    digits::AddUnitAt(row, last, 0);
    rounded = true;
  }
  const bool zero = !rounded && digits::RangeZero(row, 0, last);
  const int first = L - target->IntLen + 1;
  if (Rt().OverflowCheck == 1 && !zero && !digits::RangeZero(row, 0, first - 1)) {
    RtRaise(RtError::NumericOverflow);
    return target;
  }
  digits::Store(target, row + first, zero ? kSignPositive : sourceSign);
  return target;
}

RtObject* NCOCCN(std::int8_t intLen, std::int8_t precision, const RtObject* source, RtObject* obj) {
  return ConstructAssigned("NCOCCN", intLen, precision, source, obj, NASN);
}

// NTII, NTPI.
TARVEX_RESIZE_ROUTINES(TARVEX_DEFINE_VARIANT)

}  // namespace tarvex::digit_rows
