// End-to-end walkthroughs of the real build/mta in tmux, as a new user tries it: every key of the
// worksheet, then every item of every menu, each step checked on the screen it leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/sjis.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;

// Drives the real program in a tmux session and compares lines of its screen with written-out
// texts. Each test makes a Drive, starts a session on it and hands walk_through a table of steps;
// a step sends its keys, then polls one screen line, and the cursor if asked, until they match or
// time runs out. The program's state carries over from step to step, so a step's expected text
// depends on the ones before it, and inserting or removing one can break those after it. Once a
// walk has completed, the tests read what the program left on disk and make it exit with code 0.
enum class Shown {
  Contains, // the line holds the text
  Exactly,  // the line is the text (trailing blanks aside)
  StartsWith,
  Highlighted, // the text stands in reverse video on the line
};

// A step without keys sends nothing and checks a further line of the screen the previous step
// left, or waits for a message to give way to what follows it.
struct Step {
  // Printed with the step's number when it fails; it has no part in the check.
  const char *what;
  // tmux key names, sent one at a time; a key written ">text" types the text literally.
  std::vector<std::string> keys;
  int line;
  std::string expected;
  // Steps that give a cursor column must spell this out, because the fields are filled by position
  // and the cursor column comes after it.
  Shown shown = Shown::Exactly;
  // When not 0: the text cursor stands visible in this column of the line (a menu's item, the
  // end of an edited text).
  int cursor_column = 0;
};

// The worksheet discards keys typed ahead of a command key: each key waits for its turn.
void press(TmuxSession &mta, const std::string &key) {
  if (key.starts_with(">"))
    mta.type_text(key.substr(1));
  else
    mta.press(key);
}

bool line_shows(const TmuxSession &mta, const Step &step) {
  // The reverse-video sequence must come directly before the text, so the expected text has to
  // begin where the highlighted run begins, leading blank included, as in " 親ﾃﾞｨﾚｸﾄﾘ..". A text
  // further inside the run does not match.
  if (step.shown == Shown::Highlighted)
    return mta.line_with_attributes(step.line).find("\x1b[7m" + step.expected) != std::string::npos;
  std::string line = mta.line(step.line);
  switch (step.shown) {
  case Shown::Exactly: return line == step.expected;
  case Shown::StartsWith: return line.starts_with(step.expected);
  // Contains ends up here; Highlighted has already returned above.
  default: return line.find(step.expected) != std::string::npos;
  }
}

bool cursor_shows(const TmuxSession &mta, const Step &step) {
  // A step that names no column accepts any cursor, hidden ones too.
  if (step.cursor_column == 0) return true;
  TmuxSession::Cursor cursor = mta.cursor();
  // The cursor must be on the very line whose text is checked; a step cannot look at one line and
  // expect the cursor on another.
  return cursor.visible && cursor.line == step.line && cursor.column == step.cursor_column;
}

// Runs the steps in order; at the first whose screen does not come, a failure with the screen,
// and false.
bool walk_through(TmuxSession &mta, const std::vector<Step> &steps) {
  // Counted from 1 for the failure message, since descriptions such as "then the worksheet" occur
  // several times in one table.
  int n = 0;
  for (const Step &step : steps) {
    ++n;
    // The keys of one step go out one after another with no look at the screen between them. Where
    // an intermediate screen matters, it needs a step of its own.
    for (const auto &key : step.keys) press(mta, key);
    // Text and cursor have to be right in the same poll, because the program may draw a line
    // before it places the cursor. The five seconds are an upper limit; a step that matches sooner
    // goes on at once.
    if (mta.wait_until([&] { return line_shows(mta, step) && cursor_shows(mta, step); },
                       std::chrono::seconds(5)))
      continue;
    // ADD_FAILURE records the failure without leaving the function, which an ASSERT could not do
    // here as the function returns a value. The caller must therefore stop on the false result.
    ADD_FAILURE() << "step " << n << ": " << step.what << "\nline " << step.line
                  << " should show: " << step.expected
                  << "\nwith attributes: " << mta.line_with_attributes(step.line)
                  << "\ncursor: line " << mta.cursor_line() << ", column " << mta.cursor_column()
                  << (mta.cursor_visible() ? "" : " (hidden)") << "\n"
                  << mta.dump();
    // The remaining steps start from the screen this one should have reached, so running them
    // would add failures that say nothing new.
    return false;
  }
  return true;
}

