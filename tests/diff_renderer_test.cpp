// The difference renderer: the bytes it sends for a change, and (through the model of an
// xterm-like terminal fed with those bytes) that the terminal ends up showing the wanted frame.
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "console/diff_renderer.h"
#include "core/to_index.h"
#include "tests/support/terminal_model.h"

namespace {

// A frame from one text a line: ASCII a column, '#' a reverse blank, '>' the two-column "＞" and
// '<' the same in reverse.
TerminalFrame frame_of(const std::vector<std::string> &lines) {
  TerminalFrame frame;
  for (const auto &text : lines) {
    TerminalLine line;
    for (char c : text) {
      if (c == '>' || c == '<') {
        line.push_back({"＞", 2, c == '<'});
        line.push_back({"", 0, c == '<'});
      } else {
        line.push_back({c == '#' ? " " : std::string(1, c), 1, c == '#'});
      }
    }
    frame.push_back(line);
  }
  return frame;
}

// A renderer that has drawn before onto a blank screen of the frame's size.
struct Drawn {
  explicit Drawn(const TerminalFrame &first, TerminalCodes codes = xterm_codes())
      : renderer(codes) {
    renderer.cleared(static_cast<int>(first.size()), static_cast<int>(first[0].size()));
    renderer.update(first, false, 1, 1);
  }
  std::string to(const TerminalFrame &next) { return renderer.update(next, false, 1, 1); }
  DiffRenderer renderer;
};

TEST(DiffRenderer, SendsNothingWhenNothingChanged) {
  Drawn d(frame_of({"abc  ", "#de  "}));
  EXPECT_EQ(d.to(frame_of({"abc  ", "#de  "})), "");
}

TEST(DiffRenderer, ClearsAndDrawsAllAfterTheScreenIsForgotten) {
  DiffRenderer r(xterm_codes());
  r.forget(2, 6);
  EXPECT_EQ(r.update(frame_of({"ab    ", "    c "}), false, 1, 1),
            "\033[?25l\033[m\033[H\033[2Jab\033[2;5Hc");
}

// Each case: the line before, the line after, the cursor's column before and the bytes between
// them; the columns unchanged are crossed by the cheapest move.
struct MoveCase {
  const char *before, *after;
  int from;
  const char *bytes;
};

TEST(DiffRenderer, ReachesEachChangeByTheCheapestMove) {
  const MoveCase cases[] = {
      {"x        y", "x        z", 2, "\033[8Cz"},        // far right: forward
      {"xab      y", "xabc     y", 4, "c"},               // the cursor already there
      {"xa#      y", "xa#q     y", 3, "\033[Cq"},         // one column on, across another attribute
      {"xa b     y", "xa b q   y", 3, " b q"},            // writing three columns again is cheaper
      {"x        y", "q        y", 5, "\rq"},             // back to the start
      {"xy        ", "xq        ", 3, "\bq"},             // one column back
      {"x         ", "x#########", 2, "\033[7m \033[8b"}, // a run repeated
      {"x  ", "x##", 2, "\033[7m  "},                     // too short to repeat
      {"abcdefgh", "abc     ", 4, "\033[K"},              // the rest of the line erased
      {"abcdefgh", "abcdefg ", 8, " "},                   // one column: not worth an erase
  };
  for (const auto &c : cases) {
    TerminalFrame before = frame_of({c.before}), after = frame_of({c.after});
    Drawn d(before);
    d.renderer.update(before, true, 1, c.from);
    EXPECT_EQ(d.to(after), std::string("\033[?25l") + c.bytes) << c.before << " -> " << c.after;
  }
}

TEST(DiffRenderer, ChangesTheAttributeOnlyWhereItChanges) {
  Drawn d(frame_of({"          ", "          "}));
  EXPECT_EQ(d.to(frame_of({"##ab##    ", "  ##      "})),
            "\033[H\033[7m  \033[mab\033[7m  \033[2;3H  ");
  // The attribute of the moment is kept from one update to the next.
  EXPECT_EQ(d.to(frame_of({"##ab##    ", "  ###     "})), " ");
}

TEST(DiffRenderer, RepeatsOnlyWhereTheTerminalCan) {
  TerminalCodes codes = xterm_codes();
  codes.repeat = false;
  Drawn d(frame_of({"     "}), codes);
  EXPECT_EQ(d.to(frame_of({"#####"})), "\033[H\033[7m     ");
}

TEST(DiffRenderer, WritesATwoColumnCharacterWhole) {
  Drawn d(frame_of({"a>b "}));
  EXPECT_EQ(d.to(frame_of({"ac b"})), "\rac "); // the cursor was at the margin
  EXPECT_EQ(d.to(frame_of({"a>b "})), "\ra＞");
}

TEST(DiffRenderer, TrustsNoCursorColumnAfterTheLastColumn) {
  Drawn wraps(frame_of({"  c ", "    "}));
  EXPECT_EQ(wraps.to(frame_of({"  ca", "b   "})), "a\r\nb");
  TerminalCodes codes = xterm_codes();
  codes.stays_at_margin = false; // the cursor may already be on the next line
  Drawn jumps(frame_of({"  c ", "    "}), codes);
  EXPECT_EQ(jumps.to(frame_of({"  ca", "b   "})), "a\033[2Hb");
}

TEST(DiffRenderer, ScrollsALineRangeWhereThatIsCheaper) {
  const char *lines[] = {"header    ", "first line", "second one",
                         "the third.", "the fourth", "footer    "};
  Drawn d(frame_of({lines[0], lines[1], lines[2], lines[3], lines[5]}));
  d.renderer.scroll(true, 2, 4);
  EXPECT_EQ(d.to(frame_of({lines[0], lines[2], lines[3], lines[4], lines[5]})),
            "\033[2;4r\033[4H\n\033[r\033[4Hthe fourth");
  d.renderer.scroll(false, 2, 4);
  EXPECT_EQ(d.to(frame_of({lines[0], lines[1], lines[2], lines[3], lines[5]})),
            "\033[2;4r\033[2H\033M\033[r\033[2Hfirst line");
  // A scroll that saves nothing is drawn instead.
  Drawn small(frame_of({"a", "b", "c"}));
  small.renderer.scroll(true, 1, 3);
  EXPECT_EQ(small.to(frame_of({"b", "c", " "})), "\033[Hb\r\nc\r\n ");
}

TEST(DiffRenderer, ShowsTheCursorWhereItIsPlaced) {
  Drawn d(frame_of({"    ", "    "}));
  EXPECT_EQ(d.renderer.update(frame_of({"    ", "  x "}), true, 1, 2),
            "\033[2;3H\033[mx\033[d\r \033[?25h"); // up a line, back, across a blank
  EXPECT_EQ(d.renderer.update(frame_of({"    ", "  x "}), true, 1, 2), "");
  EXPECT_EQ(d.renderer.update(frame_of({"    ", "  x "}), false, 1, 2), "\033[?25l");
  EXPECT_EQ(d.renderer.release(), "\033[m\033[?25h");
}

// Random frames, some of them the one before scrolled: whatever the renderer sends, the terminal
// then shows exactly the frame.
TEST(DiffRenderer, TheTerminalShowsEveryFrameAfterItsUpdate) {
  std::setlocale(LC_ALL, "C.UTF-8"); // the terminal's widths
  constexpr int LINES = 6, COLUMNS = 12;
  std::mt19937 random(7);
  const char pieces[] = "ab  ##><";
  auto random_line = [&] {
    std::string text;
    while (static_cast<int>(text.size()) < COLUMNS) {
      char c = pieces[random() % (sizeof pieces - 1)];
      bool wide = c == '>' || c == '<';
      if (wide && static_cast<int>(text.size()) + 2 > COLUMNS) c = 'a', wide = false;
      text += c;
      if (wide) text += '\0'; // the second column, for counting only
    }
    return text;
  };
  for (TerminalCodes codes : {xterm_codes(), TerminalCodes{}}) {
    DiffRenderer renderer(codes);
    TerminalModel terminal(LINES, COLUMNS);
    renderer.cleared(LINES, COLUMNS);
    std::vector<std::string> lines(LINES, std::string(COLUMNS, ' '));
    for (int round = 0; round < 400; ++round) {
      int top = 1 + static_cast<int>(random() % 3),
          bottom = top + 1 + static_cast<int>(random() % 3);
      bool up = random() % 2;
      if (round % 3 == 0) {
        auto first = lines.begin() + (top - 1), last = lines.begin() + bottom;
        up ? std::rotate(first, first + 1, last) : std::rotate(first, last - 1, last);
        lines[to_index(up ? bottom - 1 : top - 1)] = std::string(COLUMNS, ' ');
        renderer.scroll(up, top, bottom);
      }
      for (auto k = static_cast<int>(random() % 3); k >= 0; --k)
        lines[random() % LINES] = random_line();
      std::vector<std::string> texts;
      for (auto line : lines) {
        std::erase(line, '\0');
        texts.push_back(line);
      }
      TerminalFrame frame = frame_of(texts);
      terminal.feed(renderer.update(frame, false, 1, 1));
      ASSERT_EQ(terminal.look(), terminal.look_of(frame)) << "round " << round;
      ASSERT_EQ(terminal.unknown_controls(), 0);
    }
  }
}

} // namespace
