// The engine against the exact reference model on random operands: random shapes (0..37 digits
// on each side of the point), both formats, both signs, short and full-width values, zeros and
// negative zeros, both RoundMode and both OverflowCheck values. The target's bytes, the remainder's
// bytes, LastError, the restored RoundMode and the unchanged operands are compared.
//
// TARVEX_DIFF_SEED sets the seed (printed with every failure) and TARVEX_DIFF_CASES the number
// of cases per routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "tests/engine/differential/decimal_model.hpp"
#include "tests/seed_from_environment.hpp"

namespace tarvex::decimal_model {
// Names the routine in gtest's parameter messages.
void PrintTo(Routine routine, std::ostream* os) {
  *os << NameOf(routine);
}
}  // namespace tarvex::decimal_model

namespace tarvex {
namespace {

using decimal_model::Arity;
using decimal_model::ArityOf;
using decimal_model::BigUnsigned;
using decimal_model::DecimalModel;
using decimal_model::ModelNumber;
using decimal_model::NameOf;
using decimal_model::Operation;
using decimal_model::OperationOf;
using decimal_model::Routine;

constexpr std::uint64_t kDefaultSeed = 0x7a5e'2026'1222ULL;
constexpr int kDefaultCasesPerRoutine = 1500;
constexpr int kReportedFailuresPerRoutine = 5;

// ---- Encoding, as the value object's layout gives it ------------------------------------------

std::vector<std::uint8_t> Encode(const ModelNumber& n) {
  std::string digits = n.digits.LowDigits(n.TotLen());
  std::uint8_t sign = n.negative ? 0xD : 0xF;
  std::vector<std::uint8_t> bytes;
  if (n.format == 'Z') {
    for (char d : digits)
      bytes.push_back(static_cast<std::uint8_t>(0xF0 | (d - '0')));
    bytes.back() = static_cast<std::uint8_t>((sign << 4) | (bytes.back() & 0x0F));
    return bytes;
  }
  // Packed: an even digit count gets a leading zero nibble, so digits and sign fill whole bytes.
  std::vector<std::uint8_t> nibbles;
  if (n.TotLen() % 2 == 0) nibbles.push_back(0);
  for (char d : digits)
    nibbles.push_back(static_cast<std::uint8_t>(d - '0'));
  nibbles.push_back(sign);
  for (std::size_t i = 0; i < nibbles.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>((nibbles[i] << 4) | nibbles[i + 1]));
  }
  return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%02X", i == 0 ? "" : " ", bytes[i]);
    out += buf;
  }
  return out;
}

// The bytes read back as text, whatever they hold (a bad nibble shows as its hex letter).
std::string DecodeText(char format, int intLen, int precision,
                       const std::vector<std::uint8_t>& bytes) {
  int tot = intLen + precision;
  std::vector<int> digits;
  int sign = 0;
  if (format == 'Z') {
    for (std::uint8_t b : bytes)
      digits.push_back(b & 0x0F);
    sign = bytes.back() >> 4;
  } else {
    std::vector<int> nibbles;
    for (std::uint8_t b : bytes) {
      nibbles.push_back(b >> 4);
      nibbles.push_back(b & 0x0F);
    }
    sign = nibbles.back();
    nibbles.pop_back();
    digits.assign(nibbles.end() - tot, nibbles.end());
  }
  std::string out = sign == 0xD ? "-" : (sign == 0xF ? "" : "?sign ");
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < tot; ++i) {
    if (i == intLen) out += '.';
    out += hex[digits[static_cast<std::size_t>(i)]];
  }
  return out;
}

std::string Describe(const ModelNumber& n) {
  std::ostringstream s;
  s << n.format << "(" << n.intLen << "," << n.precision << ") " << decimal_model::ToText(n)
    << "  [" << Hex(Encode(n)) << "]";
  return s.str();
}

// ---- Engine operands ----------------------------------------------------------------------

