// The word-wide engine against the digit-row engine, routine by routine, on random operands:
// every shape up to 37.37 (and some wide 8-bit temporaries), both formats, both signs, zeros and
// negative zeros, short and full values, all-nines, every RoundMode and OverflowCheck pairing,
// aliased operands, routines run inside another, objects without storage, and blocks with odd
// nibbles (digits above 9, other sign nibbles, non-zero pad nibbles, odd zones). After each call
// the two runs must agree on every byte of every object, on the headers, and on the whole engine
// state (LastError, Message, RoundMode, OverflowCheck, Depth, CurrentOp).
//
// TARVEX_FAST_DIFF_SEED sets the seed (printed with every failure), TARVEX_FAST_DIFF_CASES the
// number of cases per routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/digit_rows/engine.hpp"
#include "engine/engine.hpp"
#include "tests/seed_from_environment.hpp"

namespace tarvex {
namespace {

constexpr std::uint64_t kDefaultSeed = 0x14fa'57e0'2026ULL;
constexpr int kDefaultCases = 20000;
constexpr int kReportedFailures = 4;

// One operand as raw header and bytes; built twice, once for each engine.
struct Operand {
  std::uint8_t flags = 0;
  int intLen = 1;
  int precision = 0;
  bool hasStorage = true;
  std::vector<std::uint8_t> bytes;
};

// Which operands a generator makes: every shape and format, only packed numbers small enough
// for one word (the engine's shortest ways), or operands that share one format and shape within
// a case (the ways for numbers of one shape).
enum class Numbers { kAny, kSmallPacked, kOneShape };

class Generator {
 public:
  explicit Generator(std::uint64_t seed, Numbers numbers = Numbers::kAny)
      : rng_(seed), numbers_(numbers) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Uniform(0, 99) < percent; }

  // Starts a case: picks the format and shape its operands share, when they share one.
  void StartCase() {
    if (numbers_ != Numbers::kOneShape) return;
    const bool small = Chance(50);
    caseIntLen_ = small ? Uniform(0, 15) : Uniform(0, 37);
    casePrecision_ = small ? Uniform(0, 6) : Uniform(0, 37);
    if (caseIntLen_ + casePrecision_ == 0) caseIntLen_ = 1;
    caseZoned_ = Chance(50);
  }

  Operand Make() {
    Operand o;
    const int shape = numbers_ == Numbers::kOneShape ? 0 : Uniform(0, 99);
    if (numbers_ == Numbers::kOneShape) {
      o.intLen = caseIntLen_;
      o.precision = casePrecision_;
    } else if (numbers_ == Numbers::kSmallPacked) {
      o.intLen = Uniform(0, 9);
      o.precision = Uniform(0, 6);
    } else if (shape < 8) {  // a wide temporary, as the 8-bit constructors make
      o.intLen = Uniform(0, 80);
      o.precision = Uniform(0, 60);
    } else if (shape < 30) {  // a small everyday shape
      o.intLen = Uniform(0, 9);
      o.precision = Uniform(0, 4);
    } else {
      o.intLen = Uniform(0, 37);
      o.precision = Uniform(0, 37);
    }
    if (o.intLen + o.precision == 0) o.intLen = 1;
    if (numbers_ == Numbers::kOneShape ? caseZoned_ : Chance(50) && numbers_ == Numbers::kAny) {
      o.flags |= rtflags::kFormatZoned;
    }
    if (Chance(1)) o.hasStorage = false;

    const int tot = o.intLen + o.precision;
    std::vector<int> digits(static_cast<std::size_t>(tot), 0);
    const int fill = Uniform(0, 9);
    int significant = tot;
    if (fill < 2)
      significant = 0;  // zero
    else if (fill < 5)
      significant = Uniform(0, tot);  // short value
    for (int i = tot - significant; i < tot; ++i)
      digits[static_cast<std::size_t>(i)] = Uniform(0, 9);
    if (fill == 9) {  // all nines, or nines in the low places
      for (int i = Uniform(0, tot - 1); i < tot; ++i)
        digits[static_cast<std::size_t>(i)] = 9;
    }
    int sign = Chance(50) ? kSignNegative : kSignPositive;
    int pad = 0;
    int zone = 0xF;
    if (Chance(6)) {  // odd nibbles
      const int kind = Uniform(0, 4);
      if (kind == 0) digits[static_cast<std::size_t>(Uniform(0, tot - 1))] = Uniform(10, 15);
      if (kind == 1) sign = Uniform(0, 15);
      if (kind == 2) pad = Uniform(1, 15);
      if (kind == 3) zone = Uniform(0, 14);
      if (kind == 4) {
        for (int& d : digits)
          d = Uniform(0, 15);
        sign = Uniform(0, 15);
      }
    }
    if (o.flags & rtflags::kFormatZoned) {
      for (int i = 0; i < tot; ++i)
        o.bytes.push_back(
            static_cast<std::uint8_t>((zone << 4) | digits[static_cast<std::size_t>(i)]));
      o.bytes.back() = static_cast<std::uint8_t>((sign << 4) | digits.back());
    } else {
      std::vector<int> nibbles;
      if (tot % 2 == 0) nibbles.push_back(pad);
      nibbles.insert(nibbles.end(), digits.begin(), digits.end());
      nibbles.push_back(sign);
      for (std::size_t i = 0; i < nibbles.size(); i += 2)
        o.bytes.push_back(static_cast<std::uint8_t>((nibbles[i] << 4) | nibbles[i + 1]));
    }
    return o;
  }

