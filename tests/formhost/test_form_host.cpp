// The replacement host with the real module: loading, the two ways of creating a control, the
// property flags, host-kept standard properties, events and errors.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/host_errors.hpp"
#include "host/ctl_errors.hpp"
#include "host/data_access.hpp"
#include "host/messages.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::formhost {
namespace {

// The options start from MovingRecords(), so a pointer from host.Record() may be stale after the
// next call into the host. The tests therefore ask for the record again each time they look at it.
HostOptions RunTime(std::uint16_t version = 0x0300) {
  HostOptions options = MovingRecords();
  options.hostVersion = version;
  return options;
}

// Runs body and expects the host error it throws; with a detail, what the error names.
template <typename Body>
void ExpectHostError(Body body, int number, const std::string& text, const char* what,
                     const std::optional<std::string>& detail = std::nullopt) {
  // Only HostRuntimeError is caught. An exception of another type leaves the helper and fails the
  // test by itself.
  try {
    body();
    ADD_FAILURE() << what << ": no error, expected " << number;
  } catch (const HostRuntimeError& e) {
    EXPECT_EQ(e.number(), number) << what;
    EXPECT_EQ(e.text(), text) << what;
    // With a detail, what() must be put together from the parts: number 380, text "Invalid
    // property value" and detail "A.NumID" give "error 380: Invalid property value (A.NumID)".
    if (detail) {
      EXPECT_EQ(e.detail(), *detail) << what;
      EXPECT_EQ(std::string(e.what()),
                "error " + std::to_string(number) + ": " + text + " (" + *detail + ")")
          << what;
    }
  }
}

TEST(FormHostLoading, EachVersionLearnsItsModelFromTheRecords) {
  struct Case {
    std::uint16_t hostVersion;
    std::size_t properties;
    bool valueProperty;
  };
  // The host is made inside the loop and destroyed at the end of each pass, as the next one cannot
  // load the module while this one lives.
  for (const Case c : {Case{0x0100, 52, false}, Case{0x0200, 70, true}, Case{0x0300, 73, true}}) {
    FormHost host(TarvexModuleImage(), RunTime(c.hostVersion));
    const ModelDescription& m = host.Model();
    EXPECT_EQ(m.properties.size(), c.properties) << std::hex << c.hostVersion;
    EXPECT_EQ(m.HasValueProperty(), c.valueProperty) << std::hex << c.hostVersion;
    EXPECT_EQ(m.className, "TARVEX");
    EXPECT_EQ(m.ctlDataSize, 72);
    ASSERT_NE(m.FindProperty("ValueString"), nullptr);
    // These two indexes hold for all three versions although the model grows from 52 to 73
    // properties, so a property can be set by index whatever the version.
    EXPECT_EQ(m.FindProperty("ValueString")->index, 30);
    EXPECT_EQ(m.FindProperty("ParmError")->index, 51);
  }
}

TEST(FormHostLoading, TheModelsDataOffsetsAreTheRecordsFields) {
  struct Field {
    const char* property;
    std::size_t offset;
    std::size_t width;
  };
  // The expected offsets come from the compiler's own layout of CtlData. A field moved or resized
  // there without the same change in the model's records fails here, under the property's name.
  const Field fields[] = {
      {"AutoRefresh", offsetof(CtlData, AutoRefresh), 2},
      {"NumID", offsetof(CtlData, NumID), 2},
      {"DigitsAfterDP", offsetof(CtlData, DigitsAfterDP), 2},
      {"DigitsBeforeDP", offsetof(CtlData, DigitsBeforeDP), 2},
      {"ArrayDimension", offsetof(CtlData, ArrayDimension), 2},
      {"ArrayBase", offsetof(CtlData, ArrayBase), 2},
      {"ValueString", offsetof(CtlData, ValueString), 4},
      {"Mask", offsetof(CtlData, Mask), 4},
      {"Operation", offsetof(CtlData, Operation), 4},
      {"ArrayElement", offsetof(CtlData, ArrayElement), 2},
      {"NumID1", offsetof(CtlData, NumID1), 2},
      {"NumID2", offsetof(CtlData, NumID2), 2},
      {"Round", offsetof(CtlData, Round), 2},
      {"CompareResult", offsetof(CtlData, CompareResult), 2},
      {"OverflowError", offsetof(CtlData, OverflowError), 2},
      {"FirstPass", offsetof(CtlData, FirstPass), 2},
      {"(About)", offsetof(CtlData, About), 4},
      {"SelStart", offsetof(CtlData, SelStart), 2},
      {"SelLength", offsetof(CtlData, SelLength), 2},
      {"SelText", offsetof(CtlData, SelText), 4},
      {"EditProtect", offsetof(CtlData, EditProtect), 2},
      {"ActiveBackColor", offsetof(CtlData, ActiveBackColor), 4},
      {"OverflowKey", offsetof(CtlData, OverflowKey), 2},
      {"OverflowCode", offsetof(CtlData, OverflowCode), 2},
      {"ParmString", offsetof(CtlData, ParmString), 4},
      {"Appearance", offsetof(CtlData, Appearance), 2},
      {"ValueError", offsetof(CtlData, ValueError), 2},
      {"ParmError", offsetof(CtlData, ParmError), 2},
  };
  FormHost host(TarvexModuleImage(), RunTime());
  std::size_t own = 0;
  for (const PropertyDescription& p : host.Model().properties)
    own += p.IsStandard() ? 0 : 1;
  // Standard properties have no row in the table, so they are left out of the count. A property of
  // the control's own that is added to the model without a row above makes the two numbers differ.
  EXPECT_EQ(own, std::size(fields));
  for (const Field& f : fields) {
    const PropertyDescription* p = host.Model().FindProperty(f.property);
    ASSERT_NE(p, nullptr) << f.property;
    EXPECT_EQ(p->dataOffset, f.offset) << f.property;
    EXPECT_EQ(model::PropertyTypeWidth(p->dataType), f.width) << f.property;
  }
}

TEST(FormHostLoading, OnlyOneHostLoadsTheModuleAtATime) {
  FormHost first(TarvexModuleImage(), RunTime());
  // The first host is still alive at this point, which is what makes the second constructor throw.
  EXPECT_THROW(FormHost second(TarvexModuleImage(), RunTime()), std::logic_error);
}

TEST(FormHostRecords, ARecordMovesAfterAServiceCallOnlyWhenAsked) {
  for (const bool moving : {false, true}) {
    HostOptions options;
    options.moveRecords = moving;
    FormHost host(TarvexModuleImage(), options);
    Control& c = host.CreateForm("Form1").AddControl("Tarvex1");
    // A copy, not a pointer: the service call below may move the record, and the bytes are
    // compared with this copy afterwards.
    const CtlData before = *host.Record(c);
    // The address is kept as a number because the old pointer may no longer be valid once the
    // record has moved.
    const auto address = reinterpret_cast<std::uintptr_t>(host.Record(c));
    // Creating a string is the service call that gives the host its chance to move the record.
    const HostString text = host.HostCreateString(c.handle(), "x");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(host.Record(c)) != address, moving) << moving;
    EXPECT_EQ(std::memcmp(&before, host.Record(c), sizeof before), 0) << moving;
    host.HostDestroyString(text);
  }
}

