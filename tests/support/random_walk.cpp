// The steps, the drives and the walk.
#include "tests/support/random_walk.h"

#include <filesystem>

#include "core/cp932.h"
#include "tests/support/invariants.h"

namespace {

const RandomStep STEPS[] = {
    // Arrows, confirm and cancel: moving and choosing.
    {"<Down>", 8},
    {"<Up>", 6},
    {"<Right>", 6},
    {"<Left>", 6},
    {"<Enter>", 10},
    {"<Esc>", 6},
    {"<F10>", 1},
    {"<C-c>", 1},
    // The other named keys.
    {"<BS>", 2},
    {"<Tab>", 2},
    {"<Ins>", 2},
    {"<Del>", 2},
    {"<S-Del>", 1},
    {"<A-Del>", 1},
    {"<PgUp>", 2},
    {"<PgDn>", 2},
    {"<F1>", 1},
    {"<End>", 1},
    {"<S-Right>", 1},
    {"<S-Left>", 1},
    {"<S-Up>", 1},
    {"<S-Down>", 1},
    {"<A-Right>", 1},
    {"<A-Left>", 1},
    {"<A-Up>", 1},
    {"<A-Down>", 1},
    {"<A-d>", 1},
    {"<A-i>", 1},
    {"<lt>", 1},
    // The terminal resized (8 lines is the smallest screen, 153 the largest).
    {"<Resize:8>", 1},
    {"<Resize:25>", 1},
    {"<Resize:40>", 1},
    {"<Resize:153>", 1},
    // Command and menu letters: worksheet C M A Z J F B D H W; menus W F E Q, R S T, Y R N, ...
    {"C", 2},
    {"M", 2},
    {"A", 2},
    {"Z", 2},
    {"J", 2},
    {"F", 3},
    {"B", 2},
    {"D", 2},
    {"H", 1},
    {"W", 2},
    {"E", 3},
    {"Q", 1},
    {"R", 2},
    {"S", 2},
    {"T", 2},
    {"Y", 3},
    {"N", 3},
    {"G", 1},
    {"K", 1},
    {"L", 1},
    {"O", 1},
    {"P", 1},
    {"X", 1},
    {"1", 2},
    {"2", 2},
    {"3", 2},
    {"f", 1},
    {"y", 1},
    {"n", 1},
    {"r", 1},
    // Digits and the characters of numbers and formulas.
    {"0", 1},
    {"4", 1},
    {"5", 1},
    {"6", 1},
    {"7", 1},
    {"8", 1},
    {"9", 1},
    {"+", 1},
    {"-", 1},
    {"*", 1},
    {"/", 1},
    {".", 1},
    {"@", 1},
    {"(", 1},
    {")", 1},
    {",", 1},
    {"\"", 1},
    {" ", 1},
    {"\\", 1},
    {":", 1},
    {"?", 1},
    {"１", 1},
    {"－", 1},
    {"表", 1},
    {"ｱ", 1},
    // Whole entries.
    {"+A1*2", 2},
    {"+B2-C3", 1},
    {"+A1/B1", 1},
    {"+G150+A1", 1},
    {"@SUM(A1..A9)", 2},
    {"@AVG(B1..E1)", 1},
    {"@SUM(A1..B2)", 1},
    {"+A1", 1},
    {"-2147483648", 1},
    {"2147483647", 1},
    {"12.5", 1},
    {"品名", 1},
    {"※列幅", 1},
    {"0123456789012345678901234567890123456789", 1},
    {"*.CSV", 1},
    {"TEST.CSV", 1},
    {"SHEET.CSV", 1},
    {"REPORT.TXT", 1},
    {"B:", 1},
    {"C:", 1},
    {"SUB\\", 1},
    {"..", 1},
    {"NO\\SUCH\\DIR\\X.CSV", 1},
    {"150", 1},
    {"40", 1},
};

// Every form of formula, a division shown with a decimal, a label, a number text, a cell that
// refers to a later row, and a width line with narrow columns.
constexpr const char *SHEET_TEXT = "品名,数量,単価,金額,割合,,備考\r\n"
                                   "りんご,12,150,+B2*C2,+D2/D5,,\"赤\"\r\n"
                                   "みかん,30,40,+B3*C3,+D3/D5,,12.5\r\n"
                                   "ぶどう,-5,2147483647,+B4*C4,+D4/D5,,-\r\n"
                                   "合計,@SUM(B2..B4),@AVG(C2..C4),@SUM(D2..D4),+E2+E3,,+A1\r\n"
                                   ",,,,@SUM(A1..G1),+G150,\r\n"
                                   "※列幅 8 6 12 10 8 4 10\r\n";

constexpr const char *OTHER_SHEET_TEXT = "1,2,+A1+B1\r\n+A1*1000,@AVG(A1..C1)\r\n※列幅 40 40 1\r\n";

} // namespace

std::span<const RandomStep> random_steps() { return STEPS; }

std::string step_for_byte(uint8_t byte) {
  if (byte == '<') return "<lt>";
  if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  if (byte == '\r') return "<Enter>";
  if (byte == 0x1B) return "<Esc>";
  return random_steps()[byte % random_steps().size()].script;
}

void prepare_walk_drives(Scenario &scenario) {
  namespace fs = std::filesystem;
  scenario.write_file(WALK_SHEET, cp932::from_utf8(SHEET_TEXT));
  scenario.write_file("SUB/OTHER.CSV", OTHER_SHEET_TEXT);
  scenario.write_file("SUB/LOCKED.CSV", OTHER_SHEET_TEXT);
  fs::permissions(scenario.root() / "SUB/LOCKED.CSV",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  scenario.write_file("B/DATA/B.CSV", OTHER_SHEET_TEXT);
  scenario.host.env["MTA_DRIVES"] = "A=" + scenario.root().string() +
                                    ";B=" + (scenario.root() / "B").string() +
                                    ";C=" + (scenario.root() / "no-such-drive").string();
}

WalkOutcome walk(Scenario &scenario, std::string_view script) {
  WalkOutcome outcome;
  InvariantWatch watch(scenario);
  scenario.keys.type(script);
  while (scenario.keys.remaining() > 0 && outcome.failure.empty()) {
    ++outcome.runs;
    scenario.run("", WALK_SHEET);
    if (!watch.violation().empty()) outcome.failure = watch.violation();
    if (scenario.fatal) outcome.failure = "fatal stop: " + scenario.fatal_text;
  }
  outcome.keys = watch.keys_checked();
  return outcome;
}