// Drive A: of a walkthrough, with the worksheet W.TXT; the program starts in A:\ with it.
struct Drive {
  // The host directory that the program sees as A:\. Tests put further files here before the start
  // and read the saved ones afterwards.
  fs::path root;
  Drive() {
    // A writable array, not a pointer to a literal, because mkdtemp puts the chosen name in place
    // of the X's.
    char pattern[] = "/tmp/mta-e2e-drive-XXXXXX";
    root = mkdtemp(pattern);
    write_file(root / "W.TXT", WORKSHEET);
  }
  // Also removes whatever the program saved. The tests declare the Drive before the session, so
  // the session is destroyed first and the directory outlives it.
  ~Drive() { fs::remove_all(root); }
  TmuxOptions options() const {
    TmuxOptions o;
    o.arguments = "W.TXT";
    // Maps the drive letter to the directory; the argument W.TXT carries no drive and is looked up
    // there.
    o.environment["MTA_DRIVES"] = "A=" + root.string();
    o.environment["MDELAY"] = "1330"; // 2.5 ms a unit: messages with a pause stand long enough
    return o;
  }
  // The steps rely on this content: りんご in rows 2 and 4 with みかん between them gives the searches a
  // match in either direction, and the formulas come to 42, 10 and 6. The ※列幅 line gives seven
  // columns of width 10. Stored as Shift_JIS with CRLF, so a saved file can be compared byte for
  // byte.
  static inline const std::string WORKSHEET = "品名,数量,金額\r\n"
                                              "りんご,21,+B2*2\r\n"
                                              "みかん,5,+B3*2\r\n"
                                              "りんご,3,+B4*2\r\n"
                                              "※列幅 10 10 10 10 10 10 10\r\n"_sj;
};

// Has to start from the worksheet: Escape opens the main menu, the first q its quit menu, the
// second q picks leaving without saving. An ASSERT failing in here returns from this function, not
// from the test that called it.
void quit_without_saving(TmuxSession &mta) {
  for (const char *key : {"Escape", "q", "q"}) press(mta, key);
  auto code = mta.wait_for_exit();
  // Stops before the dereference below when the program has not exited in time; the dump shows
  // where it is stuck.
  ASSERT_TRUE(code) << mta.dump();
  EXPECT_EQ(*code, 0);
}

// The screen line that shows the current cell, the prompts and the menus.
const int MESSAGE = 24;
// Cursor columns in the steps point at the letter between the brackets. A kanji takes two columns
// and a half-width kana one: two blanks, four kana and three blanks fill columns 1 to 9, so [ is
// in column 10 and W in 11. F, E and Q follow in 22, 31 and 40.
const std::string MAIN_MENU = "  ﾒﾆｭｰ   [W]ﾜｰｸｼｰﾄ  [F]ﾌｧｲﾙ  [E]環境  [Q]終了";
const std::string HELP_TITLE =
    " ------------------ Mirovant Tabulating Assistant v2.23 ----------------------";
// Shared by the steps for Shift+Delete, Alt+Delete, Alt+D and Ctrl+D, which must lead to the same
// question.
const std::string DELETE_ROW = "  A4＞一行削除!!   [Y]削除  [N]中止";

} // namespace