class EngineNumber {
 public:
  explicit EngineNumber(const ModelNumber& n) : format_(n.format) {
    NCOCII(n.format, static_cast<std::int16_t>(n.intLen), static_cast<std::int16_t>(n.precision),
           &obj_);
    std::vector<std::uint8_t> bytes = Encode(n);
    ok_ = obj_.Storage != nullptr && NumStorageSize(&obj_) == static_cast<int>(bytes.size()) &&
          obj_.IntLen == n.intLen && obj_.Precision == n.precision;
    if (ok_) std::memcpy(obj_.Storage, bytes.data(), bytes.size());
  }
  ~EngineNumber() { NumDestroy(&obj_); }
  EngineNumber(const EngineNumber&) = delete;
  EngineNumber& operator=(const EngineNumber&) = delete;

  bool ok() const { return ok_; }
  RtObject* get() { return &obj_; }
  std::vector<std::uint8_t> Bytes() const {
    int size = NumStorageSize(&obj_);
    if (obj_.Storage == nullptr || size <= 0) return {};
    return {obj_.Storage, obj_.Storage + size};
  }
  std::string Text() const {
    std::vector<std::uint8_t> bytes = Bytes();
    if (bytes.empty()) return "(no storage)";
    return DecodeText(format_, obj_.IntLen, obj_.Precision, bytes);
  }

 private:
  char format_;
  RtObject obj_{};
  bool ok_ = false;
};

void Invoke(RtObject* (*routine)(const RtObject*, RtObject*), RtObject* a, RtObject*, RtObject*,
            RtObject* t) {
  routine(a, t);
}
void Invoke(RtObject* (*routine)(const RtObject*, const RtObject*, RtObject*), RtObject* a,
            RtObject* b, RtObject*, RtObject* t) {
  routine(a, b, t);
}
void Invoke(RtObject* (*routine)(const RtObject*, const RtObject*, RtObject*, RtObject*),
            RtObject* a, RtObject* b, RtObject* r, RtObject* t) {
  routine(a, b, r, t);
}

// The engine routine of the model routine's name.
void RunEngine(Routine routine, RtObject* a, RtObject* b, RtObject* r, RtObject* t) {
  switch (routine) {
#define TARVEX_RUN_ENGINE_ROUTINE(name, operation, rounding, arity) \
  case Routine::name:                                               \
    Invoke(&tarvex::name, a, b, r, t);                              \
    break;
    TARVEX_MODEL_ROUTINES(TARVEX_RUN_ENGINE_ROUTINE)
#undef TARVEX_RUN_ENGINE_ROUTINE
  }
}

// ---- One case -----------------------------------------------------------------------------

// Operands by role; an alias makes one role the same object as another.
enum Role { kA, kB, kR, kT, kRoles };
const char* const kRoleNames[kRoles] = {"a", "b", "r", "t"};

struct Case {
  Routine routine;
  ModelNumber number[kRoles];             // a (or x), b, r, t (q for NDMNNN) before the call
  int object[kRoles] = {kA, kB, kR, kT};  // which number each role uses
  int roundMode = 0;
  int overflowCheck = 1;
};

