// The conversions of a bound field's text on any text: every result stays within the value
// text's bound; a floating-point text that is one finite double reads back to that double; a
// value text written with the locale's separator reads back to itself; and the shortest plain
// digits of any double read back to it.
//
// Input: byte 0 chooses the decimal point (even '.', odd ','), byte 1 the locale separator, the
// rest is the field's text; its first 8 bytes are also taken as a double.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "control/data_binding.hpp"
#include "host/data_access.hpp"

namespace {

using namespace tarvex;

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "field text: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

bool ReadWhole(std::string_view text, double* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

bool SameDouble(double a, double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

void CheckBound(const ValueTextBuffer& out, std::string_view text) {
  if (std::strlen(out) > kValueStringMax) Fail("a result past its bound", text);
}

void CheckFloat(std::string_view text, char point) {
  ValueTextBuffer out;
  FloatFieldToValueText(text, point, out);
  CheckBound(out, text);
  double value = 0;
  if (!ReadWhole(text.substr(0, text.find('\0')), &value)) return;
  char plain[kShortestPlainSize];
  const std::string_view shortest(plain, WriteShortestPlain(value, plain));
  const std::size_t dot = shortest.find('.');
  const std::size_t integer = shortest.substr(0, dot).size();
  const std::size_t fraction = dot == std::string_view::npos ? 0 : shortest.size() - dot - 1;
  if (integer + (fraction > 0 ? fraction + 1 : 0) > kFloatTextMax ||
      fraction > kFloatFractionPlaces) {
    return;  // cut to its bounds: not the same double any more
  }
  std::string loaded = out;
  if (const std::size_t at = loaded.find(point); at != std::string::npos) loaded[at] = '.';
  double back = 0;
  if (!ReadWhole(loaded, &back) || !SameDouble(back, value)) Fail("a double changed", text);
}

void CheckShortest(double value) {
  char plain[kShortestPlainSize];
  const std::size_t length = WriteShortestPlain(value, plain);
  if (!std::isfinite(value)) {
    if (length != 0) Fail("a text for a value that is not finite", plain);
    return;
  }
  double back = 0;
  if (length >= kShortestPlainSize || !ReadWhole(std::string_view(plain, length), &back) ||
      !SameDouble(back, value)) {
    Fail("shortest digits that do not read back", std::string_view(plain, length));
  }
}

void CheckLocaleRoundTrip(std::string_view text, std::string_view locale, char point,
                          bool negative) {
  if (locale.empty() || locale.find_first_of("-0123456789") != std::string_view::npos) {
    return;
  }
  std::string value = negative ? "-" : "";
  for (const char c : text.substr(0, 40)) {
    if (c >= '0' && c <= '9') value += c;
  }
  value.insert(value.size() - (value.size() - (negative ? 1 : 0)) / 2, 1, point);
  ValueTextBuffer stored;
  ValueTextToLocaleDecimal(value, locale, point, stored);
  ValueTextBuffer loaded;
  LocaleDecimalToValueText(stored, locale, point, loaded);
  if (value != loaded) Fail("a locale decimal that does not read back", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static constexpr std::string_view kLocales[] = {".", ",", "<>", "", "'", ",.", " "};
  const char point = (data[0] & 1) == 0 ? '.' : ',';
  const std::string_view locale = kLocales[data[1] % std::size(kLocales)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  ValueTextBuffer out;
  LocaleDecimalToValueText(text, locale, point, out);
  CheckBound(out, text);
  ValueTextToLocaleDecimal(text, locale, point, out);
  CheckBound(out, text);
  ValueTextToFloatField(text, point, out);
  CheckBound(out, text);
  CheckFloat(text, point);
  CheckLocaleRoundTrip(text, locale, point, (data[0] & 2) != 0);
  if (text.size() >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, text.data(), sizeof value);
    CheckShortest(value);
  }
  return 0;
}
