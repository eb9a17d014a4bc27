// A fresh sheet and state for the calculation tests on a virtual console with scripted keys (so
// that a prompt shown by mistake fails a test instead of waiting), and cells named by their
// references.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/display_text.h"
#include "calc/formula.h"
#include "calc/recalc.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/scripted_keyboard.h"
#include "console/virtual_console.h"
#include "core/app_state.h"
#include "core/run_state.h"
#include "core/sheet.h"

class CalcTest : public ::testing::Test {
protected:
  // Every cell empty, every setting and flag at its start-up value.
  static void fresh_sheet() { reset_run_state(); }

  void SetUp() override {
    fresh_sheet();
    std::setlocale(LC_ALL, "C.UTF-8"); // the console prints its lines as UTF-8
    screen_init(console);
    keyboard_init(keys);
  }

  static CellRef at(std::string_view ref) { return parse_cell_ref(ref); }
  static void put(std::string_view ref, std::string_view text) {
    ASSERT_TRUE(set_cell_text(at(ref).col, at(ref).row, text)) << ref;
  }
  static void put_all(const std::vector<std::pair<std::string, std::string>> &cells) {
    for (const auto &[ref, text] : cells) put(ref, text);
  }
  static int32_t value(std::string_view ref) { return cell_value(at(ref).col, at(ref).row); }
  static std::string text(std::string_view ref) {
    return std::string(cell_text(at(ref).col, at(ref).row));
  }
  static void go_to(std::string_view ref) {
    app.current_col = at(ref).col;
    app.current_row = at(ref).row;
  }
  // The display text of the cell, wherever the cell cursor is.
  static std::string shown(std::string_view ref) {
    return cell_display_text(at(ref).col, at(ref).row).str();
  }

  VirtualConsole console{25};
  ScriptedKeyboard keys;
};
