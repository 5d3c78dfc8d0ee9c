#include "engine/digit_rows/digits.hpp"

namespace tarvex::digit_rows::digits {

void Store(RtObject* t, const int* window, std::uint8_t sign) {
  const int tot = TotLen(t);
  std::uint8_t* out = t->Storage;
  sign &= 0x0F;
  if (IsZoned(t)) {
    for (int i = 0; i < tot; ++i)
      out[i] = static_cast<std::uint8_t>(0xF0 | (window[i] & 0x0F));
    out[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (window[tot - 1] & 0x0F));
    return;
  }
  if (!IsPacked(t)) return;
  // Right to left: the last byte holds the last digit and the sign; an even count leaves the
  // first byte's high nibble as a pad 0.
  const int size = tot / 2 + 1;
  int d = tot - 1;
  out[size - 1] = static_cast<std::uint8_t>(((window[d--] & 0x0F) << 4) | sign);
  for (int b = size - 2; b >= 0; --b) {
    const int low = window[d--] & 0x0F;
    const int high = d >= 0 ? window[d--] & 0x0F : 0;
    out[b] = static_cast<std::uint8_t>((high << 4) | low);
  }
}

}  // namespace tarvex::digit_rows::digits
