// A failed file operation's text stays on the message line until a key is pressed, and that key
// does nothing else; with MDELAY=0 there is no pause and the key goes on to the program.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/sheet.h"
#include "tests/support/scenario.h"

namespace {

const std::string SHEET = "old,sheet\r\n";

const char *const AT_WORKSHEET = "<Enter>x<Enter>";
const char *const AT_MENU = "W<Enter>x<Enter>";

struct FailedOperation {
  const char *what;
  const char *command_line;
  const char *script; // up to the failure
  const char *error;  // the message line it leaves
  // Keys that, all acted on, put "x" into A1: at the worksheet, or at the main menu that a
  // failed save returns to.
  const char *then;
  std::function<void(TestHost &)> fault;
};

const FailedOperation OPERATIONS[] = {
    {"a missing file at start-up", "NOFILE.CSV", "", "  NOFILE.CSVが見当たりません", AT_WORKSHEET,
     nullptr},
    {"a load that cannot open", "KEEP.CSV", "", "ファイルのオープンに異常が有ります。",
     AT_WORKSHEET, [](TestHost &h) { h.fail_open = EIO; }},
    {"a save whose write fails", "", "<Esc>FSKEEP.CSV<Enter>Y",
     "ファイルの書き込みで異常が発生しました。", AT_MENU,
     [](TestHost &h) { h.fail_write = EIO, h.writes_before_failure = 0; }},
    {"a report whose close fails", "", "<Esc>FTKKEEP.TXT<Enter>Y", "ファイルクローズエラー。",
     AT_WORKSHEET, [](TestHost &h) { h.fail_close = EIO; }},
};

// The message line each time the program asked for a key.
struct Watch {
  Scenario *s;
  std::vector<std::string> lines;
};

void run_failure(Scenario &s, Watch &watch, const FailedOperation &op) {
  s.write_file("KEEP.CSV", SHEET);
  s.write_file("KEEP.TXT", "old report\r\n");
  if (op.fault) op.fault(s.host);
  s.keys.before_key_context = &watch;
  s.keys.before_key = [](void *context) {
    auto *w = static_cast<Watch *>(context);
    w->lines.push_back(rtrim(w->s->message_line()));
  };
  s.run(std::string(op.script) + op.then, op.command_line);
}

TEST(ErrorPause, TheErrorStaysUntilAKeyThatDoesNothingElse) {
  for (const FailedOperation &op : OPERATIONS) {
    Scenario s;
    s.host.env["MDELAY"] = "1";
    Watch watch{&s, {}};
    run_failure(s, watch, op);
    // The key after the failure was asked for with the error on the line (the last ask found
    // the script ended).
    size_t asks_after = parse_key_script(op.then).size() + 1;
    ASSERT_GE(watch.lines.size(), asks_after) << op.what;
    EXPECT_EQ(watch.lines[watch.lines.size() - asks_after], op.error) << op.what;
    EXPECT_EQ(cell_text(1, 1), "") << op.what;
  }
}

TEST(ErrorPause, WithoutPausesTheNextKeyGoesToTheProgram) {
  for (const FailedOperation &op : OPERATIONS) {
    Scenario s;
    Watch watch{&s, {}};
    run_failure(s, watch, op);
    EXPECT_EQ(cell_text(1, 1), "x") << op.what;
  }
}

} // namespace