// Presses the worksheet's keys in one session, starting and ending on the worksheet. Edits made on
// the way, such as C2 becoming +B2*3, stay in force for the later steps and are dropped at the end
// by quitting without saving.
TEST(EndToEndWalkthrough, EveryWorksheetKey) {
  REQUIRE_TMUX();
  Drive drive;
  // W runs the screen tool through the interpreter: a recorder of its arguments stands in. It
  // also records COLUMNS, which the program changes for ncurses while it starts and must give
  // back.
  fs::path called = drive.root / "called";
  // The script joins its arguments with blanks and adds the value of COLUMNS, or the word unset if
  // the variable does not exist. It overwrites its output file, so the file holds the last call.
  write_file(drive.root / "comspec",
             "#!/bin/sh\necho \"$@\" \"${COLUMNS-unset}\" > '" + called.string() + "'\n");
  // Without the execute bit the program could not start the script as its interpreter.
  chmod((drive.root / "comspec").c_str(), 0755);
  TmuxOptions options = drive.options();
  options.environment["COMSPEC"] = (drive.root / "comspec").string();
  TmuxSession mta(options);
  // Waits until the file is loaded and A1 is current; keys sent earlier could be discarded.
  ASSERT_TRUE(mta.wait_for("  A1＞品名", MESSAGE)) << mta.dump();

  bool completed = walk_through(
      mta,
      {
          {"down", {"Down"}, MESSAGE, "  A2＞りんご"},
          {"right", {"Right"}, MESSAGE, "  B2＞21"},
          {"up", {"Up"}, MESSAGE, "  B1＞数量"},
          {"left", {"Left"}, MESSAGE, "  A1＞品名"},
          {"Ctrl+down asks for a word", {"C-Down"}, MESSAGE, "  ↓ 検索語?＞", Shown::Exactly, 14},
          {"and finds it below", {">みかん", "Enter"}, MESSAGE, "  A3＞みかん"},
          {"Alt+up asks, offering the last word",
           {"M-Up"},
           MESSAGE,
           "  ↑ 検索語?＞みかん",
           Shown::Exactly,
           20},
          {"and finds a new one above",
           {"BSpace", "BSpace", "BSpace", ">りんご", "Enter"},
           MESSAGE,
           "  A2＞りんご"},
          {"Shift+down searches down again", {"S-Down"}, MESSAGE, "  A4＞りんご"},
          {"Shift+up searches up again", {"S-Up"}, MESSAGE, "  A2＞りんご"},
          {"nothing further up", {"S-Up"}, MESSAGE, "該当なし!", Shown::Contains},
          {"the message goes with the pause", {}, MESSAGE, "  A2＞りんご"},
          {"Shift+right pages down", {"S-Right"}, MESSAGE, " A24＞"},
          {"Alt+left pages up", {"M-Left"}, MESSAGE, "  A2＞りんご"},
          {"Ctrl+right pages down", {"C-Right"}, MESSAGE, " A24＞"},
          {"Shift+left pages up", {"S-Left"}, MESSAGE, "  A2＞りんご"},
          {"Alt+right pages down", {"M-Right"}, MESSAGE, " A24＞"},
          {"Ctrl+left pages up", {"C-Left"}, MESSAGE, "  A2＞りんご"},
          {"Page Down", {"NPage"}, MESSAGE, " A24＞"},
          {"7 pages down", {"7"}, MESSAGE, " A46＞"},
          {"Page Up", {"PPage"}, MESSAGE, " A24＞"},
          {"6 pages up", {"6"}, MESSAGE, "  A2＞りんご"},
          {"Z jumps to the last used row", {"z"}, MESSAGE, "  A4＞りんご"},
          {"A jumps to the top", {"a"}, MESSAGE, "  A1＞品名"},
          {"End jumps to the last used row", {"End"}, MESSAGE, "  A4＞りんご"},
          {"J asks for a row", {"a", "j"}, MESSAGE, "  ｼﾞｬﾝﾌﾟ先?＞", Shown::Exactly, 14},
          {"and jumps to it", {">140", "Enter"}, MESSAGE, "A140＞"},
          {"row 140 in the middle of the last window", {}, 13, "140", Shown::StartsWith},
          {"F asks for a word downward", {"a", "f"}, MESSAGE, "  ↓ 検索語?＞りんご"},
          {"Enter searches for it", {"Enter"}, MESSAGE, "  A2＞りんご"},
          {"B asks for a word upward", {"b"}, MESSAGE, "  ↑ 検索語?＞りんご"},
          {"cancelling the prompt opens no menu", {"Escape"}, MESSAGE, "  A2＞りんご"},
          {"to C2", {"Right", "Right"}, MESSAGE, "  C2＞+B2*2"},
          {"Enter edits the cell on the message line",
           {"Enter"},
           MESSAGE,
           "  C2＞+B2*2",
           Shown::Exactly,
           12},
          {"the edit is calculated", {"BSpace", ">3", "Enter"}, MESSAGE, "  C2＞+B2*3"},
          {"in the grid, whose window now begins at row 2", {}, 2, "        63▌", Shown::Contains},
          {"C asks for the copy's target", {"c"}, MESSAGE, "  C2＞複写先?"},
          {"Enter places the copy",
           {"Down", "Down", "Enter"},
           4,
           "  4りんご    │         3▌        63▌",
           Shown::StartsWith},
          {"the copy's text", {}, MESSAGE, "  C4＞+B2*3"},
          {"M asks for the move's target", {"m"}, MESSAGE, "  C4＞移動先?"},
          {"Enter places the moved cell",
           {"Right", "Enter"},
           4,
           "  4りんご    │         3│          ▌        63▌",
           Shown::StartsWith},
          {"C then Esc drops the copy", {"c", "Escape"}, MESSAGE, "  D4＞+B2*3"},
          {"D asks before deleting the cell",
           {"d"},
           MESSAGE,
           "  D4＞削除??   [Y]削除  [N]中止",
           Shown::Exactly,
           26},
          {"Y deletes it", {"y"}, MESSAGE, "  D4＞"},
          {"Delete asks too",
           {"Left", "Left", "Left", "DC"},
           MESSAGE,
           "  A4＞削除??   [Y]削除  [N]中止"},
          {"N keeps the cell", {"n"}, MESSAGE, "  A4＞りんご"},
          {"Insert asks before inserting a row",
           {"IC"},
           MESSAGE,
           "  A4＞一行挿入!!   [Y]挿入  [N]中止",
           Shown::Exactly,
           30},
          {"Y inserts it", {"y"}, MESSAGE, "  A4＞"},
          {"the row below moved down", {}, 5, "  5りんご", Shown::StartsWith},
          {"Alt+I as CSI u asks too",
           {">\x1b[105;3u"},
           MESSAGE,
           "  A4＞一行挿入!!   [Y]挿入  [N]中止"},
          {"Esc declines without a menu", {"Escape"}, MESSAGE, "  A4＞"},
          {"Shift+Delete asks before deleting the row", {"S-DC"}, MESSAGE, DELETE_ROW},
          {"Y deletes it", {"y"}, MESSAGE, "  A4＞りんご"},
          {"Alt+Delete asks too", {"M-DC"}, MESSAGE, DELETE_ROW},
          {"N keeps the row", {"n"}, MESSAGE, "  A4＞りんご"},
          {"Alt+D as modifyOtherKeys asks too", {">\x1b[27;3;100~"}, MESSAGE, DELETE_ROW},
          {"N keeps the row", {"n"}, MESSAGE, "  A4＞りんご"},
          {"Ctrl+D asks too", {"C-d"}, MESSAGE, DELETE_ROW},
          {"N keeps the row", {"n"}, MESSAGE, "  A4＞りんご"},
          {"Tab switches calculation off", {"Tab"}, 2, "+B2*3     ", Shown::Contains},
          {"and on again", {"Tab"}, 2, "        63│", Shown::Contains},
          {"H shows the help screen", {"h"}, 2, HELP_TITLE},
          {"with its last line", {}, 11, " 何かキーを押して下さい"},
          {"Esc ends it without a menu", {"Escape"}, MESSAGE, "  A4＞りんご"},
          {"and the grid is back", {}, 2, "  2りんご", Shown::StartsWith},
          {"F1 shows the help screen", {"F1"}, 2, HELP_TITLE},
          {"any key ends it", {"x"}, MESSAGE, "  A4＞りんご"},
          {"W runs the screen tool, then redraws", {"w"}, MESSAGE, "  A4＞りんご"},
          {"Esc opens the main menu", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 11},
          {"Esc in it goes back", {"Escape"}, MESSAGE, "  A4＞りんご"},
          {"F10 opens the main menu", {"F10"}, MESSAGE, MAIN_MENU, Shown::Exactly, 11},
          {"[W] goes back", {"w"}, MESSAGE, "  A4＞りんご"},
          {"Ctrl+C opens the main menu", {"C-c"}, MESSAGE, MAIN_MENU, Shown::Exactly, 11},
          {"Esc goes back", {"Escape"}, MESSAGE, "  A4＞りんご"},
      });
  // The walk has reported its own failure by now; after a broken walk the recorded call and the
  // quit keys would only mislead.
  ASSERT_TRUE(completed);
  // Three things in one line: the arguments are passed as expected, the screen tool was really
  // started by the W step, and COLUMNS does not exist in its environment.
  EXPECT_EQ(read_file(called), "-c QDX -R unset\n");
  // The walk ends on the worksheet at A4, where these keys must start.
  quit_without_saving(mta);
}

