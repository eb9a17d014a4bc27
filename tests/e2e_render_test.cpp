// End-to-end: the screen that the program's own renderer draws is the screen that ncurses draws
// on a terminal whose terminfo entry the renderer does not take, key after key, in tmux.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/cp932.h"
#include "core/sjis.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;

// xterm-256color with its cursor addressing written as HVP (ESC [ l ; c f): the same terminal to
// tmux, but not the ECMA-48 form the renderer asks for, so ncurses draws.
struct CompiledEntry {
  fs::path directory;
  CompiledEntry() {
    char pattern[] = "/tmp/mta-e2e-terminfo-XXXXXX";
    directory = mkdtemp(pattern);
    std::string source = (directory / "entry.src").string();
    std::string command = "infocmp -x xterm-256color | sed 's/cup=\\\\E\\[%i%p1%d;%p2%dH/"
                          "cup=\\\\E[%i%p1%d;%p2%df/' > " +
                          source + " && tic -x -o " + directory.string() + " " + source +
                          " 2>/dev/null";
    compiled = std::system(command.c_str()) == 0;
  }
  ~CompiledEntry() { fs::remove_all(directory); }
  bool compiled = false;
};

std::string worksheet() {
  std::string text = "品名,数量,金額\r\n";
  for (int row = 2; row <= 60; ++row)
    text += "品" + std::to_string(row) + ",1" + std::to_string(row) + ",+B" + std::to_string(row) +
            "*2\r\n";
  return cp932::from_utf8(text) + "※列幅 10 10 10 10 10 10 10\r\n"_sj;
}

TmuxOptions options(const std::string &terminfo) {
  TmuxOptions o;
  o.arguments = "W.TXT";
  o.files["W.TXT"] = worksheet();
  o.environment["TERM"] = "xterm-256color";
  if (!terminfo.empty()) o.environment["TERMINFO"] = terminfo;
  return o;
}

std::string look(const TmuxSession &mta) {
  std::string out = mta.screen_with_attributes();
  TmuxSession::Cursor cursor = mta.cursor();
  if (cursor.visible)
    out += "cursor " + std::to_string(cursor.line) + "," + std::to_string(cursor.column);
  return out;
}

TEST(EndToEnd, TheOwnRendererShowsWhatNcursesShows) {
  REQUIRE_TMUX();
  CompiledEntry entry;
  if (!entry.compiled) GTEST_SKIP() << "infocmp or tic is not there";
  TmuxSession own(options("")), curses(options(entry.directory.string()));
  ASSERT_TRUE(own.wait_for("  A1＞品名", 24)) << own.dump();
  ASSERT_TRUE(curses.wait_for("  A1＞品名", 24)) << curses.dump();
  const std::initializer_list<std::string> steps[] = {
      {"Right"},
      {"Down"},
      {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
       "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
       "Down", "Down", "Down", "Down", "Down", "Down", "Down"},
      {"NPage"},
      {"Up"},
      {"PPage"},
      {"Right", "Right", "Right", "Right", "Enter", "BSpace", "BSpace", "7", "Enter"},
      {"Escape"},
      {"Escape"}};
  int step = 0;
  for (const auto &keys : steps) {
    type_slowly(own, keys);
    type_slowly(curses, keys);
    EXPECT_TRUE(curses.wait_until([&] { return look(own) == look(curses); }))
        << "step " << step << "\n"
        << own.dump() << "\n"
        << curses.dump();
    ++step;
  }
  own.resize(80, 30);
  curses.resize(80, 30);
  EXPECT_TRUE(curses.wait_until([&] { return look(own) == look(curses); })) << "resized\n"
                                                                            << own.dump() << "\n"
                                                                            << curses.dump();
}

} // namespace
