#include "text/number_to_text.hpp"

#include <array>
#include <cstring>

#include "engine/assign.hpp"
#include "engine/compare.hpp"
#include "engine/rt_state.hpp"

namespace tarvex {
namespace {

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
    std::memcpy(out_ + length_, text, n);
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

// The digit characters of a packed value, most significant first: '0' plus each nibble as it
// stands. Returns the count (TotLen).
int PackedDigitChars(const RtObject* n, char* out) {
  // The two characters of every byte, high nibble first.
  static constexpr auto kPairs = [] {
    std::array<std::array<char, 2>, 256> pairs{};
    for (int byte = 0; byte < 256; ++byte) {
      pairs[byte] = {static_cast<char>('0' + (byte >> 4)), static_cast<char>('0' + (byte & 0x0F))};
    }
    return pairs;
  }();
  const int tot = TotLen(n);
  const std::uint8_t* s = n->Storage;
  int i = 0;
  int b = 0;
  if (tot % 2 == 0) {  // an even count starts with a pad nibble
    out[i++] = static_cast<char>('0' + (s[0] & 0x0F));
    b = 1;
  }
  for (; i + 1 < tot; i += 2, ++b)
    std::memcpy(out + i, kPairs[s[b]].data(), 2);
  out[i] = static_cast<char>('0' + (s[b] >> 4));  // the high half of the sign byte
  return tot;
}

// The first of the integer digits that is not '0' (IntLen when all are).
int FirstSignificant(const char* digits, int intLen) {
  int i = 0;
  while (i < intLen && digits[i] == '0')
    ++i;
  return i;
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
  char digits[kDigitsMax];
  PackedDigitChars(n, digits);
  const int first = FirstSignificant(digits, intLen);
  out.Put(attr(Attribute::OB));
  out.Put(before);
  for (int i = 0; i < first; ++i)
    out.Put(fill);
  if (sep3[0] == '\0' && sep4[0] == '\0') {
    out.Put(digits + first, static_cast<std::size_t>(intLen - first));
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
  char digits[kDigitsMax];
  PackedDigitChars(n, digits);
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

}  // namespace

void NOUPH(const RtObject* value, const AttributeList* attributes, char* out, std::size_t outSize) {
  OperationScope op("NOUPH");
  AsPacked(value, out, outSize, [attributes](const RtObject* n, BoundedText& text) {
    WriteDisplay(n, attributes, text);
  });
}

void NOUCP(char decimalChar, char* out, std::size_t outSize, const RtObject* value) {
  OperationScope op("NOUCP");
  AsPacked(value, out, outSize, [decimalChar](const RtObject* n, BoundedText& text) {
    WriteValue(n, decimalChar, text);
  });
}

void NOUP(const RtObject* value, char* out, std::size_t outSize) {
  OperationScope op("NOUP");
  AsPacked(value, out, outSize,
           [](const RtObject* n, BoundedText& text) { WriteValue(n, '.', text); });
}

}  // namespace tarvex
