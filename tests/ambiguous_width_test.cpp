// Ambiguous-width characters on terminals that draw them narrow and wide: the program's real
// screens (a sheet full of them, the menus, the selector, the help screen, the line editor over
// one) sent by the renderer to a terminal model of each kind, column by column; and the question
// at start-up, its answer taken out of the input, asked through a pseudo-terminal that answers
// or does not.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/terminal_frame.h"
#include "console/terminal_width.h"
#include "core/cp932.h"
#include "core/sjis.h"
#include "core/to_index.h"
#include "tests/support/scenario.h"
#include "tests/support/terminal_model.h"

namespace {

using cp932::Codeset;
using cp932::DisplayForm;

constexpr int LINES = 25;

// Ambiguous-width characters of every kind that worksheets use, with wide ones and ASCII between.
std::string ambiguous_sheet() {
  const char *texts[] = {"※注意", "○△×÷",  "①②③④⑤⑥", "αβγΩ",  "─│┼┃━",  "§¨°±", "ЖЯжя",
                         "ⅠⅡⅢⅰⅱ", "←→↑↓",  "■□◆◇★☆", "♪♭♯",   "‥…‘’“”", "℃№℡Å", "∀∂∇∈∑√",
                         "12※",   "a○b△c", "◎●◯",    "≒≠≡≦≧", "⊂⊃∩∪",   "品名※"};
  std::string text;
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 7; ++col) {
      if (col) text += ",";
      text += texts[to_index(row + col) % std::size(texts)];
    }
    text += "\r\n";
  }
  return cp932::from_utf8(text) + "\xF0\x40,+A1\r\n" + "※列幅 10 6 12 10 8 9 10\r\n"_sj;
}

