// The environment menu and its settings, run through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "core/sheet.h"
#include "core/to_index.h"
#include "grid/grid.h"
#include "menus/menus.h"
#include "tests/support/scenario.h"

namespace {

// Zero times gives an empty script, which the tests rely on for column A, where there is nothing
// to move.
std::string repeat(std::string_view keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += keys;
  return script;
}

// The letter of [E] is at column 31, the cursor position expected after leaving the environment
// menu or one of its settings.
const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";
// 1D and 1C are the bytes that the screen shows as ← and →. These two texts are therefore compared
// with bytes(), while line() gives the arrows themselves.
const std::string &COLUMN_SELECTION = "  列幅   [\x1D][\x1C]選択"_sj;
const std::string &WIDTH_CHANGE = "  列幅変更   [\x1D]縮める  [\x1C]拡げる"_sj;

// Each width is followed by a blank, the last one too, so expected texts end with a blank.
std::string widths() {
  std::string text;
  for (int c = 1; c <= COLUMN_COUNT; ++c) text += std::to_string(column_width(c)) + " ";
  return text;
}

// Whether the header cell of the column, from the separator before it, stands out of the
// highlighted header line in the normal attribute: selected.
bool header_selected(const Scenario &s, int col) {
  // One more than the width takes in the separator. With all widths 10, column B's part starts at
  // separator column 14, index 13, and is 11 characters long.
  size_t width = to_index(column_width(col) + 1);
  return s.attrs(1).substr(to_index(separator_column(col - 1) - 1), width) ==
         std::string(width, '.');
}

// A setting's value as the user finds it: its menu opens on the value's item.
int item_opened(const std::string &script, char setting) {
  // A script that ends with <Esc> has already come back to the main menu, and one more <Esc> would
  // leave it for the worksheet. The other scripts end at the worksheet and need the <Esc> to open
  // the menu.
  bool at_menu = std::string_view(script).ends_with("<Esc>");
  Scenario s;
  s.run(script + (at_menu ? "" : "<Esc>") + "E" + setting);
  return s.console.cursor_position();
}

} // namespace

TEST(ColumnWidths, WithAllWidthsTenAnyColumnWidensOnceAndThenNoneDoes) {
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    // The next column, with the last one wrapping to the first: 7 % 7 + 1 = 1.
    int other = col % COLUMN_COUNT + 1;
    Scenario s;
    // The second <Right> must do nothing: the first took the widths from 70 to 71 in all, and
    // there is no room for more.
    std::string script = "<Esc>ER" + repeat("<Right>", col - 1) + "<Enter><Right><Right><Enter>";
    // From the last column the other one is reached by going left, 7 - 1 = 6 times; its own
    // <Right> must then be refused as well.
    script += other > col ? repeat("<Right>", other - col) : repeat("<Left>", col - other);
    script += "<Enter><Right>";
    s.run(script);
    std::string expected;
    for (int c = 1; c <= COLUMN_COUNT; ++c) expected += c == col ? "11 " : "10 ";
    EXPECT_EQ(widths(), expected) << "column " << col;
  }
}

TEST(ColumnWidths, WidthStopsAtFortyAndAtOne) {
  Scenario s;
  // Columns B to G are narrowed first, to make room: with the others still at 10, A would stop at
  // 11. Nine of the twelve <Left> bring a width from 10 to 1 and three more must change nothing.
  std::string script = "<Esc>ER";
  for (int col = 2; col <= COLUMN_COUNT; ++col)
    script += "<Right><Enter>" + repeat("<Left>", 12) + "<Enter>";
  // Six <Left> go from G back to A. Thirty of the 35 <Right> widen it from 10 to 40, and the last
  // five must have no effect.
  script += repeat("<Left>", 6) + "<Enter>" + repeat("<Right>", 35);
  s.run(script);
  EXPECT_EQ(widths(), "40 1 1 1 1 1 1 ");
}

