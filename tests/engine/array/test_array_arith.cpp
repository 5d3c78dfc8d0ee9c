// Element-wise arithmetic: pairing by position, the work number, rounding, failures.

#include <cstdint>
#include <deque>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tests/engine/array/array_test_support.hpp"

namespace tarvex::testing {
namespace {

// Runs tables of calls through the element-wise array routines and compares the target's text, the
// error left behind and the engine state with expected values. A Row describes its operands and
// target as plain Values; RunRows builds the target, and std::visit hands the typed routine to
// Call, which has MakeOperand turn each Value into the object the parameter type asks for. The
// engine is shared global state, so RunRows resets it before each row. Tests about RoundMode,
// message text and very large arrays call the routines directly.
class ArrayArithTest : public ArrayTest {};

// One operand or target of a row: a number (one value) or an array (its values and base), or
// the very object of another operand or of the target.
struct Value {
  char format = 'P';
  int intLen = 0;
  int precision = 0;
  std::vector<std::string> values;
  int base = 1;
  int sameAs = -1;  // -1: an object of its own; kTarget or an earlier operand's position
};

// Must stay above every operand position, because sameAs carries both meanings. The routines here
// take at most two operands, so positions end at 1.
constexpr int kTarget = 100;

Value Number(char format, int intLen, int precision, std::string value) {
  return {format, intLen, precision, {std::move(value)}, 1, -1};
}
Value Array(char format, int intLen, int precision, std::vector<std::string> values, int base = 1) {
  return {format, intLen, precision, std::move(values), base, -1};
}
// Format, lengths and base are fillers, since for an array parameter MakeOperand looks at sameAs
// before using them. A number parameter ignores sameAs and reads values.at(0), which throws on
// this empty list, so use SameAs only where the routine takes an array.
Value SameAs(int position) {
  return {'P', 0, 0, {}, 1, position};
}
Value TheTarget() {
  return SameAs(kTarget);
}

using Routine = std::variant<RtArray* (*)(const RtObject*, RtArray*),            // T op= N
                             RtArray* (*)(RtArray*, RtArray*),                   // T op= A
                             RtArray* (*)(RtArray*, RtArray*, RtArray*),         // T := A op A
                             RtArray* (*)(RtArray*, const RtObject*, RtArray*),  // T := A op N
                             RtArray* (*)(const RtObject*, RtArray*, RtArray*),  // T := N op A
                             RtArray* (*)(const RtObject*, const RtObject*, RtArray*)>;  // N op N

enum class Check { kOn, kOff };

// One call: the operands in the routine's order, the target last; T's elements afterwards.
struct Row {
  const char* name;
  Routine routine;
  // Leaves out the target, so the count must be one less than the routine's parameters; Call
  // asserts this.
  std::vector<Value> operands;
  Value target;
  const char* want;
  // LastError expected after the call; the default 0 demands that nothing was reported.
  RtError error = RtError{0};
  Check overflowCheck = Check::kOn;
};

// The operands of one call, owned for its length.
struct Operands {
  // Deques, because emplace_back leaves earlier elements where they are: pointers already handed
  // out stay valid, and Num and Arr can be neither copied nor moved.
  std::deque<Num> numbers;
  std::deque<Arr> arrays;
  std::vector<RtArray*> byPosition;  // each operand's array; null for a number

