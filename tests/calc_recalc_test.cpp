// The two recalculations on the virtual console: the one-pass order, the undo with 無効!!, the
// clean-up prompt and the switching of the calculation mode.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "core/sjis.h"
#include "editing/after_change.h"
#include "menus/menus.h"
#include "menus/settings.h"
#include "tests/support/scenario.h"

namespace {

class Recalc : public CalcTest {
protected:
  // The current cell is changed as cell entry changes it: its old text and value are saved.
  void edit(std::string_view ref, std::string_view new_text) {
    go_to(ref);
    // The text and value must be saved before put() replaces the text, since an undo restores the
    // cell from these two.
    undo_text.set(text(ref));
    undo_value = value(ref);
    put(ref, new_text);
  }

  std::string message_text() const { return rtrim(console.text(24)); }
  std::string message_attrs() const { return console.attributes(24); }
};

// The pass goes forward once: A1 reads A2 while that is still 0, then A2 reads the 5 in A3.
// Displaying A1 calculates it again and stores the result, so shown() changes what value() returns
// next.
TEST_F(Recalc, ForwardReferencesSeeZeroUntilTheNextDisplay) {
  put_all({{"A1", "+A2"}, {"A2", "+A3"}, {"A3", "5"}});
  recalculate_all();
  EXPECT_EQ(value("A1"), 0);
  EXPECT_EQ(value("A2"), 5);
  EXPECT_EQ(shown("A1"), "         5");
  EXPECT_EQ(value("A1"), 5);
}

// The pass starts from zeroed values, so A3 first gets 1 + 2 + 0 = 3. Each display then adds the
// stored result: 1 + 2 + 3 = 6, then 1 + 2 + 6 = 9. Another full pass zeroes it and returns to 3.
TEST_F(Recalc, ARangeHoldingItsOwnCellAddsItsLastResultAtEachDisplay) {
  put_all({{"A1", "1"}, {"A2", "2"}, {"A3", "@SUM(A1..A3)"}});
  recalculate_all();
  EXPECT_EQ(value("A3"), 3);
  EXPECT_EQ(shown("A3"), "         6");
  EXPECT_EQ(shown("A3"), "         9");
  recalculate_all();
  EXPECT_EQ(value("A3"), 3);
}

TEST_F(Recalc, ZeroesEveryValueAndKeepsTheCurrentCell) {
  put_all({{"A1", "12"}, {"B2", "+A1*2"}});
  // Stale values, one of them in G150 outside the used extent, show that the zeroing covers more
  // than the used cells. A1 ends at 0 although it holds "12": formulas read a plain number from
  // its text, so B2 is still 24.
  set_cell_value(1, 1, 99);
  set_cell_value(7, 150, 5);
  go_to("C3");
  recalculate_all();
  EXPECT_EQ(value("A1"), 0);
  EXPECT_EQ(value("B2"), 24);
  EXPECT_EQ(value("G150"), 0);
  EXPECT_EQ(app.current_col, 3);
  EXPECT_EQ(app.current_row, 3);
  EXPECT_EQ(sheet.used_extent.col, 2);
  EXPECT_EQ(sheet.used_extent.row, 2);
}

TEST_F(Recalc, WithCalculationOffFormulasKeepZeroAndContributeZero) {
  app.calc_mode = false;
  put_all({{"A1", "+7"}, {"B1", "+A1"}});
  set_cell_value(1, 1, 7);
  recalculate_all();
  EXPECT_EQ(value("A1"), 0);
  EXPECT_EQ(value("B1"), 0);
  EXPECT_EQ(shown("B1"), "+A1       ");
}

TEST_F(Recalc, AValidEditStays) {
  put_all({{"B1", "4"}, {"B2", "+B1*2"}});
  recalculate_all();
  message("  B2＞+B1*2"_sj);
  edit("B2", "+B1*3");
  // False goes with an edit that is kept, here and with calculation off.
  EXPECT_FALSE(recalculate_after_edit(2, 2));
  EXPECT_EQ(text("B2"), "+B1*3");
  EXPECT_EQ(value("B2"), 12);
  EXPECT_EQ(message_text(), "  B2＞+B1*2");
}

TEST_F(Recalc, AnInvalidEditIsUndoneWithInvalidAtPositionSeven) {
  put_all({{"B1", "4"}, {"B2", "+B1*2"}, {"C5", "+B2"}});
  recalculate_all();
  message("  B2＞+B1*2"_sj);
  // Invalid because the split at the first "+" leaves "B1+C1" as the second operand, which is no
  // cell reference.
  edit("B2", "+A1+B1+C1");
  finish_cell_change();
  EXPECT_EQ(text("B2"), "+B1*2");
  EXPECT_EQ(value("B2"), 8);
  EXPECT_EQ(value("C5"), 8);
  EXPECT_EQ(app.current_col, 2);
  EXPECT_EQ(app.current_row, 2);
  EXPECT_EQ(message_text(), "  B2＞無効!!");
  // Two blanks, "B2" and the two-byte "＞" fill six bytes, so the notice starts at offset 6. It is
  // six bytes long itself and covers the old five-character formula completely.
  EXPECT_EQ(console.bytes(24).substr(6, 6), "無効!!"_sj);
  EXPECT_EQ(message_attrs(), std::string(6, '#') + std::string(6, '.') + std::string(68, '#'));
}

TEST_F(Recalc, AnInvalidEditWithCalculationOffStaysAsText) {
  app.calc_mode = false;
  message("  B2＞"_sj);
  edit("B2", "+A1+B1+C1");
  EXPECT_FALSE(recalculate_after_edit(2, 2));
  EXPECT_EQ(text("B2"), "+A1+B1+C1");
  EXPECT_EQ(shown("B2"), "+A1+B1+C1 ");
  EXPECT_EQ(message_text(), "  B2＞");
}

TEST_F(Recalc, SwitchingOnShowsTheCleanUpPromptAndEmptiesTheCellOnEnterOnly) {
  app.calc_mode = false;
  put_all({{"A1", "3"}, {"B12", "+B12+C3+D4"}, {"C12", "+A1"}});
  go_to("C3");
  // The keys before Enter must be swallowed without answering the prompt or moving the cell
  // cursor.
  keys.type("x日<Esc><Tab><Down><BS><A-d><Enter>");
  toggle_calc_mode();
  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(app.current_col, 3); // the question named B12; the cell cursor stayed
  EXPECT_EQ(app.current_row, 3);
  EXPECT_EQ(message_text(), " 無効のB12(+B12+C3+D4)をｸﾘｱします [実行]確認");
  EXPECT_EQ(message_attrs(), std::string(80, '#'));
  EXPECT_EQ(text("B12"), "");
  EXPECT_EQ(value("B12"), 0);
  EXPECT_EQ(value("C12"), 3);
  EXPECT_TRUE(app.calc_mode);
}

TEST_F(Recalc, TheCleanUpPromptWaitsForEnter) {
  app.calc_mode = false;
  put("G150", "+H1");
  keys.type("ab<Esc>");
  // The script runs out while the prompt still waits, which raises the exception; the formula is
  // still there because the cell is emptied only after Enter.
  EXPECT_THROW(toggle_calc_mode(), ScriptExhausted);
  EXPECT_EQ(message_text(), " 無効のG150(+H1)をｸﾘｱします [実行]確認");
  EXPECT_EQ(text("G150"), "+H1");
}

TEST_F(Recalc, EachInvalidFormulaIsOfferedInRowOrder) {
  app.calc_mode = false;
  // C1 has row 0, and A1..B2 is neither one column nor one row. "+5" is a valid single operand, so
  // B2 is not offered.
  put_all({{"C1", "+A0"}, {"A2", "@SUM(A1..B2)"}, {"B2", "+5"}});
  keys.type("<Enter>");
  EXPECT_THROW(toggle_calc_mode(), ScriptExhausted);
  EXPECT_EQ(text("C1"), "");
  EXPECT_EQ(message_text(), " 無効のA2(@SUM(A1..B2))をｸﾘｱします [実行]確認");
  // The exception has ended the toggle, so this Enter goes to a separate wait and A2 is not
  // emptied by it.
  keys.type("<Enter>");
  wait_enter_key();
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(Recalc, SwitchingOffByKeyKeepsTheValues) {
  put_all({{"A1", "2"}, {"B1", "+A1*5"}});
  recalculate_all();
  // Switching off runs no recalculation: B1 keeps its 10, and only the display changes to the
  // formula text.
  toggle_calc_mode();
  EXPECT_FALSE(app.calc_mode);
  EXPECT_EQ(value("B1"), 10);
  EXPECT_EQ(shown("B1"), "+A1*5     ");
}

TEST_F(Recalc, MenuYesCleansUpOnlyWhenCalculationWasOff) {
  put_all({{"A1", "2"}, {"B1", "+A1*5"}, {"C1", "+A1+B1+C1"}});
  // Calculation is already on, so the invalid C1 stays and no key is scripted for a prompt. After
  // 'N' the same choice does clean up, and needs the Enter.
  choose_calc_mode('Y');
  EXPECT_EQ(value("B1"), 10);
  EXPECT_EQ(text("C1"), "+A1+B1+C1");

  choose_calc_mode('N');
  EXPECT_FALSE(app.calc_mode);
  keys.type("<Enter>");
  choose_calc_mode('Y');
  EXPECT_TRUE(app.calc_mode);
  EXPECT_EQ(text("C1"), "");
  EXPECT_EQ(value("B1"), 10);
}

} // namespace
