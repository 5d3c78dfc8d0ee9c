// A small arbitrary-size unsigned integer in base 10^9 limbs, for the exact reference model.
// Slow and simple on purpose: every operation is the schoolbook one, so it is easy to trust.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::decimal_model {

class BigUnsigned {
 public:
  static constexpr std::uint32_t kBase = 1000000000;
  static constexpr int kLimbDigits = 9;

  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value);

  // From a string of '0'..'9' (empty means zero).
  static BigUnsigned FromDigits(std::string_view digits);
  static BigUnsigned Pow10(int k);

  // The low `width` decimal digits, zero-padded on the left (higher digits are not shown).
  std::string LowDigits(int width) const;
  // All significant digits ("0" for zero).
  std::string ToString() const;

  bool IsZero() const { return limbs_.empty(); }
  // The decimal digit of weight 10^k.
  int DigitAt(int k) const;

  BigUnsigned TimesPow10(int k) const;
  BigUnsigned DivPow10(int k) const;  // floor
  BigUnsigned ModPow10(int k) const;
  BigUnsigned TimesSmall(std::uint32_t factor) const;

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
    return a.limbs_ == b.limbs_;
  }
  friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b);
  // Requires a >= b.
  friend BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b);
  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  // quotient := floor(a / b), remainder := a - b * quotient. Requires b != 0.
  friend void DivMod(const BigUnsigned& a, const BigUnsigned& b, BigUnsigned* quotient,
                     BigUnsigned* remainder);

 private:
  void Trim();
  std::vector<std::uint32_t> limbs_;  // least significant first; no leading zero limbs
};

}  // namespace tarvex::decimal_model