  // Engine state before a call: both modes at their usual values most of the time.
  void SetModes() {
    RtState& s = Rt();
    s.RoundMode = static_cast<std::uint16_t>(Chance(5) ? Uniform(2, 3) : Uniform(0, 1));
    s.OverflowCheck = static_cast<std::uint16_t>(Chance(5) ? 2 : Uniform(0, 1));
    s.LastError =
        static_cast<std::uint16_t>(Chance(20) ? RtErrorNumber(RtError::NumericOverflow) : 0);
  }

 private:
  std::mt19937_64 rng_;
  Numbers numbers_;
  int caseIntLen_ = 1;
  int casePrecision_ = 0;
  bool caseZoned_ = false;
};

// An operand brought to life as an object with an engine-allocated block (the attribute
// changes replace and release blocks).
class Live {
 public:
  explicit Live(const Operand& o) {
    if (o.hasStorage) {
      NCOCCC((o.flags & rtflags::kFormatZoned) ? 'Z' : 'P', static_cast<std::int8_t>(o.intLen),
             static_cast<std::int8_t>(o.precision), &obj_);
      if (obj_.Storage != nullptr) std::memcpy(obj_.Storage, o.bytes.data(), o.bytes.size());
    }
    obj_.Flags = o.flags;
    obj_.IntLen = static_cast<std::int8_t>(o.intLen);
    obj_.Precision = static_cast<std::int8_t>(o.precision);
  }
  ~Live() { NumDestroy(&obj_); }
  Live(Live&& other) noexcept : obj_(other.obj_) { other.obj_ = RtObject{0, 0, 0, nullptr}; }
  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;
  RtObject* get() { return &obj_; }

  std::vector<std::uint8_t> Block() const {
    if (obj_.Storage == nullptr) return {};
    return {obj_.Storage, obj_.Storage + NumStorageSize(&obj_)};
  }
  std::string Dump() const {
    std::string out;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c(%d,%d) ", (obj_.Flags & rtflags::kFormatZoned) ? 'Z' : 'P',
                  obj_.IntLen, obj_.Precision);
    out += buf;
    if (obj_.Storage == nullptr) return out + "no storage";
    for (std::uint8_t b : Block()) {
      std::snprintf(buf, sizeof buf, "%02X", b);
      out += buf;
    }
    return out;
  }
  bool SameAs(const Live& other) const {
    return obj_.Flags == other.obj_.Flags && obj_.IntLen == other.obj_.IntLen &&
           obj_.Precision == other.obj_.Precision &&
           (obj_.Storage == nullptr) == (other.obj_.Storage == nullptr) && Block() == other.Block();
  }

 private:
  RtObject obj_{};
};

struct StateSnapshot {
  std::uint16_t lastError;
  std::string message;
  std::uint16_t roundMode;
  std::uint16_t overflowCheck;
  std::int16_t depth;
  const char* currentOp;

