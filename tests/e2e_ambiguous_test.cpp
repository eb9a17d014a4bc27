// End-to-end: the real program asks the terminal at start-up how it draws ambiguous-width
// characters, on a pseudo-terminal whose terminal answers narrow, wide or not at all, with keys
// typed while it waits; MTA_AMBIGUOUS instead of the question.
#include <gtest/gtest.h>

#include <string>

#include "core/cp932.h"
#include "core/sjis.h"
#include "tests/support/pty_run.h"

namespace {

std::string sheet() {
  return cp932::from_utf8("※注意,12\r\n") + "※列幅 10 10 10 10 10 10 10\r\n"_sj;
}

// Each case: the terminal (its TERM, whether it answers, draws wide, how late it answers),
// MTA_AMBIGUOUS, a key typed during the question,
// and what follows: whether the question was asked, the marks drawn wide, the cursor's cell.
struct StartCase {
  const char *name;
  const char *term;
  bool answers, wide_terminal;
  int answer_delay_ms;
  const char *setting;
  const char *typed;
  int questions;
  bool drawn_wide;
  const char *cell;
};

TEST(EndToEnd, TheTerminalIsAskedHowItDrawsAmbiguousCharacters) {
  const StartCase cases[] = {
      {"narrow terminal", "xterm-256color", true, false, 0, nullptr, "", 1, false, "A1"},
      {"wide terminal", "xterm-256color", true, true, 0, nullptr, "", 1, true, "A1"},
      {"no answer", "xterm-256color", false, false, 0, nullptr, "", 1, false, "A1"},
      {"a key before the answer", "xterm-256color", true, true, 0, nullptr, "\033[B", 1, true,
       "A2"},
      {"a key, no answer", "xterm-256color", false, false, 0, nullptr, "\033[B", 1, false, "A2"},
      {"a letter before the answer", "xterm-256color", true, true, 0, nullptr, "J", 1, true,
       "ｼﾞｬﾝﾌﾟ"},
      {"told wide", "xterm-256color", false, true, 0, "wide", "", 0, true, "A1"},
      {"told narrow", "xterm-256color", true, false, 0, "narrow", "", 0, false, "A1"},
      {"told nonsense", "xterm-256color", true, true, 0, "auto", "", 1, true, "A1"},
      // too late for the start: taken as narrow, then as the answer says when it comes (and no
      // Esc and letters)
      {"late answer", "screen", true, false, 400, nullptr, "", 1, false, "A1"},
      {"late answer, xterm", "xterm-256color", true, false, 400, nullptr, "", 1, false, "A1"},
      {"late wide answer", "xterm-256color", true, true, 300, nullptr, "", 1, true, "A1"},
      {"late wide answer, screen", "screen", true, true, 300, nullptr, "", 1, true, "A1"},
      {"late wide answer, a key", "xterm-256color", true, true, 300, nullptr, "\033[B", 1, true,
       "A2"},
  };
  for (const StartCase &c : cases) {
    PtyOptions options;
    options.arguments = {"AMB.TXT"};
    options.files["AMB.TXT"] = sheet();
    options.environment["LC_ALL"] = "C.UTF-8";
    if (c.setting) options.environment["MTA_AMBIGUOUS"] = c.setting;
    options.environment["TERM"] = c.term;
    options.answers = c.answers;
    options.answer_delay_ms = c.answer_delay_ms;
    options.wide_ambiguous = c.wide_terminal;
    options.typed_at_question = c.typed;
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ")) << c.name;
    ASSERT_TRUE(mta.wait_for_turn()) << c.name;
    const TerminalModel &t = mta.terminal();
    EXPECT_EQ(mta.questions(), c.questions) << c.name;
    // the separator after B on row 2, the ※ of A1 and the column after it, the message line
    auto look = t.look();
    EXPECT_EQ(look[2][24], c.drawn_wide ? "N|" : "N│") << c.name << "\n" << t.text(3);
    EXPECT_EQ(look[1][3].substr(1), "※") << c.name << "\n" << t.text(2);
    EXPECT_EQ(look[1][4].substr(1), c.drawn_wide ? "" : " ") << c.name << "\n" << t.text(2);
    EXPECT_EQ(t.text(24).substr(2, std::string(c.cell).size()), c.cell) << c.name;
    EXPECT_EQ(t.text(1).substr(0, 2), "  ") << c.name; // nothing left where it asked
    mta.press("\033");
    if (c.cell[0] != 'A') mta.press("\033");
    mta.press("Q");
    mta.press("Q");
    EXPECT_EQ(mta.wait_exit(), 0) << c.name;
  }
}

// Ctrl-L asks again: a first answer lost on the way leaves the grid narrow until then.
TEST(EndToEnd, CtrlLAsksTheTerminalAgain) {
  for (bool wide : {true, false}) {
    PtyOptions options;
    options.arguments = {"AMB.TXT"};
    options.files["AMB.TXT"] = sheet();
    options.environment["LC_ALL"] = "C.UTF-8";
    options.wide_ambiguous = wide;
    options.unanswered_questions = 1;
    PtyRun mta(options);
    ASSERT_TRUE(mta.wait_for("ﾍﾙﾌﾟ"));
    ASSERT_TRUE(mta.wait_for_turn());
    EXPECT_NE(mta.terminal().look()[2][24], "N|") << "taken as narrow without an answer";
    mta.press("\x0c");
    ASSERT_TRUE(mta.wait_for_turn());
    ASSERT_TRUE(mta.wait_for_turn()) << "the answer, sent when the question came, is read";
    EXPECT_EQ(mta.questions(), 2);
    auto look = mta.terminal().look();
    EXPECT_EQ(look[2][24], wide ? "N|" : "N│") << wide << "\n" << mta.terminal().text(3);
    EXPECT_EQ(look[1][4].substr(1), wide ? "" : " ") << wide << "\n" << mta.terminal().text(2);
    EXPECT_EQ(mta.terminal().text(24).substr(2, 2), "A1") << "the answer is no key";
    EXPECT_EQ(mta.terminal().text(1).substr(0, 2), "  ") << "nothing left where it asked";
  }
}

} // namespace
