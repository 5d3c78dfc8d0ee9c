/*
 * Writes a double as decimal text without an exponent: to_chars finds the shortest digits that
 * read back to the same value, and the point and any filling zeros are then placed by hand.
 */
#include "host/data_access.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace tarvex {

std::size_t WriteShortestPlain(double value, char (&out)[kShortestPlainSize]) {
  out[0] = '\0';
  if (!std::isfinite(value)) return 0;
  // The shortest digits come as d.ddde±x; they are then placed around the point.
  char scientific[40];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                     std::chars_format::scientific);
  if (written.ec != std::errc()) return 0;
  const char* e = static_cast<const char*>(std::memchr(scientific, 'e', written.ptr - scientific));
  if (e == nullptr) return 0;
  char digits[24];
  std::size_t count = 0;
  for (const char* p = scientific; p < e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), written.ptr, exponent);
  while (count > 1 && digits[count - 1] == '0')
    --count;

  std::size_t used = 0;
  auto put = [&out, &used](char c) { out[used++] = c; };
  // The sign bit is tested because a negative zero is not less than 0.
  if (std::signbit(value)) put('-');
  // 1500 comes as 1.5e+03: four integer digits, so 15 is filled with two zeros. 0.00029 comes as
  // 2.9e-04: -3, so three zeros follow the point before 29.
  const int integerDigits = exponent + 1;  // digits before the point; 0 or less below 1
  if (integerDigits <= 0) {
    put('0');
    if (count > 1 || digits[0] != '0') {
      put('.');
      for (int i = integerDigits; i < 0; ++i)
        put('0');
      for (std::size_t i = 0; i < count; ++i)
        put(digits[i]);
    }
  } else {
    for (int i = 0; i < integerDigits; ++i)
      put(static_cast<std::size_t>(i) < count ? digits[i] : '0');
    if (count > static_cast<std::size_t>(integerDigits)) {
      put('.');
      for (std::size_t i = static_cast<std::size_t>(integerDigits); i < count; ++i)
        put(digits[i]);
    }
  }
  out[used] = '\0';
  return used;
}

}  // namespace tarvex
