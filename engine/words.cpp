#include "engine/words.hpp"

#include <algorithm>
#include <cstring>

#include "engine/rt_state.hpp"

namespace tarvex::words {
namespace {

constexpr std::uint64_t kNibbleLows = 0x1111111111111111ULL;
constexpr std::uint64_t kNibbleHighs = 0x8888888888888888ULL;
constexpr std::uint64_t kSixes = 0x6666666666666666ULL;
constexpr std::uint64_t kNines = 0x9999999999999999ULL;
constexpr std::uint64_t kByteLows = 0x0F0F0F0F0F0F0F0FULL;

std::uint64_t LoadBigEndian(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}
void StoreBigEndian(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

// True when some nibble of x is above 9.
bool HasNibbleAboveNine(std::uint64_t x) {
  return (x & ((x << 1) | (x << 2)) & kNibbleHighs) != 0;
}

// Eight bytes, each holding a digit in its low nibble (byte 0 the lowest digit), to eight
// nibbles.
std::uint32_t BytesToNibbles(std::uint64_t x) {
  x &= kByteLows;
  x = (x | (x >> 4)) & 0x00FF00FF00FF00FFULL;
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x >> 16)) & 0x00000000FFFFFFFFULL;
  return static_cast<std::uint32_t>(x);
}
std::uint64_t NibblesToBytes(std::uint32_t n) {
  std::uint64_t x = n;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
  x = (x | (x << 4)) & kByteLows;
  return x;
}

// Eight BCD digits to their value, and back.
std::uint32_t BcdToBinary(std::uint32_t x) {
  x = (x & 0x0F0F0F0F) + ((x >> 4) & 0x0F0F0F0F) * 10;
  x = (x & 0x00FF00FF) + ((x >> 8) & 0x00FF00FF) * 100;
  return (x & 0xFFFF) + (x >> 16) * 10000;
}
std::uint32_t BinaryToBcd(std::uint32_t v) {
  // Four digits in each 32-bit lane, then two in each 16-bit lane, then one in each byte.
  std::uint64_t y = (static_cast<std::uint64_t>(v / 10000) << 32) | (v % 10000);
  std::uint64_t q = ((y * 5243) >> 19) & 0x0000007F0000007FULL;
  y = (q << 16) | (y - q * 100);
  q = ((y * 103) >> 10) & 0x000F000F000F000FULL;
  y = (q << 8) | (y - q * 10);
  return BytesToNibbles(y);
}

// a + b + carryIn on one word of sixteen BCD digits; *carryOut gets the carry out of the top.
std::uint64_t AddWord(std::uint64_t a, std::uint64_t b, unsigned carryIn, unsigned* carryOut) {
  const std::uint64_t t1 = a + kSixes;
  const unsigned __int128 wide = static_cast<unsigned __int128>(t1) + b + carryIn;
  const std::uint64_t t2 = static_cast<std::uint64_t>(wide);
  const unsigned top = static_cast<unsigned>(wide >> 64);
  // Bit 4k+4 of the carries says whether nibble k carried out.
  const std::uint64_t carries = t2 ^ t1 ^ b;
  const std::uint64_t out =
      ((carries >> 4) & (kNibbleLows >> 4)) | (static_cast<std::uint64_t>(top) << 60);
  *carryOut = top;
  return t2 - ((~out & kNibbleLows) * 6);
}

void AddWithCarry(DecimalWords& a, const DecimalWords& b, unsigned carry, int used) {
  for (int k = 0; k < used; ++k)
    a.w[k] = AddWord(a.w[k], b.w[k], carry, &carry);
}

}  // namespace

bool IsZero(const DecimalWords& d, int used) {
  std::uint64_t any = 0;
  for (int k = 0; k < used; ++k)
    any |= d.w[k];
  return any == 0;
}

int Compare(const DecimalWords& a, const DecimalWords& b, int used) {
  for (int k = used - 1; k >= 0; --k) {
    if (a.w[k] != b.w[k]) return a.w[k] < b.w[k] ? -1 : 1;
  }
  return 0;
}

int DigitCount(const DecimalWords& d, int used) {
  for (int k = used - 1; k >= 0; --k) {
    if (d.w[k] != 0) return 16 * k + (64 - __builtin_clzll(d.w[k]) + 3) / 4;
  }
  return 0;
}

