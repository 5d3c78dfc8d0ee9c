// Element-wise arithmetic: pairing by position, the work number, rounding, failures.

#include <functional>
#include <string>

#include "tests/engine/array/array_test_support.hpp"

namespace tarvex::testing {
namespace {

class ArrayArithTest : public ArrayTest {};

// Each row builds its own operands, runs one routine and returns T's elements.
struct Row {
  const char* name;
  std::function<std::string()> run;
  const char* want;
  std::uint16_t error;
};

void RunRows(const Row* rows, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const Row& r = rows[k];
    SCOPED_TRACE(r.name);
    ResetEngine();
    const std::string got = r.run();
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(Rt().LastError, r.error);
    EXPECT_EQ(Rt().RoundMode, 0) << "RoundMode restored";
    EXPECT_EQ(Rt().Depth, 0);
  }
}

TEST_F(ArrayArithTest, InPlaceForms) {
  const Row rows[] = {
      {"AADN 2 on (1,2,3)",
       [] {
         Num n('P', 1, 0, "2");
         Arr t('P', 2, 0, {"1", "2", "3"});
         AADN(n.get(), t.get());
         return t.text();
       },
       "3,4,5", 0},
      {"ASUN on zoned elements",
       [] {
         Num n('Z', 1, 1, "0.5");
         Arr t('Z', 2, 1, {"1.0", "-2.0"});
         ASUN(n.get(), t.get());
         return t.text();
       },
       "0.5,-2.5", 0},
      {"AMUN truncates, AMRN rounds",
       [] {
         Num n('P', 1, 1, "1.5");
         Arr t('P', 3, 2, {"2.25", "-2.25"});
         Arr u('P', 3, 2, {"2.25", "-2.25"});
         AMUN(n.get(), t.get());
         AMRN(n.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "3.37,-3.37|3.38,-3.38", 0},
      {"ADIN truncates, ADRN rounds",
       [] {
         Num n('P', 2, 0, "3");
         Arr t('P', 3, 2, {"20.00", "10.00"});
         Arr u('P', 3, 2, {"20.00", "10.00"});
         ADIN(n.get(), t.get());
         ADRN(n.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "6.66,3.33|6.67,3.33", 0},
      {"AARN rounds the addend",
       [] {
         Num n('P', 0, 3, ".125");
         Arr t('P', 4, 2, {"1.00", "-1.00"});
         AARN(n.get(), t.get());
         return t.text();
       },
       "1.13,-0.88", 0},
      {"ADIN by zero keeps every element",
       [] {
         Num zero('P', 1, 0, "0");
         Arr t('P', 2, 0, {"6", "8"});
         ADIN(zero.get(), t.get());
         return t.text();
       },
       "6,8", 36},
      {"AADN overflow, check on: refused",
       [] {
         Num one('P', 1, 0, "1");
         Arr t('P', 1, 0, {"9", "9"});
         AADN(one.get(), t.get());
         return t.text();
       },
       "9,9", 81},
      {"AADN overflow, check off: digits dropped",
       [] {
         Rt().OverflowCheck = 0;
         Num one('P', 1, 0, "1");
         Arr t('P', 1, 0, {"9", "9"});
         AADN(one.get(), t.get());
         return t.text();
       },
       "0,0", 0},
      {"AADA pairs base 0 with base 5",
       [] {
         Arr t('P', 2, 0, {"1", "2"}, 0);
         Arr a('Z', 2, 0, {"10", "20"}, 5);
         AADA(a.get(), t.get());
         return t.text() + "|" + a.text();
       },
       "11,22|10,20", 0},
      {"ASUA with a shorter operand keeps the tail",
       [] {
         Arr t('P', 2, 0, {"5", "5", "5"});
         Arr a('P', 2, 0, {"1", "2"});
         ASUA(a.get(), t.get());
         return t.text();
       },
       "4,3,5", 0},
      {"AMUA with a longer operand",
       [] {
         Arr t('P', 2, 1, {"1.5", "2.0"});
         Arr a('P', 2, 1, {"1.5", "3.0", "9.0"});
         AMUA(a.get(), t.get());
         Arr u('P', 2, 1, {"1.5", "2.0"});
         AMRA(a.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "2.2,6.0|2.3,6.0", 0},
      {"ADIA by a zero element, the rest divided",
       [] {
         Arr t('P', 2, 2, {"1.00", "9.00", "7.00"});
         Arr a('P', 1, 0, {"3", "0", "7"});
         ADIA(a.get(), t.get());
         Arr u('P', 2, 2, {"2.00"});
         Arr b('P', 1, 0, {"3"});
         ADRA(b.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "0.33,9.00,1.00|0.67", 36},
      {"AARA and ASRA round",
       [] {
         Arr t('P', 2, 1, {"1.0", "1.0"});
         Arr a('P', 0, 2, {".05", ".04"});
         AARA(a.get(), t.get());
         Arr u('P', 2, 1, {"1.0", "1.0"});
         ASRA(a.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "1.1,1.0|1.0,1.0", 0},
      {"A and T the same array",
       [] {
         Arr t('P', 2, 0, {"3", "-4"});
         AADA(t.get(), t.get());
         return t.text();
       },
       "6,-8", 0},
  };
  RunRows(rows, std::size(rows));
}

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

TEST_F(ArrayArithTest, RoundingMembersRestoreTheCallersRoundMode) {
  Rt().RoundMode = 1;
  Num n('P', 0, 2, ".05");
  Arr t('P', 1, 1, {"1.0"});
  AADN(n.get(), t.get());  // truncating member inside a rounding caller
  EXPECT_EQ(t.text(), "1.0");
  EXPECT_EQ(Rt().RoundMode, 1);
}

TEST_F(ArrayArithTest, TwoOperandForms) {
  const Row rows[] = {
      {"ASUNA 10 - (1,2) into three elements",
       [] {
         Num n('P', 2, 0, "10");
         Arr a('P', 1, 0, {"1", "2"});
         Arr t('P', 2, 0, {"7", "7", "7"});
         ASUNA(n.get(), a.get(), t.get());
         return t.text();
       },
       "9,8,7", 0},
      {"AADAA changes only as many as the shortest holds",
       [] {
         Arr a1('P', 1, 0, {"1", "2"});
         Arr a2('Z', 2, 0, {"10", "20", "30"});
         Arr t('P', 2, 0, {"0", "0", "0", "5"});
         AADAA(a1.get(), a2.get(), t.get());
         return t.text();
       },
       "11,22,0,5", 0},
      {"AMUAN 1.5 x 3 truncates once in T",
       [] {
         Arr a('P', 1, 1, {"1.5"});
         Num n('P', 1, 0, "3");
         Arr t('P', 2, 0, {"0"});
         AMUAN(a.get(), n.get(), t.get());
         return t.text();
       },
       "4", 0},
      {"AMRAN 1.5 x 3 rounds in T",
       [] {
         Arr a('P', 1, 1, {"1.5"});
         Num n('P', 1, 0, "3");
         Arr t('P', 2, 0, {"0"});
         AMRAN(a.get(), n.get(), t.get());
         return t.text();
       },
       "5", 0},
      {"AMRAA rounds twice: 0.45 x 0.99 into W of 2 decimals, then T of 1",
       [] {
         Arr a1('P', 1, 2, {"0.45"});
         Arr a2('P', 1, 2, {"0.99"});
         Arr t('P', 1, 1, {"0.0"});
         AMRAA(a1.get(), a2.get(), t.get());
         return t.text();
       },
       "0.5", 0},
      {"AMUAA truncates twice",
       [] {
         Arr a1('P', 1, 2, {"0.45"});
         Arr a2('P', 1, 2, {"0.99"});
         Arr t('P', 1, 1, {"0.0"});
         AMUAA(a1.get(), a2.get(), t.get());
         return t.text();
       },
       "0.4", 0},
      {"ADIAN by zero: T receives the dividends",
       [] {
         Arr a('P', 1, 0, {"6", "8"});
         Num zero('P', 1, 0, "0");
         Arr t('P', 2, 1, {"1.0", "1.0"});
         ADIAN(a.get(), zero.get(), t.get());
         return t.text();
       },
       "6.0,8.0", 36},
      {"ADINA 1 / (4,0): the zero element receives the dividend",
       [] {
         Num one('P', 1, 0, "1");
         Arr a('Z', 1, 0, {"4", "0"});
         Arr t('P', 1, 2, {"9.99", "9.99"});
         ADINA(one.get(), a.get(), t.get());
         return t.text();
       },
       "0.25,1.00", 36},
      {"ADRNA rounds the quotient",
       [] {
         Num two('P', 1, 0, "2");
         Arr a('P', 1, 0, {"3"});
         Arr t('P', 1, 2, {"0"});
         ADRNA(two.get(), a.get(), t.get());
         return t.text();
       },
       "0.67", 0},
      {"AADAN sum too large for W and T, check on: T gets the first operand",
       [] {
         Arr a('P', 2, 0, {"99", "10"});
         Num n('P', 1, 0, "1");
         Arr t('P', 2, 0, {"0", "0"});
         AADAN(a.get(), n.get(), t.get());
         return t.text();
       },
       "99,11", 81},
      {"AADAN sum too large, check off: digits dropped",
       [] {
         Rt().OverflowCheck = 0;
         Arr a('P', 2, 0, {"99", "10"});
         Num n('P', 1, 0, "1");
         Arr t('P', 2, 0, {"0", "0"});
         AADAN(a.get(), n.get(), t.get());
         return t.text();
       },
       "0,11", 0},
      {"ASUAN fits W but not T, check on: T keeps its value",
       [] {
         Arr a('P', 3, 0, {"-999", "5"});
         Num n('P', 1, 0, "1");
         Arr t('P', 1, 0, {"7", "7"});
         ASUAN(a.get(), n.get(), t.get());
         return t.text();
       },
       "7,4", 81},
      {"ASRAN, AARNA, ASRAA round",
       [] {
         Arr a('P', 1, 2, {"1.25"});
         Num n('P', 1, 2, "0.20");
         Arr t('P', 1, 1, {"0"});
         ASRAN(a.get(), n.get(), t.get());
         Arr u('P', 1, 1, {"0"});
         AARNA(n.get(), a.get(), u.get());
         Arr v('P', 1, 1, {"0"});
         ASRAA(a.get(), a.get(), v.get());
         return t.text() + "|" + u.text() + "|" + v.text();
       },
       "1.1|1.5|0.0", 0},
      {"bases 0, 5 and 9 pair by position",
       [] {
         Arr a1('P', 2, 0, {"1", "2"}, 0);
         Arr a2('P', 2, 0, {"10", "20"}, 5);
         Arr t('P', 2, 0, {"0", "0"}, 9);
         ASUAA(a2.get(), a1.get(), t.get());
         return t.text();
       },
       "9,18", 0},
  };
  RunRows(rows, std::size(rows));
}

TEST_F(ArrayArithTest, NumberWithNumberAndAssignment) {
  const Row rows[] = {
      {"AZAN 7 sets every element",
       [] {
         Num n('P', 1, 0, "7");
         Arr t('Z', 2, 1, {"1.0", "2.0", "3.0"}, 4);
         AZAN(n.get(), t.get());
         return t.text();
       },
       "7.0,7.0,7.0", 0},
      {"AZRN rounds into the elements",
       [] {
         Num n('P', 1, 2, "1.25");
         Arr t('P', 1, 1, {"0", "0"});
         AZRN(n.get(), t.get());
         return t.text();
       },
       "1.3,1.3", 0},
      {"AZAN overflow, check on: every element keeps its value",
       [] {
         Num n('P', 3, 0, "123");
         Arr t('P', 2, 0, {"1", "2"});
         AZAN(n.get(), t.get());
         return t.text();
       },
       "1,2", 81},
      {"AADNN 1 + 2 sets every element",
       [] {
         Num one('P', 1, 0, "1");
         Num two('Z', 1, 0, "2");
         Arr t('P', 2, 0, {"0", "0", "0", "0"});
         AADNN(one.get(), two.get(), t.get());
         return t.text();
       },
       "3,3,3,3", 0},
      {"ASUNN, AMUNN, ADINN, ADRNN",
       [] {
         Num a('P', 2, 1, "10.5");
         Num b('P', 1, 2, "0.25");
         Arr s('P', 3, 1, {"0", "0"});
         ASUNN(a.get(), b.get(), s.get());
         Arr sr('P', 3, 1, {"0"});
         ASRNN(a.get(), b.get(), sr.get());
         Arr m('P', 3, 2, {"0"});
         AMUNN(a.get(), b.get(), m.get());
         Arr mr('P', 3, 1, {"0"});
         AMRNN(a.get(), b.get(), mr.get());
         Arr d('P', 3, 1, {"0"});
         ADINN(b.get(), a.get(), d.get());
         Arr dr('P', 1, 3, {"0"});
         ADRNN(b.get(), a.get(), dr.get());
         return s.text() + "|" + sr.text() + "|" + m.text() + "|" + mr.text() + "|" + d.text() +
                "|" + dr.text();
       },
       "10.2,10.2|10.3|2.62|2.6|0.0|0.024", 0},
      {"AARNN rounds",
       [] {
         Num a('P', 1, 2, "-2.95");
         Num b('P', 1, 1, "1.0");
         Arr t('P', 1, 1, {"0", "0"});
         AARNN(a.get(), b.get(), t.get());
         return t.text();
       },
       "-2.0,-2.0", 0},
      {"AZAA truncates, AZRA rounds, by position",
       [] {
         Arr a('Z', 1, 2, {"1.25", "2.34", "3.99"}, 0);
         Arr t('P', 1, 1, {"0", "0"});
         AZAA(a.get(), t.get());
         Arr u('P', 1, 1, {"0", "0"});
         AZRA(a.get(), u.get());
         return t.text() + "|" + u.text();
       },
       "1.2,2.3|1.3,2.3", 0},
  };
  RunRows(rows, std::size(rows));
}

TEST_F(ArrayArithTest, ReportsNameTheArrayRoutine) {
  Arr a('P', 1, 0, {"6"});
  Num zero('P', 1, 0, "0");
  Arr t('P', 1, 0, {"0"});
  ADIAN(a.get(), zero.get(), t.get());
  EXPECT_STREQ(Rt().Message, "KVR error - Divide-By-Zero! Operation: ADIAN");
  Num one('P', 1, 0, "1");
  Arr nines('P', 1, 0, {"9"});
  AARN(one.get(), nines.get());
  EXPECT_STREQ(Rt().Message, "KVR error - Numeric Overflow! Operation: AARN");
}

TEST_F(ArrayArithTest, LargestArraysStayInsideTheirBlocks) {
  // Both formats at the storage bound, different bases, every element touched.
  Arr t('P', 37, 37, 862);
  Arr a('Z', 37, 37, 442);
  ATBI(20000, t.get());
  ATBI(0, a.get());
  Num n('P', 1, 1, "1.5");
  AZAN(n.get(), t.get());
  AADAN(a.get(), n.get(), t.get());
  AMPA(t.get(), a.get());
  ADRNA(n.get(), t.get(), a.get());
  AADNN(n.get(), n.get(), t.get());
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(ElementText(t.get(), 20861), "3." + std::string(37, '0'));
  EXPECT_EQ(ElementText(a.get(), 441), "1." + std::string(37, '0'));
}

}  // namespace
}  // namespace tarvex::testing
