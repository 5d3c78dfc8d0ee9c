// The pure parts of the terminal form: what each key read from the terminal asks for, and where
// the controls go.
#include <curses.h>
#include <gtest/gtest.h>

#include "tools/form/form_layout.hpp"
#include "tools/form/key_names.hpp"
#include "tools/form/terminal_keys.hpp"

namespace tarvex::formrunner {
namespace {

// One key as curses delivers it and the command it must become. The flag is part of the input
// because the two number ranges overlap: curses key codes start at 256, where characters such as
// U+0100 also lie, so the number alone does not tell a key from a character.
struct TerminalKeyCase {
  const char* row;
  bool isKeyCode;
  std::uint32_t key;
  TerminalAction action;
  // Empty for actions other than Type and Press, where the test does not compare it.
  const char* argument;  // the text typed or the key name pressed
};

// Control characters carry the letter's place in the alphabet: Ctrl+C is 3, Ctrl+V is 22, Ctrl+Z
// is 26. Ctrl+H is therefore 8, which must act as Backspace just as 127 does. Typed characters
// come back as UTF-8: 0x20AC needs three bytes, 0x1F600, above 0xFFFF, needs four.
const TerminalKeyCase kTerminalKeys[] = {
    {"digit", false, '7', TerminalAction::Type, "7"},
    {"minus sign", false, '-', TerminalAction::Type, "-"},
    {"space", false, ' ', TerminalAction::Type, " "},
    {"a character beyond ASCII as UTF-8", false, 0x20AC, TerminalAction::Type, "\xE2\x82\xAC"},
    {"a character beyond the first plane", false, 0x1F600, TerminalAction::Type,
     "\xF0\x9F\x98\x80"},
    {"Backspace as DEL", false, 127, TerminalAction::Press, "Backspace"},
    {"Backspace as Ctrl+H", false, 8, TerminalAction::Press, "Backspace"},
    {"Backspace key", true, KEY_BACKSPACE, TerminalAction::Press, "Backspace"},
    {"Delete", true, KEY_DC, TerminalAction::Press, "Delete"},
    {"Left", true, KEY_LEFT, TerminalAction::Press, "Left"},
    {"Right", true, KEY_RIGHT, TerminalAction::Press, "Right"},
    {"Home", true, KEY_HOME, TerminalAction::Press, "Home"},
    {"End", true, KEY_END, TerminalAction::Press, "End"},
    {"Shift+Left selects", true, KEY_SLEFT, TerminalAction::Press, "Shift+Left"},
    {"Shift+End selects", true, KEY_SEND, TerminalAction::Press, "Shift+End"},
    {"Enter as carriage return", false, '\r', TerminalAction::Press, "Enter"},
    {"Enter as line feed", false, '\n', TerminalAction::Press, "Enter"},
    {"keypad Enter", true, KEY_ENTER, TerminalAction::Press, "Enter"},
    {"copy", false, 3, TerminalAction::Press, "Ctrl+C"},
    {"cut", false, 24, TerminalAction::Press, "Ctrl+X"},
    {"paste", false, 22, TerminalAction::Press, "Ctrl+V"},
    {"undo", false, 26, TerminalAction::Press, "Ctrl+Z"},
    {"redo", false, 25, TerminalAction::Press, "Ctrl+Y"},
    {"F5 reaches the control", true, static_cast<std::uint32_t>(KEY_F(5)), TerminalAction::Press,
     "F5"},
    {"Tab", false, '\t', TerminalAction::NextFocus, ""},
    {"Shift+Tab", true, KEY_BTAB, TerminalAction::PreviousFocus, ""},
    {"F1", true, static_cast<std::uint32_t>(KEY_F(1)), TerminalAction::Help, ""},
    {"F2", true, static_cast<std::uint32_t>(KEY_F(2)), TerminalAction::About, ""},
    {"Escape", false, 27, TerminalAction::Quit, ""},
    {"Ctrl+Q", false, 17, TerminalAction::Quit, ""},
    {"resize", true, KEY_RESIZE, TerminalAction::Redraw, ""},
    {"another control character", false, 1, TerminalAction::None, ""},
    {"a C1 control character", false, 0x85, TerminalAction::None, ""},
    {"a surrogate is no character", false, 0xD800, TerminalAction::None, ""},
    {"a key the form does not use", true, KEY_PPAGE, TerminalAction::None, ""},
};

TEST(TerminalKeys, EachKeyAsksForWhatItShould) {
  for (const TerminalKeyCase& c : kTerminalKeys) {
    const TerminalCommand command = CommandForTerminalKey(c.isKeyCode, c.key);
    EXPECT_EQ(command.action, c.action) << c.row;
    // The text counts only for Type and the key name only for Press; what the other field holds in
    // either case is left unchecked.
    if (c.action == TerminalAction::Type) {
      EXPECT_EQ(command.text, c.argument) << c.row;
    }
    if (c.action == TerminalAction::Press) {
      EXPECT_EQ(command.keyName, c.argument) << c.row;
      // The control gets the key as c:key() would send it.
      EXPECT_TRUE(ParseKeyName(command.keyName).has_value()) << c.row;
    }
  }
}

// Without places of their own, controls stack one per row from row 0 and line up: the widest name
// sets where the boxes start, and the widest box sets the width of all three.
TEST(FormLayout, ControlsInTheOrderMadeShareTheirColumns) {
  const FormLayout layout = LayOutForm({
      BoxRequest{5, 8, 7, 2, std::nullopt},   // Price, "$ 19.99"
      BoxRequest{8, 1, 5, 0, std::nullopt},   // Quantity
      BoxRequest{3, 30, 9, 2, std::nullopt},  // a long text: the shared box grows
  });
  // Stops the test here on a wrong count, since the loop below indexes three places.
  ASSERT_EQ(layout.places.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const BoxPlace& p = layout.places[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.row, i);
    EXPECT_EQ(p.nameColumn, kMarkerColumns);
    // The widest name, a space, then the frame.
    EXPECT_EQ(p.boxColumn, kMarkerColumns + 8 + 2);
    // The longest text with a column for the caret after it.
    EXPECT_EQ(p.boxWidth, 31);
  }
  EXPECT_EQ(layout.rows, 3);
  // The box starts 8 + 2 columns after the marker's room and is 31 wide; the form ends two columns
  // beyond it.
  EXPECT_EQ(layout.columns, kMarkerColumns + 8 + 2 + 31 + 2);
}

// A place is a row and a column, both counted from 1, while the layout counts from 0: {3, 10}
// becomes row 2 and nine columns after the marker's room. Results keep the order of the requests,
// whatever rows they land on.
TEST(FormLayout, PlacedControlsGoWhereTheProgramSaysAndTheOthersBelow) {
  const FormLayout layout = LayOutForm({
      BoxRequest{4, 7, 5, 2, std::pair{3, 10}},
      BoxRequest{5, 1, 3, 0, std::nullopt},
      BoxRequest{5, 1, 3, 0, std::pair{1, 30}},
      BoxRequest{5, 1, 3, 0, std::pair{5, 1}},
  });
  // Columns count from the first after the focus mark's room.
  EXPECT_EQ(layout.places[0].row, 2);
  EXPECT_EQ(layout.places[0].nameColumn, kMarkerColumns + 9);
  // A placed control measures from its own name, 4 wide here, not from the widest name, which is
  // 5.
  EXPECT_EQ(layout.places[0].boxColumn, kMarkerColumns + 9 + 4 + 2);
  // The lowest placed control comes last in the list, at row 4 from 0, so the free one can be
  // given row 5 only after all the places are known.
  EXPECT_EQ(layout.places[1].row, 5);  // below the lowest placed control
  EXPECT_EQ(layout.places[2].row, 0);
  EXPECT_EQ(layout.places[2].nameColumn, kMarkerColumns + 29);
  // Placed at column 1, a control keeps the room for its focus mark, as the others do.
  EXPECT_EQ(layout.places[3].row, 4);
  EXPECT_EQ(layout.places[3].nameColumn, kMarkerColumns);
  // A count, so one more than the last row used, which is the free control's row 5.
  EXPECT_EQ(layout.rows, 6);
}

// The digits before and after the decimal point and the length of the text shown, with the box
// width they must give.
struct WidthCase {
  const char* row;
  int before, after, text;
  int width;
};

// Nine and two digits get 3 + 4 columns more for groups, point and sign, 18 in all. A longer text
// wins with one column for the caret: 20 gives 21. The upper bound limits only the room reckoned
// from the digits, so a text of 60 still gets 61.
const WidthCase kWidths[] = {
    {"small numbers get the least", 1, 0, 1, kMinBoxWidth},
    {"groups, point and sign", 9, 2, 0, 9 + 2 + 3 + 4},
    {"the widest number is bounded", 37, 37, 0, kMaxBoxWidth},
    {"a text wider than the room", 3, 0, 20, 21},
    {"a text wider than the bound", 37, 37, 60, 61},
};

TEST(FormLayout, BoxWidths) {
  for (const WidthCase& c : kWidths) {
    // The name's width and the missing place stay the same in all rows, so only the digits and the
    // text vary.
    EXPECT_EQ(BoxWidthFor(BoxRequest{1, c.text, c.before, c.after, std::nullopt}), c.width)
        << c.row;
  }
}

}  // namespace
}  // namespace tarvex::formrunner
