// Mask and ParmString through the replacement host: the DV item a Mask always ends up with,
// what a Mask changes in the display and in ValueString, and the normalization of ParmString.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ctl_errors.hpp"
#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using Strings = std::vector<std::string>;
using MaskAndParm = NumberForm;

// Reads the slot's flag because the property text alone cannot tell: a refused "1x5" is stored
// unchanged, just as an accepted "-3" is.
bool ParmAccepted(int numId) {
  return HasSlotFlag(*SlotAt(numId), slotflags::kParmStringValid);
}

// Each case writes the value first and the Mask second, so the Mask has to redraw a number that is
// already shown. ValueString is compared as well as the display, because the texts around a number
// belong to the display alone.
TEST_F(MaskAndParm, AMaskChangesTheDisplayAndKeepsItsDecimalItem) {
  struct Case {
    const char* name;
    const char* mask;
    const char* value;
    const char* stored;
    const char* display;
    const char* valueString;
    Strings events;
  };
  // A Mask without a DV item gets "[DV.]" appended. With "[NB(][NA)]" and -5 the stored text
  // becomes "[NB(][NA)][DV.]", the display "(5.00)", and ValueString stays "-5.00". "[DV,][DP,]"
  // brings its own DV item, so nothing is appended and both texts use the comma. TextChange is
  // expected just where the display differs from the one before the Mask.
  const Case cases[] = {
      {"parentheses for negatives",
       "[NB(][NA)]",
       "-5",
       "[NB(][NA)][DV.]",
       "(5.00)",
       "-5.00",
       {"TextChange"}},
      {"grouping by a space",
       "[3S ]",
       "1234567",
       "[3S ][DV.]",
       "1 234 567.00",
       "1234567.00",
       {"TextChange"}},
      {"a display that stays as it was", "[PB+][PB]", "-1", "[PB+][PB][DV.]", "-1.00", "-1.00", {}},
      {"its own decimal item",
       "[DV,][DP,]",
       "12.5",
       "[DV,][DP,]",
       "12,50",
       "12,50",
       {"TextChange"}},
      {"unknown keys and loose text", "[nb-]x", "-3", "[nb-]x[DV.]", "-3.00", "-3.00", {}},
      // The appended item closes the open one, whose value then keeps what is not a bracket.
      {"an unclosed item", "[OB$", "3", "[OB$[DV.]", "$DV.3.00", "3.00", {"TextChange"}},
      {"an empty text", "", "3", "[DV.]", "3.00", "3.00", {}},
  };
  for (const Case& c : cases) {
    Control& control = Add(c.name);
    control.Set("ValueString", std::string(c.value));
    // Drops the events of the ValueString write, so that the later comparison sees just what the
    // Mask caused.
    log.Take();
    EXPECT_EQ(RaisedError([&] { control.Set("Mask", std::string(c.mask)); }), 0) << c.name;
    EXPECT_EQ(control.GetString("Mask"), c.stored) << c.name;
    EXPECT_EQ(control.DisplayText(), c.display) << c.name;
    EXPECT_EQ(control.GetString("ValueString"), c.valueString) << c.name;
    EXPECT_EQ(log.Take(), c.events) << c.name;
    form.RemoveControl(control);
  }
}

TEST_F(MaskAndParm, ANewDecimalCharacterCarriesAnAcceptedParmStringAlong) {
  Control& c = Add();
  c.Set("ValueString", std::string("12.5"));
  // Accepted under the old decimal character. That acceptance is what lets the next Mask rewrite
  // the text to "0,5"; the flag must survive the rewrite too.
  c.Set("ParmString", std::string("0.5"));
  ASSERT_TRUE(ParmAccepted(1));
  c.Set("Mask", std::string("[DV,]"));
  EXPECT_EQ(c.GetString("ValueString"), "12,50");
  EXPECT_EQ(c.DisplayText(), "12.50");  // the display's own point is DP
  EXPECT_EQ(c.GetString("ParmString"), "0,5");
  EXPECT_TRUE(ParmAccepted(1));
  // Values are now written with the comma.
  c.Set("ValueString", std::string("3,25"));
  EXPECT_EQ(c.GetString("ValueString"), "3,25");

  // A ParmString that was refused stays as it is.
  c.Set("ParmError", std::int64_t{2});
  // Under policy 2 the bad text raises no error but still clears the slot's flag, so the Mask that
  // follows has no accepted number to convert.
  c.Set("ParmString", std::string("1x"));
  c.Set("Mask", std::string("[DV.]"));
  EXPECT_EQ(c.GetString("ParmString"), "1x");
  EXPECT_FALSE(ParmAccepted(1));
}