  // Every operand object's value, to show that a call changed none but T.
  std::string Texts() const {
    // A target passed as an operand through TheTarget() is in neither list, so its change does not
    // count as a changed operand.
    std::string out;
    for (const Num& n : numbers)
      out += n.text() + ";";
    for (const Arr& a : arrays)
      out += a.text() + ";";
    return out;
  }
};

// Chooses by the routine's parameter type, not by the Value: const RtObject* gets a new Num from
// the first value, while RtArray* gets a new Arr, an earlier operand's array or the target. New
// objects belong to operands, which must outlive the returned pointer.
template <class Param>
Param MakeOperand(const Value& v, Operands& operands, RtArray* target) {
  if constexpr (std::is_same_v<Param, const RtObject*>) {
    operands.byPosition.push_back(nullptr);
    return operands.numbers.emplace_back(v.format, v.intLen, v.precision, v.values.at(0)).get();
  } else {
    RtArray* a = target;
    if (v.sameAs >= 0 && v.sameAs != kTarget) {
      // Only an operand already built can be named: at() throws for a later position, and naming a
      // number would yield null.
      a = operands.byPosition.at(v.sameAs);
    } else if (v.sameAs < 0) {
      a = operands.arrays.emplace_back(v.format, v.intLen, v.precision, v.values, v.base).get();
    }
    operands.byPosition.push_back(a);
    return a;
  }
}

template <class... Params, std::size_t... I>
void Call(RtArray* (*routine)(Params...), const Row& row, RtArray* target,
          std::index_sequence<I...>) {
  using ParamList = std::tuple<Params...>;
  ASSERT_EQ(row.operands.size(), sizeof...(I));
  Operands operands;
  // Braces build the operands in order, so a later one may name an earlier one.
  std::tuple<std::tuple_element_t<I, ParamList>...> args{
      MakeOperand<std::tuple_element_t<I, ParamList>>(row.operands[I], operands, target)...};
  const std::string before = operands.Texts();
  routine(std::get<I>(args)..., target);
  EXPECT_EQ(operands.Texts(), before) << "an operand changed";
}

void RunRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // SetUp resets only once per test, and a row must not inherit an error or mode from the row
    // before it.
    ResetEngine();
    Rt().OverflowCheck = r.overflowCheck == Check::kOn ? 1 : 0;
    const Value& t = r.target;
    Arr target(t.format, t.intLen, t.precision, t.values, t.base);
    // The lambda deduces Params from the pointer held in the variant, so one path serves all six
    // signatures.
    std::visit(
        [&]<class... Params>(RtArray* (*routine)(Params...)) {
          Call(routine, r, target.get(), std::make_index_sequence<sizeof...(Params) - 1>{});
        },
        r.routine);
    EXPECT_EQ(target.text(), r.want);
    EXPECT_EQ(Rt().LastError, static_cast<std::uint16_t>(r.error));
    EXPECT_EQ(Rt().RoundMode, 0) << "RoundMode restored";
    EXPECT_EQ(Rt().Depth, 0);
  }
}

constexpr RtError kDivideByZero = RtError::DivideByZero;
constexpr RtError kOverflow = RtError::NumericOverflow;

// T is also the left operand here, except when it is simply assigned, so an element whose
// operation fails is expected to keep its value while the remaining elements are still processed.
TEST_F(ArrayArithTest, InPlaceForms) {
  // Halves show the two modes on both signs: 2.25 x 1.5 = 3.375 becomes 3.37 or 3.38, and the
  // negative element mirrors it, so truncation goes toward zero and rounding away from it. For
  // AARN, -1.00 + .125 = -0.875 gives -0.88. In the ADIA row 9.00 / 0 keeps 9.00, yet 7.00 / 7 is
  // still computed and the error remains set at the end.
  RunRows({
      {"AADN 2 on (1,2,3)",
       &AADN,
       {Number('P', 1, 0, "2")},
       Array('P', 2, 0, {"1", "2", "3"}),
       "3,4,5"},
      {"ASUN on zoned elements",
       &ASUN,
       {Number('Z', 1, 1, "0.5")},
       Array('Z', 2, 1, {"1.0", "-2.0"}),
       "0.5,-2.5"},
      {"AMUN truncates",
       &AMUN,
       {Number('P', 1, 1, "1.5")},
       Array('P', 3, 2, {"2.25", "-2.25"}),
       "3.37,-3.37"},
      {"AMRN rounds",
       &AMRN,
       {Number('P', 1, 1, "1.5")},
       Array('P', 3, 2, {"2.25", "-2.25"}),
       "3.38,-3.38"},
      {"ADIN truncates",
       &ADIN,
       {Number('P', 2, 0, "3")},
       Array('P', 3, 2, {"20.00", "10.00"}),
       "6.66,3.33"},
      {"ADRN rounds",
       &ADRN,
       {Number('P', 2, 0, "3")},
       Array('P', 3, 2, {"20.00", "10.00"}),
       "6.67,3.33"},
      {"AARN rounds the addend",
       &AARN,
       {Number('P', 0, 3, ".125")},
       Array('P', 4, 2, {"1.00", "-1.00"}),
       "1.13,-0.88"},
      {"ADIN by zero keeps every element",
       &ADIN,
       {Number('P', 1, 0, "0")},
       Array('P', 2, 0, {"6", "8"}),
       "6,8",
       kDivideByZero},
      {"AADN overflow, check on: refused",
       &AADN,
       {Number('P', 1, 0, "1")},
       Array('P', 1, 0, {"9", "9"}),
       "9,9",
       kOverflow},
      {"AADN overflow, check off: digits dropped",
       &AADN,
       {Number('P', 1, 0, "1")},
       Array('P', 1, 0, {"9", "9"}),
       "0,0",
       RtError{0},
       Check::kOff},
      {"AADA pairs base 0 with base 5",
       &AADA,
       {Array('Z', 2, 0, {"10", "20"}, 5)},
       Array('P', 2, 0, {"1", "2"}, 0),
       "11,22"},
      {"ASUA with a shorter operand keeps the tail",
       &ASUA,
       {Array('P', 2, 0, {"1", "2"})},
       Array('P', 2, 0, {"5", "5", "5"}),
       "4,3,5"},
      {"AMUA with a longer operand",
       &AMUA,
       {Array('P', 2, 1, {"1.5", "3.0", "9.0"})},
       Array('P', 2, 1, {"1.5", "2.0"}),
       "2.2,6.0"},
      {"AMRA with a longer operand",
       &AMRA,
       {Array('P', 2, 1, {"1.5", "3.0", "9.0"})},
       Array('P', 2, 1, {"1.5", "2.0"}),
       "2.3,6.0"},
      {"ADIA by a zero element, the rest divided",
       &ADIA,
       {Array('P', 1, 0, {"3", "0", "7"})},
       Array('P', 2, 2, {"1.00", "9.00", "7.00"}),
       "0.33,9.00,1.00",
       kDivideByZero},
      {"ADRA rounds", &ADRA, {Array('P', 1, 0, {"3"})}, Array('P', 2, 2, {"2.00"}), "0.67"},
      {"AARA rounds",
       &AARA,
       {Array('P', 0, 2, {".05", ".04"})},
       Array('P', 2, 1, {"1.0", "1.0"}),
       "1.1,1.0"},
      {"ASRA rounds",
       &ASRA,
       {Array('P', 0, 2, {".05", ".04"})},
       Array('P', 2, 1, {"1.0", "1.0"}),
       "1.0,1.0"},
      {"A and T the same array", &AADA, {TheTarget()}, Array('P', 2, 0, {"3", "-4"}), "6,-8"},
  });
}

