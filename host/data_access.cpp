#include "host/data_access.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tarvex {

namespace {

// Floating-point std::to_chars and std::from_chars where the library has them; libraries
// without them (Emscripten's libc++) go through the C library, with the decimal point of its
// locale put in and taken out, so that the results are the same in every locale.
// TARVEX_FLOAT_TEXT_C_LIBRARY picks that way anywhere (the tests run both).
#if defined(__cpp_lib_to_chars) && !defined(TARVEX_FLOAT_TEXT_C_LIBRARY)

// The shortest digits of a non-negative finite value that read back to it, as d.ddde±x; the end
// of the text, or null.
char* WriteShortestScientific(double value, char* first, char* last) {
  const auto written = std::to_chars(first, last, value, std::chars_format::scientific);
  return written.ec == std::errc() ? written.ptr : nullptr;
}

bool ReadWholeDouble(std::string_view text, double* value) {
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *value = read;
  return true;
}

#else

char LocalePoint() {
  const char* point = std::localeconv()->decimal_point;
  return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

char* WriteShortestScientific(double value, char* first, char* last) {
  const char point = LocalePoint();
  for (int precision = 0; precision <= 17; ++precision) {
    const int length =
        std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
    if (length <= 0 || length >= last - first) return nullptr;
    if (std::strtod(first, nullptr) != value && precision < 17) continue;
    char* end = first + length;
    std::replace(first, end, point, '.');
    return end;
  }
  return nullptr;
}

bool ReadWholeDouble(std::string_view text, double* value) {
  // The text must be of the form from_chars takes before strtod sees it: strtod would also
  // take spaces, "+", hexadecimal and the words inf and nan.
  std::size_t at = text.starts_with('-') ? 1 : 0;
  auto digitsFrom = [&text, &at] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
      ++at;
    return at - start;
  };
  std::size_t mantissa = digitsFrom();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digitsFrom();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (digitsFrom() == 0) return false;
  }
  if (at != text.size()) return false;
  std::string copy(text);
  std::replace(copy.begin(), copy.end(), '.', LocalePoint());
  *value = std::strtod(copy.c_str(), nullptr);
  return true;
}

#endif

}  // namespace

bool ReadDoubleText(std::string_view text, double* value) {
  return ReadWholeDouble(text, value);
}

std::size_t WriteShortestPlain(double value, char (&out)[kShortestPlainSize]) {
  out[0] = '\0';
  if (!std::isfinite(value)) return 0;
  // The shortest digits come as d.ddde±x; they are then placed around the point.
  char scientific[40];
  const char* written =
      WriteShortestScientific(std::fabs(value), scientific, scientific + sizeof scientific);
  if (written == nullptr) return 0;
  const char* e = static_cast<const char*>(std::memchr(scientific, 'e', written - scientific));
  if (e == nullptr) return 0;
  char digits[24];
  std::size_t count = 0;
  for (const char* p = scientific; p < e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), written, exponent);
  while (count > 1 && digits[count - 1] == '0')
    --count;

  std::size_t used = 0;
  auto put = [&out, &used](char c) { out[used++] = c; };
  if (std::signbit(value)) put('-');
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