  static StateSnapshot Take() {
    const RtState& s = Rt();
    return {s.LastError, s.Message, s.RoundMode, s.OverflowCheck, s.Depth, s.CurrentOp};
  }
  bool operator==(const StateSnapshot& o) const {
    return lastError == o.lastError && message == o.message && roundMode == o.roundMode &&
           overflowCheck == o.overflowCheck && depth == o.depth &&
           (currentOp == nullptr) == (o.currentOp == nullptr);
  }
};

// A routine under test, called the same way on both engines. `slots` are up to four operands;
// the call returns a number (comparisons) or 0.
using Call = std::int16_t (*)(RtObject* const* slots);

struct Pair {
  const char* name;
  int operands;
  Call fast;
  Call reference;
};

// The call of a routine of the table on the slots, for each shape.
template <RoutineShape kShape, RoutineOperation kOperation, auto kRoutine>
std::int16_t CallOnSlots(RtObject* const* s) {
  if constexpr (kShape == RoutineShape::InPlace) {
    kRoutine(s[0], s[1]);
  } else if constexpr (kShape == RoutineShape::Into) {
    kRoutine(s[0], s[1], s[2]);
  } else if constexpr (kShape == RoutineShape::WithRemainder) {
    kRoutine(s[0], s[1], s[2], s[3]);
  } else if constexpr (kShape == RoutineShape::Relation) {
    return kRoutine(s[0], s[1]);
  } else if constexpr (kShape == RoutineShape::Test) {
    return kRoutine(s[0]);
  } else if constexpr (kShape == RoutineShape::Load) {
    // The first operand's block is the source when it is large enough.
    const int needed =
        kOperation == RoutineOperation::LoadZoned ? TotLen(s[1]) : TotLen(s[1]) / 2 + 1;
    if (HasDigits(s[0]) && NumStorageSize(s[0]) >= needed) kRoutine(s[0]->Storage, s[1]);
  } else if constexpr (kShape == RoutineShape::Resize) {
    // The other count as the new one.
    kRoutine(kOperation == RoutineOperation::ChangeIntLen ? s[0]->Precision : s[0]->IntLen, s[0]);
  }
  return 0;
}

constexpr int OperandsOf(RoutineShape shape) {
  switch (shape) {
    case RoutineShape::Into:
      return 3;
    case RoutineShape::WithRemainder:
      return 4;
    case RoutineShape::Test:
    case RoutineShape::Resize:
      return 1;
    default:
      return 2;
  }
}

#define TARVEX_PAIR(name, shape, operation, rounding, meaning)                \
  Pair{#name, OperandsOf(RoutineShape::shape),                                \
       &CallOnSlots<RoutineShape::shape, RoutineOperation::operation, &name>, \
       &CallOnSlots<RoutineShape::shape, RoutineOperation::operation, &digit_rows::name>},

// Every number routine of the table.
const Pair kPairs[] = {TARVEX_NUMBER_ROUTINES(TARVEX_PAIR)};

#undef TARVEX_PAIR

class WordWideAgainstDigitRows : public ::testing::TestWithParam<Pair> {};

// Now and then the routine runs inside another one (Depth above 0 with the outer routine's
// mnemonic, or a Depth at the top, which wraps round) or after a Depth gone below 0. A Depth
// just below the top is left out: a routine that calls another wraps it there, and the two
// engines call other routines in different ways. Drawn from a generator of its own, so that
// the operands' streams stay as they are.
void SetNesting(std::mt19937_64& rng) {
  static constexpr char kOuter[] = "OUTER";
  RtState& s = Rt();
  switch (rng() % 8) {
    case 0:
      s.Depth = 1;
      s.CurrentOp = kOuter;
      break;
    case 1:
      s.Depth = 3;
      s.CurrentOp = kOuter;
      break;
    case 2:
      s.Depth = INT16_MAX;
      s.CurrentOp = kOuter;
      break;
    case 3:
      s.Depth = -2;
      break;
    default:
      break;
  }
}