void ShiftUp(DecimalWords& d, int n, int used) {
  if (n <= 0) return;
  if (n >= kDigits) {
    d = DecimalWords{};
    return;
  }
  const int words = n / 16;
  const int bits = 4 * (n % 16);
  for (int k = used - 1; k >= 0; --k) {
    const int from = k - words;
    std::uint64_t v = from >= 0 ? d.w[from] << bits : 0;
    if (bits != 0 && from - 1 >= 0) v |= d.w[from - 1] >> (64 - bits);
    d.w[k] = v;
  }
}

void ShiftDown(DecimalWords& d, int n, int used) {
  if (n <= 0) return;
  if (n >= kDigits) {
    d = DecimalWords{};
    return;
  }
  const int words = n / 16;
  const int bits = 4 * (n % 16);
  for (int k = 0; k < used; ++k) {
    const int from = k + words;
    std::uint64_t v = from < used ? d.w[from] >> bits : 0;
    if (bits != 0 && from + 1 < used) v |= d.w[from + 1] << (64 - bits);
    d.w[k] = v;
  }
}

int DigitAt(const DecimalWords& d, int k) {
  if (k < 0 || k >= kDigits) return 0;
  return static_cast<int>((d.w[k / 16] >> (4 * (k % 16))) & 0xF);
}

namespace {

// kLowMasks[n] keeps digits 0 .. n-1.
struct LowMasks {
  DecimalWords keep[kDigits + 1];
  constexpr LowMasks() : keep{} {
    for (int n = 0; n <= kDigits; ++n) {
      for (int k = 0; k < kWords; ++k) {
        const int inWord = n - 16 * k;
        keep[n].w[k] = inWord >= 16 ? ~0ULL : inWord <= 0 ? 0 : ~0ULL >> (64 - 4 * inWord);
      }
    }
  }
};
constexpr LowMasks kLowMasks;

}  // namespace

void KeepLow(DecimalWords& d, int n, int used) {
  const DecimalWords& mask = kLowMasks.keep[n < 0 ? 0 : n > kDigits ? kDigits : n];
  for (int k = 0; k < used; ++k)
    d.w[k] &= mask.w[k];
}

void Add(DecimalWords& a, const DecimalWords& b, int used) {
  AddWithCarry(a, b, 0, used);
}

void Subtract(DecimalWords& a, const DecimalWords& b, int used) {
  DecimalWords complement;
  for (int k = 0; k < used; ++k)
    complement.w[k] = kNines - b.w[k];
  AddWithCarry(a, complement, 1, used);
}

namespace {

// The big-endian value of bytes [from, to) of p, at most eight of them.
std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap32(v);
}
std::uint64_t LoadBigEndianPart(const std::uint8_t* p, int from, int to) {
  const int n = to - from;
  p += from;
  if (n == 8) return LoadBigEndian(p);
  if (n >= 4) {
    // Two loads that overlap in the middle: the shared bytes land on the same places.
    return (static_cast<std::uint64_t>(LoadBigEndian32(p)) << (8 * (n - 4))) |
           LoadBigEndian32(p + n - 4);
  }
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i)
    v = (v << 8) | p[i];
  return v;
}
void StoreBigEndianPart(std::uint8_t* p, int from, int to, std::uint64_t v) {
  if (to - from == 8) {
    StoreBigEndian(p + from, v);
    return;
  }
  for (int i = to - 1; i >= from; --i, v >>= 8)
    p[i] = static_cast<std::uint8_t>(v);
}

}  // namespace

