#include "editfield/clipboard_number.hpp"

#include <cstdint>
#include <cstring>

namespace tarvex {

namespace {

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A text with its blanks taken out: a blank never tells one sign or fixed text from another.
// Texts longer than N lose their end, which then matches nothing longer.
template <std::size_t N>
class Unblanked {
 public:
  explicit Unblanked(std::string_view text) {
    for (const char ch : text) {
      if (!IsBlank(ch) && size_ < N) text_[size_++] = ch;
    }
  }
  std::string_view View() const { return std::string_view(text_, size_); }

 private:
  char text_[N] = {};
  std::size_t size_ = 0;
};

using AttributeText = Unblanked<kAttributeValueMax>;
using PastedText = Unblanked<kPastedNumberTextMax>;

// ---------------------------------------------------------------- digits, separators, point

struct Separators {
  std::string_view point;
  std::string_view group3;
  std::string_view group4;
  bool groupingShown = false;  // read only a text that groups its digits with them
};

// Where the digits lie in the text: the prefix before start and the suffix from end hold the
// signs and fixed texts.
struct DigitSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};

bool StartsAt(std::string_view text, std::size_t pos, std::string_view part) {
  return !part.empty() && text.substr(pos, part.size()) == part;
}

// Reads the digits of text, from its first digit to its last (a point right before or after
// them included), under the separators. False when something else lies among them, when a
// separator stands where the display would not put it, or when there are two points.
bool ReadDigits(std::string_view text, const Separators& s, DigitSpan* span, PastedNumber* number) {
  // A point that is also a separator cannot be told from it.
  if (s.point.empty() || s.point == s.group3 || s.point == s.group4) return false;
  const std::size_t first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return false;
  std::size_t start = first;
  std::size_t end = text.find_last_of("0123456789") + 1;
  if (start >= s.point.size() && StartsAt(text, start - s.point.size(), s.point)) {
    start -= s.point.size();
  }
  if (StartsAt(text, end, s.point)) end += s.point.size();

  // Integer digits before each separator, to check its place once the count is known.
  struct Mark {
    std::uint16_t digitsBefore;
    bool three;
    bool four;
  };
  Mark marks[kPastedNumberTextMax / 2 + 1];
  std::size_t markCount = 0;
  std::size_t integerCount = 0;
  std::size_t fractionCount = 0;
  bool point = false;
  bool afterDigit = false;
  bool afterSeparator = false;
  for (std::size_t pos = start; pos < end;) {
    const char ch = text[pos];
    if (IsDigit(ch)) {
      if (point) {
        number->fraction[fractionCount++] = ch;
      } else {
        number->integer[integerCount++] = ch;
      }
      afterDigit = true;
      afterSeparator = false;
      ++pos;
      continue;
    }
    // The longest of the texts that stands here.
    std::string_view found;
    for (const std::string_view t : {s.point, s.group3, s.group4}) {
      if (StartsAt(text, pos, t) && t.size() > found.size()) found = t;
    }
    if (found.empty() || afterSeparator) return false;
    if (found == s.point) {
      if (point) return false;
      point = true;
    } else {
      if (point || !afterDigit) return false;
      marks[markCount++] =
          Mark{static_cast<std::uint16_t>(integerCount), found == s.group3, found == s.group4};
      afterSeparator = true;
    }
    afterDigit = false;
    pos += found.size();
  }
  if (afterSeparator) return false;
  for (std::size_t i = 0; i < markCount; ++i) {
    const std::size_t after = integerCount - marks[i].digitsBefore;
    const bool placed = (marks[i].three && after % 3 == 0) || (marks[i].four && after % 4 == 0);
    if (!placed) return false;
  }
  if (s.groupingShown && markCount == 0) return false;

  // The integer digits without their leading zeros.
  std::size_t zeros = 0;
  while (zeros < integerCount && number->integer[zeros] == '0')
    ++zeros;
  std::memmove(number->integer, number->integer + zeros, integerCount - zeros);
  number->integer[integerCount - zeros] = '\0';
  number->fraction[fractionCount] = '\0';
  number->point = point;
  *span = DigitSpan{start, end};
  return true;
}

bool SameDigits(const PastedNumber& a, const DigitSpan& as, const PastedNumber& b,
                const DigitSpan& bs) {
  return as.start == bs.start && as.end == bs.end && a.point == b.point &&
         std::strcmp(a.integer, b.integer) == 0 && std::strcmp(a.fraction, b.fraction) == 0;
}

Separators SeparatorsOf(const AttributeList* list, bool groupingShown) {
  return Separators{GetAttribute(list, Attribute::DP), GetAttribute(list, Attribute::Group3),
                    GetAttribute(list, Attribute::Group4), groupingShown};
}

// A text whose separators are neither the control's nor the defaults: read by the separators
// of the other masks, and by the usual conventions when it groups its digits with one. Every
// reading must agree.
bool ReadOtherDigits(std::string_view text, std::span<const AttributeList* const> others,
                     DigitSpan* span, PastedNumber* number) {
  struct Convention {
    std::string_view group;
    std::string_view point;
  };
  constexpr Convention kConventions[] = {
      {".", ","}, {",", "."}, {" ", ","}, {" ", "."}, {"'", "."}, {"'", ","},
  };
  bool found = false;
  bool agree = true;
  auto take = [&](const Separators& separators) {
    PastedNumber reading;
    DigitSpan readingSpan;
    if (!ReadDigits(text, separators, &readingSpan, &reading)) return;
    if (found) {
      agree = agree && SameDigits(*number, *span, reading, readingSpan);
      return;
    }
    std::memcpy(number->integer, reading.integer, sizeof reading.integer);
    std::memcpy(number->fraction, reading.fraction, sizeof reading.fraction);
    number->point = reading.point;
    *span = readingSpan;
    found = true;
  };
  for (const AttributeList* list : others) {
    if (list != nullptr) take(SeparatorsOf(list, false));
  }
  for (const Convention& c : kConventions)
    take(Separators{c.point, c.group, "", true});
  return found && agree;
}

// ---------------------------------------------------------------- signs and fixed texts

struct SignReading {
  bool negative = false;
  bool signedText = false;
};

// A mask's texts around the digits, without their blanks.
class FixedTexts {
 public:
  explicit FixedTexts(const AttributeList* list)
      : before_(GetAttribute(list, Attribute::OB)),
        after_(GetAttribute(list, Attribute::OA)),
        negativeBefore_(GetAttribute(list, Attribute::NB)),
        negativeAfter_(GetAttribute(list, Attribute::NA)),
        positiveBefore_(GetAttribute(list, Attribute::PB)),
        positiveAfter_(GetAttribute(list, Attribute::PA)),
        zeroBefore_(GetAttribute(list, Attribute::ZB)),
        zeroAfter_(GetAttribute(list, Attribute::ZA)),
        fill_(GetAttribute(list, Attribute::ZL)) {}