// Goes through the menus in one session. The menus reopen on the item used last, so the cursor
// columns check both the item chosen and that it is remembered; the order of the steps decides
// them.
TEST(EndToEndWalkthrough, EveryMenuItem) {
  REQUIRE_TMUX();
  Drive drive;
  // Together with W.TXT and SUB this makes the three entries the file selector must count, A.TXT
  // being the first.
  write_file(drive.root / "A.TXT", "1\r\n");
  fs::create_directory(drive.root / "SUB");
  write_file(drive.root / "SUB" / "B.TXT", "2\r\n");
  TmuxSession mta(drive.options());
  ASSERT_TRUE(mta.wait_for("  A1＞品名", MESSAGE)) << mta.dump();
  // The voicing mark of a half-width kana takes a column of its own, so ﾓｰﾄﾞ is four wide. That
  // puts C in column 11, R in 24, D in 33 and O in 46.
  const std::string ENVIRONMENT = "  環境   [C]計算ﾓｰﾄﾞ  [R]列幅  [D]出力形式  [O]OAK制御";
  const std::string CALC_MODE = "  計算ﾓｰﾄﾞ  [Y]計算あり  [N]計算なし";
  // The items sit in columns 19 for [1] and 33 for [2]; the walk finds the menu on [2] first and
  // on [1] after choosing it.
  const std::string FORMAT = "  ﾃﾞｰﾀ出力形式   [1]\"値\",\"字\"  [2]値,字  [3]値,\"字\"";
  const std::string OAK = "  OAK制御   [Y]制御あり  [N]なし";
  const std::string FILE_MENU = "  ﾌｧｲﾙ   [R]呼出し  [S]保存  [T]結果出力";
  const std::string SELECTOR = "  呼出し   [↑↓]選択  [F]検索  [L]ﾄﾞﾗｲﾌﾞ";
  // Asked when the file to be saved exists already. The cursor starts on [Y] in column 22, so a
  // stray Enter would overwrite; the walk answers with R or N.
  const std::string OVERWRITE = "  上書いいですか?   [Y]更新  [R]改名  [N]中止";
  // Stands for a pause and then gives way to the worksheet without a key, which is why a step
  // without keys follows each time.
  const std::string DONE = "  設定完了";
  // The cell cursor stays on A1 through the whole walk: choosing a column for its width does not
  // move it, and loading W.TXT again starts there too.
  const std::string HOME = "  A1＞品名";

  // Column B goes from width 10 to 11 with one key and to 9 with two more. Loading W.TXT again
  // through the selector brings back 10, which the saved file and the report depend on. The output
  // format chosen earlier survives that load. The selector's pattern W*.TXT is also kept, so its
  // second opening lists W.TXT first and Enter loads it. The last step leaves the main menu open
  // on [Q], not the worksheet.
  bool completed = walk_through(
      mta,
      {
          {"[W] returns to the worksheet", {"Escape", "w"}, MESSAGE, HOME},
          {"[E] opens the environment menu",
           {"Escape", "e"},
           MESSAGE,
           ENVIRONMENT,
           Shown::Exactly,
           11},
          {"[C] the calculation mode, on [Y]", {"c"}, MESSAGE, CALC_MODE, Shown::Exactly, 14},
          {"[N] confirms", {"n"}, MESSAGE, DONE},
          {"then the worksheet", {}, MESSAGE, HOME},
          {"formulas show as texts", {}, 3, "+B2*2     ", Shown::Contains},
          {"the menu opens on [C], its mode on [N]",
           {"Escape", "e", "c"},
           MESSAGE,
           CALC_MODE,
           Shown::Exactly,
           27},
          {"[Y] confirms", {"y"}, MESSAGE, DONE},
          {"then the worksheet", {}, MESSAGE, HOME},
          {"and calculates", {}, 3, "        42│", Shown::Contains},
          {"[R] the column selection", {"Escape", "e", "r"}, MESSAGE, "  列幅   [←][→]選択"},
          {"Enter on B: the width change",
           {"Right", "Enter"},
           MESSAGE,
           "  列幅変更   [←]縮める  [→]拡げる"},
          {"→ widens B", {"Right"}, 2, "  1品名      │数量       │", Shown::StartsWith},
          {"← narrows B", {"Left", "Left"}, 2, "  1品名      │数量     │", Shown::StartsWith},
          {"Esc back to the column selection", {"Escape"}, MESSAGE, "  列幅   [←][→]選択"},
          {"Esc again: the main menu on [E]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 31},
          {"the environment menu opens on [R]", {"e"}, MESSAGE, ENVIRONMENT, Shown::Exactly, 24},
          {"[D] the output format, on [2]", {"d"}, MESSAGE, FORMAT, Shown::Exactly, 33},
          {"[1] confirms", {"1"}, MESSAGE, DONE},
          {"then the worksheet", {}, MESSAGE, HOME},
          {"the format menu opens on [1]",
           {"Escape", "e", "d"},
           MESSAGE,
           FORMAT,
           Shown::Exactly,
           19},
          {"Esc: the main menu on [E]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 31},
          {"[O] OAK control, on [Y]", {"e", "o"}, MESSAGE, OAK, Shown::Exactly, 14},
          {"[N] confirms", {"n"}, MESSAGE, DONE},
          {"then the worksheet", {}, MESSAGE, HOME},
          {"the OAK menu opens on [N]", {"Escape", "e", "o"}, MESSAGE, OAK, Shown::Exactly, 27},
          {"[Y] confirms", {"y"}, MESSAGE, DONE},
          {"then the worksheet", {}, MESSAGE, HOME},
          {"the environment menu opens on [O]",
           {"Escape", "e"},
           MESSAGE,
           ENVIRONMENT,
           Shown::Exactly,
           46},
          {"Esc: the main menu on [E]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 31},
          {"[F] the file menu on [R]", {"f"}, MESSAGE, FILE_MENU, Shown::Exactly, 11},
          {"[R] the file selector", {"r"}, MESSAGE, SELECTOR},
          {"listing A:\\", {}, 1, " A:\\*.*", Shown::StartsWith},
          {"three entries", {}, 1, "数:3", Shown::Contains},
          {"the first highlighted", {}, 2, "A       .TXT", Shown::Highlighted},
          {"↓ moves the highlight", {"Down"}, 3, "SUB         <DIR>", Shown::Highlighted},
          {"Enter enters the directory", {"Enter"}, 1, " A:\\SUB\\*.*", Shown::StartsWith},
          {"with its parent first", {}, 2, " 親ﾃﾞｨﾚｸﾄﾘ..", Shown::Highlighted},
          {"↓ to the file", {"Down"}, 3, "B       .TXT", Shown::Highlighted},
          {"↑ back to the parent", {"Up"}, 2, " 親ﾃﾞｨﾚｸﾄﾘ..", Shown::Highlighted},
          {"Enter goes up", {"Enter"}, 1, " A:\\*.*", Shown::StartsWith},
          {"with the directory left highlighted", {}, 3, "SUB", Shown::Highlighted},
          {"F asks for a pattern", {"f"}, MESSAGE, "  検索ﾌｧｲﾙ?＞*.*", Shown::Exactly, 17},
          {"the pattern filters the list",
           {"BSpace", "BSpace", "BSpace", ">W*.TXT", "Enter"},
           1,
           " A:\\W*.TXT",
           Shown::StartsWith},
          {"one entry", {}, 2, " W       .TXT", Shown::StartsWith},
          {"L: the drive dialog", {"l"}, MESSAGE, "  ドライブ変更　　    [A]", Shown::Exactly, 24},
          {"Enter keeps the drive", {"Enter"}, MESSAGE, SELECTOR},
          {"Esc leaves: the main menu on [F]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 22},
          {"the selector keeps its pattern", {"f", "r"}, 2, " W       .TXT", Shown::StartsWith},
          {"Enter on a file loads it", {"Enter"}, MESSAGE, HOME},
          {"with its widths", {}, 2, "  1品名      ▌数量      │", Shown::StartsWith},
          {"[S] offers the file's name",
           {"Escape", "f", "s"},
           MESSAGE,
           "  保存ﾌｧｲﾙ?＞W.TXT",
           Shown::Exactly,
           19},
          {"which exists", {"Enter"}, MESSAGE, OVERWRITE, Shown::Exactly, 22},
          {"[R] asks for a new name", {"r"}, MESSAGE, "  リネーム?＞W.TXT"},
          {"saved under it",
           {"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", ">X.TXT", "Enter"},
           MESSAGE,
           HOME},
          {"the file menu still opens on [R]",
           {"Escape", "f"},
           MESSAGE,
           FILE_MENU,
           Shown::Exactly,
           11},
          {"[N] declines the overwrite: the main menu on [F]",
           {"s", "Enter", "n"},
           MESSAGE,
           MAIN_MENU,
           Shown::Exactly,
           22},
          {"[T] the report, on [N]",
           {"f", "t"},
           MESSAGE,
           "  テキスト出力  [K]罫線で囲む  [N]囲まない",
           Shown::Exactly,
           33},
          {"[N] asks for the file", {"n"}, MESSAGE, "  出力ﾌｧｲﾙ?＞", Shown::Exactly, 14},
          {"and writes it", {">P.TXT", "Enter"}, MESSAGE, HOME},
          {"the file menu opens on [T]", {"Escape", "f"}, MESSAGE, FILE_MENU, Shown::Exactly, 31},
          {"Esc: the main menu on [F]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 22},
          {"[Q] the quit menu on [W]",
           {"q"},
           MESSAGE,
           "  終了   [W]保存する  [Q]しない",
           Shown::Exactly,
           11},
          {"Esc: the main menu on [Q]", {"Escape"}, MESSAGE, MAIN_MENU, Shown::Exactly, 40},
          {"[W] saves under the loaded name", {"q", "w"}, MESSAGE, OVERWRITE},
          {"declined: no quitting, the main menu on [Q]",
           {"n"},
           MESSAGE,
           MAIN_MENU,
           Shown::Exactly,
           40},
      });
  // The files compared below exist only if the walk got as far as saving them.
  ASSERT_TRUE(completed);
  // Saved in format 1 under the new name; the report plain, in the widths of the loaded file.
  EXPECT_EQ(read_file(drive.root / "X.TXT"), "\"品名\",\"数量\",\"金額\"\r\n"
                                             "\"りんご\",\"21\",\"+B2*2\"\r\n"
                                             "\"みかん\",\"5\",\"+B3*2\"\r\n"
                                             "\"りんご\",\"3\",\"+B4*2\"\r\n"
                                             "※列幅 10 10 10 10 10 10 10\r\n"_sj);
  // Each column is padded to its width of 10 and followed by one blank, except the last. Texts
  // stand left and numbers right: 21 ends in column 21, 42 in column 32. The formulas appear as
  // results, since calculation was switched on again.
  EXPECT_EQ(read_file(drive.root / "P.TXT"), "品名       数量       金額      \r\n"
                                             "りんご             21         42\r\n"
                                             "みかん              5         10\r\n"
                                             "りんご              3          6\r\n"_sj);
  // The overwrite was declined twice and the rename wrote to X.TXT, so the loaded file must still
  // have its first bytes.
  EXPECT_EQ(read_file(drive.root / "W.TXT"), Drive::WORKSHEET);
  // [Q]しない leaves.
  for (const char *key : {"q", "q"}) press(mta, key);
  // Two keys were enough, without the Escape that quit_without_saving sends, because the walk
  // ended in the main menu.
  auto code = mta.wait_for_exit();
  ASSERT_TRUE(code) << mta.dump();
  EXPECT_EQ(*code, 0);
}
