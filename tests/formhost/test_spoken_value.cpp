// The spoken value: the text a screen reader gets for a control's value, for each way a mask
// shows a sign and each fixed text, from the attribute rules alone and through the host.
#include <gtest/gtest.h>

#include <string>

#include "formhost/form_host.hpp"
#include "formhost/spoken_value.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::formhost {
namespace {

// Checks how a control's value is put into words: a negative value gets "minus" in front, whatever
// brackets, minus or CR the mask draws, and group separators are left out, while a currency sign
// or words from the mask stay. The table test builds the attributes from two separators and a mask
// and passes their list to the text function, with no host. The two host tests set a mask and a
// value on a control and compare the spoken value with the displayed one.
struct SpokenCase {
  const char* what;
  const char* decimal;
  const char* thousand;
  const char* mask;
  const char* value;  // a ValueString
  const char* spoken;
};

TEST(SpokenValue, SaysMinusForEveryNegativeFormAndKeepsTheTextsThatMeanSomething) {
  // With "[DV,]" the value is written 1234,50 but spoken 1234.50: the value's own point is swapped
  // for the displayed one. A blank display point would split the number in two, so 12.50 keeps a
  // point, while " dot " loses its blanks and gives 12dot50.
  const SpokenCase cases[] = {
      {"leading minus", ".", ",", "", "-3013.50", "minus 3013.50"},
      {"positive", ".", ",", "", "3013.50", "3013.50"},
      {"zero", ".", ",", "", "0.00", "0.00"},
      {"negative zero", ".", ",", "", "-0.00", "minus 0.00"},
      {"integer", ".", ",", "", "-12", "minus 12"},
      {"no integer digits", ".", ",", "", "0.25", "0.25"},
      {"parentheses", ".", ",", "[NB(][NA)]", "-1234567.50", "minus 1234567.50"},
      {"trailing minus", ".", ",", "[NA-][NB]", "-12.50", "minus 12.50"},
      {"minus on both sides", ".", ",", "[NB][NA-]", "-12.50", "minus 12.50"},
      {"CR after", ".", ",", "[OB$ ][NA CR][NB]", "-12", "minus $ 12"},
      {"CR on a positive is a sign text", ".", ",", "[PA CR]", "12.00", "12.00"},
      {"currency before", ".", ",", "[OB$ ]", "-3013.50", "minus $ 3013.50"},
      {"currency before, positive", ".", ",", "[OB$ ]", "3013.50", "$ 3013.50"},
      {"currency after", ".", ",", "[OA EUR]", "1234.50", "1234.50 EUR"},
      {"percent", ".", ",", "[OA 10%]", "-7.25", "minus 7.25 %"},
      {"words before", ".", ",", "[OBTotal: ]", "5.00", "Total: 5.00"},
      {"plus sign", ".", ",", "[PB+]", "12.50", "12.50"},
      {"zero texts", ".", ",", "[ZB(zero ][ZA)]", "0.00", "0.00"},
      {"fill", ".", ",", "[ZL*]", "12.50", "12.50"},
      {"decorations only", ".", ",", "[OB(][OA)]", "-1.00", "minus 1.00"},
      {"stars as fixed texts", ".", ",", "[OB** ][OA **]", "1.00", "1.00"},
      {"groups of four", ".", ",", "[4S'][3S]", "-1234567.50", "minus 1234567.50"},
      {"display point of the mask", ".", ",", "[DP,][3S.]", "1234567.50", "1234567,50"},
      {"value point differs from the shown one", ".", ",", "[DV,]", "1234,50", "1234.50"},
      {"a blank display point", ".", ",", "[DP ]", "12.50", "12.50"},
      {"a long display point", ".", ",", "[DP dot ]", "12.50", "12dot50"},
      {"the profile's separators", ",", ".", "", "-1234,50", "minus 1234,50"},
      {"the profile's, then the mask", ",", ".", "[OA EUR][NB(][NA)]", "-1234,50",
       "minus 1234,50 EUR"},
  };
  for (const SpokenCase& c : cases) {
    // The two separators play the part of the user's profile; DP and DV codes in the mask override
    // the point.
    const ControlAttributes attributes(c.decimal, c.thousand, c.mask);
    EXPECT_EQ(SpokenValueText(c.value, attributes.List()), c.spoken) << c.what;
  }
}

TEST(SpokenValue, ComesFromTheControlsValueAndMaskThroughTheHost) {
  FormHost host(TarvexModuleImage(), MovingRecords());
  Form& form = host.CreateForm("Form1");
  Control& price = form.AddControl("Price");
  price.Set("Mask", std::string("[OB$ ][NB(][NA)]"));
  // -3013.5 is filled up to two decimals and shown as $ (3,013.50). Speech keeps the $, says minus
  // for the brackets and drops the grouping comma.
  price.Set("ValueString", std::string("-3013.5"));
  ASSERT_EQ(price.DisplayText(), "$ (3,013.50)");
  EXPECT_EQ(price.SpokenValue(), "minus $ 3013.50");
  price.Set("ValueString", std::string("42"));
  EXPECT_EQ(price.SpokenValue(), "$ 42.00");

  // Without a mask and a fraction: the digits alone.
  Control& plain = form.AddControl("Plain");
  // With no digits after the point, neither a point nor zeros are spoken.
  plain.Set("DigitsAfterDP", std::int64_t{0});
  plain.Set("ValueString", std::string("-17"));
  EXPECT_EQ(plain.SpokenValue(), "minus 17");
  form.RemoveControl(plain);
}

TEST(SpokenValue, ReadsTheProfileSeparatorsTheModuleReads) {
  FormHost host(TarvexModuleImage(), MovingRecords());
  // Set before the control is created, so the comma in -1234,5 below is already the point of its
  // value.
  host.Windows().SetProfileString("Intl", "sDecimal", ",");
  host.Windows().SetProfileString("Intl", "sThousand", ".");
  Control& c = host.CreateForm("Form1").AddControl("Amount");
  c.Set("Mask", std::string("[OA EUR]"));
  c.Set("ValueString", std::string("-1234,5"));
  ASSERT_EQ(c.DisplayText(), "-1.234,50 EUR");
  EXPECT_EQ(c.SpokenValue(), "minus 1234,50 EUR");
}

}  // namespace
}  // namespace tarvex::formhost
