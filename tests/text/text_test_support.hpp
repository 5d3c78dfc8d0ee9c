// Numbers for text tests, built and read as raw digit blocks so that the conversions under test
// are checked against bytes, not against each other.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/engine.hpp"
#include "text/text_state.hpp"

namespace tarvex::texttest {

// A constructed number that destroys itself.
class Num {
 public:
  Num(char format, int intLen, int precision) {
    NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n_);
  }
  // The digit block given as hex pairs, e.g. "12345D".
  static Num Hex(char format, int intLen, int precision, const std::string& hex) {
    Num n(format, intLen, precision);
    n.SetHex(hex);
    return n;
  }
  Num(Num&& other) noexcept : n_(other.n_) { other.n_ = RtObject{0, 0, 0, nullptr}; }
  Num(const Num&) = delete;
  Num& operator=(const Num&) = delete;
  ~Num() { NumDestroy(&n_); }

  RtObject* get() { return &n_; }
  operator RtObject*() { return &n_; }

  void SetHex(const std::string& hex) {
    const int size = NumStorageSize(&n_);
    ASSERT_EQ(static_cast<int>(hex.size()), 2 * size) << "hex length of " << hex;
    for (int i = 0; i < size; ++i)
      n_.Storage[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  std::string Hex() const {
    std::string out;
    char pair[3];
    for (int i = 0; i < NumStorageSize(&n_); ++i) {
      std::snprintf(pair, sizeof pair, "%02X", n_.Storage[i]);
      out += pair;
    }
    return out;
  }

 private:
  RtObject n_{};
};

// Every test starts from the module's start state.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    ResetTextState();
  }
  void TearDown() override {
    ResetEngine();
    ResetTextState();
  }
};

}  // namespace tarvex::texttest