// Compares the engine with the model on one case; returns an empty string when they agree.
std::string Check(const Case& c) {
  DecimalModel m;
  m.roundMode = c.roundMode;
  m.overflowCheck = c.overflowCheck;
  ModelNumber mn[kRoles] = {c.number[kA], c.number[kB], c.number[kR], c.number[kT]};
  m.Run(c.routine, mn[c.object[kA]], mn[c.object[kB]], mn[c.object[kR]], mn[c.object[kT]]);

  Arity arity = ArityOf(c.routine);
  EngineNumber ea(c.number[kA]), eb(c.number[kB]), er(c.number[kR]), et(c.number[kT]);
  EngineNumber* en[kRoles] = {&ea, &eb, &er, &et};
  for (EngineNumber* e : en) {
    if (!e->ok()) return "could not build the engine operands";
  }
  ResetRtState();
  Rt().RoundMode = static_cast<std::uint16_t>(c.roundMode);
  Rt().OverflowCheck = static_cast<std::uint16_t>(c.overflowCheck);
  RunEngine(c.routine, en[c.object[kA]]->get(), en[c.object[kB]]->get(), en[c.object[kR]]->get(),
            en[c.object[kT]]->get());

  std::ostringstream diff;
  auto compare = [&](int role, const char* label) {
    const ModelNumber& want = mn[c.object[role]];
    const EngineNumber& got = *en[c.object[role]];
    if (got.Bytes() == Encode(want)) return;
    diff << "  " << label << ": model  " << Describe(want) << "\n             engine " << got.Text()
         << "  [" << Hex(got.Bytes()) << "]\n";
  };
  compare(kT, "target   ");
  if (arity == Arity::DivRem) compare(kR, "remainder");
  if (Rt().LastError != m.lastError) {
    diff << "  LastError: model " << m.lastError << ", engine " << Rt().LastError << "\n";
  }
  if (Rt().RoundMode != c.roundMode) {
    diff << "  RoundMode: not restored, left at " << Rt().RoundMode << "\n";
  }
  if (Rt().Depth != 0) diff << "  Depth: left at " << Rt().Depth << "\n";
  // Operands that are not also written must come out as they went in.
  for (int role : {kA, kB}) {
    if (role == kB && arity == Arity::OneOperand) continue;
    int obj = c.object[role];
    if (obj == c.object[kT] || (arity == Arity::DivRem && obj == c.object[kR])) continue;
    if (en[obj]->Bytes() != Encode(c.number[obj])) {
      diff << "  operand " << kRoleNames[role] << " was changed: " << Hex(en[obj]->Bytes()) << "\n";
    }
  }
  if (diff.str().empty()) return "";

  std::ostringstream out;
  out << NameOf(c.routine) << " with RoundMode " << c.roundMode << ", OverflowCheck "
      << c.overflowCheck << "\n";
  std::vector<int> roles = {kA};
  if (arity != Arity::OneOperand) roles.push_back(kB);
  if (arity == Arity::DivRem) roles.push_back(kR);
  roles.push_back(kT);
  for (int role : roles) {
    const char* name = role == kA && arity == Arity::OneOperand ? "x" : kRoleNames[role];
    if (c.object[role] != role) {
      out << "  " << name << " is the same object as " << kRoleNames[c.object[role]] << "\n";
    } else {
      out << "  " << name << " before: " << Describe(c.number[role]) << "\n";
    }
  }
  out << diff.str();
  return out.str();
}

// ---- Random operands ----------------------------------------------------------------------

class CaseMaker {
 public:
  explicit CaseMaker(std::uint64_t seed) : rng_(seed) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool OneIn(int n) { return Uniform(1, n) == 1; }

  ModelNumber Shape() {
    int limit = 37;
    switch (Uniform(0, 3)) {
      case 0:
        limit = 3;
        break;
      case 1:
        limit = 10;
        break;
      default:
        break;
    }
    int intLen = 0;
    int precision = 0;
    do {
      intLen = Uniform(0, limit);
      precision = Uniform(0, limit);
    } while (intLen + precision == 0);
    return decimal_model::MakeZero(OneIn(2) ? 'P' : 'Z', intLen, precision);
  }

