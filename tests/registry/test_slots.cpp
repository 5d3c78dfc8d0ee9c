// The number registry: slot assignment on creation, the one-time defaults, the release on
// destruction, and the slot check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using Slots = NumberForm;

// Walks one registry through filling, overflow and reuse. The steps build on each other: each
// expectation depends on which slots the earlier ones left taken.
TEST_F(Slots, ControlsTakeTheLowestFreeSlotUpToTwentyAndReuseFreedOnes) {
  std::vector<Control*> controls;
  for (int i = 1; i <= 4; ++i) {
    controls.push_back(&form.AddControl(std::string("C").append(std::to_string(i))));
    EXPECT_EQ(controls.back()->GetNumber("NumID"), i);
  }
  // With 1, 2 and 4 in use the next control gets 3.
  form.RemoveControl(*controls[2]);
  // The new control goes into the entry of the removed one, which keeps index i at number i + 1.
  // The later removal of controls[6] as number 7 relies on that.
  controls[2] = &form.AddControl("C3again");
  EXPECT_EQ(controls[2]->GetNumber("NumID"), 3);

  for (int i = 5; i <= 20; ++i)
    controls.push_back(&form.AddControl(std::string("C").append(std::to_string(i))));
  // Twenty controls fill the registry without raising the flag; it is the request for one more
  // that sets it.
  EXPECT_EQ(controls.back()->GetNumber("NumID"), 20);
  EXPECT_EQ(Registry().registryFull, 0);

  // The control over the limit still exists on its form, but has number 0 and shows 28250 + 4 as
  // its text. With number 0 and the flag set, the slot check can name the full registry as the
  // cause.
  Control& extra = form.AddControl("C21");
  EXPECT_EQ(extra.GetNumber("NumID"), 0);
  EXPECT_EQ(extra.DisplayText(), "Err:28254");
  EXPECT_EQ(Registry().registryFull, 1);
  EXPECT_EQ(SlotCheck(0, 0), CtlError::RegistryFull);

  // Destroying the control without a number frees nothing but clears the flag.
  form.RemoveControl(extra);
  EXPECT_EQ(Registry().registryFull, 0);
  // Clearing the flag made no room: all twenty slots are still taken, so this control gets no
  // number either.
  EXPECT_EQ(form.AddControl("C21again").GetNumber("NumID"), 0);

  form.RemoveControl(*controls[6]);  // number 7
  EXPECT_EQ(Registry().registryFull, 0);
  // The slot stays empty although "C21again" is still on the form without a number. A freed slot
  // goes to the next control created, not to one that went without.
  EXPECT_EQ(SlotAt(7)->scalar, nullptr);
  EXPECT_EQ(form.AddControl("C7again").GetNumber("NumID"), 7);
}

// Compares a fresh control with one loaded with FirstPass already at -1. That value marks the
// defaults as applied, so the loaded border and colours must survive; they all differ from the
// defaults to make an overwrite visible.
TEST_F(Slots, TheFirstCreationAppliesTheOneTimeDefaultsAndASavedControlKeepsItsOwn) {
  Control& drawn = form.AddControl("Drawn");
  EXPECT_EQ(drawn.GetNumber("FirstPass"), -1);
  EXPECT_EQ(drawn.GetNumber("BorderStyle"), 1);
  EXPECT_EQ(drawn.GetNumber("BackColor"), kColorWindow);
  EXPECT_EQ(drawn.GetNumber("ActiveBackColor"), kColorWindow);
  EXPECT_EQ(drawn.GetNumber("ForeColor"), kColorWindowText);
  EXPECT_EQ(drawn.GetString("(About)"), "Click on \"...\" for About Box");

  Control& saved = form.LoadControl("Saved", {{"FirstPass", std::int64_t{-1}},
                                              {"DigitsBeforeDP", std::int64_t{9}},
                                              {"BorderStyle", std::int64_t{0}},
                                              {"BackColor", std::int64_t{0xFF}},
                                              {"ForeColor", std::int64_t{0xFF00}},
                                              {"ActiveBackColor", std::int64_t{0x123456}}});
  // The first control still holds number 1. A loaded control takes its number from the registry
  // like a drawn one.
  EXPECT_EQ(saved.GetNumber("NumID"), 2);
  EXPECT_EQ(saved.GetNumber("BorderStyle"), 0);
  EXPECT_EQ(saved.GetNumber("BackColor"), 0xFF);
  EXPECT_EQ(saved.GetNumber("ForeColor"), 0xFF00);
  EXPECT_EQ(saved.GetNumber("ActiveBackColor"), 0x123456);
  // The about text is expected on both controls, so it does not hang on FirstPass as the border
  // and colours do.
  EXPECT_EQ(saved.GetString("(About)"), "Click on \"...\" for About Box");
}

