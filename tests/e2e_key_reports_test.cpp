// End-to-end: the real program on a pseudo-terminal asks for unambiguous key reports (kitty's
// CSI u, xterm's modifyOtherKeys), takes each report form as the key it reports, takes legacy
// bytes as before, and ends the reports whenever it gives the terminal back: at exit, before
// the screen tool runs, on a stop and on the signals that end it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tests/support/pty_run.h"
#include "tests/support/waiting.h"

namespace {

const std::string WORKSHEET = "  A1＞";
const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";
const std::string FILE_MENU = "  ﾌｧｲﾙ   [R]呼出し  [S]保存  [T]結果出力";
const std::string DELETE_ROW = "  A1＞一行削除!!   [Y]削除  [N]中止";
const std::string INSERT_ROW = "  A1＞一行挿入!!   [Y]挿入  [N]中止";

const std::string ASK = "\033[>1u\033[>4;2m";
const std::string END = "\033[<u\033[>4m";
const std::string ALTERNATE_SCREEN = "\033[?1049h";
const std::string NORMAL_SCREEN = "\033[?1049l";

PtyOptions options() {
  PtyOptions o;
  o.environment["LC_ALL"] = "C.UTF-8";
  return o;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Waits until the program has taken what was sent and the line shows exactly the text (trailing
// blanks aside).
bool shows(PtyRun &mta, int line, const std::string &text) {
  return wait_until([&] {
    mta.wait_for_turn(200);
    return trimmed(mta.terminal().text(line)) == text;
  });
}

// The key mode changes in the output, in order: P kitty's flags pushed, p popped, M
// modifyOtherKeys set to 2, m reset.
std::string key_mode_changes(const std::string &output) {
  const struct {
    const char *bytes;
    char change;
  } changes[] = {{"\033[>1u", 'P'}, {"\033[<u", 'p'}, {"\033[>4;2m", 'M'}, {"\033[>4m", 'm'}};
  std::string out;
  for (size_t i = output.find('\033'); i != std::string::npos; i = output.find('\033', i + 1))
    for (const auto &c : changes)
      if (output.compare(i, std::char_traits<char>::length(c.bytes), c.bytes) == 0) out += c.change;
  return out;
}

// Waits until the key mode changes in the output from that position are the ones wanted.
bool changes_from(PtyRun &mta, size_t from, const std::string &wanted) {
  return wait_until([&] {
    mta.wait_for_turn(100);
    return key_mode_changes(mta.output().substr(from)) == wanted;
  });
}

void quit(PtyRun &mta) {
  for (const char *key : {"\033", "q", "q"}) mta.press(key);
}

// Each step from where the one before left the program; the last steps send legacy bytes only.
TEST(EndToEndKeyReports, EachReportFormIsTheKeyItReports) {
  PtyRun mta(options());
  ASSERT_TRUE(shows(mta, 24, WORKSHEET)) << mta.terminal().text(24);
  ASSERT_NE(mta.output().find(ASK), std::string::npos);
  struct Step {
    const char *what;
    std::string bytes;
    std::string line;
  };
  const Step steps[] = {
      {"Esc as CSI 27 u", "\033[27u", MAIN_MENU},
      {"Esc as CSI 27 u again", "\033[27u", WORKSHEET},
      {"Alt+D as CSI u", "\033[100;3u", DELETE_ROW},
      {"N", "n", WORKSHEET},
      {"Alt+D as modifyOtherKeys", "\033[27;3;100~", DELETE_ROW},
      {"Shift+N as CSI u", "\033[110;2u", WORKSHEET},
      {"Ctrl+D as CSI u", "\033[100;5u", DELETE_ROW},
      {"N", "n", WORKSHEET},
      {"Alt+I as CSI u", "\033[105;3u", INSERT_ROW},
      {"N as modifyOtherKeys with Shift", "\033[27;2;78~", WORKSHEET},
      {"Alt+I as modifyOtherKeys", "\033[27;3;105~", INSERT_ROW},
      {"N", "n", WORKSHEET},
      {"the keypad's Enter opens the cell", "\033[57414u", WORKSHEET},
      // Shift+A, Shift+B, the keypad's 2 and +; then Shift alone, F3, a key let go, Caps Lock and
      // Ctrl+Home, which type nothing
      {"text as reports",
       "\033[97;2u\033[27;2;66~\033[57401u\033[57413u\033[57441u\033[13~\033[97;2:3u\033[57358u"
       "\033[1;5H",
       WORKSHEET + "AB2+"},
      {"Backspace as CSI u", "\033[127u", WORKSHEET + "AB2"},
      {"Ctrl+H as CSI u", "\033[104;5u", WORKSHEET + "AB"},
      {"Esc as CSI 27 u cancels", "\033[27u", WORKSHEET},
      {"legacy Esc", "\033", MAIN_MENU},
      {"legacy Esc again", "\033", WORKSHEET},
      {"legacy Esc and a letter at once: two keys", "\033f", FILE_MENU},
      {"legacy Esc and [ at once: two keys", "\033[", MAIN_MENU},
      {"legacy Esc", "\033", WORKSHEET},
      {"legacy Ctrl+D", "\004", DELETE_ROW},
      {"N", "n", WORKSHEET},
  };
  for (const Step &s : steps) {
    mta.press(s.bytes);
    EXPECT_TRUE(shows(mta, 24, s.line)) << s.what << ": " << mta.terminal().text(24);
  }
  quit(mta);
  EXPECT_EQ(mta.wait_exit(), 0);
}

// The key reports asked for when the program takes the terminal, ended each time it gives it
// back, and asked for again when it takes it back: at the end, the terminal's key modes are as
// they were, and no mode pushed by the program that started it was popped.
TEST(EndToEndKeyReports, EndedWheneverTheTerminalIsGivenBack) {
  struct Case {
    const char *what;
    int signal;          // sent to the program, 0 for none
    const char *key;     // typed, null for none
    bool ends_it;        // the signal ends the program
    const char *during;  // the key mode changes it makes, with the program going on
    const char *changes; // those of the whole run
  };
  const Case cases[] = {
      {"exit", 0, nullptr, false, "", "PMpm"},
      {"the screen tool", 0, "w", false, "pmPM", "PMpmPMpm"},
      {"SIGTSTP", SIGTSTP, nullptr, false, "pmPM", "PMpmPMpm"},
      {"SIGSTOP, SIGCONT", SIGSTOP, nullptr, false, "pmPM", "PMpmPMpm"},
      {"SIGTERM", SIGTERM, nullptr, true, "", "PMpm"},
      {"SIGHUP", SIGHUP, nullptr, true, "", "PMpm"},
  };
  for (const Case &c : cases) {
    PtyOptions o = options();
    // W runs the screen tool QDX through the interpreter: one that shows that it ran
    o.environment["COMSPEC"] = "/bin/sh";
    o.environment["PATH"] = std::string(".:") + std::getenv("PATH");
    o.files["QDX"] = "#!/bin/sh\necho TOOL-RAN\n";
    PtyRun mta(o);
    chmod((mta.directory() / "QDX").c_str(), 0755);
    ASSERT_TRUE(shows(mta, 24, WORKSHEET)) << c.what;
    size_t before = mta.output().size();
    if (c.key) mta.press(c.key);
    if (c.signal) kill(mta.pid(), c.signal);
    if (c.signal == SIGSTOP) {
      mta.wait_for_turn(200);
      EXPECT_EQ(key_mode_changes(mta.output().substr(before)), "") << c.what;
      kill(mta.pid(), SIGCONT);
    }
    if (!c.ends_it) {
      EXPECT_TRUE(changes_from(mta, before, c.during))
          << c.what << ": " << key_mode_changes(mta.output().substr(before));
      EXPECT_TRUE(shows(mta, 24, WORKSHEET)) << c.what;
      quit(mta);
    }
    mta.wait_exit();
    const std::string &out = mta.output();
    EXPECT_EQ(key_mode_changes(out), c.changes) << c.what;
    EXPECT_LT(out.find(ALTERNATE_SCREEN), out.find(ASK)) << c.what;
    EXPECT_LT(out.rfind(END), out.rfind(NORMAL_SCREEN)) << c.what;
    if (c.key) {
      size_t ran = out.find("TOOL-RAN");
      EXPECT_LT(out.find(END), ran) << c.what;
      EXPECT_LT(ran, out.rfind(ASK)) << c.what;
    }
  }
}

} // namespace