  // A value for the shape: short or full-width, digit runs that provoke carries and rounding,
  // now and then a zero or a negative zero.
  ModelNumber Value(ModelNumber n) {
    n.negative = OneIn(2);
    int kind = Uniform(0, 15);
    if (kind == 0) {
      n.digits = BigUnsigned();
      return n;
    }
    int tot = n.TotLen();
    if (kind == 1) {  // the largest magnitude: any carry out of it overflows
      n.digits = BigUnsigned::Pow10(tot) - BigUnsigned(1);
      return n;
    }
    if (kind == 2 || kind == 3) {  // a lone 1 or 5: powers of ten and exact halves
      n.digits = BigUnsigned(kind == 2 ? 1 : 5).TimesPow10(Uniform(0, tot - 1));
      return n;
    }
    int count = 0;
    switch (Uniform(0, 3)) {
      case 0:
        count = tot;
        break;
      case 1:
        count = Uniform(1, tot < 3 ? tot : 3);
        break;
      default:
        count = Uniform(1, tot);
        break;
    }
    int start = Uniform(0, tot - count);  // digits before the significant run
    const char* palette = "0123456789";
    switch (Uniform(0, 5)) {
      case 0:
        palette = "99999999990";
        break;
      case 1:
        palette = "0000000001";
        break;
      case 2:
        palette = "0459";
        break;
      default:
        break;
    }
    std::size_t paletteSize = std::strlen(palette);
    std::string digits(static_cast<std::size_t>(tot), '0');
    for (int i = start; i < start + count; ++i) {
      digits[static_cast<std::size_t>(i)] =
          palette[static_cast<std::size_t>(Uniform(0, static_cast<int>(paletteSize) - 1))];
    }
    n.digits = BigUnsigned::FromDigits(digits);
    return n;
  }

  ModelNumber Number() { return Value(Shape()); }

  // The value of `from` in a shape at least as wide, the sign chosen afresh: equal magnitudes
  // are what cancellation, exact quotients and equal-shape copies need.
  ModelNumber SameMagnitude(const ModelNumber& from) {
    ModelNumber n = from;
    n.format = OneIn(2) ? 'P' : 'Z';
    int growInt = OneIn(2) ? 0 : Uniform(0, 3);
    int growDec = OneIn(2) ? 0 : Uniform(0, 3);
    if (n.intLen + growInt > 37) growInt = 0;
    if (n.precision + growDec > 37) growDec = 0;
    n.intLen += growInt;
    n.precision += growDec;
    n.digits = from.digits.TimesPow10(growDec);
    n.negative = OneIn(2);
    return n;
  }

  // Makes `second` such that first + second (or first - second) is exactly plus or minus a
  // power of ten: carries that run out of a shape exactly, leaving a window of zeros.
  void ToPowerOfTen(const ModelNumber& first, ModelNumber& second, bool subtract) {
    ModelNumber shape = SameMagnitude(first);
    int j = Uniform(0, shape.intLen);
    BigUnsigned power = BigUnsigned::Pow10(j + shape.precision);
    BigUnsigned scaled = first.digits.TimesPow10(shape.precision - first.precision);
    bool beyond = OneIn(2);  // |second| = power + |first| with the other sign
    if (!beyond && Compare(power, scaled) < 0) return;
    shape.digits = beyond ? power + scaled : power - scaled;
    if (Compare(shape.digits, BigUnsigned::Pow10(shape.TotLen())) >= 0) return;
    shape.negative = (first.negative != beyond) != subtract;
    second = shape;
  }

  // Factor pairs whose product is a power of ten, placed at random digit positions.
  void PowerOfTenProduct(ModelNumber& m1, ModelNumber& m2) {
    static constexpr int kPairs[][2] = {{2, 5}, {4, 25}, {8, 125}, {16, 625}, {1, 1}, {20, 50}};
    const int* pair = kPairs[Uniform(0, 5)];
    auto place = [this](ModelNumber& m, int factor) {
      int width = factor >= 100 ? 3 : (factor >= 10 ? 2 : 1);
      if (m.TotLen() < width) return;
      m.digits = BigUnsigned(static_cast<std::uint64_t>(factor))
                     .TimesPow10(Uniform(0, m.TotLen() - width));
    };
    place(m1, pair[0]);
    place(m2, pair[1]);
  }