TEST(HostStrings, AStringMadeAfterARelease) {
  HostStringTable strings;
  const HostString first = strings.Create("a text longer than a short string's buffer", 1);
  ASSERT_NE(strings.Lock(first), nullptr);
  // Release() reports the owner the string was created for, here 1.
  EXPECT_EQ(strings.Release(first), std::optional<ControlHandle>(1));
  // The next string takes the released one's place: its own handle, text and owner.
  const HostString second = strings.Create("7", 2);
  // A reused place still gets a higher handle, so a holder of the old handle finds nothing instead
  // of another owner's text.
  EXPECT_GT(second, first);
  EXPECT_EQ(strings.Find(first), nullptr);
  ASSERT_NE(strings.Find(second), nullptr);
  EXPECT_EQ(*strings.Find(second), "7");
  // Owner 1's string is already gone and its place now belongs to owner 2, so this must release
  // nothing.
  strings.ReleaseOwnedBy(1);
  EXPECT_EQ(strings.Live(), 1u);
  strings.ReleaseOwnedBy(2);
  EXPECT_EQ(strings.Live(), 0u);
  EXPECT_EQ(strings.BadReleases(), 0);
}

// Every test starts with a freshly loaded module and an empty form. The host is declared before
// the form because the form is made by it, and members are initialized in the order of their
// declaration.
class FormHostTest : public ::testing::Test {
 protected:
  FormHost host{TarvexModuleImage(), RunTime()};
  Form& form = host.CreateForm("Form1");
};

