// The screen-lines command and the terminal's resize at the worksheet: the line count read again,
// the window fitted and drawn for it, the cell cursor on its cell.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario.h"

namespace {

std::string repeat(std::string_view keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += keys;
  return script;
}

// Lines 1 to L-1 and the key legend after a fresh run of the script on a screen of the given
// lines. Line L is the key legend's, so whatever cells it kept from a taller screen never show.
std::string screen_of(const Scenario &s) {
  std::string screen;
  for (int n = 1; n < s.console.lines(); ++n) screen += s.line(n) + "|" + s.attrs(n) + "\n";
  return screen + s.console.key_legend();
}

std::string screen_after(std::string_view script, int lines = 25) {
  Scenario s(lines);
  s.run(script);
  return screen_of(s);
}

// A row number as the window shows it, right-aligned in 3 columns.
std::string row_number(int row) {
  std::string digits = std::to_string(row);
  return std::string(3 - digits.size(), ' ') + digits;
}

} // namespace

TEST(ScreenLines, ToolCommandDependsOnTheLineCount) {
  struct Case {
    int lines;
    const char *script;
    const char *command;
  };
  const Case cases[] = {
      {25, "W", "QDX -R"},
      {40, "W", "QDX"},
      {8, "W", "QDX"},
      {25, "<Resize:30>W", "QDX"},
      {40, "<Resize:25>W", "QDX -R"},
  };
  for (const auto &c : cases) {
    Scenario s(c.lines);
    s.host.env["COMSPEC"] = "/bin/sh";
    s.run(c.script);
    EXPECT_EQ(s.host.last_command, std::string("/bin/sh -c ") + c.command) << c.script;
  }
}

TEST(ScreenLines, WithoutComspecTheShellRunsTheTool) {
  Scenario s;
  s.run("W");
  EXPECT_EQ(s.host.last_command, "/bin/sh -c QDX -R");
  EXPECT_FALSE(s.fatal);
}

TEST(ScreenLines, UnchangedLineCountRedrawsTheSameScreenEvenWhenTheToolFails) {
  const std::string moves = "<Enter>12<Enter><Down><Down><Right>";
  const std::string before = screen_after(moves);
  struct Case {
    const char *comspec;
    int status;
  };
  for (const Case &c : {Case{"/bin/sh", 0}, Case{"/bin/sh", 1}, Case{"/no/such/shell", 0}}) {
    Scenario s;
    s.host.env["COMSPEC"] = c.comspec;
    s.host.command_status = c.status;
    s.run(moves + "W");
    EXPECT_EQ(screen_of(s), before) << c.comspec << " " << c.status;
  }
}

TEST(ScreenLines, ResizeDrawsTheGridForTheNewSize) {
  EXPECT_EQ(screen_after("<Resize:40>"), screen_after("", 40));
  EXPECT_EQ(screen_after("<Resize:40><Resize:25>"), screen_after(""));
  EXPECT_EQ(screen_after("<Resize:12>"), screen_after("", 12));
}

// Growing keeps the cursor's line; shrinking keeps it where it still fits, else puts it in the
// window.
TEST(ScreenLines, ResizeKeepsTheCursorOnItsCellAndWhereItFitsItsLine) {
  const struct {
    const char *resize;
    int from, to;
    std::string keys;
    const char *status;
    int row, cursor_line; // 0: anywhere in the window
  } cases[] = {
      {"25 to 40 lines", 25, 40, repeat("<Down>", 9) + "<Right>", " B10＞", 10, 11},
      {"40 to 25 lines", 40, 25, repeat("<Down>", 30), " A31＞", 31, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.resize);
    Scenario s(c.from);
    s.run(c.keys + "<Resize:" + std::to_string(c.to) + ">");
    EXPECT_EQ(rtrim(s.line(c.to - 1)), c.status);
    int line = s.cell_cursor_line();
    ASSERT_NE(line, 0) << s.screen();
    if (c.cursor_line) { EXPECT_EQ(line, c.cursor_line); }
    EXPECT_EQ(s.line(line).substr(0, 3), row_number(c.row));
  }
}

TEST(ScreenLines, GrowingAtTheEndOfTheTableNeverShowsRowsPast150) {
  Scenario s;
  s.run("J150<Enter><Resize:60>");
  EXPECT_EQ(rtrim(s.line(59)), "A150＞");
  for (int line = 2; line <= 58; ++line)
    EXPECT_EQ(s.line(line).substr(0, 3), row_number(92 + line)) << line;
  EXPECT_EQ(s.line(s.cell_cursor_line()).substr(0, 3), "150");
}

// The message line moves to line L-1 and the window ends with row L-3 on line L-2.
TEST(ScreenLines, ResizeAtTheWorksheetTakesTheNewLineCount) {
  for (int lines : {40, 25, 8, 153}) {
    SCOPED_TRACE(lines);
    Scenario s;
    s.run("<Resize:" + std::to_string(lines) + ">");
    EXPECT_EQ(rtrim(s.line(lines - 1)), "  A1＞");
    EXPECT_EQ(s.line(lines - 2).substr(0, 3), row_number(lines - 3));
  }
}

// A resize anywhere draws the whole screen as it stood, at the new size: the same screen and
// text cursor as the same keys give on a console of that size from the start.
TEST(ScreenLines, ResizeAnywhereRedrawsTheScreenInItsCurrentState) {
  struct Case {
    const char *where;
    std::string before, after; // keys before and after the resize
  };
  const Case cases[] = {
      {"main menu", "<Esc>", "<Right>"},
      {"file menu", "<Esc>F", ""},
      {"row deletion question", "<Down><Down>D", ""},
      {"overwrite question", "<Esc>FS<Enter>", "<Right>"},
      {"selector", "<Esc>FR<Down>", ""},
      {"clean-up question after a load from the selector", "<Esc>FR", "<Enter>"},
      {"selector's pattern prompt", "<Esc>FRF", "*.T"},
      {"line editor", "<Enter>12", "3<Left>"},
      {"column width", "<Esc>ER<Right><Enter>", "<Right>"},
      {"help screen", "H", ""},
  };
  for (const Case &c : cases) {
    for (auto [from, to] : {std::pair{25, 40}, std::pair{40, 25}}) {
      Scenario resized(from), fresh(to);
      for (Scenario *s : {&resized, &fresh}) {
        s->write_file("KEEP.TXT", "a,b\r\n");
        s->write_file("ZZ.TXT", "z\r\n");
        s->write_file("BAD.TXT", "+A1+B1+C1\r\n");
      }
      resized.run(c.before + "<Resize:" + std::to_string(to) + ">" + c.after, "KEEP.TXT");
      fresh.run(c.before + c.after, "KEEP.TXT");
      std::string label = std::string(c.where) + " " + std::to_string(from) + "->" +
                          std::to_string(to) + "\n" + resized.screen();
      EXPECT_EQ(resized.screen(), fresh.screen()) << label;
      EXPECT_EQ(resized.console.cursor_visible(), fresh.console.cursor_visible()) << label;
      EXPECT_EQ(resized.console.cursor_line(), fresh.console.cursor_line()) << label;
      EXPECT_EQ(resized.console.cursor_position(), fresh.console.cursor_position()) << label;
      EXPECT_EQ(resized.console.faults(), 0) << label;
    }
  }
}
