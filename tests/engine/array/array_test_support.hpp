// Test helpers for the array run time: values written and read as decimal texts straight in
// the digit encodings (independent of the engine's own loaders), owned numbers and arrays
// that release themselves, and a fixture that resets the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/array/rt_array.hpp"
#include "engine/engine.hpp"

namespace tarvex::testing {

// Writes text ("-12.5", "0", ".25", "-0") into the digit bytes of a block of the given shape.
// Fails the test when the text has more digits on either side than the shape holds.
inline bool EncodeDigits(const std::string& text, bool zoned, int intLen, int precision,
                         std::uint8_t* bytes) {
  bool negative = false;
  std::size_t p = 0;
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
  std::string intPart;
  std::string decPart;
  bool afterPoint = false;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '.') {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      (afterPoint ? decPart : intPart) += c;
    } else {
      ADD_FAILURE() << "bad test value '" << text << "'";
      return false;
    }
  }
  while (intPart.size() > 1 && intPart[0] == '0')
    intPart.erase(0, 1);
  if (intPart == "0" && intLen == 0) intPart.clear();
  if (static_cast<int>(intPart.size()) > intLen || static_cast<int>(decPart.size()) > precision) {
    ADD_FAILURE() << "test value '" << text << "' does not fit " << intLen << "." << precision;
    return false;
  }
  std::string digits = std::string(intLen - intPart.size(), '0') + intPart + decPart +
                       std::string(precision - decPart.size(), '0');
  const int total = intLen + precision;
  const std::uint8_t sign = negative ? kSignNegative : kSignPositive;
  if (zoned) {
    for (int k = 0; k < total; ++k) {
      bytes[k] = static_cast<std::uint8_t>(0xF0 | (digits[k] - '0'));
    }
    bytes[total - 1] = static_cast<std::uint8_t>((sign << 4) | (digits[total - 1] - '0'));
  } else {
    if (total % 2 == 0) digits = "0" + digits;  // leading pad nibble
    const int size = total / 2 + 1;
    for (int k = 0; k < size; ++k) {
      const int high = digits[2 * k] - '0';
      const int low = (k == size - 1) ? sign : digits[2 * k + 1] - '0';
      bytes[k] = static_cast<std::uint8_t>((high << 4) | low);
    }
  }
  return true;
}

// The value as "-12.50": sign for a negative sign nibble (so "-0.00" is negative zero), the
// integer part without leading zeros, every decimal.
inline std::string DecodeDigits(const std::uint8_t* bytes, bool zoned, int intLen, int precision) {
  const int total = intLen + precision;
  std::string digits;
  bool negative = false;
  if (zoned) {
    for (int k = 0; k < total; ++k)
      digits += static_cast<char>('0' + (bytes[k] & 0x0F));
    negative = (bytes[total - 1] >> 4) == kSignNegative;
  } else {
    const int size = total / 2 + 1;
    std::string nibbles;
    for (int k = 0; k < size; ++k) {
      nibbles += static_cast<char>('0' + (bytes[k] >> 4));
      if (k < size - 1) nibbles += static_cast<char>('0' + (bytes[k] & 0x0F));
    }
    digits = nibbles.substr(nibbles.size() - total);
    negative = (bytes[size - 1] & 0x0F) == kSignNegative;
  }
  std::string intPart = digits.substr(0, intLen);
  while (intPart.size() > 1 && intPart[0] == '0')
    intPart.erase(0, 1);
  if (intPart.empty()) intPart.push_back('0');
  std::string out = negative ? "-" : "";
  out += intPart;
  if (precision > 0) out.append(".").append(digits, static_cast<std::size_t>(intLen));
  return out;
}

inline void SetValue(RtObject* n, const std::string& text) {
  ASSERT_NE(n->Storage, nullptr);
  EncodeDigits(text, IsZoned(n), n->IntLen, n->Precision, n->Storage);
}

inline std::string ValueText(const RtObject* n) {
  if (n->Storage == nullptr) return "<no storage>";
  return DecodeDigits(n->Storage, IsZoned(n), n->IntLen, n->Precision);
}

// A scalar number that destroys itself.
struct Num {
  RtObject obj{};
  Num(char format, int intLen, int precision, const std::string& value = "0") {
    NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &obj);
    SetValue(&obj, value);
  }
  ~Num() { NumDestroy(&obj); }
  Num(const Num&) = delete;
  Num& operator=(const Num&) = delete;
  RtObject* get() { return &obj; }
  std::string text() const { return ValueText(&obj); }
};

inline std::string ElementText(RtArray* a, int index) {
  RtObject view;
  AIXI(&view, static_cast<std::int16_t>(index), a);
  std::string s = ValueText(&view);
  NumDestroy(&view);
  return s;
}

// Every element from the base on, comma separated, read straight from the storage.
inline std::string ElementsText(const RtArray* a) {
  if (a->Storage == nullptr) return "<no storage>";
  const int size = ArrayElementSize(a);
  const bool zoned = (a->Flags & rtflags::kFormatTestMask) == rtflags::kFormatZoned;
  std::string out;
  for (int i = 0; i < a->Dimension; ++i) {
    if (i > 0) out += ",";
    out += DecodeDigits(a->Storage + size * i, zoned, a->IntLen, a->Precision);
  }
  return out;
}

inline void SetElements(RtArray* a, const std::vector<std::string>& values) {
  ASSERT_NE(a->Storage, nullptr);
  ASSERT_LE(static_cast<int>(values.size()), a->Dimension);
  const int size = ArrayElementSize(a);
  const bool zoned = (a->Flags & rtflags::kFormatTestMask) == rtflags::kFormatZoned;
  for (std::size_t i = 0; i < values.size(); ++i) {
    EncodeDigits(values[i], zoned, a->IntLen, a->Precision, a->Storage + size * i);
  }
}

// An array number that destroys itself, built with ACOCIII and given a base and values.
struct Arr {
  RtArray arr{};
  Arr(char format, int intLen, int precision, int dimension) {
    ACOCIII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision),
            static_cast<std::int16_t>(dimension), &arr);
  }
  Arr(char format, int intLen, int precision, const std::vector<std::string>& values, int base = 1)
      : Arr(format, intLen, precision, static_cast<int>(values.size())) {
    ATBI(static_cast<std::int16_t>(base), &arr);
    SetElements(&arr, values);
  }
  ~Arr() { ADE(&arr); }
  Arr(const Arr&) = delete;
  Arr& operator=(const Arr&) = delete;
  RtArray* get() { return &arr; }
  RtArray* operator->() { return &arr; }
  std::string text() const { return ElementsText(&arr); }
};

class ArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    ResetArrayRuntime();
  }
  static std::uint16_t LastError() { return Rt().LastError; }
  static std::string Message() { return Rt().Message; }
  static void ClearError() {
    Rt().LastError = 0;
    Rt().Message[0] = '\0';
  }
};

}  // namespace tarvex::testing
