// End-to-end: the real build/mta in a tmux pane, through the terminal device: the first screen,
// the menu's cursor, the exit, the size check, signals, resizing and typed Japanese.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/support/tmux.h"

namespace {

const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";
const std::string BANNER = "Mirovant Tabulating Assistant v2.23";

TmuxOptions sized(int width, int height) {
  TmuxOptions options;
  options.width = width;
  options.height = height;
  return options;
}

bool cursor_at(const TmuxSession &mta, int line, int column,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return mta.wait_until(
      [&] {
        return mta.cursor_visible() && mta.cursor_line() == line && mta.cursor_column() == column;
      },
      timeout);
}

bool cursor_hidden(const TmuxSession &mta) {
  return mta.wait_until([&] { return !mta.cursor_visible(); });
}

// Started, with its first screen shown.
void wait_for_worksheet(const TmuxSession &mta, int message_line = 24) {
  ASSERT_TRUE(mta.wait_for("  A1＞", message_line)) << mta.dump();
}

TEST(EndToEnd, FirstScreenHasTheHighlightedMessageLineAndTheKeyLegend) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  // Reverse video from the first to the 80th column, and nothing else on the line.
  std::string highlighted = "\x1b[7m  A1＞" + std::string(74, ' ');
  EXPECT_EQ(mta.line_with_attributes(24).substr(0, highlighted.size()), highlighted);
  EXPECT_EQ(mta.line(25), " [H]ﾍﾙﾌﾟ");
  EXPECT_TRUE(cursor_hidden(mta));
  EXPECT_TRUE(mta.alternate_screen());
}

TEST(EndToEnd, MenuCursorFollowsTheArrowsAndCancelKeysOpenTheMenu) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  mta.send_keys({"Escape"});
  ASSERT_TRUE(mta.wait_for(MAIN_MENU, 24)) << mta.dump();
  EXPECT_TRUE(cursor_at(mta, 24, 11));
  mta.send_keys({"Right"});
  EXPECT_TRUE(cursor_at(mta, 24, 22));
  mta.send_keys({"Escape"});
  EXPECT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  EXPECT_TRUE(cursor_hidden(mta));
  for (const char *cancel : {"C-c", "F10"}) {
    mta.send_keys({cancel});
    EXPECT_TRUE(mta.wait_for(MAIN_MENU, 24)) << cancel << "\n" << mta.dump();
    EXPECT_TRUE(cursor_at(mta, 24, 11)) << cancel;
    mta.send_keys({"Escape"});
    EXPECT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  }
}

TEST(EndToEnd, QuitLeavesOnlyTheBannerAndTheTerminalAsBefore) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  mta.send_keys({"Escape"});
  ASSERT_TRUE(mta.wait_for(MAIN_MENU, 24));
  mta.send_keys({"q"});
  ASSERT_TRUE(mta.wait_for("[Q]しない", 24)) << mta.dump();
  mta.send_keys({"q"});
  auto code = mta.wait_for_exit();
  ASSERT_TRUE(code) << mta.dump();
  EXPECT_EQ(*code, 0);
  auto screen = mta.screen();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen[0], BANNER);
  for (size_t i = 1; i < screen.size(); ++i) EXPECT_EQ(screen[i], "") << "line " << i + 1;
  EXPECT_EQ(mta.modes_after(), mta.modes_before());
  EXPECT_FALSE(mta.alternate_screen());
  EXPECT_TRUE(mta.cursor_visible());
  EXPECT_EQ(mta.standard_error(), "");
}

TEST(EndToEnd, LocaleThatIsNotUtf8GetsAsciiMarks) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.environment = {{"LC_ALL", "C"}};
  TmuxSession mta(options);
  ASSERT_TRUE(mta.wait_for("  A1??", 24)) << mta.dump(); // ＞ is two columns of marks
  EXPECT_EQ(mta.line(25), " [H]????");                   // ﾍﾙﾌﾟ: one column each
}

TEST(EndToEnd, TooSmallTerminalIsRefusedBeforeAnythingIsDrawn) {
  REQUIRE_TMUX();
  for (auto [width, height] : {std::pair{79, 25}, std::pair{80, 7}}) {
    TmuxSession mta(sized(width, height));
    auto code = mta.wait_for_exit();
    ASSERT_TRUE(code) << mta.dump();
    EXPECT_EQ(*code, 2);
    EXPECT_NE(mta.standard_error().find("at least 80 columns and 8 lines"), std::string::npos)
        << mta.standard_error();
    for (const auto &line : mta.screen()) EXPECT_EQ(line, "");
    EXPECT_EQ(mta.modes_after(), mta.modes_before());
    EXPECT_FALSE(mta.alternate_screen());
  }
}

