// Seeded streams of random operations, operands and values on a few controls: every error is
// one of the control's or the engine's, and every control stays consistent with its number.
// The seed is fixed and printed; TARVEX_OPERATION_SEED replays another.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/rt_state.hpp"
#include "handlers/operation_names.hpp"
#include "tests/handlers/operation_form.hpp"
#include "tests/seed_from_environment.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::testing {
namespace {

// No step has a predicted result; it is judged by what must hold after any step. All choices come
// from one generator, so adding, removing or reordering a draw makes a known seed replay a
// different stream.
class OperationSequences : public OperationForm {
 protected:
  std::mt19937 rng;

  // Gives 0 to count - 1, both ends included, so count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }

  // A number text of up to 40 digits around a point, sometimes negative.
  std::string NumberText() {
    std::string text = Pick(4) == 0 ? "-" : "";
    // The long range, 0 to 39, comes up a quarter of the time; it goes past the 37 digits before
    // the point that RandomControl gives at most.
    const int before = Pick(4) == 0 ? Pick(40) : Pick(6);
    const int after = Pick(3) == 0 ? Pick(40) : Pick(4);
    for (int i = 0; i < before; ++i)
      text += static_cast<char>('0' + Pick(10));
    if (after > 0) text += '.';
    for (int i = 0; i < after; ++i)
      text += static_cast<char>('0' + Pick(10));
    // Both counts can be 0, which leaves an empty text or a lone minus; these become "0". Forms
    // such as "-.5" or "007" pass unchanged.
    return text == "-" || text.empty() ? "0" : text;
  }

  // A name of the table, one in capitals, or a near miss.
  std::string OperationText() {
    const auto names = OperationNames();
    std::string name(names[static_cast<std::size_t>(Pick(static_cast<int>(names.size())))].name);
    // Five draws in eight keep the name as it is. A changed name can still be a valid one: "add1"
    // with its 1 replaced by 2 is "add2", and "add" with a single 1 appended is "add1".
    switch (Pick(8)) {
      case 0:
        for (char& c : name)
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        break;
      case 1:
        name[static_cast<std::size_t>(Pick(static_cast<int>(name.size())))] = "al12x"[Pick(5)];
        break;
      case 2:
        name += std::string(static_cast<std::size_t>(Pick(120)), "al12"[Pick(4)]);
        break;
      default:
        break;
    }
    return name;
  }

  // A control of random shape: a scalar or an array of 2 to 6 elements from a random base.
  Control& RandomControl(const std::string& name) {
    Control& c = form.AddControl(name);
    c.Set("DigitsBeforeDP", std::int64_t{Pick(3) == 0 ? 1 + Pick(37) : 1 + Pick(9)});
    c.Set("DigitsAfterDP", std::int64_t{Pick(3) == 0 ? Pick(38) : Pick(4)});
    if (Pick(2) == 0) {
      c.Set("ArrayDimension", std::int64_t{2 + Pick(5)});
      c.Set("ArrayBase", std::int64_t{Pick(3)});
    }
    return c;
  }

  static bool IsReportedError(int number) {
    const bool control = number >= kCtlErrorBase + 2 && number <= kCtlErrorBase + 28;
    // The lower bound is tested first, because the cast would wrap a negative difference into a
    // positive 16-bit code.
    const bool engine = number > kEngineErrorBase &&
                        RtErrorText(static_cast<std::uint16_t>(number - kEngineErrorBase));
    return control || engine;
  }

  // The control shows its number: ValueString is its value text, CompareResult a 0 or 1, the
  // current element inside the array.
  static void CheckConsistent(Control& c) {
    const int numId = static_cast<int>(NumIDOf(c));
    if (numId < 1) return;
    const NumberSlot& slot = *SlotAt(numId);
    ASSERT_NE(slot.scalar, nullptr) << c.name();
    char value[kValueTextMax + 1] = "";
    // The expected text is formatted afresh from the slot's scalar, so a ValueString left over
    // from an earlier number differs from it.
    NOUCP(ValueDecimalChar(slot), value, sizeof value, slot.scalar);
    EXPECT_EQ(c.GetString("ValueString"), value) << c.name();
    const std::int64_t compare = c.GetNumber("CompareResult");
    EXPECT_TRUE(compare == 0 || compare == 1) << c.name() << " " << compare;
    if (c.GetNumber("ArrayDimension") > 0) {
      const std::int64_t base = c.GetNumber("ArrayBase");
      const std::int64_t element = c.GetNumber("ArrayElement");
      EXPECT_GE(element, base) << c.name();
      EXPECT_LT(element, base + c.GetNumber("ArrayDimension")) << c.name();
    }
  }
};

TEST_F(OperationSequences, EveryErrorIsProperAndEveryControlShowsItsNumber) {
  const unsigned seed = FromEnvironment("TARVEX_OPERATION_SEED", 20261225u);
  std::printf("operation sequences: seed %u\n", seed);
  rng.seed(seed);
  constexpr int kControls = 4;
  constexpr int kRounds = 40;
  constexpr int kSteps = 60;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Control*> controls;
    for (int i = 0; i < kControls; ++i) {
      controls.push_back(&RandomControl("C" + std::to_string(i)));
    }
    for (int step = 0; step < kSteps; ++step) {
      Control& c = *controls[static_cast<std::size_t>(Pick(kControls))];
      std::string what;
      std::string text;
      const int error = RaisedError(
          [&] {
            // Six properties get one draw in ten each, and the other four in ten run an operation.
            // Each case fills what before it calls Set, so the trace names the step even when Set
            // raises an error.
            switch (Pick(10)) {
              case 0:
                what = "NumID1";
                // Draws 0 to 5 for four controls, so at least two of the six values belong to none
                // of them.
                c.Set("NumID1", std::int64_t{Pick(kControls + 2)});
                break;
              case 1:
                what = "NumID2";
                c.Set("NumID2", std::int64_t{Pick(kControls + 2)});
                break;
              case 2:
                what = "ParmString";
                c.Set("ParmString", NumberText());
                break;
              case 3:
                what = "ValueString";
                c.Set("ValueString", NumberText());
                break;
              case 4:
                what = "Round";
                c.Set("Round", std::int64_t{Pick(2) == 0 ? 0 : -1});
                break;
              case 5:
                what = "ArrayElement";
                // Draws 0 to 8. The highest array made here, base 2 with 6 elements, ends at 7, so
                // 8 is outside every one.
                c.Set("ArrayElement", std::int64_t{Pick(9)});
                break;
              case 6:
                what = "OverflowCode";
                c.Set("OverflowCode", std::int64_t{Pick(6)});
                break;
              default:
                what = OperationText();
                c.Set("Operation", what);
                break;
            }
          },
          &text);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + ": " +
                   c.name() + " " + what);
      if (error != 0) {
        EXPECT_TRUE(IsReportedError(error)) << error << " " << text;
        EXPECT_EQ(text.rfind("TARVEX Error (" + std::to_string(error) + "): ", 0), 0u) << text;
      }
      EXPECT_EQ(Rt().Depth, 0);
      // All the controls are checked, not only the one just set, so a step that disturbs a
      // neighbour fails at once.
      for (Control* each : controls)
        CheckConsistent(*each);
      // An ASSERT in CheckConsistent leaves only that function, so the test has to ask here to
      // stop at the first bad step.
      if (::testing::Test::HasFailure()) return;
    }
    // The next round adds controls with the same names, C0 to C3.
    for (Control* each : controls)
      form.RemoveControl(*each);
  }
}

}  // namespace
}  // namespace tarvex::testing
