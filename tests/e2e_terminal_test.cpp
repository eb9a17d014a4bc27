// End-to-end: the real build/mta in a tmux pane, through the terminal device: the first screen,
// the menu's cursor, the exit, the size check, signals, resizing and typed Japanese.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
  ASSERT_TRUE(cursor_at(mta, 24, 7, std::chrono::seconds(2))) << mta.dump();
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

// A terminal type that cannot drive the screen is refused before the terminal is touched, with
// exit code 2 also under the leak checker (ncurses' failed start left its screen allocated).
TEST(EndToEnd, TerminalTypeWithoutCursorAddressingIsRefusedByName) {
  REQUIRE_TMUX();
  struct Case {
    const char *term; // null: TERM unset
    const char *reason;
  };
  const Case cases[] = {
      {nullptr,
       "mta: TERM is not set; mta needs the terminal's type (such as TERM=xterm-256color)"},
      {"dumb", "mta: the terminal type 'dumb' cannot move the cursor"},
      {"no-such-terminal", "mta: unknown terminal type 'no-such-terminal'"},
  };
  for (const Case &c : cases) {
    TmuxOptions options;
    options.environment = {{"ASAN_OPTIONS", "detect_leaks=1"}};
    options.program = "/usr/bin/env";
    options.arguments = c.term ? std::string("TERM=") + c.term + " " + MTA_BINARY
                               : std::string("-u TERM ") + MTA_BINARY;
    TmuxSession mta(options);
    auto code = mta.wait_for_exit();
    ASSERT_TRUE(code) << mta.dump();
    EXPECT_EQ(*code, 2) << mta.standard_error();
    EXPECT_EQ(mta.standard_error().rfind(c.reason, 0), 0u) << mta.standard_error();
    for (const auto &line : mta.screen()) EXPECT_EQ(line, "");
    EXPECT_EQ(mta.modes_after(), mta.modes_before());
  }
}

