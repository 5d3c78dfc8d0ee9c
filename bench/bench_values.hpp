// Loading benchmark operands through the engine's zoned digit loader (no text layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace tarvex::bench {

// digits: exactly TotLen digits of n, most significant first; negative selects the D sign.
inline void LoadDigits(const std::string& digits, bool negative, RtObject* n) {
  std::vector<std::uint8_t> zoned(digits.size());
  for (std::size_t k = 0; k < digits.size(); ++k) {
    zoned[k] = static_cast<std::uint8_t>(0xF0 | (digits[k] - '0'));
  }
  if (negative) zoned.back() = static_cast<std::uint8_t>(0xD0 | (zoned.back() & 0x0F));
  NVZP(zoned.data(), n);
}

// A TotLen-digit string whose first `leadingZeros` digits are 0 and the rest vary.
inline std::string DigitPattern(int totLen, int leadingZeros, int seed) {
  std::string s(totLen, '0');
  for (int k = leadingZeros; k < totLen; ++k)
    s[k] = static_cast<char>('0' + (k * 7 + seed) % 10);
  if (leadingZeros < totLen && s[leadingZeros] == '0') s[leadingZeros] = '1';
  return s;
}

}  // namespace tarvex::bench