// AddControl() goes through the initialize message, which LoadControl() leaves out: DigitsBeforeDP
// is 9 and AutoRefresh -1 here, while a loaded control has 0 for AutoRefresh unless a saved value
// says otherwise.
TEST_F(FormHostTest, ANewControlGetsTheInitialValues) {
  Control& c = form.AddControl("Tarvex1");
  EXPECT_EQ(c.GetNumber("DigitsBeforeDP"), 9);
  EXPECT_EQ(c.GetNumber("DigitsAfterDP"), 2);
  EXPECT_EQ(c.GetNumber("AutoRefresh"), -1);
  EXPECT_EQ(c.GetNumber("Round"), -1);
  // The created message then applies the one-time defaults and gives the control a number.
  EXPECT_EQ(c.GetNumber("ActiveBackColor"), kColorWindow);
  EXPECT_EQ(c.GetNumber("Appearance"), 1);
  // The first control of a newly loaded module gets number 1.
  EXPECT_EQ(c.GetNumber("NumID"), 1);
}

TEST_F(FormHostTest, ALoadedControlKeepsItsSavedValuesAndTakesModelDefaultsForTheRest) {
  Control& c = form.LoadControl("Tarvex1", {{"DigitsBeforeDP", std::int64_t{5}},
                                            {"Mask", std::string("[DP,]")},
                                            {"BackColor", std::int64_t{0xFF}},
                                            {"FirstPass", std::int64_t{-1}}});
  EXPECT_EQ(c.GetNumber("DigitsBeforeDP"), 5);
  // The saved Mask comes back as it was. A Mask given through Set() would have had a DV item added
  // by the control.
  EXPECT_EQ(c.GetString("Mask"), "[DP,]");
  EXPECT_EQ(c.GetNumber("BackColor"), 0xFF);
  // No HostMsgInitialize: the model's own defaults stand.
  EXPECT_EQ(c.GetNumber("DigitsAfterDP"), 0);
  EXPECT_EQ(c.GetNumber("AutoRefresh"), 0);
  // This control is loaded with FirstPass at -1, and the one-time defaults are not applied:
  // Appearance stays 0 where a new control has 1, and ActiveBackColor keeps the model's white
  // instead of the window colour.
  EXPECT_EQ(c.GetNumber("Appearance"), 0);
  EXPECT_EQ(c.GetNumber("ActiveBackColor"), 0x00FFFFFF);
}

TEST_F(FormHostTest, SavedValuesMustBeSavedProperties) {
  ExpectHostError(
      [&] {
        // The name is known but the property is not among the saved ones, so the error is 380; the
        // unknown name below gives 422.
        form.LoadControl("A", {{"NumID", std::int64_t{3}}});
      },
      380, "Invalid property value", "NumID is not saved", "A.NumID");
  ExpectHostError(
      [&] {
        form.LoadControl("B", {{"NoSuchThing", std::int64_t{3}}});
      },
      422, "Property not found", "unknown name", "B.NoSuchThing");
  // A refused load must leave nothing behind, neither a control on the form nor strings in the
  // host.
  EXPECT_EQ(form.Find("A"), nullptr);
  EXPECT_EQ(host.LiveStrings(), 0u);
}

TEST_F(FormHostTest, StoreFlagPutsTheValueInTheRecordBeforeTheControlSeesIt) {
  Control& c = form.AddControl("Tarvex1");
  c.Set("EditProtect", std::int64_t{1});  // booleans are stored as -1
  // Reading the record directly, not through GetNumber(), shows that the value itself was stored.
  EXPECT_EQ(host.Record(c)->EditProtect, -1);
  c.Set("OverflowKey", std::int64_t{4});
  EXPECT_EQ(host.Record(c)->OverflowKey, 4);
  c.Set("Mask", std::string("[NB(]"));  // the control adds the DV item the Mask lacks
  EXPECT_EQ(c.GetString("Mask"), "[NB(][DV.]");
  c.Set("Mask", std::string("[NB-]"));  // the host replaces its own string
  EXPECT_EQ(c.GetString("Mask"), "[NB-][DV.]");
  // Both Set() calls replaced Mask strings. One that was not released would raise this count above
  // 3, and one released twice would show in the count of bad releases below.
  EXPECT_EQ(host.LiveStrings(), 3u);  // ValueString, Mask and (About)
  EXPECT_EQ(host.BadStringReleases(), 0);
}