// Unlike the named truncating and rounding members, AAPN and ASPA follow the caller's RoundMode.
// With .05, 1.0 + .05 = 1.05 gives 1.0 or 1.1, and 1.0 - .05 = 0.95 gives 0.9 or 1.0, so each mode
// has its own result for both operations.
TEST_F(ArrayArithTest, PrimitivesUseRoundModeAsItStands) {
  for (std::uint16_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ResetEngine();
    Rt().RoundMode = mode;
    Num n('P', 0, 2, ".05");
    Arr t('P', 1, 1, {"1.0", "2.0"});
    AAPN(n.get(), t.get());
    EXPECT_EQ(t.text(), mode ? "1.1,2.1" : "1.0,2.0");
    Arr a('P', 0, 2, {".05", ".05"});
    Arr u('P', 1, 1, {"1.0", "2.0"});
    ASPA(a.get(), u.get());
    EXPECT_EQ(u.text(), mode ? "1.0,2.0" : "0.9,1.9");
    EXPECT_EQ(Rt().RoundMode, mode);
  }
}

// RunRows can only see RoundMode return to 0, which a member that merely cleared it would also
// pass. Starting from 1 separates restoring from clearing, and 1.0 + .05 must still truncate to
// 1.0 in between.
TEST_F(ArrayArithTest, RoundingMembersRestoreTheCallersRoundMode) {
  Rt().RoundMode = 1;
  Num n('P', 0, 2, ".05");
  Arr t('P', 1, 1, {"1.0"});
  AADN(n.get(), t.get());  // truncating member inside a rounding caller
  EXPECT_EQ(t.text(), "1.0");
  EXPECT_EQ(Rt().RoundMode, 1);
}

