#include "engine/assign.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/digits.hpp"
#include "engine/reference/assign.hpp"
#include "engine/rt_state.hpp"
#include "engine/words.hpp"
#include "engine/work_rows.hpp"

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

// Writes target's TotLen digits from a zoned block (a digit in each low nibble, the sign in the
// last byte's zone).
void LoadFromZoned(const std::uint8_t* source, RtObject* target) {
  const int tot = TotLen(target);
  if (IsZoned(target)) {
    for (int i = 0; i < tot - 1; ++i)
      target->Storage[i] = source[i] | 0xF0;
    target->Storage[tot - 1] = source[tot - 1];
    return;
  }
  if (ConvertWordWide(source, true, target)) return;
  int window[WorkRows::kRow];
  for (int i = 0; i < tot; ++i)
    window[i] = source[i] & 0x0F;
  digits::Store(target, window, static_cast<std::uint8_t>(source[tot - 1] >> 4));
}

// Writes target's TotLen digits from a packed block of the target's shape.
void LoadFromPacked(const std::uint8_t* source, RtObject* target) {
  const int size = TotLen(target) / 2 + 1;
  if (IsPacked(target)) {
    std::memcpy(target->Storage, source, static_cast<std::size_t>(size));
    return;
  }
  if (ConvertWordWide(source, false, target)) return;
  const RtObject view{0, target->IntLen, target->Precision, const_cast<std::uint8_t*>(source)};
  const int tot = TotLen(target);
  for (int i = 0; i < tot; ++i)
    target->Storage[i] = static_cast<std::uint8_t>(0xF0 | digits::At(&view, i));
  target->Storage[tot - 1] =
      static_cast<std::uint8_t>((digits::Sign(&view) << 4) | digits::At(&view, tot - 1));
}

using Loader = void (*)(const std::uint8_t*, RtObject*);

RtObject* RunLoader(const char* mnemonic, Loader load, const std::uint8_t* source,
                    RtObject* target) {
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
  if (IsPacked(target) || IsZoned(target)) load(source, target);
  return target;
}

}  // namespace

RtObject* NVZP(const std::uint8_t* source, RtObject* target) {
  return RunLoader("NVZP", LoadFromZoned, source, target);
}

RtObject* NVPP(const std::uint8_t* source, RtObject* target) {
  return RunLoader("NVPP", LoadFromPacked, source, target);
}

// Contract: on success the target holds the source aligned at the point (positive zero unless
// the digits that made it non-zero fell left of the target, under OverflowCheck 0); on overflow
// under OverflowCheck 1, or when either side has no digits, the target is unchanged. Blocks of
// one shape and format are copied as they stand, odd nibbles included.
RtObject* NASN(const RtObject* source, RtObject* target) {
  OperationScope op("NASN");
  if (!HasDigits(target) || !HasDigits(source)) {
    RtRaise(RtError::NullInternalPointer);
    return target;
  }
  if (source == target) return target;

  if (source->IntLen == target->IntLen && source->Precision == target->Precision) {
    if (IsPacked(source) && IsPacked(target)) {
      LoadFromPacked(source->Storage, target);
      return target;
    }
    if (IsZoned(source) && IsZoned(target)) {
      LoadFromZoned(source->Storage, target);
      return target;
    }
  }

  const int digits = std::max(TotLen(source), TotLen(target)) + 1;  // with a rounding carry
  const bool done = words::WithWordsFor(digits, [&](auto words) {
    constexpr int W = decltype(words)::value;
    words::Operand<W> value{};
    if (!words::Read(source, &value)) return false;
    words::FitResult(value.digits, source->Precision, value.negative, target,
                     words::ZeroRule::kWholeValue);
    return true;
  });
  if (!done) reference::NASN(source, target);
  return target;
}

RtObject* NZAN(const RtObject* source, RtObject* target) {
  OperationScope op("NZAN");
  RoundModeScope mode(0);
  return NASN(source, target);
}

RtObject* NZRN(const RtObject* source, RtObject* target) {
  OperationScope op("NZRN");
  RoundModeScope mode(1);
  return NASN(source, target);
}

void WidestAttributes(const RtObject* a, const RtObject* b, std::int8_t* intLen,
                      std::int8_t* precision, const RtObject* target) {
  *intLen = std::max({a->IntLen, b->IntLen, target->IntLen});
  *precision = std::max({a->Precision, b->Precision, target->Precision});
}

}  // namespace tarvex