TEST_F(FormHostTest, SetMessageReachesTheControlAndItsErrorReachesTheProgram) {
  Control& c = form.AddControl("Tarvex1");
  // Written straight into the record because the host refuses to set NumID at run time. With 0 the
  // control counts as having no number.
  host.Record(c)->NumID = 0;
  c.Set("OverflowError", std::int64_t{-1});  // no number: accepted
  EXPECT_EQ(host.Record(c)->OverflowError, -1);
  host.Record(c)->NumID = 4;
  // The host itself has no objection to this set. The number and the text are the control's own,
  // and the host adds only the name of the control and property as the detail.
  ExpectHostError([&] { c.Set("OverflowError", std::int64_t{0}); },
                  CtlErrorNumber(CtlError::OverflowErrorWithdrawn),
                  "TARVEX Error (28278): OverflowError property no longer supported - please "
                  "remove from program.",
                  "OverflowError with a number", "Tarvex1.OverflowError");
}

TEST_F(FormHostTest, PropertyWithoutStoreFlagIsKeptByTheControl) {
  Control& c = form.AddControl("Tarvex1");
  // The host does not store this one. The value is in the record afterwards because the control
  // put it there when it handled the set.
  c.Set("ActiveBackColor", std::int64_t{0x0000FFFF});
  EXPECT_EQ(host.Record(c)->ActiveBackColor, 0x0000FFFFu);
  EXPECT_EQ(c.GetNumber("ActiveBackColor"), 0x0000FFFF);
}

TEST_F(FormHostTest, TheHostRefusesWhatTheModelForbids) {
  Control& c = form.AddControl("Tarvex1");
  struct Case {
    const char* property;
    PropertyValue value;
    int number;
    const char* text;
  };
  // The rows cover the host's separate reasons to refuse: not settable at run time (382), out of
  // range or of the wrong type (380), unknown name (422). 40000 is more than the 32767 a signed
  // two-byte field can hold, so it is an overflow (6) and not an invalid value.
  const Case cases[] = {
      {"NumID", std::int64_t{3}, 382, "Property cannot be set at run time"},
      {"FirstPass", std::int64_t{0}, 382, "Property cannot be set at run time"},
      {"(About)", std::string("x"), 382, "Property cannot be set at run time"},
      {"OverflowKey", std::int64_t{6}, 380, "Invalid property value"},
      {"Appearance", std::int64_t{2}, 380, "Invalid property value"},
      {"ValueError", std::int64_t{-1}, 380, "Invalid property value"},
      {"BorderStyle", std::int64_t{2}, 380, "Invalid property value"},
      {"DigitsAfterDP", std::int64_t{40000}, 6, "Overflow"},
      {"Mask", std::int64_t{1}, 380, "Invalid property value"},
      {"Round", std::string("yes"), 380, "Invalid property value"},
      {"Nothing", std::int64_t{1}, 422, "Property not found"},
  };
  const CtlData before = *host.Record(c);
  for (const Case& k : cases) {
    ExpectHostError([&] { c.Set(k.property, k.value); }, k.number, k.text, k.property,
                    std::string("Tarvex1.") + k.property);
  }
  // Comparing the whole record shows that each refusal came before a store: a value written first
  // and refused later would leave a trace here.
  EXPECT_EQ(std::memcmp(&before, host.Record(c), sizeof before), 0);
}

TEST(FormHostDesignTime, PropertiesOutsideTheDesignListAreRefused) {
  HostOptions options = MovingRecords();
  options.designTime = true;
  FormHost host(TarvexModuleImage(), options);
  Control& c = host.CreateForm("Form1").AddControl("Tarvex1");
  // NumID1 is refused only because of the design-time option, so this test makes its own host
  // instead of using the run-time one of the fixture.
  ExpectHostError([&] { c.Set("NumID1", std::int64_t{2}); }, kErrNotSettableAtDesignTime,
                  "Property cannot be set at design time", "NumID1 at design time",
                  "Tarvex1.NumID1");
  c.Set("DigitsBeforeDP", std::int64_t{4});  // in the design list: stored, then handled
  EXPECT_EQ(c.GetNumber("DigitsBeforeDP"), 4);
}

