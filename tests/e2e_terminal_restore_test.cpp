// End-to-end on a pseudo-terminal: every signal whose default ends a process gives the terminal
// back (its modes, the normal screen, the cursor, its key reporting) and ends the program with that
// signal's status; under screen's and tmux's terminal types in an EUC-JP locale, no character-set
// switching is sent, as luit would take it for the locale's own sets; a window of any size is
// used.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "core/cp932.h"
#include "tests/support/pty_run.h"

namespace {

const std::string ALTERNATE_SCREEN = "\033[?1049h", NORMAL_SCREEN = "\033[?1049l";
const std::string CURSOR_HIDDEN = "\033[?25l", CURSOR_SHOWN = "\033[?25h";
const std::string KEY_REPORTS_ASKED = "\033[>1u\033[>4;2m", KEY_REPORTS_ENDED = "\033[<u\033[>4m";

// Whether the last of on comes after the last of off (both as xterm-256color sends them).
bool left_on(const std::string &output, const std::string &on, const std::string &off) {
  size_t last_on = output.rfind(on), last_off = output.rfind(off);
  return last_on != std::string::npos && (last_off == std::string::npos || last_off < last_on);
}

TEST(EndToEnd, EveryEndingSignalGivesTheTerminalBackAndEndsByIt) {
  struct Case {
    const char *name;
    int signal;
  } cases[] = {
      {"TERM", SIGTERM},         {"HUP", SIGHUP},     {"QUIT", SIGQUIT}, {"USR1", SIGUSR1},
      {"USR2", SIGUSR2},         {"ALRM", SIGALRM},   {"XCPU", SIGXCPU}, {"VTALRM", SIGVTALRM},
      {"PROF", SIGPROF},         {"PIPE", SIGPIPE},   {"IO", SIGIO},     {"SYS", SIGSYS},
      {"ABRT", SIGABRT},         {"SEGV", SIGSEGV},   {"BUS", SIGBUS},   {"RTMIN", SIGRTMIN},
      {"RTMIN+3", SIGRTMIN + 3}, {"RTMAX", SIGRTMAX},
  };
  for (const Case &c : cases) {
    PtyOptions options;
    options.environment = {{"LC_ALL", "C.UTF-8"}, {"MTA_AMBIGUOUS", "narrow"}};
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ")) << c.name;
    ASSERT_TRUE(mta.wait_for_turn()) << c.name;
    ASSERT_TRUE(left_on(mta.output(), ALTERNATE_SCREEN, NORMAL_SCREEN)) << c.name;
    ASSERT_FALSE(mta.modes_as_at_start()) << c.name << ": the program's modes are not set";
    ASSERT_EQ(kill(mta.pid(), c.signal), 0) << c.name;
    mta.wait_exit();
#ifdef MTA_SANITIZED
    bool reported = c.signal == SIGSEGV || c.signal == SIGBUS; // the sanitizer's handlers go on
    if (!reported) { EXPECT_EQ(mta.ending_signal(), c.signal) << c.name; }
#else
    EXPECT_EQ(mta.ending_signal(), c.signal) << c.name;
#endif
    EXPECT_TRUE(mta.modes_as_at_start()) << c.name << ": echo and line editing not given back";
    EXPECT_TRUE(left_on(mta.output(), NORMAL_SCREEN, ALTERNATE_SCREEN)) << c.name;
    EXPECT_TRUE(left_on(mta.output(), CURSOR_SHOWN, CURSOR_HIDDEN)) << c.name;
    EXPECT_TRUE(left_on(mta.output(), KEY_REPORTS_ENDED, KEY_REPORTS_ASKED)) << c.name;
  }
}

// A terminal that has stopped reading (a full pty): the program blocks in a write of the screen,
// and TERM and HUP still end it within a second, the terminal's modes given back.
TEST(EndToEnd, TermAndHangUpEndTheProgramWhileItsTerminalDoesNotRead) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtyOptions options;
    options.environment = {{"LC_ALL", "C.UTF-8"}, {"MTA_AMBIGUOUS", "narrow"}};
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ"));
    ASSERT_TRUE(mta.wait_for_turn());
    // Each Ctrl-L sends the whole screen again; nothing reads them, so the pty fills up.
    mta.send(std::string(300, '\x0C'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(mta.pid(), sig), 0);
    mta.wait_exit(1000, false);
    EXPECT_EQ(mta.ending_signal(), sig);
    EXPECT_TRUE(mta.modes_as_at_start());
  }
}

// The first character-set switching in the bytes (SO, SI, a designation other than ASCII as G0),
// with its offset; empty when there is none.
std::string first_switching(const std::string &bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    bool shift = bytes[i] == '\016' || bytes[i] == '\017';
    bool designation = bytes[i] == '\033' && i + 2 < bytes.size() &&
                       std::string("()*+").find(bytes[i + 1]) != std::string::npos &&
                       bytes.compare(i, 3, "\033(B") != 0;
    if (shift || designation)
      return "at " + std::to_string(i) + ": " + std::to_string(bytes[i + (shift ? 0 : 1)]);
  }
  return "";
}

TEST(EndToEnd, NoCharacterSetSwitchingUnderScreenAndTmuxTypes) {
  const std::string apple_in_euc_jp = "\xA4\xEA\xA4\xF3\xA4\xB4"; // りんご
  for (const char *term : {"screen", "screen-256color", "tmux-256color", "xterm-256color"}) {
    PtyOptions options;
    options.arguments = {"FRUIT.TXT"};
    options.files["FRUIT.TXT"] = cp932::from_utf8("りんご,12\r\n");
    options.environment = {{"LC_ALL", "ja_JP.eucJP"}, {"TERM", term}};
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for(apple_in_euc_jp)) << term;
    for (const char *key : {"\033", "Q", "Q"}) mta.press(key);
    EXPECT_EQ(mta.wait_exit(), 0) << term;
    EXPECT_EQ(first_switching(mta.output()), "") << term;
  }
}

} // namespace

// The kernel allows windows far larger than any screen; the program uses its first 153 lines and
// 80 columns of any of them.
TEST(EndToEnd, AWindowOfAnySizeIsUsed) {
  struct Case {
    int lines, columns;
  } cases[] = {{65535, 80}, {32768, 65535}, {200, 300}};
  for (const Case &c : cases) {
    PtyOptions options;
    options.lines = c.lines;
    options.columns = c.columns;
    options.environment = {{"LC_ALL", "C.UTF-8"}, {"MTA_AMBIGUOUS", "narrow"}};
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ"))
        << c.lines << " x " << c.columns << ": " << mta.standard_error();
    ASSERT_TRUE(mta.wait_for_turn());
    EXPECT_EQ(mta.terminal().text(152).substr(0, 7), "  A1＞") << c.lines;
    for (const char *key : {"\033", "Q", "Q"}) mta.press(key);
    EXPECT_EQ(mta.wait_exit(), 0) << c.lines;
    EXPECT_EQ(mta.standard_error(), "") << c.lines;
  }
}