bool Read(const RtObject* n, Operand* out) {
  const int tot = TotLen(n);
  if (tot > kMaxOperandDigits) return false;
  DecimalWords& d = out->digits;
  d = DecimalWords{};
  const std::uint8_t* s = n->Storage;
  std::uint8_t sign;
  if (IsZoned(n)) {
    sign = static_cast<std::uint8_t>(s[tot - 1] >> 4);
    // Eight bytes at a time from the end, eight digits each.
    for (int end = tot, g = 0; end > 0; end -= 8, ++g) {
      const std::uint64_t nibbles =
          BytesToNibbles(LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end));
      d.w[g / 2] |= nibbles << (32 * (g % 2));
    }
  } else {
    // Eight bytes at a time from the end: sixteen nibbles, the lowest being the sign or the
    // previous word's top digit.
    const int size = tot / 2 + 1;
    sign = static_cast<std::uint8_t>(s[size - 1] & 0x0F);
    std::uint64_t below = 0;
    int k = 0;
    for (int end = size; end > 0; end -= 8, ++k) {
      const std::uint64_t raw = LoadBigEndianPart(s, end > 8 ? end - 8 : 0, end);
      if (k > 0) d.w[k - 1] = (below >> 4) | (raw << 60);
      below = raw;
    }
    d.w[k - 1] = below >> 4;
    KeepLow(d, tot);
  }
  if (sign != kSignPositive && sign != kSignNegative) return false;
  for (int k = 0, used = (tot + 15) / 16; k < used; ++k) {
    if (HasNibbleAboveNine(d.w[k])) return false;
  }
  out->negative = sign == kSignNegative;
  return true;
}

void Write(RtObject* t, const DecimalWords& digits, std::uint8_t sign) {
  const int tot = TotLen(t);
  DecimalWords d = digits;
  KeepLow(d, tot);
  std::uint8_t* s = t->Storage;
  if (IsZoned(t)) {
    for (int end = tot, g = 0; end > 0; end -= 8, ++g) {
      const auto nibbles = static_cast<std::uint32_t>(d.w[g / 2] >> (32 * (g % 2)));
      StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end,
                         NibblesToBytes(nibbles) | 0xF0F0F0F0F0F0F0F0ULL);
    }
    s[tot - 1] = static_cast<std::uint8_t>((sign << 4) | (s[tot - 1] & 0x0F));
    return;
  }
  const int size = tot / 2 + 1;
  std::uint64_t below = sign & 0x0F;
  for (int end = size, k = 0; end > 0; end -= 8, ++k) {
    const std::uint64_t raw = (k < kWords ? d.w[k] << 4 : 0) | below;
    below = k < kWords ? d.w[k] >> 60 : 0;
    StoreBigEndianPart(s, end > 8 ? end - 8 : 0, end, raw);
  }
}

bool FitResult(const DecimalWords& exact, int precision, bool negative, RtObject* t,
               ZeroRule rule, int exactUsed) {
  const int tot = TotLen(t);
  // Words that may be non-zero: those of the exact value, one for a rounding carry, and
  // those of t's window.
  const int used = std::max(std::min(exactUsed + 1, kWords), (tot + 15) / 16);
  DecimalWords kept = exact;
  bool overflow;
  if (precision > t->Precision) {
    const int drop = precision - t->Precision;
    const int first = DigitAt(kept, drop - 1);
    ShiftDown(kept, drop, used);
    if (Rt().RoundMode == 1 && first >= 5) {
      DecimalWords one{};
      one.w[0] = 1;
      Add(kept, one, used);
    }
    overflow = DigitCount(kept, used) > tot;
  } else {
    const int shift = t->Precision - precision;
    overflow = DigitCount(kept, used) + shift > tot && !IsZero(kept, used);
    KeepLow(kept, tot - shift, used);
    ShiftUp(kept, shift, used);
  }
  if (overflow && Rt().OverflowCheck == 1) {
    RtRaise(RtError::NumericOverflow);
    return false;
  }
  bool zero;
  if (rule == ZeroRule::kWholeValue && overflow) {
    zero = false;
  } else {
    KeepLow(kept, tot, used);
    zero = IsZero(kept, used);
  }
  Write(t, kept, zero || !negative ? kSignPositive : kSignNegative);
  return true;
}

void ToLimbs(const DecimalWords& d, Limbs* out) {
  int n = 0;
  for (int k = 0; k < kWords; ++k) {
    out->v[2 * k] = BcdToBinary(static_cast<std::uint32_t>(d.w[k]));
    out->v[2 * k + 1] = BcdToBinary(static_cast<std::uint32_t>(d.w[k] >> 32));
    if (d.w[k] != 0) n = 2 * k + 2;
  }
  out->n = n;
}