TEST_F(FormHostTest, ReadsComeFromTheOffsetOrFromTheControl) {
  Control& c = form.AddControl("Tarvex1");
  host.Record(c)->NumID = 7;  // read from the offset
  EXPECT_EQ(c.GetNumber("NumID"), 7);
  host.Record(c)->NumID = 0;  // without a number the control takes any Text
  // SelStart is asked of the control, which answers from the edit window's selection.
  c.Set("Text", std::string("12345"));
  // The long parameter packs the start in its low word and the end in its high word. A selection
  // from 4 to 5 in "12345" is one character, hence SelStart 4 and SelLength 1.
  host.Windows().SendMessage(c.window(), EM_SETSEL, 0, MakeLong(4, 5));
  EXPECT_EQ(c.GetNumber("SelStart"), 4);
  EXPECT_EQ(c.GetNumber("SelLength"), 1);
}

TEST_F(FormHostTest, StandardPropertiesAreKeptByTheHost) {
  Control& c = form.AddControl("Tarvex1");
  host.Record(c)->NumID = 0;  // without a number the control takes any Text
  EXPECT_EQ(c.GetNumber("BackColor"), kColorWindow);
  EXPECT_EQ(c.GetNumber("ForeColor"), kColorWindowText);
  c.Set("BackColor", std::int64_t{0x00C0FFFF});
  EXPECT_EQ(c.GetNumber("BackColor"), 0x00C0FFFF);
  c.Set("BorderStyle", std::int64_t{1});
  EXPECT_EQ(c.GetNumber("BorderStyle"), 1);
  c.Set("Text", std::string("1,234.50"));
  // The set reaches the window, so the shown text and the property agree, thousands separator
  // included.
  EXPECT_EQ(c.DisplayText(), "1,234.50");
  EXPECT_EQ(c.GetString("Text"), "1,234.50");
  c.Set("DataField", std::string("Price"));
  EXPECT_EQ(c.GetString("DataField"), "Price");
  c.Set("Enabled", std::int64_t{0});
  EXPECT_EQ(c.GetNumber("Enabled"), 0);
  // Keeping the value is not enough for Enabled: the host must also pass it on to the window.
  EXPECT_FALSE(host.Windows().IsWindowEnabled(c.window()));
}

TEST(FormHostVersion1, HasNoBoundFieldName) {
  FormHost host(TarvexModuleImage(), RunTime(0x0100));
  Control& c = host.CreateForm("Form1").AddControl("Tarvex1");
  ExpectHostError([&] { c.Set("DataField", std::string("Price")); }, kErrPropertyNotFound,
                  "Property not found", "DataField on version 1");
  // The std::uint16_t picks the overload that takes an index. The value comes back as 1.50 because
  // a new control has two digits after the point.
  c.Set(std::uint16_t{30}, std::string("1.5"));  // by index: ValueString
  EXPECT_EQ(c.GetString("ValueString"), "1.50");
}

TEST_F(FormHostTest, ClicksRaiseTheClickEvent) {
  Control& c = form.AddControl("Tarvex1");
  int clicks = 0;
  c.On("Click", [&](EventArgs& args) {
    EXPECT_EQ(&args.control(), &c);
    EXPECT_EQ(args.size(), 0u);
    ++clicks;
  });
  c.Click();
  c.Click(0, true);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(form.Focus(), &c);  // the edit window takes the focus on a button press
  // An unknown event name is refused when the handler is attached, so a misspelled name cannot
  // pass as an event that does not happen.
  ExpectHostError([&] { c.On("Clack", [](EventArgs&) {}); }, kErrEventNotFound, "Event not found",
                  "unknown event", "Tarvex1.Clack");
}

