// Numbers for engine tests, written and read as plain texts without the text library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/engine.hpp"

namespace tarvex::testing {

// A constructed number that destroys itself.
class Num {
 public:
  // `format` 'P' or 'Z'; `text` like "-123.45", aligned at the point into the shape.
  Num(char format, int intLen, int precision, const std::string& text = "0") {
    NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n_);
    Set(text);
  }
  // A number from raw bytes (hex pairs), for negative zeros and odd nibbles.
  static Num FromHex(char format, int intLen, int precision, const std::string& hex) {
    Num n(format, intLen, precision);
    const int size = NumStorageSize(&n.n_);
    EXPECT_EQ(static_cast<int>(hex.size()), 2 * size) << "hex length for " << hex;
    for (int i = 0; i < size && 2 * i + 1 < static_cast<int>(hex.size()); ++i) {
      n.n_.Storage[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    return n;
  }
  Num(Num&& other) noexcept : n_(other.n_) { other.n_ = RtObject{0, 0, 0, nullptr}; }
  Num(const Num&) = delete;
  Num& operator=(const Num&) = delete;
  ~Num() { NumDestroy(&n_); }

  RtObject* get() { return &n_; }
  const RtObject* get() const { return &n_; }
  operator RtObject*() { return &n_; }

  // Writes the digits of `text` into the block directly (no engine routine involved).
  void Set(const std::string& text) {
    bool negative = !text.empty() && text[0] == '-';
    std::string body = negative ? text.substr(1) : text;
    std::string whole = body, frac;
    if (auto dot = body.find('.'); dot != std::string::npos) {
      whole = body.substr(0, dot);
      frac = body.substr(dot + 1);
    }
    whole.erase(0, whole.find_first_not_of('0') == std::string::npos
                       ? whole.size()
                       : whole.find_first_not_of('0'));
    const int il = n_.IntLen, pr = n_.Precision;
    ASSERT_LE(static_cast<int>(whole.size()), il) << text;
    ASSERT_LE(static_cast<int>(frac.size()), pr) << text;
    std::string digitsText(static_cast<std::size_t>(il - static_cast<int>(whole.size())), '0');
    digitsText += whole + frac + std::string(static_cast<std::size_t>(pr) - frac.size(), '0');
    const int tot = il + pr;
    const std::uint8_t sign = negative ? 0xD : 0xF;
    if (IsZoned(&n_)) {
      for (int i = 0; i < tot; ++i)
        n_.Storage[i] = static_cast<std::uint8_t>(0xF0 | (digitsText[i] - '0'));
      n_.Storage[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (digitsText[tot - 1] - '0'));
    } else {
      const int size = tot / 2 + 1;
      std::string padded = (tot % 2 == 0 ? "0" : "") + digitsText;
      for (int b = 0; b < size; ++b) {
        const int hi = padded[2 * b] - '0';
        const int lo = b == size - 1 ? sign : padded[2 * b + 1] - '0';
        n_.Storage[b] = static_cast<std::uint8_t>((hi << 4) | lo);
      }
    }
  }

  // "-123.45" style: every digit of the shape, a '-' for sign D.
  std::string Text() const { return TextOf(&n_); }
  std::string Hex() const { return HexOf(&n_); }

  static std::string TextOf(const RtObject* n) {
    if (n->Storage == nullptr) return "<null>";
    std::string out;
    const int tot = TotLen(n);
    const int size = NumStorageSize(n);
    std::uint8_t sign;
    std::string ds;
    if (IsZoned(n)) {
      for (int i = 0; i < tot; ++i)
        ds += static_cast<char>('0' + (n->Storage[i] & 0x0F));
      sign = n->Storage[tot - 1] >> 4;
    } else {
      std::string nibbles;
      for (int b = 0; b < size; ++b) {
        nibbles += static_cast<char>('0' + (n->Storage[b] >> 4));
        nibbles += static_cast<char>('0' + (n->Storage[b] & 0x0F));
      }
      sign = n->Storage[size - 1] & 0x0F;
      ds = nibbles.substr(nibbles.size() - 1 - static_cast<std::size_t>(tot),
                          static_cast<std::size_t>(tot));
    }
    if (sign == 0xD) out += '-';
    out += ds.substr(0, static_cast<std::size_t>(n->IntLen));
    if (n->Precision > 0) out.append(".").append(ds, static_cast<std::size_t>(n->IntLen));
    return out;
  }
  static std::string HexOf(const RtObject* n) {
    std::string out;
    char buf[3];
    for (int i = 0; i < NumStorageSize(n); ++i) {
      std::snprintf(buf, sizeof buf, "%02X", n->Storage[i]);
      out += buf;
    }
    return out;
  }

 private:
  RtObject n_{0, 0, 0, nullptr};
};

// Resets the engine before each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override { ResetEngine(); }
  static RtState& state() { return Rt(); }
};

inline std::string Message() {
  return Rt().Message;
}

// A number for a case table: format letter, shape and value text.
struct Shape {
  char format;
  int intLen, precision;
  const char* value;
};
inline Num Make(const Shape& s) {
  return Num(s.format, s.intLen, s.precision, s.value);
}

using InPlace = RtObject* (*)(const RtObject*, RtObject*);
using TwoOperand = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

// t := t (op) x, in place.
struct InPlaceRow {
  const char* name;
  InPlace routine;
  Shape x, t;
  int overflowCheck;
  const char* want;
  int lastError;
};

// Runs each row on fresh numbers: the target's text and LastError as the row says, the operand
// untouched, RoundMode as it was.
template <std::size_t N>
void RunInPlaceRows(const InPlaceRow (&rows)[N]) {
  for (const InPlaceRow& r : rows) {
    ResetEngine();
    Rt().OverflowCheck = static_cast<std::uint16_t>(r.overflowCheck);
    Num x = Make(r.x);
    Num t = Make(r.t);
    const std::string xBefore = x.Hex();
    r.routine(x, t);
    EXPECT_EQ(t.Text(), r.want) << r.name;
    EXPECT_EQ(Rt().LastError, r.lastError) << r.name;
    EXPECT_EQ(x.Hex(), xBefore) << r.name << ": the operand must not change";
    EXPECT_EQ(Rt().RoundMode, 0) << r.name;
  }
}

// t := a (op) b, through the routine's own temporary.
struct TwoOperandRow {
  const char* name;
  TwoOperand routine;
  Shape a, b, t;
  int overflowCheck;
  const char* want;
  int lastError;
};

// Runs each row on fresh numbers: the target's text and LastError as the row says, and the
// caller's RoundMode (1 here) put back, since every two-operand form sets its own.
template <std::size_t N>
void RunTwoOperandRows(const TwoOperandRow (&rows)[N]) {
  for (const TwoOperandRow& r : rows) {
    ResetEngine();
    Rt().OverflowCheck = static_cast<std::uint16_t>(r.overflowCheck);
    Rt().RoundMode = 1;
    Num a = Make(r.a);
    Num b = Make(r.b);
    Num t = Make(r.t);
    r.routine(a, b, t);
    EXPECT_EQ(t.Text(), r.want) << r.name;
    EXPECT_EQ(Rt().LastError, r.lastError) << r.name;
    EXPECT_EQ(Rt().RoundMode, 1) << r.name;
  }
}

}  // namespace tarvex::testing