TEST_F(Slots, DestructionReleasesTheNumberAndEveryStringOfTheRecord) {
  Control& c = form.AddControl("Tarvex1");
  c.Set("ArrayDimension", std::int64_t{3});
  c.Set("Mask", std::string("[NB(][NA)]"));
  c.Set("ParmString", std::string("1.5"));
  c.Set("ValueString", std::string("-2"));
  // Shows that there is an array to release; otherwise the null check after the removal would pass
  // without proving anything. The count of live strings below serves the same purpose.
  ASSERT_NE(SlotAt(1)->array, nullptr);
  EXPECT_GT(host.LiveStrings(), 0u);

  form.RemoveControl(c);
  // The slot belongs to the registry and not to the control, so it can be read after the control
  // is gone.
  const NumberSlot& slot = *SlotAt(1);
  EXPECT_EQ(slot.scalar, nullptr);
  EXPECT_EQ(slot.array, nullptr);
  EXPECT_EQ(slot.attributes, nullptr);
  EXPECT_EQ(slot.SlotFlags, 0);
  // The control released its own strings; none was left for the host or released twice.
  EXPECT_EQ(host.LiveStrings(), 0u);
  EXPECT_EQ(host.BadStringReleases(), 0);
}

// Needs no form: the slots are filled by hand with pointers to local objects, which lets a row
// describe states that a control would not normally produce.
TEST(SlotCheck, CodesInTheirOrder) {
  ResetNumberRegistry();
  RtObject scalar{};
  RtArray array{};
  AttributeList attributes{};
  struct Case {
    const char* name;
    std::int16_t numId;
    std::int16_t dimension;
    bool full;
    bool hasScalar;
    bool hasArray;
    bool hasAttributes;
    CtlError expected;
  };
  // When several things are wrong the first check decides. The row "negative" has the registry
  // marked full and still gives NumIDNotPositive, since the flag counts only for number 0. The
  // empty slot lacks scalar, array and attributes and reports the scalar. An array is asked for
  // only with a dimension above 0, so slot 5 passes without one at dimension 0.
  const Case cases[] = {
      {"no number, registry full", 0, 0, true, false, false, false, CtlError::RegistryFull},
      {"no number", 0, 0, false, false, false, false, CtlError::None},
      {"negative", -1, 0, true, true, true, true, CtlError::NumIDNotPositive},
      {"above 20", 21, 0, false, true, true, true, CtlError::NumIDTooHigh},
      {"empty slot", 5, 3, false, false, false, false, CtlError::NoScalar},
      {"array expected", 5, 3, false, true, false, false, CtlError::NoArray},
      {"no attributes", 5, 3, false, true, true, false, CtlError::NoAttributes},
      {"scalar number", 5, 0, false, true, false, true, CtlError::None},
      {"array number", 20, 3, false, true, true, true, CtlError::None},
  };
  for (const Case& c : cases) {
    Registry().registryFull = c.full ? 1 : 0;
    // Rows with a number that has no slot skip the filling and go straight to the check.
    if (NumberSlot* slot = SlotAt(c.numId)) {
      slot->scalar = c.hasScalar ? &scalar : nullptr;
      slot->array = c.hasArray ? &array : nullptr;
      slot->attributes = c.hasAttributes ? &attributes : nullptr;
    }
    EXPECT_EQ(SlotCheck(c.numId, c.dimension), c.expected) << c.name;
    // Several rows share slot 5, so each leaves it empty for the next.
    if (NumberSlot* slot = SlotAt(c.numId)) *slot = NumberSlot{};
  }
  // The registry outlives this test. It must not keep the flag or a pointer to the locals above.
  Registry() = NumberRegistry{};
}

}  // namespace
}  // namespace tarvex::testing