TEST_F(FormHostTest, EventParametersArriveFirstFirstAndIntegersByReference) {
  Control& c = form.AddControl("Tarvex1");
  std::string newValue;
  c.On("ValueError", [&](EventArgs& args) {
    // A failed ASSERT returns from the handler only, not from the test; the checks after
    // HostFireEvent() still run.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(args.IsString(0));
    newValue = args.String(0);
    EXPECT_EQ(args.Integer(1), 3);
    // Writes through the pointer in the parameter block, so the caller's own variable changes from
    // 3 to 0.
    args.SetInteger(1, 0);
  });
  c.On("KeyPress", [&](EventArgs& args) {
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args.Integer(0), '5');
    args.SetInteger(0, 0);  // the program swallows the key
  });
  // As the control passes them: the block lists the last parameter first.
  std::int16_t position = 3;
  const HostLongString text = host.HostCreateLongString("12x", 3);
  // An integer goes in as the address of a 16-bit variable and a string as its handle. The text
  // stands last in the block and is therefore parameter 0; the position stands first and is
  // parameter 1.
  const EventParamSlot valueError[] = {reinterpret_cast<EventParamSlot>(&position), text};
  EXPECT_EQ(host.HostFireEvent(c.handle(), model::kEventValueError, valueError), 0);
  // The string stays with the caller during the event, so the caller destroys it afterwards. The
  // count of live long strings at the end checks this.
  host.HostDestroyLongString(text);
  EXPECT_EQ(newValue, "12x");
  EXPECT_EQ(position, 0);
  std::int16_t keyAscii = '5';
  const EventParamSlot keyPress[] = {reinterpret_cast<EventParamSlot>(&keyAscii)};
  host.HostFireEvent(c.handle(), model::kEventKeyPress, keyPress);
  EXPECT_EQ(keyAscii, 0);
  EXPECT_EQ(host.LiveLongStrings(), 0u);
}

TEST_F(FormHostTest, ContextHelpOfTheDesignEnvironmentReachesTheViewer) {
  Control& c = form.AddControl("Tarvex1");
  c.ContextHelp(1, 50);
  c.ContextHelp(1, 12);  // a standard property: the host's own help, nothing asked of the viewer
  ASSERT_EQ(host.Windows().HelpRequests().size(), 1u);
  const HelpRecord& request = host.Windows().HelpRequests()[0];
  // The request belongs to the form's window, not to the control's.
  EXPECT_EQ(request.owner, form.window());
  EXPECT_EQ(request.file, "tarvex.hlp");
  const std::string block(request.data.begin(), request.data.end());
  // The block begins with its own size in two bytes, low byte first: 2 for the size, 1 for the
  // letter P, 10 for "ValueError" and 1 for the closing zero make 14. The explicit length is
  // needed because the text contains zeros.
  EXPECT_EQ(block, std::string("\x0e\x00PValueError\x00", 14));
}

TEST_F(FormHostTest, AnErrorInAnEventHandlerReachesTheProgramAfterTheModuleReturns) {
  Control& a = form.AddControl("A");
  Control& b = form.AddControl("B");
  int clicks = 0;
  a.On("Click", [&](EventArgs&) {
    // NumID cannot be set at run time, so this raises an error inside the handler, on the first
    // click only. The error names B, whose property was refused, although A was clicked.
    if (++clicks == 1) b.Set("NumID", std::int64_t{1});
  });
  ExpectHostError([&] { a.Click(); }, kErrNotSettableAtRunTime,
                  "Property cannot be set at run time", "error inside Click", "B.NumID");
  EXPECT_EQ(form.Focus(), &a);  // the module finished the press before the error surfaced
  a.Click(0, true);             // nothing left pending from the first
  EXPECT_EQ(clicks, 2);
}

TEST_F(FormHostTest, AControlRemovedByItsOwnClickHandlerIsGoneCleanly) {
  Control& c = form.AddControl("Tarvex1");
  c.Set("Mask", std::string("[DP.]"));
  // The control is destroyed while its own click is still being handled. After Click() returns, c
  // refers to nothing, so the checks go by name and by the host's counts.
  c.On("Click", [&](EventArgs& args) { form.RemoveControl(args.control()); });
  c.Click();
  EXPECT_EQ(form.Find("Tarvex1"), nullptr);
  // The click had given the control the focus; the form must not keep pointing to it.
  EXPECT_EQ(form.Focus(), nullptr);
  EXPECT_EQ(host.LiveStrings(), 0u);
}

