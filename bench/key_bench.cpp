// Time per key on the headless program: the real start-up, main loop and commands on the virtual
// console, on the heaviest sheet (every cell an @SUM over 150 cells) and on a typical one (150
// rows of numbers with their @SUM). The keys that lead to a state are typed untimed; only the
// measured key is timed, from the moment the program gets it until it asks for the next one.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sheets.h"
#include "bench/timed_keys.h"

namespace {

// The program started on the sheet, then the plan's keys.
void run_keys(benchmark::State &state, const std::string &sheet, const KeyPlan &plan) {
  Scenario scenario;
  scenario.write_file("SHEET.TXT", sheet);
  time_keys(state, scenario, "SHEET.TXT", plan);
}

std::string repeated(const std::string &key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// Row 22 on the window's last line, so that the next step down scrolls.
const std::string TO_WINDOW_BOTTOM = repeated("<Down>", 21);
// The cell's text emptied in the line editor, then the new text.
std::string entry_of(const std::string &text) { return "<Enter>" + repeated("<BS>", 40) + text; }
const std::string REPORT_PROMPT = "<Esc>FTNOUT.TXT<Enter>";

const KeyPlan CURSOR_RIGHT = {"", {"<Left>"}, "<Right>"};
const KeyPlan CURSOR_DOWN = {"", {"<Up>"}, "<Down>"};
const KeyPlan CURSOR_PAST_EDGE = {TO_WINDOW_BOTTOM, {"A" + TO_WINDOW_BOTTOM}, "<Down>"};
const KeyPlan PAGE_DOWN = {"", {"A"}, "<PgDn>"};
const KeyPlan LOAD = {"", {"<Esc>FR"}, "<Enter>"};
const KeyPlan SAVE = {"", {"<Esc>FS<Enter>"}, "Y"};
const KeyPlan REPORT = {REPORT_PROMPT, {REPORT_PROMPT}, "Y"};
// A1 changes every time, so that every entry recalculates the sheet.
const KeyPlan NUMBER_ENTRY = {"", {entry_of("11"), entry_of("12")}, "<Enter>"};
const KeyPlan FORMULA_ENTRY = {
    "", {entry_of("@SUM(G1..G150)"), entry_of("@SUM(G1..G149)")}, "<Enter>"};

void register_key(const char *name, const KeyPlan &plan, const KeyPlan &heaviest_plan) {
  auto add = [](const std::string &full, std::string (*sheet)(), const KeyPlan &p) {
    benchmark::RegisterBenchmark(
        full.c_str(), [sheet, &p](benchmark::State &state) { run_keys(state, sheet(), p); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  };
  add(std::string(name) + "/typical", typical_sheet_file, plan);
  add(std::string(name) + "/heaviest", heaviest_sheet_file, heaviest_plan);
}

const bool registered = [] {
  register_key("cursor_right", CURSOR_RIGHT, CURSOR_RIGHT);
  register_key("cursor_down", CURSOR_DOWN, CURSOR_DOWN);
  register_key("cursor_past_edge", CURSOR_PAST_EDGE, CURSOR_PAST_EDGE);
  register_key("page_down", PAGE_DOWN, PAGE_DOWN);
  register_key("cell_entry", NUMBER_ENTRY, FORMULA_ENTRY);
  register_key("load", LOAD, LOAD);
  register_key("save", SAVE, SAVE);
  register_key("text_report", REPORT, REPORT);
  return true;
}();

} // namespace