// The program in a terminal of its own, SIGHUP blocked as it came: when the other end of the
// terminal closes, no SIGHUP arrives and every read fails at once. The program ends as by SIGHUP
// instead of spinning.
TEST(EndToEnd, TerminalClosedWithoutSighupEndsTheProgram) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    setenv("TERM", "xterm", 1);
    setenv("MDELAY", "0", 1);
    execl(MTA_BINARY, "mta", static_cast<char *>(nullptr));
    _exit(127);
  }
  std::string shown;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (shown.find("A1") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    struct pollfd input = {master, POLLIN, 0};
    char buffer[4096];
    ssize_t n = poll(&input, 1, 100) > 0 ? read(master, buffer, sizeof buffer) : 0;
    if (n > 0) shown.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_NE(shown.find("A1"), std::string::npos) << "the program did not start";
  close(master);
  int status = 0;
  pid_t ended = 0;
  wait_until([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; },
             std::chrono::seconds(5));
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_EQ(ended, pid) << "still running after the terminal closed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

// Stopped by Ctrl-Z, SIGTSTP or SIGSTOP under a shell with job control, then continued by fg:
// the terminal is given back while stopped (SIGSTOP cannot be caught: the shell takes it as it
// is), and fg brings the whole screen back with the program's own modes, so that an arrow key
// acts at once although the shell set its modes in between.
TEST(EndToEnd, SuspendGivesTheTerminalBackAndResumeRedrawsTheScreen) {
  REQUIRE_TMUX();
  TmuxOptions options;
  options.program = "/bin/sh"; // which hands bash the terminal as its standard error
  options.arguments = "-c 'exec bash --norc --noprofile -i 2>/dev/tty'";
  options.environment = {{"PS1", "$ "}};
  TmuxSession shell(options);
  ASSERT_TRUE(shell.wait_for("$")) << shell.dump();
  shell.send_text(MTA_BINARY);
  shell.send_keys({"Enter"});
  wait_for_worksheet(shell);
  int bash = shell.program_pid();
  ASSERT_GT(bash, 0);
  struct Case {
    const char *how;
    int signal; // 0: Ctrl-Z typed
    bool given_back;
  };
  const Case cases[] = {
      {"Ctrl-Z", 0, true}, {"SIGTSTP", SIGTSTP, true}, {"SIGSTOP", SIGSTOP, false}};
  for (const Case &c : cases) {
    int pid = TmuxSession::child_of(bash);
    ASSERT_GT(pid, 0);
    if (c.signal)
      kill(pid, c.signal);
    else
      shell.send_keys({"C-z"});
    EXPECT_TRUE(shell.wait_for("Stopped")) << c.how << "\n" << shell.dump();
    if (c.given_back) {
      EXPECT_FALSE(shell.alternate_screen()) << c.how;
      EXPECT_TRUE(shell.cursor_visible()) << c.how;
    }
    shell.send_text("fg");
    shell.send_keys({"Enter"});
    EXPECT_TRUE(shell.wait_for("  A1＞", 24)) << c.how << "\n" << shell.dump();
    EXPECT_TRUE(shell.wait_for("  1          ▌", 2)) << c.how << "\n" << shell.dump();
    EXPECT_EQ(shell.line(25), " [H]ﾍﾙﾌﾟ") << c.how;
    EXPECT_TRUE(shell.alternate_screen()) << c.how;
    EXPECT_TRUE(cursor_hidden(shell)) << c.how;
    shell.send_keys({"Down"});
    EXPECT_TRUE(shell.wait_for("  A2＞", 24)) << c.how << "\n" << shell.dump();
    shell.send_keys({"Up"});
    EXPECT_TRUE(shell.wait_for("  A1＞", 24)) << c.how << "\n" << shell.dump();
  }
  type_slowly(shell, {"Escape", "q", "q"});
  EXPECT_TRUE(shell.wait_for(BANNER)) << shell.dump();
}

// A resize while a menu, the overwrite question, the selector or the line editor waits: the
// whole screen at the new size at once, the question and its cursor on the new message line.
TEST(EndToEnd, ResizeWhileAQuestionIsOpenRedrawsItAtTheNewSize) {
  REQUIRE_TMUX();
  struct Case {
    const char *where;
    std::initializer_list<std::string> keys;
    std::string message;
    int cursor_column; // 0: the cursor is hidden
  };
  const Case cases[] = {
      {"main menu", {"Escape", "Right"}, MAIN_MENU, 22},
      {"overwrite question",
       {"Escape", "f", "s", "Enter"},
       "  上書いいですか?   [Y]更新  [R]改名  [N]中止",
       0},
      {"selector", {"Escape", "f", "r"}, "[F]検索  [L]ﾄﾞﾗｲﾌﾞ", 0},
      {"line editor", {"Enter", "x", "y"}, "  A1＞axy", 10},
  };
  for (const Case &c : cases) {
    TmuxOptions options;
    options.arguments = "KEEP.TXT";
    options.files = {{"KEEP.TXT", "a,b\r\n"}};
    TmuxSession mta(options);
    wait_for_worksheet(mta);
    type_slowly(mta, c.keys);
    ASSERT_TRUE(mta.wait_for(c.message, 24)) << c.where << "\n" << mta.dump();
    for (int height : {40, 20}) {
      mta.resize(80, height);
      EXPECT_TRUE(mta.wait_for(c.message, height - 1)) << c.where << "\n" << mta.dump();
      EXPECT_TRUE(mta.wait_for(" [H]ﾍﾙﾌﾟ", height)) << c.where << "\n" << mta.dump();
      std::string bottom = c.message == "[F]検索  [L]ﾄﾞﾗｲﾌﾞ" ? "" : std::to_string(height - 3);
      if (!bottom.empty())
        EXPECT_TRUE(mta.wait_for(std::string(3 - bottom.size(), ' ') + bottom, height - 2))
            << c.where << "\n"
            << mta.dump();
      else
        EXPECT_TRUE(mta.wait_for("KEEP    .TXT", 0)) << c.where << "\n" << mta.dump();
      if (c.cursor_column) {
        EXPECT_TRUE(cursor_at(mta, height - 1, c.cursor_column)) << c.where << " " << height;
      }
    }
  }
}

// Another program writes over the screen; Ctrl-L sends the whole screen again.
TEST(EndToEnd, CtrlLRedrawsWhatAnotherProgramWroteOver) {
  REQUIRE_TMUX();
  TmuxSession mta;
  wait_for_worksheet(mta);
  std::ofstream(mta.pane_tty()) << "\033[5;1HSCRIBBLED OVER\033[24;1Hgone" << std::flush;
  ASSERT_TRUE(mta.wait_for("SCRIBBLED OVER", 5)) << mta.dump();
  mta.send_keys({"C-l"});
  EXPECT_TRUE(mta.wait_for("  4          │", 5)) << mta.dump();
  EXPECT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  EXPECT_EQ(mta.line(5).find("SCRIBBLED"), std::string::npos) << mta.dump();
  mta.send_keys({"Down"}); // and the key after it is read as ever
  EXPECT_TRUE(mta.wait_for("  A2＞", 24)) << mta.dump();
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