TEST(ColumnWidths, TextsCarryTheArrowBytes) {
  const struct {
    const char *step, *script;
    const std::string &text;
    size_t size;
  } cases[] = {
      {"the column selection", "<Esc>ER", COLUMN_SELECTION, 19},
      {"the width change", "<Esc>ER<Enter>", WIDTH_CHANGE, 33},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.step);
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(rtrim(s.bytes(24)), c.text);
    // Counted in Shift-JIS bytes, two for a kanji and one for an arrow: the first text is 2 + 4 +
    // 3 + 3 + 3 + 4 = 19.
    EXPECT_EQ(c.text.size(), c.size);
  }
}

TEST(ColumnWidths, EscapeLeavesOneLevelAtATime) {
  // B goes from 10 to 11 before any <Esc>. Leaving does not undo it, so all cases expect the same
  // widths.
  const std::string widened = "<Esc>ER<Right><Enter><Right>";
  const struct {
    const char *step;
    std::string script, line;
    int selected_header; // 0: none
    int cursor_position; // the text cursor on the message line; 0: hidden
  } cases[] = {
      {"one Esc: the column selection, on B", widened + "<Esc>", "  列幅   [←][→]選択", 2, 0},
      {"two: the main menu on [E]", widened + "<Esc><Esc>", MAIN_MENU, 0, 31},
      {"three: the worksheet on A1", widened + "<Esc><Esc><Esc>", "  A1＞", 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.step);
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(rtrim(s.line(24)), c.line);
    // Every column is looked at, so a header left selected beside the right one fails too.
    for (int col = 1; col <= COLUMN_COUNT; ++col)
      EXPECT_EQ(header_selected(s, col), col == c.selected_header) << "column " << col;
    EXPECT_EQ(s.console.cursor_visible(), c.cursor_position != 0);
    if (c.cursor_position) { EXPECT_EQ(s.console.cursor_position(), c.cursor_position); }
    EXPECT_EQ(widths(), "10 11 10 10 10 10 10 ");
  }
}

TEST(ColumnWidths, EnterLeavesTheWidthChangeAndOtherKeysDoNothing) {
  Scenario s;
  // Had <Enter> not left the width change, the last <Right> would widen A; instead it selects B
  // and the widths stay.
  s.run("<Esc>ER<Enter>x<Up><Enter><Right>");
  EXPECT_EQ(rtrim(s.bytes(24)), COLUMN_SELECTION);
  EXPECT_TRUE(header_selected(s, 2));
  EXPECT_EQ(widths(), "10 10 10 10 10 10 10 ");
}

TEST(EnvironmentMenu, EachMenuOpensOnItsRememberedItem) {
  struct Case {
    const char *script;
    int position;
  };
  // Each case starts the program anew, so an item can be remembered only from earlier in its own
  // script. The positions are the columns of the items' letters on the message line.
  const Case cases[] = {
      {"<Esc>E", 11},                  // calculation mode at first
      {"<Esc>ED3<Esc>E", 33},          // the environment menu on [D]
      {"<Esc>ED3<Esc>ED", 43},         // the output format on [3]
      {"<Esc>ED1<Esc>ED", 19},         // ... on [1]
      {"<Esc>ED", 33},                 // [2] at start-up
      {"<Esc>EO", 14},                 // OAK control on at start-up
      {"<Esc>EON<Esc>EO", 27},         // ... on [N] once off
      {"<Esc>ECN<Esc>EC", 27},         // calculation off: [N]
      {"<Esc>ER<Esc>E", 24},           // after the column widths
      {"<Esc>EC<Esc>", 31},            // a cancelled setting: the main menu on [E]
      {"<Esc>E<Esc>", 31},             // a cancelled environment menu too
      {"<Esc>ER<Esc><Esc><Esc>E", 24}, // and later the environment menu on the setting used
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    EXPECT_EQ(s.console.cursor_line(), 24) << c.script;
    EXPECT_EQ(s.console.cursor_position(), c.position) << c.script;
  }
}

