#include "text/number_to_text.hpp"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/assign.hpp"
#include "engine/bcd_words.hpp"
#include "engine/byte_order.hpp"
#include "engine/compare.hpp"
#include "engine/rt_state.hpp"
#include "text/char_words.hpp"

namespace tarvex {
namespace {

// n bytes (n at least sizeof(Word), at most twice that) as a head and a tail that overlap.
template <class Word>
void CopyHeadAndTail(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies n bytes a word at a time, the last word overlapping the one before: value texts are
// too short for a call to memcpy to pay. Touches nothing outside the n bytes.
void CopyShort(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, from + i, sizeof word);
      std::memcpy(to + i, &word, sizeof word);
    }
    std::memcpy(&word, from + n - 8, sizeof word);
    std::memcpy(to + n - 8, &word, sizeof word);
  } else if (n >= 4) {
    CopyHeadAndTail<std::uint32_t>(to, from, n);
  } else if (n >= 2) {
    CopyHeadAndTail<std::uint16_t>(to, from, n);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

// Appends to a caller's buffer, dropping whatever does not fit before the terminator.
class BoundedText {
 public:
  BoundedText(char* out, std::size_t size) : out_(out), room_(size > 0 ? size - 1 : 0) {}
  void Put(char ch) {
    if (length_ < room_) out_[length_++] = ch;
  }
  void Put(const char* text) {
    for (; *text != '\0'; ++text)
      Put(*text);
  }
  void Put(const char* text, std::size_t count) {
    const std::size_t n = count < room_ - length_ ? count : room_ - length_;
    CopyShort(out_ + length_, text, n);
    length_ += n;
  }
  void Finish() { out_[length_] = '\0'; }

 private:
  char* out_;
  std::size_t room_;
  std::size_t length_ = 0;
};

enum class SignClass { Negative, Positive, Zero, Odd };

// Engine temporaries reach 127 digits on each side of the point.
constexpr int kDigitsMax = 254;

// A block's nibbles as characters, with room for a last sixteen of them.
constexpr int kDigitImageSize = 2 * (kDigitsMax / 2 + 1) + 16;

// Writes the sixteen nibbles of eight bytes (as loaded from memory: the first byte lowest) as
// sixteen characters, the high nibble of each byte first: '0' plus each nibble as it stands.
void PutNibbleChars(char* out, std::uint64_t bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_cvtsi64_si128(static_cast<long long>(bytes));
  const __m128i lowNibble = _mm_set1_epi8(0x0F);
  const __m128i highs = _mm_and_si128(_mm_srli_epi16(block, 4), lowNibble);
  const __m128i lows = _mm_and_si128(block, lowNibble);
  const __m128i chars = _mm_add_epi8(_mm_unpacklo_epi8(highs, lows), _mm_set1_epi8('0'));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
#else
  const std::uint64_t nibbles = __builtin_bswap64(bytes);  // the first nibble highest
  for (int half = 0; half < 2; ++half) {
    const auto eight = static_cast<std::uint32_t>(nibbles >> (32 * (1 - half)));
    const std::uint64_t chars =
        __builtin_bswap64(words::NibblesToBytes(eight) | 0x3030303030303030ULL);
    std::memcpy(out + 8 * half, &chars, sizeof chars);
  }
#endif
}

// The digit characters of a packed value, most significant first, eight bytes of the block at
// a time: every nibble of the block as a character in image, of which the TotLen digits are
// returned (past the pad nibble of an even count).
const char* PackedDigitChars(const RtObject* n, char* image) {
  const int tot = TotLen(n);
  const int size = tot / 2 + 1;
  const std::uint8_t* s = n->Storage;
  int b = 0;
  for (; b + 8 <= size; b += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, s + b, sizeof bytes);
    PutNibbleChars(image + 2 * b, bytes);
  }
  if (b < size) {
    // The last bytes: the eight that end the block, or a shorter block whole.
    const int from = size >= 8 ? size - 8 : 0;
    const std::uint64_t last = words::LoadBigEndianPart(s, from, size) << (8 * (8 - (size - from)));
    PutNibbleChars(image + 2 * from, __builtin_bswap64(last));
  }
  return image + (tot % 2 == 0 ? 1 : 0);  // an even count starts with a pad nibble
}

// The first of the integer digits that is not '0' (IntLen when all are); reads a word past
// them.
int FirstSignificant(const char* digits, int intLen) {
  for (int i = 0; i < intLen; i += 8) {
    const std::uint64_t significant =
        charwords::NonZeroBytes(charwords::LoadChars(digits + i) ^ (charwords::kEachByte * '0')) &
        charwords::FirstBytes(static_cast<std::size_t>(intLen - i));
    if (significant != 0) return i + static_cast<int>(charwords::FirstFlagged(significant));
  }
  return intLen;
}

std::uint8_t PackedSign(const RtObject* n) {
  return SignNibble(n);
}

SignClass ClassifySign(const RtObject* packed) {
  switch (PackedSign(packed)) {
    case kSignNegative:
      return SignClass::Negative;
    case kSignPositive:
      return NumIsPositive(packed) ? SignClass::Positive : SignClass::Zero;
    default:
      return SignClass::Odd;
  }
}

void WriteDisplay(const RtObject* n, const AttributeList* list, BoundedText& out) {
  if (list == nullptr) list = DefaultAttributeList();
  auto attr = [list](Attribute a) { return GetAttribute(list, a); };
  const char* sep3 = attr(Attribute::Group3);
  const char* sep4 = attr(Attribute::Group4);
  const char* fill = attr(Attribute::ZL);
  const char* before = "!";
  const char* after = "!";
  switch (ClassifySign(n)) {
    case SignClass::Negative:
      before = attr(Attribute::NB);
      after = attr(Attribute::NA);
      break;
    case SignClass::Positive:
      before = attr(Attribute::PB);
      after = attr(Attribute::PA);
      break;
    case SignClass::Zero:
      before = attr(Attribute::ZB);
      after = attr(Attribute::ZA);
      break;
    case SignClass::Odd:
      break;
  }
  const int intLen = n->IntLen;
  char image[kDigitImageSize];
  const char* digits = PackedDigitChars(n, image);
  const int first = FirstSignificant(digits, intLen);
  out.Put(attr(Attribute::OB));
  out.Put(before);
  for (int i = 0; i < first; ++i)
    out.Put(fill);
  if (sep3[0] == '\0' && sep4[0] == '\0') {
    out.Put(digits + first, static_cast<std::size_t>(intLen - first));
  } else if (sep4[0] == '\0') {
    // Groups of three from the right: the first one of one to three digits.
    int i = first;
    if (i < intLen) {
      const int head = (intLen - first - 1) % 3 + 1;
      out.Put(digits + i, static_cast<std::size_t>(head));
      for (i += head; i < intLen; i += 3) {
        out.Put(sep3);
        out.Put(digits + i, 3);
      }
    }
  } else {
    for (int i = first; i < intLen; ++i) {
      const int left = intLen - i;  // digits left, this one included
      if (i > first && sep3[0] != '\0' && left % 3 == 0) out.Put(sep3);
      if (i > first && sep4[0] != '\0' && left % 4 == 0) out.Put(sep4);
      out.Put(digits[i]);
    }
  }
  if (first == intLen) out.Put('0');
  if (n->Precision > 0) {
    out.Put(attr(Attribute::DP));
    out.Put(digits + intLen, static_cast<std::size_t>(n->Precision));
  }
  out.Put(after);
  out.Put(attr(Attribute::OA));
}

void WriteValue(const RtObject* n, char decimalChar, BoundedText& out) {
  const std::uint8_t sign = PackedSign(n);
  if (sign == kSignNegative) out.Put('-');
  if (sign != kSignNegative && sign != kSignPositive) out.Put('!');
  char image[kDigitImageSize];
  const char* digits = PackedDigitChars(n, image);
  const int first = FirstSignificant(digits, n->IntLen);
  if (first == n->IntLen) {
    out.Put('0');
  } else {
    out.Put(digits + first, static_cast<std::size_t>(n->IntLen - first));
  }
  if (n->Precision > 0) {
    out.Put(decimalChar);
    out.Put(digits + n->IntLen, static_cast<std::size_t>(n->Precision));
  }
}

// Writes the characters of the top `count` nibbles of run (count in 1..16) from out, and up
// to 16 - count more after them; returns the end of the count characters.
char* PutTopNibbles(char* out, std::uint64_t run, int count) {
  PutNibbleChars(out, __builtin_bswap64(run));
  return out + count;
}

// The most digits of a packed value whose block (the digits and the sign) fits one word.
constexpr int kOneWordDigits = 15;

// WriteValue for a packed value of at most kOneWordDigits digits, from its digits read as one
// word: the same text, odd nibbles included.
void WriteOneWordValue(const RtObject* n, char decimalChar, BoundedText& out) {
  const int tot = TotLen(n);
  const int precision = n->Precision;
  const std::uint64_t raw = words::LoadBigEndianPart(n->Storage, 0, tot / 2 + 1);
  const auto sign = static_cast<std::uint8_t>(raw & 0x0F);
  const std::uint64_t digits = (raw >> 4) & ((std::uint64_t{1} << (4 * tot)) - 1);
  char text[1 + 1 + kOneWordDigits + 1 + kOneWordDigits + 16];
  char* o = text;
  if (sign == kSignNegative) *o++ = '-';
  if (sign != kSignNegative && sign != kSignPositive) *o++ = '!';
  // The integer digits without leading zeros: those below the highest non-zero nibble.
  const int used = digits == 0 ? 0 : (64 - __builtin_clzll(digits) + 3) / 4;
  const int integerDigits = used - precision;
  if (integerDigits <= 0) {
    *o++ = '0';
  } else {
    o = PutTopNibbles(o, digits << (64 - 4 * used), integerDigits);
  }
  if (precision > 0) {
    *o++ = decimalChar;
    o = PutTopNibbles(o, digits << (64 - 4 * precision), precision);
  }
  out.Put(text, static_cast<std::size_t>(o - text));
}

// Runs `write` on the value as a packed number. A zoned value goes through a packed copy made
// by the digit loader, which keeps its sign as it stands (a negative zero stays negative).
template <typename Write>
void AsPacked(const RtObject* value, char* out, std::size_t outSize, Write write) {
  if (value == nullptr || value->Storage == nullptr || !HasDigits(value)) {
    if (value == nullptr || value->Storage == nullptr || IsPacked(value) || IsZoned(value))
      RtRaise(RtError::NullInternalPointer);
    return;
  }
  if (outSize == 0) return;
  BoundedText text(out, outSize);
  if (IsPacked(value)) {
    write(value, text);
    text.Finish();
    return;
  }
  RtObject packed;
  NCOCCC('P', value->IntLen, value->Precision, &packed);
  if (packed.Storage != nullptr) {
    NVZP(value->Storage, &packed);
    write(&packed, text);
    text.Finish();
  }
  NumDestroy(&packed);
}

// The value text of NOUCP and NOUP.
void WriteValueText(const RtObject* value, char decimalChar, char* out, std::size_t outSize) {
  if (HasDigits(value) && IsPacked(value) && TotLen(value) <= kOneWordDigits && outSize > 0) {
    BoundedText text(out, outSize);
    WriteOneWordValue(value, decimalChar, text);
    text.Finish();
    return;
  }
  AsPacked(value, out, outSize, [decimalChar](const RtObject* n, BoundedText& text) {
    WriteValue(n, decimalChar, text);
  });
}

}  // namespace

void NOUPH(const RtObject* value, const AttributeList* attributes, char* out, std::size_t outSize) {
  OperationScope op("NOUPH");
  AsPacked(value, out, outSize, [attributes](const RtObject* n, BoundedText& text) {
    WriteDisplay(n, attributes, text);
  });
}

void NOUCP(char decimalChar, char* out, std::size_t outSize, const RtObject* value) {
  OperationScope op("NOUCP");
  WriteValueText(value, decimalChar, out, outSize);
}

void NOUP(const RtObject* value, char* out, std::size_t outSize) {
  OperationScope op("NOUP");
  WriteValueText(value, '.', out, outSize);
}

}  // namespace tarvex