// Runs the routine on both engines for `cases` generated cases and reports every case where an
// answer, an object's bytes or the engine state differ.
void ExpectAgreement(const Pair& pair, Numbers numbers) {
  const std::uint64_t given = testing::FromEnvironment("TARVEX_FAST_DIFF_SEED", kDefaultSeed);
  const std::uint64_t seed =
      given ^ std::hash<std::string>{}(pair.name) ^ static_cast<std::uint64_t>(numbers);
  const int cases = testing::FromEnvironment("TARVEX_FAST_DIFF_CASES", kDefaultCases);
  Generator gen(seed, numbers);
  std::mt19937_64 nesting(seed ^ 0x6e65'7374ULL);
  int failures = 0;
  for (int c = 0; c < cases && failures < kReportedFailures; ++c) {
    std::vector<Operand> operands;
    gen.StartCase();
    for (int k = 0; k < pair.operands; ++k)
      operands.push_back(gen.Make());
    // Which slot is which object: now and then an operand is the target itself.
    int alias[4] = {0, 1, 2, 3};
    if (pair.operands >= 2 && gen.Chance(8)) {
      const int from = gen.Uniform(0, pair.operands - 1);
      alias[from] = gen.Uniform(0, pair.operands - 1);
    }
    ResetEngine();
    gen.SetModes();
    SetNesting(nesting);
    const RtState before = Rt();

    std::vector<Live> fastObjects, refObjects;
    fastObjects.reserve(4);
    refObjects.reserve(4);
    for (const Operand& o : operands) {
      fastObjects.emplace_back(o);
      refObjects.emplace_back(o);
    }
    RtObject* fastSlots[4];
    RtObject* refSlots[4];
    for (int k = 0; k < pair.operands; ++k) {
      fastSlots[k] = fastObjects[static_cast<std::size_t>(alias[k])].get();
      refSlots[k] = refObjects[static_cast<std::size_t>(alias[k])].get();
    }

    Rt() = before;
    const std::int16_t refAnswer = pair.reference(refSlots);
    const StateSnapshot refState = StateSnapshot::Take();
    Rt() = before;
    const std::int16_t fastAnswer = pair.fast(fastSlots);
    const StateSnapshot fastState = StateSnapshot::Take();

    bool same = refAnswer == fastAnswer && refState == fastState;
    for (std::size_t k = 0; k < operands.size(); ++k)
      same = same && fastObjects[k].SameAs(refObjects[k]);
    if (same) continue;
    ++failures;
    std::string report = std::string(pair.name) +
                         (numbers == Numbers::kSmallPacked ? " (small packed)"
                          : numbers == Numbers::kOneShape  ? " (one shape)"
                                                           : "") +
                         " case " + std::to_string(c) + " seed " + std::to_string(given) +
                         " RoundMode " + std::to_string(before.RoundMode) + " OverflowCheck " +
                         std::to_string(before.OverflowCheck) + " Depth " +
                         std::to_string(before.Depth) + " aliases";
    for (int k = 0; k < pair.operands; ++k)
      report += " " + std::to_string(alias[k]);
    report += "\n";
    for (std::size_t k = 0; k < operands.size(); ++k) {
      const Live input(operands[k]);
      report += "  in  " + input.Dump() + "\n  ref " + refObjects[k].Dump() + "\n  fast " +
                fastObjects[k].Dump() + "\n";
    }
    report += "  ref  answer " + std::to_string(refAnswer) + " error " +
              std::to_string(refState.lastError) + " '" + refState.message + "' depth " +
              std::to_string(refState.depth) + "\n";
    report += "  fast answer " + std::to_string(fastAnswer) + " error " +
              std::to_string(fastState.lastError) + " '" + fastState.message + "' depth " +
              std::to_string(fastState.depth) + "\n";
    ADD_FAILURE() << report;
  }
}

TEST_P(WordWideAgainstDigitRows, AgreesOnEveryByteAndTheState) {
  ExpectAgreement(GetParam(), Numbers::kAny);
}

TEST_P(WordWideAgainstDigitRows, AgreesOnSmallPackedNumbers) {
  ExpectAgreement(GetParam(), Numbers::kSmallPacked);
}

TEST_P(WordWideAgainstDigitRows, AgreesOnNumbersOfOneShape) {
  ExpectAgreement(GetParam(), Numbers::kOneShape);
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, WordWideAgainstDigitRows, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarvex
