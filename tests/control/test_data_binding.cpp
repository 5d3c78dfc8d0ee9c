// Data binding: the load and store handlers against a data source of the replacement host that
// holds its record in memory, and the conversions of the field texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/data_binding.hpp"
#include "formhost/host_errors.hpp"
#include "host/data_access.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using formhost::DataFieldValue;
using formhost::DataSource;

// Runs one conversion into a fresh buffer and returns the text up to its terminator, so size() of
// the result is the length the conversion really wrote. Loading and storing share this signature,
// which lets a test feed the output of one into the other.
std::string Converted(void (*convert)(std::string_view, std::string_view, char, ValueTextBuffer&),
                      std::string_view text, std::string_view locale, char point) {
  ValueTextBuffer out;
  convert(text, locale, point, out);
  return out;
}

// The float conversion needs no locale: a float field's text has a point whatever the locale, so
// only the control's DV character is passed.
std::string FromFloat(std::string_view text, char point) {
  ValueTextBuffer out;
  FloatFieldToValueText(text, point, out);
  return out;
}

// One row shape for both directions. locale is the separator text, which may be empty or longer
// than one character; point is the control's DV character; loaded is the expected output, so in
// the store test it holds the text as stored.
struct SeparatorRow {
  const char* what;
  const char* text;
  const char* locale;
  char point;
  const char* loaded;
};

TEST(LocaleDecimalFields, TheLocaleSeparatorBecomesTheDecimalPoint) {
  // The search goes for the whole separator first and falls back to its first character. With
  // "<>", "12<>5" loses both characters and "12<5" just the one, and both give "12.5". After the
  // first replacement the rest is left alone, so "1,234,5" becomes "1.234,5" and the second comma
  // stays for the value parser to judge.
  const SeparatorRow rows[] = {
      {"comma locale, point DV", "1234,5", ",", '.', "1234.5"},
      {"separator equal to DV: unchanged", "1234,5", ".", '.', "1234,5"},
      {"only the first occurrence", "1,234,5", ",", '.', "1.234,5"},
      {"a separator of two characters", "12<>5", "<>", '.', "12.5"},
      {"its first character when the whole is absent", "12<5", "<>", '.', "12.5"},
      {"no separator in the text", "1234", ",", '.', "1234"},
      {"comma DV", "1234.5", ".", ',', "1234,5"},
      {"an empty separator changes nothing", "1234,5", "", '.', "1234,5"},
  };
  for (const SeparatorRow& row : rows) {
    EXPECT_EQ(Converted(LocaleDecimalToValueText, row.text, row.locale, row.point), row.loaded)
        << row.what;
  }
}

TEST(LocaleDecimalFields, AStoreWritesTheLocaleSeparatorBack) {
  // A store turns the DV character into the full separator, so the text can grow: "-12.5" with
  // "<>" becomes "-12<>5". For the separator ",." under DV ',' the text stays "12,5" and does not
  // become "12,.5"; a load still reads it, by way of the first-character fallback.
  const SeparatorRow rows[] = {
      {"comma locale", "1234.50", ",", '.', "1234,50"},
      {"locale equal to DV", "1234.50", ".", '.', "1234.50"},
      {"two characters", "-12.5", "<>", '.', "-12<>5"},
      {"comma DV, point locale", "12,5", ".", ',', "12.5"},
      {"DV the separator's first character", "12,5", ",.", ',', "12,5"},
      {"an integer has no point to change", "17", ",", '.', "17"},
  };
  for (const SeparatorRow& row : rows) {
    const std::string stored = Converted(ValueTextToLocaleDecimal, row.text, row.locale, row.point);
    EXPECT_EQ(stored, row.loaded) << row.what;
    // What a store writes must load again as the same value text, or a record would change just by
    // being saved and revisited.
    EXPECT_EQ(Converted(LocaleDecimalToValueText, stored, row.locale, row.point), row.text)
        << row.what << ": the stored text reads back";
  }
}

TEST(LocaleDecimalFields, ResultsKeepTheValueTextBound) {
  // Far longer than a value text may be. Both directions must cut at kValueStringMax; in the
  // second call the cut falls among the digits, before the point that would have been widened to
  // two characters.
  const std::string digits(400, '7');
  EXPECT_EQ(Converted(LocaleDecimalToValueText, digits, ",", '.').size(), kValueStringMax);
  EXPECT_EQ(Converted(ValueTextToLocaleDecimal, digits + ".5", "<>", '.').size(), kValueStringMax);
}

TEST(FloatFields, TheShortestDigitsThatReadBackInPlainNotation) {
  struct Row {
    const char* text;
    char point;
    const char* loaded;
  };
  // The first digit of 1e-40 other than zero is in the fortieth decimal place, past the last one
  // written, so the expected text is a point followed by zeros alone. The string has to outlive
  // rows, which keeps a pointer into it.
  const std::string tiny = "0." + std::string(kFloatFractionPlaces, '0');
  // The digits come from the shortest text that reads back as the same double, not from its full
  // binary expansion. The 30-digit integer therefore keeps 17 significant digits,
  // 12345678901234568, and is filled up with 13 zeros. Exponents are written out: -1.5E3 becomes
  // -1500.
  const Row rows[] = {
      {"0.05", '.', "0.05"},
      {"12.5", '.', "12.5"},
      {"0.29", '.', "0.29"},  // not 0.28999999999999998
      {"2.675", '.', "2.675"},
      {"0.30000000000000004", '.', "0.30000000000000004"},
      {"1e-5", '.', "0.00001"},
      {"-1.5E3", '.', "-1500"},
      {"12.5", ',', "12,5"},
      {"-0", '.', "-0"},
      {"1e-40", '.', tiny.c_str()},  // 37 places at most
      {"123456789012345678901234567890", '.', "123456789012345680000000000000"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FromFloat(row.text, row.point), row.loaded) << row.text;
}

TEST(FloatFields, BoundsOfThePlainText) {
  // Written out, 1e300 has 301 digits. The text stops at kFloatTextMax characters and keeps the
  // leading ones, so its length no longer tells the size of the number.
  const std::string huge = FromFloat("1e300", '.');
  EXPECT_EQ(huge.size(), kFloatTextMax);
  EXPECT_EQ(huge.substr(0, 2), "10");
  // Here 131 digits and a sign make 132 characters, of which 125 are kept: the sign, the 1 and 123
  // zeros. The next value has 124 digits and fits whole.
  EXPECT_EQ(FromFloat("-1e130", '.'), "-1" + std::string(123, '0'));  // the sign counts
  EXPECT_EQ(FromFloat("1.5e123", '.'), "15" + std::string(122, '0'));
}

TEST(FloatFields, TextsThatAreNotOneFiniteNumberPassUnchanged) {
  // Such texts are handed on as they are, so that the control's own value check can refuse them;
  // replacing them with a zero would hide the bad field. "+1" and " 12" count among them, as does
  // "1e999", which overflows a double.
  for (const char* text : {"", "abc", "12.5x", "1,5", " 12", "+1", "inf", "nan", "1e999"})
    EXPECT_EQ(FromFloat(text, '.'), text) << text;
  // Passing unchanged still means within the buffer: these 301 characters are cut to
  // kValueStringMax.
  EXPECT_EQ(FromFloat(std::string(300, '9') + "x", '.').size(), kValueStringMax);
}

TEST(FloatFields, AStoreWritesAPoint) {
  ValueTextBuffer out;
  // The DV character alone is replaced. The trailing zero of "-12,50" survives, so the stored text
  // keeps the control's number of places.
  ValueTextToFloatField("-12,50", ',', out);
  EXPECT_STREQ(out, "-12.50");
  ValueTextToFloatField("0.29", '.', out);
  EXPECT_STREQ(out, "0.29");
}

TEST(FieldTypes, TheTypesALoadTakes) {
  std::vector<int> loadable;
  // The range starts at 0 and runs past the highest type accepted, so gaps and both ends are
  // checked. Types 1, 8 and 9, a Boolean, a date and a binary field, are the gaps;
  // EachFieldTypeLoads shows the error they raise.
  for (int type = 0; type <= 16; ++type) {
    if (IsLoadableFieldType(static_cast<std::uint16_t>(type))) loadable.push_back(type);
  }
  EXPECT_EQ(loadable, (std::vector<int>{2, 3, 4, 5, 6, 7, 10, 11, 12}));
}

// ---------------------------------------------------------------- through the host

class Binding : public NumberForm {
 protected:
  // A control with a number of that shape, bound to field.
  Control& Bound(const std::string& field, int before = 9, int after = 2, bool round = true,
                 const std::string& name = "Price") {
    // The order matters: setting DataField loads the current record at once, so digits and
    // rounding have to be in place before it, or that first load would be shaped and checked by
    // the defaults. An empty field name leaves the property untouched.
    Control& c = Add(name);
    c.Set("DigitsBeforeDP", std::int64_t{before});
    c.Set("DigitsAfterDP", std::int64_t{after});
    c.Set("Round", std::int64_t{round ? -1 : 0});
    if (!field.empty()) c.Set("DataField", field);
    // Takes out the events of the set-up, so that the next log.Take() of a test begins with what
    // the test itself caused.
    log.Take();
    return c;
  }
  // This flag decides whether an Update writes the control's value to the record. A load has to
  // leave it clear and a change by the program has to set it.
  bool Changed(const Control& c) const {
    return (host.ControlFlags(c) & kControlFlagValueChanged) != 0;
  }
  // Set while a load is running. The tests look at it after failed and nested loads too, since a
  // flag left behind would outlast the load it belongs to.
  bool Loading(const Control& c) const { return (host.ControlFlags(c) & kControlFlagLoading) != 0; }
  // A block addressed to the data source, sent by the host straight to the control.
  std::int32_t SendToControl(Control& c, std::uint16_t message, DataAccessBlock& block) {
    // A test that names its own DataSource keeps it; a zero handle stands for the fixture's data
    // source. BoundControl is filled in for every message. Sending through the host skips
    // DataSource::MoveTo and Update, so a test can choose the block's fields and see the handler's
    // bare result.
    block.DataSource = block.DataSource != 0 ? block.DataSource : data.handle();
    block.BoundControl = c.handle();
    return host.HostSendControlMsg(c.handle(), message, 0, PointerParam(&block));
  }

  // Initialized from form, which the base class has already constructed by the time this member is
  // reached.
  DataSource& data = form.AddDataSource("Data1");
};

struct LoadRow {
  const char* what;
  std::uint16_t type;
  const char* text;
  int after;
  bool round;
  const char* value;  // ValueString afterwards
  int error;          // raised by the move
};

TEST_F(Binding, EachFieldTypeLoads) {
  // The rounding rows depend on decimal digits, not binary ones. As a binary fraction 0.29 lies
  // just below its decimal value, and cutting that at two places would give 0.28; the shortest
  // text "0.29" keeps its last unit. Likewise 2.675 rounds up to 2.68. Types that cannot be loaded
  // raise 3259 and leave the value at zero.
  const LoadRow rows[] = {
      {"text", 10, "12.5", 2, true, "12.50", 0},
      {"a long integer", 4, "42", 0, true, "42", 0},
      {"a byte", 2, "7", 2, true, "7.00", 0},
      {"an integer", 3, "-300", 2, true, "-300.00", 0},
      {"a long binary text", 11, "1.25", 2, true, "1.25", 0},
      {"a memo", 12, "3.75", 1, true, "3.8", 0},
      {"a locale decimal, separator equal to DV", 5, "1234.5", 2, true, "1234.50", 0},
      {"a double 0.05", 7, "0.05", 2, true, "0.05", 0},
      {"a double 12.5", 7, "12.5", 2, true, "12.50", 0},
      {"a double 0.29 without rounding keeps its unit", 7, "0.29", 2, false, "0.29", 0},
      {"a single 2.675 rounds half up at its decimal digits", 6, "2.675", 2, true, "2.68", 0},
      {"a double below the places", 7, "1e-40", 2, true, "0.00", 0},
      {"a double that is not a number", 7, "abc", 2, true, "0.00", 28274},
      {"a date", 8, "2024-01-01", 2, true, "0.00", 3259},
      {"a Boolean", 1, "-1", 2, true, "0.00", 3259},
      {"a binary field", 9, "12", 2, true, "0.00", 3259},
      {"type 0", 0, "12", 2, true, "0.00", 3259},
      {"type 13", 13, "12", 2, true, "0.00", 3259},
  };
  for (const LoadRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Binding loads the record that is current now, outside RaisedError, so that record must hold
    // a text the control can take. The end of the loop sees to it.
    Control& c = Bound("Amount", 9, row.after, row.round);
    std::string text;
    EXPECT_EQ(RaisedError(
                  [&] {
                    data.MoveTo({{"Amount", row.type, row.text}});
                  },
                  &text),
              row.error)
        << text;
    EXPECT_EQ(c.GetString("ValueString"), row.value);
    EXPECT_FALSE(Changed(c));
    EXPECT_FALSE(Loading(c));
    // Removed before the record is reset, so this row's control takes no part in that move.
    // Without the reset, the control after the "abc" row would raise its error while being bound,
    // not in the move under test.
    form.RemoveControl(c);
    data.MoveTo({{"Amount", kFieldText, "0"}});  // what the next row's control loads when bound
  }
  EXPECT_EQ(host.LiveStrings(), 0u);
  EXPECT_EQ(host.BadStringReleases(), 0);
}

TEST_F(Binding, ALocaleDecimalFieldWithACommaLocaleAndAPointDV) {
  // Set before any control exists, because a control without a DV in its mask takes the separator
  // from the locale.
  host.Windows().SetProfileString("Intl", "sDecimal", ",");
  Control& c = Bound("Price");
  c.Set("Mask", std::string("[DV.]"));
  data.MoveTo({{"Price", kFieldLocaleDecimal, "1234,5"}});
  EXPECT_EQ(c.GetString("ValueString"), "1234.50");
  Control& same = Bound("Price", 9, 2, true, "Same");  // DV "," from the locale
  // Both controls now load the same field. For this one the separator equals its DV, so "1234,5"
  // passes unchanged and is padded to "1234,50", while the first control needs the comma turned
  // into a point.
  data.MoveTo({{"Price", kFieldLocaleDecimal, "1234,5"}});
  EXPECT_EQ(same.GetString("ValueString"), "1234,50");
}

TEST_F(Binding, LoadingNeverMarksTheControlChangedAndBrowsingStoresNothing) {
  // Two places without rounding, so that 12.345 shows as 12.34 and the control's text really
  // differs from the field's. If a load marked the control changed, the Update below would write
  // the shortened value back and the record would lose a digit by being looked at.
  Control& c = Bound("Price", 9, 2, false);
  data.MoveTo({{"Price", kFieldText, "12.345"}});
  EXPECT_EQ(c.GetString("ValueString"), "12.34");
  EXPECT_EQ(log.Take().front(), "ValueChange");  // the value did change
  EXPECT_FALSE(Changed(c));
  data.Update();
  EXPECT_EQ(data.Record()[0].text, "12.345");  // not cut to the control's digits
  EXPECT_FALSE(data.Record()[0].stored);

  // Formatting alone is no change either: the control shows this field with two places, yet the
  // record keeps its bare "7".
  data.MoveTo({{"Price", kFieldText, "7"}});
  data.Update();
  EXPECT_EQ(data.Record()[0].text, "7");
  EXPECT_FALSE(data.Record()[0].stored);
}

TEST_F(Binding, AChangeAfterTheLoadIsStoredOnce) {
  Control& c = Bound("Price");
  data.MoveTo({{"Price", kFieldText, "12.34"}});
  c.Set("ValueString", std::string("99.5"));
  EXPECT_TRUE(Changed(c));
  data.Update();
  // The stored text is the control's formatted value, with its two places, not the "99.5" the
  // program assigned.
  EXPECT_EQ(data.Record()[0].text, "99.50");
  EXPECT_TRUE(data.Record()[0].stored);
  EXPECT_FALSE(Changed(c));
  // The first store cleared the changed flag, so this one writes nothing. The record's stored mark
  // goes back to false, which shows that it speaks of the latest Update.
  data.Update();  // nothing changed since
  EXPECT_FALSE(data.Record()[0].stored);
}

TEST_F(Binding, ALoadStartedFromTheEventCodeOfALoadMarksNothingChanged) {
  Control& c = Bound("Price");
  int moves = 0;
  c.On("ValueChange", [&](EventArgs&) {
    // The counter goes up before the inner move, so the event of that move sees 1 and starts no
    // third one. The inner load begins and ends while the outer one is still inside its event; the
    // end of the inner load must not make the rest of the outer one look like a change by the
    // program.
    if (moves++ == 0) data.MoveTo({{"Price", kFieldText, "7"}});  // the program moves on
  });
  data.MoveTo({{"Price", kFieldText, "12.34"}});
  EXPECT_EQ(moves, 2);
  EXPECT_FALSE(Changed(c));
  EXPECT_FALSE(Loading(c));
  data.Update();
  EXPECT_FALSE(data.Record()[0].stored);
}

TEST_F(Binding, AStoreWritesEachFieldTypeSoThatItReadsBack) {
  host.Windows().SetProfileString("Intl", "sDecimal", ",");
  Control& decimal = Bound("Amount", 9, 2, true, "Amount");
  decimal.Set("Mask", std::string("[DV.]"));
  Control& real = Bound("Rate", 9, 2, true, "Rate");  // DV "," from the locale
  // One move fills two controls with different DV characters: "1,5" becomes "1.50" in the first
  // and "0.5" becomes "0,50" in the second. The Update below has to undo each conversion by field
  // type, not by the control's DV alone.
  data.MoveTo({{"Amount", kFieldLocaleDecimal, "1,5"}, {"Rate", kFieldDouble, "0.5"}});
  EXPECT_EQ(decimal.GetString("ValueString"), "1.50");
  EXPECT_EQ(real.GetString("ValueString"), "0,50");
  decimal.Set("ValueString", std::string("1234.5"));
  real.Set("ValueString", std::string("0,29"));
  data.Update();
  EXPECT_EQ(data.Record()[0].text, "1234,50");  // the locale's separator
  EXPECT_EQ(data.Record()[1].text, "0.29");     // a point, whatever the locale
}

TEST_F(Binding, AnEmptyFieldNameDisablesBothDirections) {
  Control& c = Bound("");
  c.Set("ValueString", std::string("5"));
  data.MoveTo({{"Price", kFieldText, "12"}});
  DataAccessBlock block{};
  EXPECT_EQ(SendToControl(c, HostMsgDataAvailable, block), 0);
  EXPECT_EQ(c.GetString("ValueString"), "5.00");
  // The changed flag is forced on, so that the refusal to store comes from the empty field name
  // and not from having nothing to store.
  host.HostSetControlFlags(c.handle(), kControlFlagValueChanged, kControlFlagValueChanged);
  EXPECT_EQ(SendToControl(c, HostMsgDataRequest, block), 0);
  EXPECT_EQ(data.Record()[0].text, "12");
}

TEST_F(Binding, OperationCodesWithNothingToLoadClearTheChangedFlag) {
  Control& c = Bound("Price");
  data.MoveTo({{"Price", kFieldText, "12"}});
  for (const std::uint16_t code : kDataNothingToLoad) {
    // Each pass has to mark the control changed again, since the message of the pass before
    // cleared the flag. Assigning "3" to a control that already shows 3.00 still counts as a
    // change.
    c.Set("ValueString", std::string("3"));
    ASSERT_TRUE(Changed(c));
    DataAccessBlock block{};
    block.OperationCode = code;
    EXPECT_EQ(SendToControl(c, HostMsgDataAvailable, block), 0) << code;
    EXPECT_FALSE(Changed(c)) << code;
    // The record holds 12, so 3.00 shows that the message cleared the flag without loading
    // anything.
    EXPECT_EQ(c.GetString("ValueString"), "3.00") << code;
  }
}

TEST_F(Binding, TheTypeAnswerIsClearedBeforeTheRequest) {
  Control& c = Bound("Price");
  Control& other = Add("Other");  // answers no data request
  DataAccessBlock block{};
  // A handle other than zero, which SendToControl keeps. Since this control leaves the block
  // alone, the old Answer would pass for a loadable text type unless the handler cleared it before
  // asking.
  block.DataSource = other.handle();
  block.Answer = kFieldText;  // what an earlier exchange left
  EXPECT_EQ(SendToControl(c, HostMsgDataAvailable, block), kFieldTypeNotLoadableError);
  EXPECT_EQ(c.GetString("ValueString"), "0.00");
}

TEST_F(Binding, TheDataSourcesErrorsComeBackAndTheValueStaysChanged) {
  Control& c = Bound("Colour");
  std::string text;
  const int raised = RaisedError([&] { data.MoveTo({{"Price", kFieldText, "12"}}); }, &text);
  EXPECT_EQ(raised, formhost::kErrDataFieldNotFound);
  EXPECT_EQ(text,
            "Price cannot load field Colour of the record of Data1: no field named Colour in the "
            "record of Data1");
  EXPECT_EQ(c.GetString("ValueString"), "0.00");

  c.Set("DataField", std::string("Price"));  // loads the current record at once
  EXPECT_EQ(c.GetString("ValueString"), "12.00");
  c.Set("ValueString", std::string("13"));
  // A new field: the change of the old one is stored first, as a move would. A field the
  // record lacks is reported by the next move.
  c.Set("DataField", std::string("Colour"));
  EXPECT_EQ(data.Record()[0].text, "13.00");
  EXPECT_FALSE(Changed(c));
  // The control is marked changed but names a field the record lacks, so the Update must neither
  // write "14" to the old field nor raise an error.
  c.Set("ValueString", std::string("14"));  // bound to no field of the record: no change of it
  data.Update();
  EXPECT_EQ(data.Record()[0].text, "13.00");
}

TEST_F(Binding, AValueTheControlCannotTakeIsRefusedAndClearsIt) {
  Control& c = Bound("Price");
  // A value other than zero, so that the clearing after the refused load can be seen. Positions in
  // the message count from 1: the "a" of "12a" is the third character.
  c.Set("ValueString", std::string("4"));
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.MoveTo({{"Price", kFieldText, "12a"}}); }, &text), 28274);
  EXPECT_EQ(text,
            "Price cannot load field Price of the record of Data1: TARVEX Error (28274): Bad "
            "ValueString character at position 3.");
  EXPECT_EQ(c.GetString("ValueString"), "0.00");  // nothing of the record it could not load
  EXPECT_FALSE(Loading(c));
  EXPECT_FALSE(Changed(c));
  // After a refused load the control does not show the record's value. Storing "5" would overwrite
  // a field whose content the user never saw, so stores stay blocked.
  c.Set("ValueString", std::string("5"));
  data.Update();
  EXPECT_EQ(data.Record()[0].text, "12a");  // nothing written until a load succeeds
  EXPECT_FALSE(data.Record()[0].stored);
}

// Refused before the commit, whatever ValueError says: a value the commit would cut, drop or
// answer with an event leaves the control showing another record.
TEST_F(Binding, ValuesThatDoNotFitAreRefusedAtTheLoad) {
  struct Row {
    const char* what;
    std::uint16_t type;
    const char* text;
    int before, after;
    bool round;
    int valueError;     // 0 message, 1 event, 2 ignore the value, 3 ignore the character
    const char* shown;  // ValueString afterwards
    int error;
    const char* message;  // the error's text after the control's and the field's names
  };
  // Leading zeros do not count as digits, so if this text were cut to the bound it would load as
  // plain zero and lose its final 1 without a word. The load is refused at position 128 instead,
  // even though every character is a digit.
  const std::string longZeros = std::string(130, '0') + "1";  // more than a value text holds
  // Digits are counted on the value as it would be committed: 999.996 rounds to 1000.00, four
  // digits for three, but truncates to 999.99 and fits. Under ValueError 3, "1x23" becomes 123
  // before it is counted. For 1e300 the error names 301 digits, more than kFloatTextMax characters
  // hold, so that count does not come from the shortened text.
  const Row rows[] = {
      {"one integer digit too many", kFieldText, "1234.5", 3, 2, true, 0, "0.00", 6,
       "TARVEX Error (6): field Price holds 4 integer digits, the control 3"},
      {"leading zeros do not count", kFieldText, "-000123.5", 3, 2, true, 0, "-123.50", 0, ""},
      {"a fraction alone fits no integer digits", kFieldText, "0.25", 0, 2, true, 0, "0.25", 0, ""},
      {"rounding carries into a fourth digit", kFieldText, "999.996", 3, 2, true, 0, "0.00", 6,
       "TARVEX Error (6): field Price holds 4 integer digits, the control 3"},
      {"the same value truncated fits", kFieldText, "999.996", 3, 2, false, 0, "999.99", 0, ""},
      {"a double of 301 digits", kFieldDouble, "1e300", 37, 2, true, 0, "0.00", 6,
       "TARVEX Error (6): field Price holds 301 integer digits, the control 37"},
      {"a locale decimal", kFieldLocaleDecimal, "12345", 4, 0, true, 0, "0", 6,
       "TARVEX Error (6): field Price holds 5 integer digits, the control 4"},
      {"under ValueError event", kFieldText, "12x", 5, 0, true, 1, "0", 28274,
       "TARVEX Error (28274): Bad ValueString character at position 3."},
      {"under ValueError ignore the value", kFieldText, "12x", 5, 0, true, 2, "0", 28274,
       "TARVEX Error (28274): Bad ValueString character at position 3."},
      {"under ValueError ignore the character", kFieldText, "1x2", 5, 0, true, 3, "12", 0, ""},
      {"under ValueError ignore the character, too wide", kFieldText, "1x23", 2, 0, true, 3, "0", 6,
       "TARVEX Error (6): field Price holds 3 integer digits, the control 2"},
      {"a text longer than a value text, which would load cut", kFieldText, longZeros.c_str(), 5, 0,
       true, 3, "0", 28274, "TARVEX Error (28274): Bad ValueString character at position 128."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A plain zero is put in the record first, so that binding the new control succeeds and the
    // only load that can fail is the one below.
    data.MoveTo({{"Price", kFieldText, "0"}});
    Control& c = Bound("Price", row.before, row.after, row.round);
    c.Set("ValueError", std::int64_t{row.valueError});
    // Gives the control something other than zero to lose: a refused load has to clear it, not
    // leave the 7 standing beside the new record.
    c.Set("ValueString", std::string("7"));
    std::string text;
    EXPECT_EQ(RaisedError([&] { data.MoveTo({{"Price", row.type, row.text}}); }, &text), row.error);
    if (row.error != 0) {
      EXPECT_EQ(text, std::string("Price cannot load field Price of the record of Data1: ") +
                          row.message);
    }
    EXPECT_EQ(c.GetString("ValueString"), row.shown);
    // The same change is made after every load. It reaches the record if the load succeeded; after
    // a refused one the field must still hold the row's own text.
    c.Set("ValueString", std::string("1"));
    data.Update();
    EXPECT_EQ(data.Record()[0].stored, row.error == 0);
    EXPECT_EQ(data.Record()[0].text, row.error == 0 ? c.GetString("ValueString") : row.text);
    form.RemoveControl(c);
  }
}

TEST_F(Binding, StringsAreReleasedByLoadsAndStores) {
  Control& c = Bound("Price");
  data.MoveTo({{"Price", kFieldText, "1"}});
  // Counted after one load, so that strings the control keeps while it lives are part of the
  // baseline. Three rounds of load, change and store must then add none.
  const std::size_t live = host.LiveStrings();
  for (int i = 0; i < 3; ++i) {
    data.MoveTo({{"Price", kFieldLocaleDecimal, std::to_string(i) + ".5"}});
    c.Set("ValueString", std::to_string(i));
    data.Update();
  }
  EXPECT_EQ(host.LiveStrings(), live);
  EXPECT_EQ(host.BadStringReleases(), 0);
}

}  // namespace
}  // namespace tarvex::testing