  Case Make(Routine routine) {
    Case c;
    c.routine = routine;
    c.roundMode = Uniform(0, 1);
    c.overflowCheck = Uniform(0, 1);
    ModelNumber& a = c.number[kA];
    ModelNumber& b = c.number[kB];
    ModelNumber& t = c.number[kT];
    a = Number();
    b = OneIn(8) ? SameMagnitude(a) : Number();
    t = OneIn(8) ? SameMagnitude(a) : Number();
    c.number[kR] = Number();
    const Operation operation = OperationOf(routine);
    const bool divides = operation == Operation::Divide;
    if (divides && OneIn(20)) {
      ModelNumber& divisor = ArityOf(routine) == Arity::OneOperand ? a : b;
      divisor.digits = BigUnsigned();
    }
    // A target of exactly the temporary's shape takes the temporary by a plain copy.
    if (ArityOf(routine) == Arity::TwoOperands && OneIn(6)) {
      t.intLen = std::max(a.intLen, b.intLen);
      t.precision = std::max(a.precision, b.precision);
      t = Value(t);
    }
    // For in-place routines the target is the first operand: let it share shapes with x often.
    if (ArityOf(routine) == Arity::OneOperand && OneIn(6)) {
      t = Value(a);
      t.format = OneIn(2) ? 'P' : 'Z';
    }
    const bool adds = operation == Operation::Add;
    const bool subtracts = operation == Operation::Subtract;
    const bool multiplies = operation == Operation::Multiply;
    bool oneOperand = ArityOf(routine) == Arity::OneOperand;
    if ((adds || subtracts) && OneIn(8)) {
      if (oneOperand) {
        ToPowerOfTen(t, a, subtracts);
      } else {
        ToPowerOfTen(a, b, subtracts);
      }
    }
    if (multiplies && OneIn(8)) PowerOfTenProduct(oneOperand ? t : a, oneOperand ? a : b);
    // The same object in two roles.
    if (OneIn(12)) {
      switch (ArityOf(routine)) {
        case Arity::OneOperand:
          c.object[kT] = kA;
          break;
        case Arity::TwoOperands: {
          static constexpr int kChoices[][2] = {{kT, kA}, {kT, kB}, {kB, kA}};
          const int* pick = kChoices[Uniform(0, 2)];
          c.object[pick[0]] = pick[1];
          break;
        }
        case Arity::DivRem: {
          static constexpr int kChoices[][2] = {{kT, kA}, {kT, kB}, {kB, kA}, {kR, kA}, {kR, kB}};
          const int* pick = kChoices[Uniform(0, 4)];
          c.object[pick[0]] = pick[1];
          break;
        }
      }
    }
    return c;
  }

 private:
  std::mt19937_64 rng_;
};

std::uint64_t CaseSeed(std::uint64_t seed, int routine, int index) {
  // splitmix64 over the three, so each case can be rebuilt on its own.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(routine) * 1000003 +
                                                    static_cast<std::uint64_t>(index) + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

class Differential : public ::testing::TestWithParam<Routine> {};

TEST_P(Differential, EngineAgreesWithModel) {
  const Routine routine = GetParam();
  const std::uint64_t seed = testing::FromEnvironment("TARVEX_DIFF_SEED", kDefaultSeed);
  const int cases = testing::FromEnvironment("TARVEX_DIFF_CASES", kDefaultCasesPerRoutine);
  int failures = 0;
  for (int i = 0; i < cases; ++i) {
    CaseMaker maker(CaseSeed(seed, static_cast<int>(routine), i));
    std::string mismatch = Check(maker.Make(routine));
    if (mismatch.empty()) continue;
    if (++failures <= kReportedFailuresPerRoutine) {
      ADD_FAILURE() << "TARVEX_DIFF_SEED=" << seed << " case " << i << ": " << mismatch;
    }
  }
  EXPECT_EQ(failures, 0) << NameOf(routine) << ": " << failures << " of " << cases
                         << " cases differ (seed " << seed << ")";
}

std::vector<Routine> AllRoutines() {
  std::vector<Routine> all;
  for (const decimal_model::RoutineTraits& traits : decimal_model::kRoutines)
    all.push_back(traits.routine);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Routines, Differential, ::testing::ValuesIn(AllRoutines()),
                         [](const ::testing::TestParamInfo<Routine>& info) {
                           return std::string(NameOf(info.param));
                         });

}  // namespace
}  // namespace tarvex
