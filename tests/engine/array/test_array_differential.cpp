// Differential test: every element-wise routine against the scalar routine it is defined by,
// applied element by element to separate scalar copies, on random shapes, formats, bases,
// dimensions, values and modes. The seed is fixed and printed; set TARVEX_ARRAY_DIFF_SEED to
// replay another and TARVEX_ARRAY_DIFF_CASES to run more cases.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/array/array_test_support.hpp"
#include "tests/seed_from_environment.hpp"

namespace tarvex::testing {
namespace {

// Checks array arithmetic by running a randomly chosen array routine and then repeating the same
// work with its scalar counterpart on separately built copies of the target. A table pairs
// routines with their references and records which operands are arrays; a seeded generator
// supplies modes, shapes, bases and values. The array run goes first, and its bytes, error and
// rounding mode are saved before the engine state shared by both runs is reset for the scalar
// loop. A case passes when the results match byte for byte, the errors agree, and the rounding
// mode and array operands are as they were.
enum class Form { InPlaceArray, InPlaceNumber, ArrayArray, ArrayNumber, NumberArray, NumberNumber };

using ScalarOne = RtObject* (*)(const RtObject*, RtObject*);
using ScalarTwo = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

// A row fills two pointers: the one of the six array signatures that its form names, and one of
// the two scalar references. The others stay null, so the switches in the test must go by form
// before they call through a row.
struct Member {
  const char* name;
  Form form;
  RtArray* (*inPlaceArray)(RtArray*, RtArray*);
  RtArray* (*inPlaceNumber)(const RtObject*, RtArray*);
  RtArray* (*arrayArray)(RtArray*, RtArray*, RtArray*);
  RtArray* (*arrayNumber)(RtArray*, const RtObject*, RtArray*);
  RtArray* (*numberArray)(const RtObject*, RtArray*, RtArray*);
  RtArray* (*numberNumber)(const RtObject*, const RtObject*, RtArray*);
  ScalarOne one;  // reference of the in-place forms: t op= x
  ScalarTwo two;  // reference of the two-operand forms: t := a op b
};

// The macros initialise Member by position, so the place of name among the null pointers must
// follow the field order above. A new pointer field needs another nullptr in each macro. #name
// keeps the routine's spelling for the failure message.
#define IN_A(name, ref) \
  { #name, Form::InPlaceArray, name, nullptr, nullptr, nullptr, nullptr, nullptr, ref, nullptr }
#define IN_N(name, ref) \
  { #name, Form::InPlaceNumber, nullptr, name, nullptr, nullptr, nullptr, nullptr, ref, nullptr }
#define TWO_AA(name, ref) \
  { #name, Form::ArrayArray, nullptr, nullptr, name, nullptr, nullptr, nullptr, nullptr, ref }
#define TWO_AN(name, ref) \
  { #name, Form::ArrayNumber, nullptr, nullptr, nullptr, name, nullptr, nullptr, nullptr, ref }
#define TWO_NA(name, ref) \
  { #name, Form::NumberArray, nullptr, nullptr, nullptr, nullptr, name, nullptr, nullptr, ref }
#define TWO_NN(name, ref) \
  { #name, Form::NumberNumber, nullptr, nullptr, nullptr, nullptr, nullptr, name, nullptr, ref }

// Forms of one operation share a reference: AADAA, AADAN, AADNA and AADNN are checked against the
// same NADNN, which also makes them agree with one another. Adding a row changes which routine a
// given draw picks, so a known seed then replays different cases.
const Member kMembers[] = {
    // Primitives: RoundMode as the case sets it.
    IN_A(AAPA, NAPN),     IN_A(ASPA, NSPN),     IN_A(AMPA, NMPN),     IN_A(ADPA, NDPN),
    IN_N(AAPN, NAPN),     IN_N(ASPN, NSPN),     IN_N(AMPN, NMPN),     IN_N(ADPN, NDPN),
    IN_A(AADA, NADN),     IN_A(AARA, NARN),     IN_A(ASUA, NSUN),     IN_A(ASRA, NSRN),
    IN_A(AMUA, NMUN),     IN_A(AMRA, NMRN),     IN_A(ADIA, NDIN),     IN_A(ADRA, NDRN),
    IN_N(AADN, NADN),     IN_N(AARN, NARN),     IN_N(ASUN, NSUN),     IN_N(ASRN, NSRN),
    IN_N(AMUN, NMUN),     IN_N(AMRN, NMRN),     IN_N(ADIN, NDIN),     IN_N(ADRN, NDRN),
    TWO_AA(AADAA, NADNN), TWO_AA(AARAA, NARNN), TWO_AA(ASUAA, NSUNN), TWO_AA(ASRAA, NSRNN),
    TWO_AA(AMUAA, NMUNN), TWO_AA(AMRAA, NMRNN), TWO_AA(ADIAA, NDINN), TWO_AA(ADRAA, NDRNN),
    TWO_AN(AADAN, NADNN), TWO_AN(AARAN, NARNN), TWO_AN(ASUAN, NSUNN), TWO_AN(ASRAN, NSRNN),
    TWO_AN(AMUAN, NMUNN), TWO_AN(AMRAN, NMRNN), TWO_AN(ADIAN, NDINN), TWO_AN(ADRAN, NDRNN),
    TWO_NA(AADNA, NADNN), TWO_NA(AARNA, NARNN), TWO_NA(ASUNA, NSUNN), TWO_NA(ASRNA, NSRNN),
    TWO_NA(AMUNA, NMUNN), TWO_NA(AMRNA, NMRNN), TWO_NA(ADINA, NDINN), TWO_NA(ADRNA, NDRNN),
    TWO_NN(AADNN, NADNN), TWO_NN(AARNN, NARNN), TWO_NN(ASUNN, NSUNN), TWO_NN(ASRNN, NSRNN),
    TWO_NN(AMUNN, NMUNN), TWO_NN(AMRNN, NMRNN), TWO_NN(ADINN, NDINN), TWO_NN(ADRNN, NDRNN),
    IN_A(AZAA, NZAN),     IN_A(AZRA, NZRN),     IN_N(AZAN, NZAN),     IN_N(AZRN, NZRN),
};

#undef IN_A
#undef IN_N
#undef TWO_AA
#undef TWO_AN
#undef TWO_NA
#undef TWO_NN

struct Shape {
  // 'P' or 'Z' as RandomShape draws it; the two lengths below count the digits before and after
  // the point.
  char format;
  int intLen;
  int precision;
};

// The random choices come from one mt19937, so a case depends on the draws made before it. Adding,
// removing or reordering a draw gives a different run for the same seed. How the distribution maps
// raw numbers is left to the standard library, so another library may turn the same seed into
// other cases.
class CaseMaker {
 public:
  explicit CaseMaker(unsigned seed) : rng_(seed) {}

  // Both bounds are inclusive, so Uniform(0, 1) is a coin toss and a table index needs the size
  // less one as its upper bound.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Shape RandomShape() {
    Shape s;
    s.format = Uniform(0, 1) ? 'P' : 'Z';
    // Seven draws in ten (0 to 6) limit both lengths to 5 digits; the other three let them reach
    // 37, the largest length the array constructor keeps.
    const int limit = Uniform(0, 9) < 7 ? 5 : 37;
    // 0.0 is drawn again because the array constructor reports a shape without digits and builds
    // 1.0 instead. 0.3 and 3.0 both pass.
    do {
      s.intLen = Uniform(0, limit);
      s.precision = Uniform(0, limit);
    } while (s.intLen + s.precision == 0);
    return s;
  }

  // Zero, negative zero, all nines (to reach overflow) or random digits of random lengths.
  std::string RandomValue(const Shape& s) {
    // Of 20 equally likely kinds, 0, 1 and 2 are the special values and the other 17 give random
    // digits.
    const int kind = Uniform(0, 19);
    const bool negative = Uniform(0, 1) == 1;
    if (kind == 0) return "0";
    if (kind == 1) return "-0";
    // The lengths may fall short of the shape but not exceed it: in shape 3.2, il = 1 and pr = 0
    // give a value such as 7.
    int il = Uniform(0, s.intLen);
    int pr = Uniform(0, s.precision);
    // A fill of 0 is the null character, not the digit '0'; it means that a digit is drawn for
    // each position.
    char fill = 0;
    // Shape 3.2 gives 999.99 or -999.99, where one more unit in the last place already needs a
    // fourth integer digit.
    if (kind == 2) {
      il = s.intLen;
      pr = s.precision;
      fill = '9';
    }
    std::string text = negative ? "-" : "";
    for (int k = 0; k < il; ++k)
      text += fill ? fill : static_cast<char>('0' + Uniform(0, 9));
    // Without integer digits the text still gets a leading zero, as in -0.25. If pr is 0 as well,
    // the result is 0 or -0, so zeros come up more often than the first two kinds suggest.
    if (il == 0) text += "0";
    if (pr > 0) {
      text += ".";
      for (int k = 0; k < pr; ++k)
        text += fill ? fill : static_cast<char>('0' + Uniform(0, 9));
    }
    return text;
  }

 private:
  std::mt19937 rng_;
};

// Shows an operand as, for example, P3.2@5:1.25,-0, which is enough to rebuild a failing case by
// hand.
std::string Describe(const Shape& s, int base, const std::vector<std::string>& values) {
  std::ostringstream out;
  out << s.format << s.intLen << "." << s.precision << "@" << base << ":";
  for (std::size_t i = 0; i < values.size(); ++i)
    out << (i ? "," : "") << values[i];
  return out.str();
}

// Scalar copies of an array's elements, built independently of the array run time.
struct ScalarCopies {
  std::vector<RtObject> items;
  ScalarCopies(const Shape& s, const std::vector<std::string>& values) {
    // The vector reaches its final size before an object is built, so the addresses handed to
    // NCOCII and SetValue stay valid; growing it later could move the objects.
    items.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      NCOCII(s.format, static_cast<std::int16_t>(s.intLen), static_cast<std::int16_t>(s.precision),
             &items[i]);
      SetValue(&items[i], values[i]);
    }
  }
  ~ScalarCopies() {
    for (RtObject& o : items)
      NumDestroy(&o);
  }
  std::string Text() const {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
      out.append(i ? "," : "").append(ValueText(&items[i]));
    return out;
  }
  // Joins the element storage in order and without gaps, the layout of an array's block, so the
  // result compares directly with the bytes taken from Storage. Bytes also cover signs and
  // padding, which text need not show.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    for (const RtObject& o : items) {
      out.insert(out.end(), o.Storage, o.Storage + NumStorageSize(&o));
    }
    return out;
  }
};

struct Operand {
  Shape shape;
  // Stays 1 for RandomNumber and for an empty second operand, since the test builds an Arr from
  // those too.
  int base = 1;
  std::vector<std::string> values;
};

Operand RandomArray(CaseMaker& maker) {
  Operand op;
  op.shape = maker.RandomShape();
  // One base in four comes from the whole range 0 to 20000, the others from 0 to 5. Operands get
  // their bases independently, so a routine that paired elements by index instead of position
  // would stand out.
  op.base = maker.Uniform(0, 3) == 0 ? maker.Uniform(0, 20000) : maker.Uniform(0, 5);
  const int dim = maker.Uniform(1, 7);
  for (int i = 0; i < dim; ++i)
    op.values.push_back(maker.RandomValue(op.shape));
  return op;
}

Operand RandomNumber(CaseMaker& maker) {
  Operand op;
  op.shape = maker.RandomShape();
  op.values.push_back(maker.RandomValue(op.shape));
  return op;
}

class ArrayDifferentialTest : public ArrayTest {};

TEST_F(ArrayDifferentialTest, ElementWiseFormsMatchTheScalarRoutinesElementByElement) {
  const unsigned seed = FromEnvironment("TARVEX_ARRAY_DIFF_SEED", 20261222u);
  const unsigned cases = FromEnvironment("TARVEX_ARRAY_DIFF_CASES", 3000u);
  std::printf("array differential: seed %u, %u cases\n", seed, cases);
  CaseMaker maker(seed);
  int failures = 0;
  unsigned withError = 0;
  // Ends the run at ten failing cases, because ADD_FAILURE records a failure without leaving the
  // test.
  for (unsigned c = 0; c < cases && failures < 10; ++c) {
    const Member& m = kMembers[maker.Uniform(0, static_cast<int>(std::size(kMembers)) - 1)];
    const std::uint16_t overflowCheck = static_cast<std::uint16_t>(maker.Uniform(0, 1));
    const std::uint16_t roundMode = static_cast<std::uint16_t>(maker.Uniform(0, 1));
    Operand t = RandomArray(maker);
    const bool firstIsArray =
        m.form == Form::InPlaceArray || m.form == Form::ArrayArray || m.form == Form::ArrayNumber;
    const bool secondIsArray = m.form == Form::ArrayArray || m.form == Form::NumberArray;
    const bool hasSecond = m.form != Form::InPlaceArray && m.form != Form::InPlaceNumber;
    Operand x = firstIsArray ? RandomArray(maker) : RandomNumber(maker);
    Operand y = hasSecond ? (secondIsArray ? RandomArray(maker) : RandomNumber(maker)) : Operand{};

    // The reset comes before the two modes are set, so that nothing carries over from the previous
    // case and the modes of this one hold.
    ResetEngine();
    Rt().OverflowCheck = overflowCheck;
    Rt().RoundMode = roundMode;

    // The array routine.
    Arr ta(t.shape.format, t.shape.intLen, t.shape.precision, t.values, t.base);
    // Built even when x is a single number; the array then has one element and takes no part in
    // the call. The scalar copies below serve twice, as number operands of the array routine and
    // as operands of the reference run.
    Arr xa(x.shape.format, x.shape.intLen, x.shape.precision, x.values, x.base);
    // The in-place forms have no y, and their empty Operand has no digits to build from. A P1.0
    // zero takes its place, so the comparison at the end needs no special case.
    Arr ya(hasSecond ? y.shape.format : 'P', hasSecond ? y.shape.intLen : 1,
           hasSecond ? y.shape.precision : 0, hasSecond ? y.values : std::vector<std::string>{"0"},
           y.base);
    ScalarCopies xn(x.shape, x.values);
    ScalarCopies yn(hasSecond ? y.shape : Shape{'P', 1, 0},
                    hasSecond ? y.values : std::vector<std::string>{"0"});
    const std::string xBefore = xa.text();
    const std::string yBefore = ya.text();
    switch (m.form) {
      case Form::InPlaceArray:
        m.inPlaceArray(xa.get(), ta.get());
        break;
      case Form::InPlaceNumber:
        m.inPlaceNumber(&xn.items[0], ta.get());
        break;
      case Form::ArrayArray:
        m.arrayArray(xa.get(), ya.get(), ta.get());
        break;
      case Form::ArrayNumber:
        m.arrayNumber(xa.get(), &yn.items[0], ta.get());
        break;
      case Form::NumberArray:
        m.numberArray(&xn.items[0], ya.get(), ta.get());
        break;
      case Form::NumberNumber:
        m.numberNumber(&xn.items[0], &yn.items[0], ta.get());
        break;
    }
    // Saved now because the scalar run clears LastError and reports into the same field.
    const std::uint16_t arrayError = Rt().LastError;
    if (arrayError != 0) ++withError;
    const std::uint16_t arrayRoundMode = Rt().RoundMode;
    // Copies the whole block, so elements past the end of a shorter operand are compared as well.
    const std::vector<std::uint8_t> arrayBytes(
        ta->Storage, ta->Storage + ArrayElementSize(ta.get()) * ta->Dimension);
    const std::string arrayText = ta.text();

    // The scalar routines, one element at a time.
    Rt().LastError = 0;
    // Set again so that the reference runs under the mode of the case even if the array routine
    // left another behind; arrayRoundMode reveals that.
    Rt().RoundMode = roundMode;
    // Starts from the target's original values: the in-place forms read them, and positions from n
    // on must still hold them at the end.
    ScalarCopies tn(t.shape, t.values);
    const int dimT = static_cast<int>(t.values.size());
    // The count is the smallest dimension among the arrays involved. With 5 elements in T, 3 in x
    // and 4 in y, n is 3 and T keeps its last two; a number operand sets no limit.
    int n = dimT;
    if (firstIsArray) n = std::min(n, static_cast<int>(x.values.size()));
    if (secondIsArray) n = std::min(n, static_cast<int>(y.values.size()));
    // LastError is not cleared between elements, so the value compared is the one left after the
    // last of the n calls.
    for (int i = 0; i < n; ++i) {
      RtObject* ti = &tn.items[i];
      switch (m.form) {
        case Form::InPlaceArray:
          m.one(&xn.items[i], ti);
          break;
        case Form::InPlaceNumber:
          m.one(&xn.items[0], ti);
          break;
        case Form::ArrayArray:
          m.two(&xn.items[i], &yn.items[i], ti);
          break;
        case Form::ArrayNumber:
          m.two(&xn.items[i], &yn.items[0], ti);
          break;
        case Form::NumberArray:
          m.two(&xn.items[0], &yn.items[i], ti);
          break;
        case Form::NumberNumber:
          m.two(&xn.items[0], &yn.items[0], ti);
          break;
      }
    }

    const bool same = arrayBytes == tn.Bytes() && arrayError == Rt().LastError &&
                      arrayRoundMode == roundMode && xa.text() == xBefore && ya.text() == yBefore;
    if (!same) {
      ++failures;
      ADD_FAILURE() << "case " << c << " (seed " << seed << "): " << m.name << " OverflowCheck "
                    << overflowCheck << " RoundMode " << roundMode << "\n  T "
                    << Describe(t.shape, t.base, t.values) << "\n  x "
                    << Describe(x.shape, x.base, x.values)
                    << (hasSecond ? "\n  y " + Describe(y.shape, y.base, y.values) : "")
                    << "\n  array:  " << arrayText << " error " << arrayError << " RoundMode "
                    << arrayRoundMode << "\n  scalar: " << tn.Text() << " error " << Rt().LastError;
    }
  }
  std::printf("array differential: %u of the cases reported a failure\n", withError);
  // Guards against a run without errors, in which comparing error numbers would prove little. A
  // very small case count may draw no failing case and trip this; a count of zero certainly does.
  EXPECT_GT(withError, 0u) << "the cases should reach the failure paths too";
}

}  // namespace
}  // namespace tarvex::testing