// With separate operands, T's old value is not an input, so these rows also fix what T holds after
// a failure. Division by zero stores the dividend: 6 / 0 leaves 6.0, not the former 1.0. Elements
// of T beyond the shortest array are left alone.
TEST_F(ArrayArithTest, TwoOperandForms) {
  // AMRAA shows the double rounding: 0.45 x 0.99 = 0.4455 becomes 0.45, then 0.5, where a single
  // rounding to one decimal would give 0.4. With the check off, 99 + 1 = 100 keeps its low two
  // digits, 00, and prints as 0.
  RunRows({
      {"ASUNA 10 - (1,2) into three elements",
       &ASUNA,
       {Number('P', 2, 0, "10"), Array('P', 1, 0, {"1", "2"})},
       Array('P', 2, 0, {"7", "7", "7"}),
       "9,8,7"},
      {"AADAA changes only as many as the shortest holds",
       &AADAA,
       {Array('P', 1, 0, {"1", "2"}), Array('Z', 2, 0, {"10", "20", "30"})},
       Array('P', 2, 0, {"0", "0", "0", "5"}),
       "11,22,0,5"},
      {"AMUAN 1.5 x 3 truncates once in T",
       &AMUAN,
       {Array('P', 1, 1, {"1.5"}), Number('P', 1, 0, "3")},
       Array('P', 2, 0, {"0"}),
       "4"},
      {"AMRAN 1.5 x 3 rounds in T",
       &AMRAN,
       {Array('P', 1, 1, {"1.5"}), Number('P', 1, 0, "3")},
       Array('P', 2, 0, {"0"}),
       "5"},
      {"AMRAA rounds twice: 0.45 x 0.99 into W of 2 decimals, then T of 1",
       &AMRAA,
       {Array('P', 1, 2, {"0.45"}), Array('P', 1, 2, {"0.99"})},
       Array('P', 1, 1, {"0.0"}),
       "0.5"},
      {"AMUAA truncates twice",
       &AMUAA,
       {Array('P', 1, 2, {"0.45"}), Array('P', 1, 2, {"0.99"})},
       Array('P', 1, 1, {"0.0"}),
       "0.4"},
      {"ADIAN by zero: T receives the dividends",
       &ADIAN,
       {Array('P', 1, 0, {"6", "8"}), Number('P', 1, 0, "0")},
       Array('P', 2, 1, {"1.0", "1.0"}),
       "6.0,8.0",
       kDivideByZero},
      {"ADINA 1 / (4,0): the zero element receives the dividend",
       &ADINA,
       {Number('P', 1, 0, "1"), Array('Z', 1, 0, {"4", "0"})},
       Array('P', 1, 2, {"9.99", "9.99"}),
       "0.25,1.00",
       kDivideByZero},
      {"ADRNA rounds the quotient",
       &ADRNA,
       {Number('P', 1, 0, "2"), Array('P', 1, 0, {"3"})},
       Array('P', 1, 2, {"0"}),
       "0.67"},
      {"AADAN sum too large for W and T, check on: T gets the first operand",
       &AADAN,
       {Array('P', 2, 0, {"99", "10"}), Number('P', 1, 0, "1")},
       Array('P', 2, 0, {"0", "0"}),
       "99,11",
       kOverflow},
      {"AADAN sum too large, check off: digits dropped",
       &AADAN,
       {Array('P', 2, 0, {"99", "10"}), Number('P', 1, 0, "1")},
       Array('P', 2, 0, {"0", "0"}),
       "0,11",
       RtError{0},
       Check::kOff},
      {"ASUAN fits W but not T, check on: T keeps its value",
       &ASUAN,
       {Array('P', 3, 0, {"-999", "5"}), Number('P', 1, 0, "1")},
       Array('P', 1, 0, {"7", "7"}),
       "7,4",
       kOverflow},
      {"ASRAN rounds",
       &ASRAN,
       {Array('P', 1, 2, {"1.25"}), Number('P', 1, 2, "0.20")},
       Array('P', 1, 1, {"0"}),
       "1.1"},
      {"AARNA rounds",
       &AARNA,
       {Number('P', 1, 2, "0.20"), Array('P', 1, 2, {"1.25"})},
       Array('P', 1, 1, {"0"}),
       "1.5"},
      {"ASRAA of an array with itself",
       &ASRAA,
       {Array('P', 1, 2, {"1.25"}), SameAs(0)},
       Array('P', 1, 1, {"0"}),
       "0.0"},
      {"bases 0, 5 and 9 pair by position",
       &ASUAA,
       {Array('P', 2, 0, {"10", "20"}, 5), Array('P', 2, 0, {"1", "2"}, 0)},
       Array('P', 2, 0, {"0", "0"}, 9),
       "9,18"},
  });
}

