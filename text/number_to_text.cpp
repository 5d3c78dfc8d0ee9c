#include "text/number_to_text.hpp"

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
  void Finish() { out_[length_] = '\0'; }

 private:
  char* out_;
  std::size_t room_;
  std::size_t length_ = 0;
};

enum class SignClass { Negative, Positive, Zero, Odd };

// Digit i of a packed value, counted from the most significant.
int PackedDigit(const RtObject* n, int i) {
  const int nibble = (TotLen(n) % 2 == 0 ? 1 : 0) + i;
  const std::uint8_t byte = n->Storage[nibble / 2];
  return nibble % 2 == 0 ? byte >> 4 : byte & 0x0F;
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

char DigitChar(int d) {
  return static_cast<char>('0' + d);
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
  out.Put(attr(Attribute::OB));
  out.Put(before);
  bool started = false;
  for (int i = 0; i < intLen; ++i) {
    const int left = intLen - i;  // digits left, this one included
    if (started && sep3[0] != '\0' && left % 3 == 0) out.Put(sep3);
    if (started && sep4[0] != '\0' && left % 4 == 0) out.Put(sep4);
    const int d = PackedDigit(n, i);
    if (d != 0) started = true;
    if (started) {
      out.Put(DigitChar(d));
    } else {
      out.Put(fill);
    }
  }
  if (!started) out.Put('0');
  if (n->Precision > 0) {
    out.Put(attr(Attribute::DP));
    for (int i = intLen; i < TotLen(n); ++i)
      out.Put(DigitChar(PackedDigit(n, i)));
  }
  out.Put(after);
  out.Put(attr(Attribute::OA));
}

void WriteValue(const RtObject* n, char decimalChar, BoundedText& out) {
  const std::uint8_t sign = PackedSign(n);
  if (sign == kSignNegative) out.Put('-');
  if (sign != kSignNegative && sign != kSignPositive) out.Put('!');
  bool started = false;
  for (int i = 0; i < n->IntLen; ++i) {
    const int d = PackedDigit(n, i);
    if (d != 0) started = true;
    if (started) out.Put(DigitChar(d));
  }
  if (!started) out.Put('0');
  if (n->Precision > 0) {
    out.Put(decimalChar);
    for (int i = n->IntLen; i < TotLen(n); ++i)
      out.Put(DigitChar(PackedDigit(n, i)));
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