TEST(EnvironmentMenu, SettingsTakeTheChosenValueAndReturnToTheWorksheet) {
  struct Case {
    const char *script;
    int format;
    bool oak;
    bool calc;
  };
  // Indexed by format number, so entry 0 is only a filler; the values are the columns of the
  // digits in the output format menu.
  const int FORMAT_ITEM[] = {0, 19, 33, 43}; // [1], [2], [3]
  auto yes_or_no_item = [](bool yes) { return yes ? 14 : 27; };
  // The items wrap round: from [2], two <Left> pass [1] and end on [3].
  const Case cases[] = {
      {"<Esc>ED3", 3, true, true},
      {"<Esc>ED<Right><Enter>", 3, true, true},
      {"<Esc>ED<Left><Left><Enter>", 3, true, true},
      {"<Esc>ED1", 1, true, true},
      {"<Esc>ED<Esc>", 2, true, true},
      {"<Esc>EON", 2, false, true},
      {"<Esc>EON<Esc>EOY", 2, true, true},
      {"<Esc>ECN", 2, true, false},
      {"<Esc>ECN<Esc>ECY", 2, true, true},
      {"<Esc>EC<Right><Enter>", 2, true, false},
  };
  for (const auto &c : cases) {
    Scenario s;
    s.run(c.script);
    // All three settings are read after each script, which also shows that choosing one leaves the
    // others alone. Each reading replays the script in a Scenario of its own, so the screen of s
    // stays as it was.
    EXPECT_EQ(item_opened(c.script, 'D'), FORMAT_ITEM[c.format]) << c.script;
    EXPECT_EQ(item_opened(c.script, 'O'), yes_or_no_item(c.oak)) << c.script;
    EXPECT_EQ(item_opened(c.script, 'C'), yes_or_no_item(c.calc)) << c.script;
    // A cancelled setting goes back to the main menu, a chosen one straight to the worksheet.
    bool cancelled = std::string_view(c.script).ends_with("<Esc>");
    EXPECT_EQ(rtrim(s.line(24)), cancelled ? MAIN_MENU : "  A1＞") << c.script;
  }
}

TEST(CalcModeKey, TabSwitchesCalculationOffAndOnWithoutAMessage) {
  const struct {
    const char *keys, *shown;
  } cases[] = {{"<Tab>", "+2*3      "}, {"<Tab><Tab>", "         6"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario s;
    s.run(std::string("<Enter>+2*3<Enter>") + c.keys);
    // The cell starts after the three columns of the row number. With calculation off it shows the
    // formula from the left, with it on the result at the right.
    EXPECT_EQ(s.line(2).substr(3, 10), c.shown);
    EXPECT_EQ(rtrim(s.line(24)), "  A1＞+2*3");
  }
}

TEST(ColumnWidths, EachStepRedrawsTheWindowWithTheHeaderStillSelected) {
  Scenario s;
  s.run("<Enter>abc<Enter><Esc>ER<Right><Enter><Right>");
  const int separator = separator_column(2);
  // Three columns for the row number, then A and B each with a separator: 10 + 1 and 11 + 1, so
  // 26.
  EXPECT_EQ(separator, 3 + 11 + 12);
  EXPECT_EQ(s.bytes(2)[to_index(separator - 1)], GLYPH_SEPARATOR);
  EXPECT_EQ(s.line(2).substr(3, 3), "abc");
  EXPECT_TRUE(header_selected(s, 2));
}

TEST(CalcModeMenu, CalculationOffRedrawsTheCellsEvenWhenAlreadyOff) {
  Scenario s;
  s.run("<Enter>+2*3<Enter><Esc>ECN");
  EXPECT_EQ(s.line(2).substr(3, 4), "+2*3");
  // The cells look the same before and after, so only the count of written cells can show that
  // they were drawn again.
  s.console.reset_counters();
  s.keys.type("CN");
  // Called directly, without the worksheet loop that would put its own prompt on the message line,
  // so the menu's closing message can still be read.
  environment_menu();
  // Rows 1 to 22, the whole window on a 25-line screen.
  for (int line = 2; line <= 23; ++line)
    EXPECT_GT(s.console.written_cells_per_line()[to_index(line)], 0) << line;
  EXPECT_EQ(rtrim(s.line(24)), "  設定完了");
}

TEST(CalcModeMenu, CalculationOnShowsTheResults) {
  Scenario s;
  s.run("<Enter>+2*3<Enter><Esc>ECN<Esc>ECY");
  EXPECT_EQ(rtrim(s.line(2)).substr(3, 10), "         6");
}