// The same bad text "1x5" runs through all four policies: 0 raises an error, 1 fires ParmError
// with the text and the position, 2 stays quiet, and 3 drops the bad character and accepts "15".
// Positions count from 1, so the x is at 2.
TEST_F(MaskAndParm, AParmStringIsNormalizedUnderItsParmErrorPolicy) {
  struct Case {
    const char* name;
    std::int64_t policy;
    const char* text;
    const char* stored;
    bool accepted;
    Strings events;
    int error;
    const char* errorText;
  };
  // Normalizing removes zeros that carry no value, so "007.50" becomes "7.5". An empty text counts
  // as an accepted zero, not as a refusal.
  const Case cases[] = {
      {"normalized", 0, "007.50", "7.5", true, {}, 0, ""},
      {"already normal", 0, "-3", "-3", true, {}, 0, ""},
      {"empty text is zero", 0, "", "0", true, {}, 0, ""},
      {"message",
       0,
       "1x5",
       "1x5",
       false,
       {},
       CtlErrorNumber(CtlError::BadParmStringChar),
       "TARVEX Error (28276): Bad ParmString character at position 2."},
      {"event", 1, "1x5", "1x5", false, {"ParmError(1x5,2)"}, 0, ""},
      {"ignore the value", 2, "1x5", "1x5", false, {}, 0, ""},
      {"ignore the characters", 3, "1x5", "15", true, {}, 0, ""},
  };
  for (const Case& c : cases) {
    Control& control = Add(c.name);
    control.Set("ParmError", c.policy);
    log.Take();
    std::string text;
    // RaisedError gives 0 when nothing was raised; text must then still be empty, which the next
    // line checks through errorText.
    EXPECT_EQ(RaisedError([&] { control.Set("ParmString", std::string(c.text)); }, &text), c.error)
        << c.name;
    EXPECT_EQ(text, c.errorText) << c.name;
    EXPECT_EQ(control.GetString("ParmString"), c.stored) << c.name;
    EXPECT_EQ(ParmAccepted(1), c.accepted) << c.name;
    EXPECT_EQ(log.Take(), c.events) << c.name;
    // Every case looks at slot 1, so the control of one case goes before the next is added.
    form.RemoveControl(control);
  }
}

TEST_F(MaskAndParm, NoStringAtAllTakesItsOwnPath) {
  Control& c = Add();
  c.Set("ParmString", std::string("1"));
  ASSERT_TRUE(ParmAccepted(1));
  // As a host would deliver a property that holds no string.
  host.Record(c)->ParmString = 0;
  EXPECT_EQ(host.HostSendControlMsg(c.handle(), HostMsgSetProperty, model::kPropParmString, 0), 0);
  EXPECT_FALSE(ParmAccepted(1));
  // Unlike ParmString, where a missing string just ends the acceptance and answers 0, a missing
  // Mask string is answered with an error number.
  host.Record(c)->Mask = 0;
  EXPECT_EQ(host.HostSendControlMsg(c.handle(), HostMsgSetProperty, model::kPropMask, 0),
            CtlErrorNumber(CtlError::HostPointerNull));
}

// With NumID 0 no "[DV.]" is appended to the Mask and "007" keeps its zeros: both steps depend on
// a number being attached.
TEST_F(MaskAndParm, WithoutANumberBothAreOnlyStored) {
  Control& c = Add();
  HostSet(c, model::kPropNumID, 0);
  c.Set("Mask", std::string("[NB(]"));
  c.Set("ParmString", std::string("007"));
  EXPECT_EQ(c.GetString("Mask"), "[NB(]");
  EXPECT_EQ(c.GetString("ParmString"), "007");
}

TEST_F(MaskAndParm, TextsPastTheirBoundAreCut) {
  Control& c = Add();
  c.Set("ValueString", std::string("-1"));
  // A Mask whose only item lies past the 399th character.
  const std::string mask = std::string(420, 'x') + "[NB(][NA)]";
  // The cut comes before the decimal item is added, so the stored text is 399 characters plus
  // "[DV.]". The parentheses are lost with the tail, which is why -1 shows as "-1.00" and not
  // "(1.00)".
  c.Set("Mask", mask);
  EXPECT_EQ(c.GetString("Mask"), std::string(399, 'x') + "[DV.]");
  EXPECT_EQ(c.DisplayText(), "-1.00");
  // A ParmString of 300 digits is refused at its 99th.
  std::string text;
  // All 300 characters are digits, so the length alone causes this error; its position is where
  // the text became too long.
  EXPECT_EQ(RaisedError([&] { c.Set("ParmString", std::string(300, '3')); }, &text),
            CtlErrorNumber(CtlError::BadParmStringChar));
  EXPECT_EQ(text, "TARVEX Error (28276): Bad ParmString character at position 99.");
}

}  // namespace
}  // namespace tarvex::testing