bool FromLimbs(const Limbs& l, DecimalWords* out) {
  *out = DecimalWords{};
  for (int i = 0; i < l.n; ++i) {
    if (l.v[i] == 0) continue;
    if (i >= 2 * kWords) return false;
    out->w[i / 2] |= static_cast<std::uint64_t>(BinaryToBcd(l.v[i])) << (32 * (i % 2));
  }
  return true;
}

void Multiply(const Limbs& a, const Limbs& b, Limbs* out) {
  std::uint64_t acc[kMaxLimbs] = {};
  const int n = a.n + b.n;
  for (int i = 0; i < a.n; ++i) {
    if (a.v[i] == 0) continue;
    // A column sums at most kMaxLimbs / 2 products below 10^16: far below 2^64.
    for (int j = 0; j < b.n; ++j)
      acc[i + j] += static_cast<std::uint64_t>(a.v[i]) * b.v[j];
  }
  std::uint64_t carry = 0;
  for (int k = 0; k < n; ++k) {
    const std::uint64_t s = acc[k] + carry;
    out->v[k] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  out->n = n;
}

void Divide(const Limbs& num, const Limbs& den, Limbs* quotient) {
  int dn = den.n;
  while (dn > 0 && den.v[dn - 1] == 0)
    --dn;
  int nn = num.n;
  while (nn > 0 && num.v[nn - 1] == 0)
    --nn;
  if (nn < dn) {
    quotient->n = 0;
    return;
  }
  if (dn == 1) {
    std::uint64_t rem = 0;
    const std::uint64_t d = den.v[0];
    for (int i = nn - 1; i >= 0; --i) {
      const std::uint64_t cur = rem * kLimbBase + num.v[i];
      quotient->v[i] = static_cast<std::uint32_t>(cur / d);
      rem = cur % d;
    }
    quotient->n = nn;
    return;
  }
  // Long division (Knuth's algorithm D) in base 10^8, both sides first scaled so that the
  // divisor's top limb is at least half the base.
  const std::uint64_t f = kLimbBase / (static_cast<std::uint64_t>(den.v[dn - 1]) + 1);
  std::uint32_t u[kMaxLimbs + 1];
  std::uint32_t v[kMaxLimbs];
  std::uint64_t carry = 0;
  for (int i = 0; i < nn; ++i) {
    const std::uint64_t s = num.v[i] * f + carry;
    u[i] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  u[nn] = static_cast<std::uint32_t>(carry);
  carry = 0;
  for (int i = 0; i < dn; ++i) {
    const std::uint64_t s = den.v[i] * f + carry;
    v[i] = static_cast<std::uint32_t>(s % kLimbBase);
    carry = s / kLimbBase;
  }
  const std::uint64_t top = v[dn - 1];
  const std::uint64_t next = v[dn - 2];
  for (int j = nn - dn; j >= 0; --j) {
    const std::uint64_t head = static_cast<std::uint64_t>(u[j + dn]) * kLimbBase + u[j + dn - 1];
    std::uint64_t qhat = head / top;
    std::uint64_t rhat = head % top;
    if (qhat >= kLimbBase) {
      qhat = kLimbBase - 1;
      rhat = head - qhat * top;
    }
    while (rhat < kLimbBase && qhat * next > rhat * kLimbBase + u[j + dn - 2]) {
      --qhat;
      rhat += top;
    }
    // u[j .. j+dn] -= qhat * v
    std::int64_t borrow = 0;
    std::uint64_t mulCarry = 0;
    for (int i = 0; i < dn; ++i) {
      const std::uint64_t p = qhat * v[i] + mulCarry;
      mulCarry = p / kLimbBase;
      std::int64_t t =
          static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(p % kLimbBase) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint32_t>(t < 0 ? t + kLimbBase : t);
    }
    std::int64_t t =
        static_cast<std::int64_t>(u[j + dn]) - static_cast<std::int64_t>(mulCarry) - borrow;
    if (t < 0) {
      // qhat was one too large: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (int i = 0; i < dn; ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<std::uint32_t>(s % kLimbBase);
        c = s / kLimbBase;
      }
      t += static_cast<std::int64_t>(c);  // the carry out cancels the borrow
    }
    u[j + dn] = static_cast<std::uint32_t>(t);
    quotient->v[j] = static_cast<std::uint32_t>(qhat);
  }
  quotient->n = nn - dn + 1;
}

}  // namespace tarvex::words