// The set returns into a control that is gone: what follows it must not reach the control.
TEST_F(FormHostTest, AControlRemovedByEventCodeDuringASetIsGoneCleanly) {
  struct Case {
    const char* property;
    PropertyValue value;  // each changes the shown text of a new control
  };
  const Case cases[] = {
      {"Mask", std::string("[OB$ ]")},
      {"DigitsAfterDP", std::int64_t{3}},
      {"ValueString", std::string("7")},
  };
  for (const Case& c : cases) {
    // The same name is used in each pass, so a control left over from the pass before would still
    // be found under it.
    Control& control = form.AddControl("Tarvex1");
    control.On("TextChange", [&](EventArgs& args) { form.RemoveControl(args.control()); });
    // The handler removes the control within this call. From here on the reference is dead, and
    // only the form and the host may be asked.
    control.Set(c.property, c.value);
    EXPECT_EQ(form.Find("Tarvex1"), nullptr) << c.property;
    EXPECT_EQ(host.LiveStrings(), 0u) << c.property;
  }
}

TEST_F(FormHostTest, ADataSourceAnswersTheBoundControlsRequests) {
  Control& c = form.AddControl("Price");
  c.Set("DataField", std::string("Price"));
  DataSource& data = form.AddDataSource("Data1");
  // A field is its name, its type number and its text. The record says "price" and the control
  // "Price": the names are matched without regard to case.
  data.MoveTo({{"Name", 10, "Widget"}, {"price", 5, "1234.5"}});
  EXPECT_EQ(c.GetString("ValueString"), "1234.50");  // the bound control loaded its field
  // As the bound control asks: the type, then the value, then a store.
  DataAccessBlock block{};
  block.DataSource = data.handle();
  block.BoundControl = c.handle();
  block.FieldName = host.HostCreateString(c.handle(), "Price");
  block.RequestKind = kDataRequestType;
  EXPECT_EQ(host.HostSendControlMsg(data.handle(), HostMsgDataGet, 0, PointerParam(&block)), 0);
  const std::uint32_t typeAnswer = block.Answer;  // a packed field: read by value
  EXPECT_EQ(typeAnswer, 5u);
  block.RequestKind = kDataRequestValue;
  // Cleared so that the answer to the type request cannot be taken for the handle of a string.
  block.Answer = 0;
  EXPECT_EQ(host.HostSendControlMsg(data.handle(), HostMsgDataGet, 0, PointerParam(&block)), 0);
  EXPECT_STREQ(host.HostDerefString(block.Answer), "1234.5");
  // The answer to a value request is a new string that the asker must destroy.
  host.HostDestroyString(block.Answer);
  block.Answer = host.HostCreateString(c.handle(), "99.5");
  EXPECT_EQ(host.HostSendControlMsg(data.handle(), HostMsgDataPut, 0, PointerParam(&block)), 0);
  // The put changes the data source's current record. Price is its second field, hence index 1.
  EXPECT_EQ(data.Record()[1].text, "99.5");
  // The data source does not take over the string it was given in the put, so the asker still
  // destroys it.
  host.HostDestroyString(block.Answer);
  // A field the record lacks is the data source's error.
  host.HostDestroyString(block.FieldName);
  block.FieldName = host.HostCreateString(c.handle(), "Colour");
  // The error comes back as the result of the message and is not thrown, since the asker here is a
  // control and not the program.
  EXPECT_EQ(host.HostSendControlMsg(data.handle(), HostMsgDataGet, 0, PointerParam(&block)), 3265);
  host.HostDestroyString(block.FieldName);
  data.Update();
  // Covers the whole exchange: a string destroyed by both the asker and the data source would be
  // counted here.
  EXPECT_EQ(host.BadStringReleases(), 0);
}

TEST_F(FormHostTest, RecordsMoveAcrossServiceCallsAndStringsDieWithTheirControl) {
  Control& c = form.AddControl("Tarvex1");
  // Kept only to compare addresses; it must not be read through after the next set.
  const CtlData* before = host.Record(c);
  c.Set("AutoRefresh", std::int64_t{0});
  EXPECT_NE(host.Record(c), before);  // a stale pointer would read freed memory
  c.Set("Mask", std::string("[DP.]"));
  c.Set("ParmString", std::string("1.5"));
  EXPECT_GT(host.LiveStrings(), 0u);
  form.RemoveControl(c);
  EXPECT_EQ(form.Find("Tarvex1"), nullptr);
  // The host owns the strings on behalf of their control, so removing the control must release the
  // ordinary and the long ones alike.
  EXPECT_EQ(host.LiveStrings(), 0u);
  EXPECT_EQ(host.LiveLongStrings(), 0u);
}

