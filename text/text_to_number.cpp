#include "text/text_to_number.hpp"

#include <cstdint>
#include <cstring>

#include "engine/assign.hpp"
#include "engine/rt_state.hpp"
#include "text/text_state.hpp"

namespace tarvex {
namespace {

// The significant part of a number text is at most this many characters.
constexpr std::size_t kSignificantMax = 99;

constexpr std::uint8_t kZonePositive = 0xF0;
constexpr std::uint8_t kZoneNegative = 0xD0;

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\f' || ch == '\v' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

const char* Normalized(const char* text) {
  char* out = TheTextState().normalized;
  std::strcpy(out, text);
  return out;
}

// The digit counts of a normalized text, so that loads need not parse it again (the point may
// be any character).
struct NormalizedShape {
  int integerDigits;
  int fractionDigits;
};

std::size_t Scan(const char* text, char point, const char** normalized, NormalizedShape* shape) {
  *normalized = Normalized("0");
  *shape = NormalizedShape{1, 0};
  if (text == nullptr || text[0] == '\0') return 0;
  std::size_t p = 0;
  while (IsBlank(text[p]))
    ++p;
  bool negative = false;
  if (text[p] == '-') {
    negative = true;
    ++p;
  } else if (text[p] == '+') {
    ++p;
  }
  while (text[p] == '0')
    ++p;
  if (text[p] == '\0') return 0;

  const std::size_t first = p;
  std::size_t last = first + std::strlen(text + first) - 1;
  while (last > first && IsBlank(text[last]))
    --last;
  if (IsBlank(text[last])) return 0;  // only blanks after the sign and zeros
  if (last - first > kSignificantMax - 1) {
    *normalized = Normalized("");
    return first + kSignificantMax;
  }

  // Digits run over [first, end); a trailing sign is not one of them.
  std::size_t end = last + 1;
  if (text[last] == '-') {
    if (negative) {
      *normalized = Normalized("");
      return last + 1;
    }
    negative = true;
  }
  if (text[last] == '-' || text[last] == '+') end = last;

  // Written after a slot for the sign. The integer part reports its last character that is not
  // a digit, the fraction its first. Leading zeros are gone and trailing fraction zeros are
  // left out, so the number is not zero exactly when some digit is kept.
  char result[kNormalizedTextMax + 1];
  std::size_t length = 1;
  std::size_t i = first;
  std::size_t badInteger = 0;
  for (; i < end && text[i] != point; ++i) {
    if (!IsDigit(text[i])) badInteger = i + 1;
    result[length++] = text[i];
  }
  if (badInteger != 0) {
    *normalized = Normalized("");
    return badInteger;
  }
  bool nonZero = i > first;
  int integerDigits = static_cast<int>(i - first);
  int fractionDigits = 0;
  if (integerDigits == 0) {
    result[length++] = '0';
    integerDigits = 1;
  }
  if (i < end) {
    const std::size_t pointAt = i;
    std::size_t fractionEnd = end;
    while (fractionEnd > pointAt + 1 && text[fractionEnd - 1] == '0')
      --fractionEnd;
    if (fractionEnd > pointAt + 1) {
      result[length++] = point;
      for (std::size_t f = pointAt + 1; f < fractionEnd; ++f) {
        if (!IsDigit(text[f])) {
          *normalized = Normalized("");
          return f + 1;
        }
        result[length++] = text[f];
      }
      fractionDigits = static_cast<int>(fractionEnd - pointAt - 1);
      nonZero = true;
    }
  }
  result[length] = '\0';
  const bool minus = negative && nonZero;
  if (minus) result[0] = '-';
  *normalized = Normalized(result + (minus ? 0 : 1));
  *shape = NormalizedShape{integerDigits, fractionDigits};
  return 0;
}

// The length of a normalized text: sign, integer digits, and the point with the fraction digits.
std::size_t NormalizedLength(const char* normalized, NormalizedShape shape) {
  const std::size_t sign = normalized[0] == '-' ? 1 : 0;
  const auto fraction = static_cast<std::size_t>(shape.fractionDigits);
  return sign + static_cast<std::size_t>(shape.integerDigits) + (fraction > 0 ? fraction + 1 : 0);
}

// Builds the load row of `normalized` for value's shape and moves it into value; rounding on
// the first dropped fraction digit when `round`.
void LoadNormalized(const char* normalized, NormalizedShape shape, bool round, std::uint8_t* row,
                    RtObject* value) {
  const bool negative = normalized[0] == '-';
  const char* digits = normalized + (negative ? 1 : 0);
  const char* fraction = digits + shape.integerDigits + 1;  // past the point
  const int n = shape.integerDigits;
  const int f = shape.fractionDigits;
  const int intLen = value->IntLen;
  const int precision = value->Precision;
  const int wide = intLen > n ? intLen : n;
  const int kept = wide + precision;  // row position of the last kept digit

  int at = 0;
  row[at++] = 0;
  for (int i = 0; i < wide - n; ++i)
    row[at++] = 0;
  for (int i = 0; i < n; ++i)
    row[at++] = static_cast<std::uint8_t>(digits[i] - '0');
  for (int i = 0; i < f; ++i)
    row[at++] = static_cast<std::uint8_t>(fraction[i] - '0');
  for (int i = f; i < precision; ++i)
    row[at++] = 0;

  bool carried = false;
  if (round && f > precision && row[kept + 1] >= 5) {
    for (int pos = kept; pos >= 0; --pos) {
      if (row[pos] == 9) {
        row[pos] = 0;
      } else {
        ++row[pos];
        break;
      }
    }
    carried = true;
  }
  bool zero = !carried;
  for (int pos = 0; zero && pos <= kept; ++pos)
    zero = row[pos] == 0;
  if (Rt().OverflowCheck == 1 && !zero) {
    for (int pos = 0; pos <= wide - intLen; ++pos) {
      if (row[pos] != 0) {
        RtRaise(RtError::NumericOverflow);
        return;
      }
    }
  }
  row[kept] =
      static_cast<std::uint8_t>(row[kept] | (zero || !negative ? kZonePositive : kZoneNegative));
  NVZP(row + (wide - intLen + 1), value);
}

RtObject* Load(const char* mnemonic, bool round, std::uint8_t* row, char point, const char* text,
               RtObject* value) {
  OperationScope op(mnemonic);
  if (value == nullptr || !HasDigits(value)) {
    RtRaise(RtError::NullInternalPointer);
    return value;
  }
  if (text == nullptr) {
    RtRaise(RtError::NullPointer);
    return value;
  }
  if (text[0] == '\0') return value;
  const char* normalized = nullptr;
  NormalizedShape shape;
  if (Scan(text, point, &normalized, &shape) != 0 ||
      NormalizedLength(normalized, shape) > kLoadableTextMax) {
    RtRaise(RtError::BadNumberInString);
    return value;
  }
  LoadNormalized(normalized, shape, round, row, value);
  return value;
}

}  // namespace

std::size_t ScanNumberText(const char* text, char decimalChar, const char** normalized) {
  const char* ignored = nullptr;
  NormalizedShape shape;
  return Scan(text, decimalChar, normalized ? normalized : &ignored, &shape);
}

RtObject* NPVCP(char decimalChar, const char* text, RtObject* value) {
  return Load("NPVCP", false, TheTextState().truncatingLoadRow, decimalChar, text, value);
}

RtObject* NPWCP(char decimalChar, const char* text, RtObject* value) {
  return Load("NPWCP", true, TheTextState().roundingLoadRow, decimalChar, text, value);
}

}  // namespace tarvex