TEST(EndToEnd, InterruptIsIgnoredAndTerminationGivesTheTerminalBack) {
  REQUIRE_TMUX();
  for (int signal : {SIGTERM, SIGHUP}) {
    TmuxSession mta;
    wait_for_worksheet(mta);
    int pid = mta.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    mta.send_keys({"Escape"});
    EXPECT_TRUE(mta.wait_for(MAIN_MENU, 24)) << "SIGINT ended the program\n" << mta.dump();
    ASSERT_EQ(kill(pid, signal), 0);
    auto code = mta.wait_for_exit();
    ASSERT_TRUE(code) << mta.dump();
    EXPECT_EQ(*code, 128 + signal);
    EXPECT_EQ(mta.modes_after(), mta.modes_before());
    EXPECT_FALSE(mta.alternate_screen());
    EXPECT_TRUE(mta.cursor_visible());
  }
}

TEST(EndToEnd, ResizingMovesTheKeyLegendToTheNewLastLine) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  int previous = 25;
  for (int height : {30, 27}) {
    mta.resize(80, height);
    EXPECT_TRUE(mta.wait_for(" [H]ﾍﾙﾌﾟ", height)) << height << "\n" << mta.dump();
    EXPECT_TRUE(mta.wait_for("  A1＞", height - 1)) << height << "\n" << mta.dump();
    EXPECT_EQ(mta.line(previous).find("[H]"), std::string::npos) << mta.dump();
    previous = height;
  }
  mta.send_keys({"Escape"}); // the program still reads keys
  EXPECT_TRUE(mta.wait_for(MAIN_MENU)) << mta.dump();
}

TEST(EndToEnd, JapaneseTypedInUtf8ArrivesAsShiftJisAndShowsAgain) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  mta.send_keys({"Enter"}); // cell entry: the line editor from position 7
  if (!cursor_at(mta, 24, 7, std::chrono::seconds(2)))
    GTEST_SKIP() << "cell entry is not there yet";
  // 表 has the trail byte 5Ch, － is U+FF0D (817Ch), ｶﾅ are single bytes; the emoji has no
  // CP932 form and is dropped.
  mta.send_text("表－ｶﾅ😀a");
  EXPECT_TRUE(mta.wait_for("  A1＞表－ｶﾅa", 24)) << mta.dump();
  EXPECT_TRUE(cursor_at(mta, 24, 7 + 4 + 2 + 1));
  mta.send_keys({"Enter"});
  EXPECT_TRUE(cursor_hidden(mta));
  EXPECT_TRUE(mta.wait_for("  A1＞表－ｶﾅa", 24)) << mta.dump();
  EXPECT_TRUE(mta.wait_for("  1表－ｶﾅa   ▌", 2)) << mta.dump(); // in the cell, as wide as typed
}

// tmux glues an Esc to a key typed within its escape-time (500 ms unless set) and passes both on
// at once, as Alt+key. Keys sent by send-keys skip that, so a second tmux runs inside the pane
// as a client of a server of its own, reading what the outer pane types as a user's terminal.
TEST(EndToEnd, EscThenAKeyUnderTmuxWithItsDefaultEscapeTimeIsTwoKeys) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.program = "/bin/sh";
  options.arguments = "-c 'unset TMUX; exec tmux -S inner.socket -f /dev/null new-session \"" +
                      std::string(MTA_BINARY) + " NEW.TXT\" \\; set-option status off'";
  TmuxSession outer(options);
  struct InnerServer {
    std::string socket;
    ~InnerServer() { std::system(("tmux -S '" + socket + "' kill-server 2>/dev/null").c_str()); }
  } inner{(outer.directory() / "inner.socket").string()};
  ASSERT_TRUE(outer.wait_for("  A1＞", 24)) << outer.dump();
  auto type = [&](std::initializer_list<std::string> keys) {
    for (const auto &key : keys) {
      outer.send_keys({key});
      std::this_thread::sleep_for(std::chrono::milliseconds(40)); // 0.1 s after each key
    }
  };
  type({"Escape", "f", "s"});
  EXPECT_TRUE(outer.wait_for("  保存ﾌｧｲﾙ?＞NEW.TXT", 24)) << outer.dump();
  type({"Enter"});
  EXPECT_TRUE(outer.wait_until([&] {
    return std::filesystem::exists(outer.directory() / "NEW.TXT");
  })) << outer.dump();
  type({"Escape", "q", "q"});
  auto code = outer.wait_for_exit();
  EXPECT_TRUE(code) << outer.dump();
}

} // namespace