// With no array among the operands, nothing limits the count and the one result fills all of T.
// AZAA and AZRA do have an array source and pair by position, so their third value, 3.99, has no
// element to go to.
TEST_F(ArrayArithTest, NumberWithNumberAndAssignment) {
  // Together these give results that differ by mode: 10.5 - 0.25 = 10.25 is 10.2 or 10.3. The
  // divisions swap them, and 0.25 / 10.5 = 0.0238... is 0.0 truncated to one decimal and 0.024
  // rounded to three.
  const Value a = Number('P', 2, 1, "10.5");
  const Value b = Number('P', 1, 2, "0.25");
  RunRows({
      {"AZAN 7 sets every element",
       &AZAN,
       {Number('P', 1, 0, "7")},
       Array('Z', 2, 1, {"1.0", "2.0", "3.0"}, 4),
       "7.0,7.0,7.0"},
      {"AZRN rounds into the elements",
       &AZRN,
       {Number('P', 1, 2, "1.25")},
       Array('P', 1, 1, {"0", "0"}),
       "1.3,1.3"},
      {"AZAN overflow, check on: every element keeps its value",
       &AZAN,
       {Number('P', 3, 0, "123")},
       Array('P', 2, 0, {"1", "2"}),
       "1,2",
       kOverflow},
      {"AADNN 1 + 2 sets every element",
       &AADNN,
       {Number('P', 1, 0, "1"), Number('Z', 1, 0, "2")},
       Array('P', 2, 0, {"0", "0", "0", "0"}),
       "3,3,3,3"},
      {"ASUNN", &ASUNN, {a, b}, Array('P', 3, 1, {"0", "0"}), "10.2,10.2"},
      {"ASRNN", &ASRNN, {a, b}, Array('P', 3, 1, {"0"}), "10.3"},
      {"AMUNN", &AMUNN, {a, b}, Array('P', 3, 2, {"0"}), "2.62"},
      {"AMRNN", &AMRNN, {a, b}, Array('P', 3, 1, {"0"}), "2.6"},
      {"ADINN", &ADINN, {b, a}, Array('P', 3, 1, {"0"}), "0.0"},
      {"ADRNN", &ADRNN, {b, a}, Array('P', 1, 3, {"0"}), "0.024"},
      {"AARNN rounds",
       &AARNN,
       {Number('P', 1, 2, "-2.95"), Number('P', 1, 1, "1.0")},
       Array('P', 1, 1, {"0", "0"}),
       "-2.0,-2.0"},
      {"AZAA truncates by position",
       &AZAA,
       {Array('Z', 1, 2, {"1.25", "2.34", "3.99"}, 0)},
       Array('P', 1, 1, {"0", "0"}),
       "1.2,2.3"},
      {"AZRA rounds by position",
       &AZRA,
       {Array('Z', 1, 2, {"1.25", "2.34", "3.99"}, 0)},
       Array('P', 1, 1, {"0", "0"}),
       "1.3,2.3"},
  });
}

TEST_F(ArrayArithTest, ReportsNameTheArrayRoutine) {
  Arr a('P', 1, 0, {"6"});
  Num zero('P', 1, 0, "0");
  Arr t('P', 1, 0, {"0"});
  ADIAN(a.get(), zero.get(), t.get());
  EXPECT_STREQ(Rt().Message, "KVR error - Divide-By-Zero! Operation: ADIAN");
  Num one('P', 1, 0, "1");
  Arr nines('P', 1, 0, {"9"});
  // Reached without clearing the first error, so the second report must replace the message. The
  // overflow, 9 + 1 in one digit, also needs overflow checking to be on after SetUp.
  AARN(one.get(), nines.get());
  EXPECT_STREQ(Rt().Message, "KVR error - Numeric Overflow! Operation: AARN");
}

// With 74 digits a packed element takes 74 / 2 + 1 = 38 bytes and a zoned one 74, so the blocks
// are 862 x 38 = 32756 and 442 x 74 = 32708 bytes. One more element in either would pass 32767.
TEST_F(ArrayArithTest, LargestArraysStayInsideTheirBlocks) {
  // Both formats at the storage bound, different bases, every element touched.
  Arr t('P', 37, 37, 862);
  Arr a('Z', 37, 37, 442);
  ATBI(20000, t.get());
  ATBI(0, a.get());
  Num n('P', 1, 1, "1.5");
  AZAN(n.get(), t.get());
  // Only the first 442 elements of t are paired here; the others keep 1.5 from AZAN. The quotient
  // 1.5 / 1.5 = 1 checked below depends on a's elements starting as zero.
  AADAN(a.get(), n.get(), t.get());
  AMPA(t.get(), a.get());
  ADRNA(n.get(), t.get(), a.get());
  AADNN(n.get(), n.get(), t.get());
  EXPECT_EQ(LastError(), 0);
  // The last indexes follow from the bases: 20000 + 862 - 1 = 20861 and 0 + 442 - 1 = 441.
  EXPECT_EQ(ElementText(t.get(), 20861), "3." + std::string(37, '0'));
  EXPECT_EQ(ElementText(a.get(), 441), "1." + std::string(37, '0'));
}

}  // namespace
}  // namespace tarvex::testing