TEST_F(FormHostTest, ServicesOfTheTable) {
  Control& c = form.AddControl("Tarvex1");
  // Strings: create, dereference, lock.
  const HostString s = host.HostCreateString(c.handle(), "abc");
  EXPECT_STREQ(host.HostDerefString(s), "abc");
  EXPECT_STREQ(host.HostLockString(s), "abc");
  host.HostUnlockString(s);
  host.HostDestroyString(s);
  // A destroyed handle gives the empty text, and destroying it a second time is counted as a bad
  // release.
  EXPECT_STREQ(host.HostDerefString(s), "");
  host.HostDestroyString(s);
  EXPECT_EQ(host.BadStringReleases(), 1);
  // Flags: masked set, previous value back, mask 0 reads.
  EXPECT_EQ(host.HostSetControlFlags(c.handle(), kControlFlagValueChanged, 0xFF), 0u);
  EXPECT_EQ(host.HostSetControlFlags(c.handle(), 0, 0), kControlFlagValueChanged);
  EXPECT_EQ(host.HostSetControlFlags(c.handle(), kControlFlagValueChanged, 0),
            kControlFlagValueChanged);
  EXPECT_EQ(host.ControlFlags(c), 0u);
  // Colours: system colours resolved, RGB passed through.
  EXPECT_EQ(host.HostTranslateColor(c.handle(), 0x80000005), 0xFFFFFFu);
  EXPECT_EQ(host.HostTranslateColor(c.handle(), 0x80000010), 0x808080u);
  EXPECT_EQ(host.HostTranslateColor(c.handle(), 0x00123456), 0x123456u);
  EXPECT_EQ(host.HostVersion(), 0x0300);
  // Getting a string property hands out a new string for the caller to free.
  c.Set("Mask", std::string("[DP.]"));
  HostString mask = 0;
  EXPECT_EQ(host.HostGetControlProperty(c.handle(), model::kPropMask, &mask), 0);
  // A handle of its own lets the caller destroy the string without taking the Mask away from the
  // control's record.
  EXPECT_NE(mask, host.Record(c)->Mask);
  EXPECT_STREQ(host.HostDerefString(mask), "[DP.][DV.]");
  host.HostDestroyString(mask);
}

// The dialog procedure is a plain function and can carry no state, so the test leaves its window
// system here before it opens a dialog.
WindowSystem* dialogWindows = nullptr;

std::int16_t OkEndsDialog(WindowHandle dialog, std::uint16_t message, std::uint16_t wordParam,
                          LongParam) {
  // Command 1 ends the dialog with the result 1. Other commands, Escape among them, are ignored,
  // and the dialog stays open until someone else closes it.
  if (message == WM_COMMAND && wordParam == 1) dialogWindows->EndDialog(dialog, 1);
  return 0;
}

TEST_F(FormHostTest, AModalDialogRunsUntilItsProcedureEndsIt) {
  dialogWindows = &host.Windows();
  // No driver has been set at this point, so this shows the host's default: the dialog gets
  // command 1 and the procedure ends it.
  EXPECT_EQ(host.HostDialogBox(0x0D00, "IDD_ABOUT", OkEndsDialog, 0), 1);
  // A dialog that only ever sees Escape is closed by the host.
  host.SetDialogDriver([](ModalDialog& d) { d.Command(IDCANCEL); });
  EXPECT_EQ(host.HostDialogBox(0x0D00, "IDD_ABOUT", OkEndsDialog, 0), -1);
  ASSERT_EQ(host.DialogsShown().size(), 2u);
  EXPECT_EQ(host.DialogsShown()[0].name, "IDD_ABOUT");
  EXPECT_EQ(host.DialogsShown()[0].result, 1);
  EXPECT_EQ(host.DialogsShown()[1].result, -1);
  // A template the module does not have opens nothing.
  EXPECT_EQ(host.HostDialogBox(0x0D00, "IDD_NONE", OkEndsDialog, 0), -1);
  // -1 is also the result of a dialog closed by the host, so the result alone does not tell the
  // two apart. The empty item list does.
  EXPECT_TRUE(host.DialogsShown().back().items.empty());
}

}  // namespace
}  // namespace tarvex::formhost