  // The sign that the prefix and suffix around the digits show under these texts.
  bool Read(std::string_view prefix, std::string_view suffix, SignReading* sign) const {
    struct Pair {
      std::string_view before;
      std::string_view after;
      bool negative;
      bool sign;  // the texts of zero dress the digits, they are no sign
    };
    const Pair pairs[] = {
        {negativeBefore_.View(), negativeAfter_.View(), true, true},
        {positiveBefore_.View(), positiveAfter_.View(), false, true},
        {zeroBefore_.View(), zeroAfter_.View(), false, false},
        {"-", "", true, true},
        {"", "-", true, true},
        {"+", "", false, true},
        {"", "+", false, true},
        {"(", ")", true, true},
        {"", "", false, false},
    };
    // The fill stands between the sign and the digits.
    std::string_view unfilled = prefix;
    const std::string_view fill = fill_.View();
    while (!fill.empty() && unfilled.ends_with(fill))
      unfilled.remove_suffix(fill.size());
    for (const Pair& p : pairs) {
      const bool before =
          Around(prefix, p.before, before_.View()) || Around(unfilled, p.before, before_.View());
      if (before && Around(suffix, p.after, after_.View())) {
        *sign = SignReading{p.negative, p.sign && (!p.before.empty() || !p.after.empty())};
        return true;
      }
    }
    return false;
  }

 private:
  // text is the sign alone, or the sign with the fixed text on either side of it.
  static bool Around(std::string_view text, std::string_view sign, std::string_view fixed) {
    if (text == sign) return true;
    if (fixed.empty() || text.size() != sign.size() + fixed.size()) return false;
    return (text.starts_with(fixed) && text.ends_with(sign)) ||
           (text.starts_with(sign) && text.ends_with(fixed));
  }

  AttributeText before_;
  AttributeText after_;
  AttributeText negativeBefore_;
  AttributeText negativeAfter_;
  AttributeText positiveBefore_;
  AttributeText positiveAfter_;
  AttributeText zeroBefore_;
  AttributeText zeroAfter_;
  AttributeText fill_;
};

bool ReadSign(std::string_view prefix, std::string_view suffix, const AttributeList* own,
              std::span<const AttributeList* const> others, SignReading* sign) {
  if (FixedTexts(own).Read(prefix, suffix, sign)) return true;
  if (FixedTexts(DefaultAttributeList()).Read(prefix, suffix, sign)) return true;
  // The other masks must agree on what the texts mean.
  bool found = false;
  for (const AttributeList* list : others) {
    SignReading reading;
    if (list == nullptr || !FixedTexts(list).Read(prefix, suffix, &reading)) continue;
    if (found && (reading.negative != sign->negative || reading.signedText != sign->signedText)) {
      return false;
    }
    *sign = reading;
    found = true;
  }
  return found;
}

}  // namespace

bool ReadPastedNumber(std::string_view text, const AttributeList* own,
                      std::span<const AttributeList* const> others, PastedNumber* number) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > kPastedNumberTextMax) return false;
  if (own == nullptr) own = DefaultAttributeList();

  // The first reading of the digits whose prefix and suffix read as a sign and fixed texts.
  DigitSpan span;
  auto withSign = [&](bool digitsRead) {
    if (!digitsRead) return false;
    const PastedText prefix(text.substr(0, span.start));
    const PastedText suffix(text.substr(span.end));
    SignReading sign;
    if (!ReadSign(prefix.View(), suffix.View(), own, others, &sign)) return false;
    number->negative = sign.negative;
    number->signedText = sign.signedText;
    return true;
  };
  return withSign(ReadDigits(text, SeparatorsOf(own, false), &span, number)) ||
         withSign(ReadDigits(text, SeparatorsOf(DefaultAttributeList(), false), &span, number)) ||
         withSign(ReadOtherDigits(text, others, &span, number));
}

}  // namespace tarvex