// One of the program's screens, as the headless run left it.
struct Screen {
  const char *name;
  const char *script;
};
const Screen SCREENS[] = {
    {"sheet", "<Right><Down><Down>"},
    {"sheet scrolled",
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Right><Right>"},
    {"line editor", "<Right><Right><Right><Enter><Left><Left>"},
    {"main menu", "<Esc>"},
    {"file menu", "<Esc>F"},
    {"selector", "<Esc>FR"},
    {"help", "H"},
};

struct Captured {
  std::vector<std::vector<ScreenCell>> cells; // lines 1..L-1, positions from index 1
  bool cursor_visible;
  int cursor_line, cursor_position;
};

Captured capture(const Screen &screen) {
  Scenario s(LINES);
  s.write_file("AMB.TXT", ambiguous_sheet());
  s.write_file("OTHER.TXT", "1\r\n");
  s.run(screen.script, "AMB.TXT");
  Captured c{{}, s.console.cursor_visible(), s.console.cursor_line(), s.console.cursor_position()};
  for (int line = 1; line < LINES; ++line) {
    c.cells.emplace_back(82);
    for (int p = 1; p <= 80; ++p) c.cells.back()[to_index(p)] = s.console.cell(line, p);
  }
  return c;
}

TerminalFrame frame_of(const Captured &c, const DisplayForm &form) {
  TerminalFrame frame;
  for (const auto &row : c.cells) {
    frame.emplace_back(80);
    build_terminal_line(row, frame.back(), form);
  }
  return frame;
}

std::string first_character(std::string_view text) {
  auto b = static_cast<unsigned char>(text[0]);
  return std::string(text.substr(0, b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4));
}

char32_t decode(const std::string &character) {
  wchar_t c = 0;
  std::mbstate_t state{};
  std::mbrtowc(&c, character.data(), character.size(), &state);
  return static_cast<char32_t>(c);
}

// Column by column: each cell's character where the program put it (a double-byte one in its left
// cell, the right one its second column), so every separator is in its column.
void expect_every_column(const TerminalModel &terminal, const Captured &c, const DisplayForm &form,
                         const std::string &where) {
  auto look = terminal.look();
  for (size_t line = 0; line < c.cells.size(); ++line) {
    const auto &row = c.cells[line];
    for (size_t p = 1; p <= 80; ++p) {
      uint16_t half = row[p].flags & CELL_HALF_MASK;
      std::string shown = look[line][p - 1].substr(1);
      if (half == CELL_RIGHT_HALF) {
        bool joined =
            (row[p - 1].flags & CELL_HALF_MASK) == CELL_LEFT_HALF && row[p - 1].code == row[p].code;
        std::string text = cp932::glyph(row[p].code, form).text;
        std::string first = first_character(text);
        std::string second = terminal.width(decode(first)) == 2 ? "" : text.substr(first.size());
        if (joined) {
          EXPECT_EQ(shown, second) << where << " line " << line + 1 << " position " << p;
        }
        continue;
      }
      bool pair = half == CELL_LEFT_HALF && p < 80 &&
                  (row[p + 1].flags & CELL_HALF_MASK) == CELL_RIGHT_HALF &&
                  row[p + 1].code == row[p].code;
      if (half == CELL_LEFT_HALF && !pair) continue;
      ASSERT_EQ(shown, first_character(cp932::glyph(row[p].code, form).text))
          << where << " line " << line + 1 << " position " << p << "\n"
          << terminal.text(static_cast<int>(line) + 1);
    }
  }
}

class AmbiguousWidthScreens : public ::testing::Test {
protected:
  void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
};

// The screens one after another through one renderer (so later ones are drawn as differences),
// on a terminal of each kind with the glyphs for it.
TEST_F(AmbiguousWidthScreens, EveryColumnInPlaceOnANarrowAndAWideTerminal) {
  std::vector<Captured> screens;
  for (const Screen &screen : SCREENS) screens.push_back(capture(screen));
  for (bool wide : {false, true}) {
    DisplayForm form{Codeset::Utf8, wide};
    DiffRenderer renderer(xterm_codes());
    TerminalModel terminal(LINES - 1, 80, wide);
    renderer.cleared(LINES - 1, 80);
    for (size_t i = 0; i < screens.size(); ++i) {
      const Captured &c = screens[i];
      std::string where = std::string(SCREENS[i].name) + (wide ? " (wide)" : " (narrow)");
      TerminalFrame frame = frame_of(c, form);
      terminal.feed(renderer.update(frame, c.cursor_visible, c.cursor_line, c.cursor_position));
      ASSERT_EQ(terminal.look(), terminal.look_of(frame)) << where;
      expect_every_column(terminal, c, form, where);
      if (c.cursor_visible) {
        EXPECT_EQ(terminal.cursor_line(), c.cursor_line) << where;
        EXPECT_EQ(terminal.cursor_column(), c.cursor_position) << where;
      }
    }
  }
}

// The other way round, the terminal shows something else: the glyphs of one setting are wrong on
// the other kind of terminal.
TEST_F(AmbiguousWidthScreens, GlyphsForTheOtherSettingMisplaceTheLine) {
  Captured sheet = capture(SCREENS[0]);
  for (bool wide : {false, true}) {
    DiffRenderer renderer(xterm_codes());
    TerminalModel terminal(LINES - 1, 80, !wide);
    renderer.cleared(LINES - 1, 80);
    TerminalFrame frame = frame_of(sheet, {Codeset::Utf8, wide});
    terminal.feed(renderer.update(frame, false, 1, 1));
    EXPECT_NE(terminal.text(3), TerminalModel(1, 80, wide).text(1)); // something was drawn
    std::string separators;
    for (size_t x = 0; x < terminal.look()[2].size(); ++x)
      if (terminal.look()[2][x].substr(1) == cp932::glyph(0x96, {Codeset::Utf8, wide}).text)
        separators += std::to_string(x + 1) + " ";
    std::string wanted;
    for (size_t p = 1; p <= 80; ++p)
      if (sheet.cells[2][p].code == 0x96) wanted += std::to_string(p) + " ";
    EXPECT_NE(separators, wanted) << (wide ? "wide glyphs, narrow terminal"
                                           : "narrow glyphs, wide");
  }
}

// Each case: what the terminal sent, the answer found (-1 none, 0 narrow, 1 wide) and what is
// left as typed.
struct AnswerCase {
  const char *input;
  int answer;
  const char *left;
};

TEST(AmbiguousWidthQuestion, TheAnswerIsTakenOutOfTheInput) {
  const AnswerCase cases[] = {
      {"\033[1;2R", 0, ""},
      {"\033[1;3R", 1, ""},
      {"x\033[A\033[1;3Ry", 1, "x\033[Ay"}, // keys typed before and after it stay
      {"\033[5~\033[12;2R", 0, "\033[5~"},
      {"", -1, ""},
      {"ab", -1, "ab"},
      {"a\033[1;", -1, "a"}, // an answer begun: not a key
      {"a\033", -1, "a"},
      {"\033[1;5A", -1, "\033[1;5A"}, // Ctrl+Up is no answer
      {"\033[99999999999999;3R", 1, ""},
  };
  for (const AnswerCase &c : cases) {
    std::string input = c.input;
    auto answer = ambiguous_width::take_answer(input);
    EXPECT_EQ(answer ? int(*answer) : -1, c.answer) << c.input;
    EXPECT_EQ(input, c.left) << c.input;
  }
}

// The question through a real pseudo-terminal: the program's side asks, the terminal's side has
// its answer (or none, or half of one) waiting, with keys typed before it.
TEST(AmbiguousWidthQuestion, AskedThroughAPseudoTerminal) {
  struct Case {
    const char *answer;
    int wide;
    const char *typed;
  } cases[] = {
      {"\033[1;2R", 0, ""}, {"\033[1;3R", 1, ""}, {"q\033[1;3R", 1, "q"},
      {"", -1, ""},         {"\033[1", -1, ""},   {"k", -1, "k"},
  };
  for (const Case &c : cases) {
    int terminal = -1, program = -1;
    ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    struct termios modes {};
    tcgetattr(program, &modes);
    cfmakeraw(&modes);
    tcsetattr(program, TCSANOW, &modes);
    std::string answer = c.answer;
    ASSERT_EQ(write(terminal, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    std::string typed;
    auto wide = ambiguous_width::ask(program, program, 100, typed);
    EXPECT_EQ(wide ? int(*wide) : -1, c.wide) << c.answer;
    EXPECT_EQ(typed, c.typed) << c.answer;
    char question[64] = {};
    ssize_t n = read(terminal, question, sizeof question);
    EXPECT_EQ(std::string(question, n > 0 ? static_cast<size_t>(n) : 0), ambiguous_width::QUESTION);
    close(terminal);
    close(program);
  }
}

} // namespace
