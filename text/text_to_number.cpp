#include "text/text_to_number.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/assign.hpp"
#include "engine/bcd_words.hpp"
#include "engine/rt_state.hpp"
#include "engine/word_blocks.hpp"
#include "text/char_words.hpp"
#include "text/text_state.hpp"

namespace tarvex {
namespace {

using namespace charwords;

// The significant part of a number text is at most this many characters.
constexpr std::size_t kSignificantMax = 99;
static_assert(kScanTextAt >= 16 + 2, "room for \"-0\" and sixteen characters of slack before");
static_assert(kScanAreaSize >= kScanTextAt + static_cast<int>(kSignificantMax) + 16,
              "sixteen characters of slack after the longest copy");

constexpr std::uint8_t kZonePositive = 0xF0;
constexpr std::uint8_t kZoneNegative = 0xD0;

bool IsBlank(char ch) {
  constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\f') |
                                    (std::uint64_t{1} << '\v') | (std::uint64_t{1} << '\t') |
                                    (std::uint64_t{1} << '\r') | (std::uint64_t{1} << '\n');
  const auto code = static_cast<unsigned char>(ch);
  return code <= ' ' && ((kBlanks >> code) & 1) != 0;
}

// ---- The scan ------------------------------------------------------------------------------

// A number text after the scan: its normalized form and where its digits lie, all in the scan
// area, which may be read sixteen characters before and after each of them.
struct ScannedText {
  const char* normalized;
  std::size_t length;    // of the normalized text
  const char* integer;   // integerDigits digits, at least one ("0")
  const char* fraction;  // fractionDigits digits, the last not '0'
  int integerDigits;
  int fractionDigits;
  bool negative;  // the normalized text starts with "-"
};

// The significant characters of a text: what is left once the leading blanks, a sign, the
// leading zeros, the trailing blanks and a trailing sign are taken off.
struct Significant {
  enum Kind { kDigits, kZero, kRefused } kind;
  std::size_t first;     // where they start in the text
  std::size_t count;     // how many (kDigits)
  std::size_t position;  // the refused position, from 1 (kRefused)
  bool negative;         // a sign said so
};

[[gnu::always_inline]] inline Significant TrimText(const char* text) {
  if (text == nullptr || text[0] == '\0') return {Significant::kZero, 0, 0, 0, false};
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
  if (text[p] == '\0') return {Significant::kZero, 0, 0, 0, false};

  const std::size_t first = p;
  std::size_t last = first + std::strlen(text + first) - 1;
  while (last > first && IsBlank(text[last]))
    --last;
  // Only blanks after the sign and zeros.
  if (IsBlank(text[last])) return {Significant::kZero, 0, 0, 0, false};
  if (last - first > kSignificantMax - 1) {
    return {Significant::kRefused, 0, 0, first + kSignificantMax, false};
  }

  // The digits run over [first, end); a trailing sign is not one of them.
  std::size_t end = last + 1;
  if (text[last] == '-') {
    if (negative) return {Significant::kRefused, 0, 0, last + 1, false};
    negative = true;
  }
  if (text[last] == '-' || text[last] == '+') end = last;
  return {Significant::kDigits, first, end - first, 0, negative};
}

// Where the integer part of the copy's `count` characters ends (the first point, or count), and
// the block the scan stopped in, which holds that point; *bad is the offset after its last
// character that is not a digit, or 0.
struct IntegerPart {
  std::size_t pointAt;
  std::size_t blockAt;
  CharClasses block;
  std::size_t bad;
};

[[gnu::always_inline]] inline IntegerPart ScanInteger(const char* copy, std::size_t count,
                                                      char point) {
  IntegerPart part{count, 0, CharClasses{0, 0, 0}, 0};
  for (; part.blockAt < count; part.blockAt += kBlockChars) {
    part.block = ClassifyBlock(copy + part.blockAt, point);
    const std::uint32_t inText = FirstChars(count - part.blockAt);
    std::uint32_t bad = part.block.nonDigits & inText;
    const std::uint32_t points = part.block.points & inText;
    if (points != 0) {
      const std::size_t found = FirstSet(points);
      bad &= FirstChars(found);
      part.pointAt = part.blockAt + found;
    }
    if (bad != 0) part.bad = part.blockAt + LastSet(bad) + 1;
    if (points != 0) break;
  }
  return part;
}

// The fraction after the integer part's point, from the rest of the point's block on: its
// digits less the trailing zeros (*fractionDigits), or the offset after its first character that
// is not a digit (returned; 0 when there is none).
[[gnu::always_inline]] inline std::size_t ScanFraction(const char* copy, std::size_t count,
                                                       char point, IntegerPart part,
                                                       int* fractionDigits) {
  std::size_t at = part.blockAt;
  CharClasses block = part.block;
  std::size_t lastKept = part.pointAt;  // the last fraction character other than '0', if any
  std::uint32_t fraction = ~FirstChars(part.pointAt - at + 1);
  for (;;) {
    const std::uint32_t inText = FirstChars(count - at) & fraction;
    const std::uint32_t bad = block.nonDigits & inText;
    if (bad != 0) return at + FirstSet(bad) + 1;
    const std::uint32_t kept = block.nonZeros & inText;
    if (kept != 0) lastKept = at + LastSet(kept);
    at += kBlockChars;
    if (at >= count) break;
    block = ClassifyBlock(copy + at, point);
    fraction = ~std::uint32_t{0};
  }
  *fractionDigits = static_cast<int>(lastKept - part.pointAt);
  return 0;
}

// Copies the n significant characters (1 to kSignificantMax) into the scan area. A short text
// apart from the area (8 to 16 characters, the everyday ones) is copied in two words that
// overlap, so that nothing past the text is read; any other, and a text inside the area (the
// last scan's normalized text), is moved.
[[gnu::always_inline]] inline void CopySignificant(char* to, const char* from, std::size_t n) {
  const auto at = reinterpret_cast<std::uintptr_t>(from);
  const auto area = reinterpret_cast<std::uintptr_t>(TheTextState().scanArea);
  if (n < 8 || n > 16 || (at < area + kScanAreaSize && area < at + n)) {
    std::memmove(to, from, n);
    return;
  }
  std::memcpy(to, from, 8);
  std::memcpy(to + n - 8, from + n - 8, 8);
}

[[gnu::always_inline]] inline std::size_t Scan(const char* text, char point, ScannedText* out) {
  char* const copy = TheTextState().scanArea + kScanTextAt;
  const Significant significant = TrimText(text);
  if (significant.kind == Significant::kZero) {
    copy[-1] = '0';
    copy[0] = '\0';
    *out = ScannedText{copy - 1, 1, copy - 1, copy, 1, 0, false};
    return 0;
  }
  if (significant.kind == Significant::kRefused) {
    copy[0] = '\0';
    *out = ScannedText{copy, 0, copy, copy, 0, 0, false};
    return significant.position;
  }
  const auto refuse = [&](std::size_t offset) {
    copy[0] = '\0';
    *out = ScannedText{copy, 0, copy, copy, 0, 0, false};
    return significant.first + offset;
  };

  // From here on the characters are read from the copy, sixteen at a time; offset i of the
  // copy is position first + i + 1 of the text. The text may be the last scan's normalized
  // text, or a part of it, which lies in the copy's area.
  const std::size_t count = significant.count;
  CopySignificant(copy, text + significant.first, count);

  const IntegerPart integerPart = ScanInteger(copy, count, point);
  if (integerPart.bad != 0) return refuse(integerPart.bad);
  const std::size_t pointAt = integerPart.pointAt;
  int fractionDigits = 0;
  if (pointAt < count) {
    const std::size_t bad = ScanFraction(copy, count, point, integerPart, &fractionDigits);
    if (bad != 0) return refuse(bad);
  }

  // The normalized text. Leading zeros are gone and trailing fraction zeros are left out, so
  // the number is not zero exactly when some digit is kept.
  char* const normalizedEnd = copy + pointAt + (fractionDigits > 0 ? fractionDigits + 1 : 0);
  int integerDigits = static_cast<int>(pointAt);
  const bool nonZero = integerDigits > 0 || fractionDigits > 0;
  char* integer = copy;
  if (integerDigits == 0) {
    *--integer = '0';
    integerDigits = 1;
  }
  const bool minus = significant.negative && nonZero;
  char* normalized = integer;
  if (minus) *--normalized = '-';
  *normalizedEnd = '\0';
  *out = ScannedText{normalized,    static_cast<std::size_t>(normalizedEnd - normalized),
                     integer,       integer + integerDigits + 1,
                     integerDigits, fractionDigits,
                     minus};
  return 0;
}

// ---- The load ------------------------------------------------------------------------------

// Copies n characters eight at a time, reading and writing up to seven more, all within [to,
// end). GCC cannot follow n's bound through the callers and warns of writes past the row in the
// plain Release build; the assert states the bound.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
void CopyInWords(char* to, [[maybe_unused]] const char* end, const char* from, int n) {
  assert(n + 7 <= end - to && "room for the characters and the slack of the last word");
  for (int i = 0; i < n; i += 8)
    std::memcpy(to + i, from + i, 8);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The digits p[0 .. count) as BCD, p[count - 1] the units; count is at most 16 * W.
template <int W>
words::DecimalWords<W> DigitRun(const char* p, int count) {
  words::DecimalWords<W> d{};
  for (int k = 0; k < W && count > 16 * k; ++k)
    d.w[k] = DigitsBefore(p + count - 16 * k, std::min(16, count - 16 * k));
  return d;
}

// Loads the scanned number into value through the words: value's integer digits and
// decimals, with one decimal more, the first dropped digit, when NPWCP rounds on it; then a 1
// above the integer digits stands for the text's integer digits that do not fit (never all
// zeros: the leading zeros are gone). TotLen(value) + 2 digits must fit W words.
template <int W>
void LoadWordWide(const ScannedText& s, Rounding rounding, RtObject* value) {
  const int intLen = value->IntLen;
  const bool rounds = rounding == Rounding::kHalfUp && s.fractionDigits > value->Precision;
  const int decimals = value->Precision + (rounds ? 1 : 0);
  const int integerDigits = s.integer[0] == '0' ? 0 : s.integerDigits;  // not the lone "0"
  const int keptInteger = std::min(integerDigits, intLen);
  const int keptFraction = std::min(s.fractionDigits, decimals);
  words::DecimalWords<W> exact;
  if constexpr (W == 1) {
    // The kept characters with the point (or the terminator) between them fit one word: read
    // them at once and squeeze the point's nibble out.
    const int below = keptFraction + 1;  // nibbles from the point down
    const std::uint64_t run =
        DigitsBefore(s.integer + s.integerDigits + below, keptInteger + below);
    const std::uint64_t fraction = run & ((std::uint64_t{1} << (4 * keptFraction)) - 1);
    exact.w[0] = ((((run >> (4 * keptFraction)) >> 4) << (4 * keptFraction)) | fraction)
                 << (4 * (decimals - keptFraction));
  } else {
    // The kept digits in one row of characters, the fraction padded with zeros, read at once.
    char row[kBlockChars + 16 * W + 8];
    std::memset(row, '0', kBlockChars);
    char* digits = row + kBlockChars;
    const char* const end = row + sizeof row;
    CopyInWords(digits, end, s.integer + (integerDigits - keptInteger), keptInteger);
    CopyInWords(digits + keptInteger, end, s.fraction, keptFraction);
    assert(keptInteger + decimals + 7 <= end - digits && "the digits fit the row");
    for (int i = keptInteger + keptFraction; i < keptInteger + decimals; i += 8)
      std::memset(digits + i, '0', 8);
    exact = DigitRun<W>(digits, keptInteger + decimals);
  }
  const bool dropsIntegerDigits = integerDigits > intLen;
  if (rounds) {
    if (dropsIntegerDigits) {
      const int above = intLen + decimals;
      exact.w[above / 16] |= std::uint64_t{1} << (4 * (above % 16));
    }
    const RoundModeScope halfUp(Rounding::kHalfUp);
    words::FitResult(exact, decimals, s.negative, value, words::ZeroRule::kWholeValue);
    return;
  }
  // Nothing is rounded, so only the text's own integer digits can overflow: FitResult's answer
  // without its digit counting.
  if (dropsIntegerDigits && Rt().OverflowCheck == 1) {
    RtRaise(RtError::NumericOverflow);
    return;
  }
  const bool zero = !dropsIntegerDigits && words::IsZero(exact);
  words::Write(value, exact, zero || !s.negative ? kSignPositive : kSignNegative);
}

// The load for shapes beyond the words (the engine's widest temporaries): a row of the scanned
// digits for value's shape, rounded on the first dropped fraction digit as `rounding` says,
// moved into value.
void LoadThroughRow(const ScannedText& s, Rounding rounding, std::uint8_t* row, RtObject* value) {
  const int n = s.integerDigits;
  const int f = s.fractionDigits;
  const int intLen = value->IntLen;
  const int precision = value->Precision;
  const int wide = intLen > n ? intLen : n;
  const int kept = wide + precision;  // row position of the last kept digit

  int at = 0;
  row[at++] = 0;
  for (int i = 0; i < wide - n; ++i)
    row[at++] = 0;
  for (int i = 0; i < n; ++i)
    row[at++] = static_cast<std::uint8_t>(s.integer[i] - '0');
  for (int i = 0; i < f; ++i)
    row[at++] = static_cast<std::uint8_t>(s.fraction[i] - '0');
  for (int i = f; i < precision; ++i)
    row[at++] = 0;

  bool carried = false;
  if (f > precision && RoundsUp(rounding, DroppedPart::FirstDigit(row[kept + 1]))) {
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
      static_cast<std::uint8_t>(row[kept] | (zero || !s.negative ? kZonePositive : kZoneNegative));
  NVZP(row + (wide - intLen + 1), value);
}

RtObject* Load(const char* mnemonic, Rounding rounding, std::uint8_t* row, char point,
               const char* text, RtObject* value) {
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
  ScannedText scanned;
  if (Scan(text, point, &scanned) != 0 || scanned.length > kLoadableTextMax) {
    RtRaise(RtError::BadNumberInString);
    return value;
  }
  const bool loaded = words::WithWordsFor(TotLen(value) + 2, [&](auto words) {
    LoadWordWide<decltype(words)::value>(scanned, rounding, value);
    return true;
  });
  if (!loaded) LoadThroughRow(scanned, rounding, row, value);
  return value;
}

}  // namespace

std::size_t ScanNumberText(const char* text, char decimalChar, const char** normalized) {
  ScannedText scanned;
  const std::size_t position = Scan(text, decimalChar, &scanned);
  if (normalized != nullptr) *normalized = scanned.normalized;
  return position;
}

RtObject* NPVCP(char decimalChar, const char* text, RtObject* value) {
  return Load("NPVCP", Rounding::kTruncate, TheTextState().truncatingLoadRow, decimalChar, text,
              value);
}

RtObject* NPWCP(char decimalChar, const char* text, RtObject* value) {
  return Load("NPWCP", Rounding::kHalfUp, TheTextState().roundingLoadRow, decimalChar, text, value);
}

}  // namespace tarvex
