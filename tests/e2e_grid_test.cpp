// End-to-end: typing a formula into the worksheet of the real build/mta in tmux, and moving
// about it.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/tmux.h"

TEST(EndToEndGrid, AFormulaShowsItsResultRightAlignedAndItsTextOnTheMessageLine) {
  REQUIRE_TMUX();
  TmuxSession mta;
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  // The second Enter stores the entry and leaves the cursor on B1, so Down lands on B2 and the
  // formula doubles 21 to 42.
  type_slowly(mta, {"Right", "Enter", "2", "1", "Enter", "Down", "Enter", "+", "B", "1", "*", "2",
                    "Enter"});
  ASSERT_TRUE(mta.wait_for("  B2＞+B1*2", 24)) << mta.dump();
  EXPECT_EQ(mta.line(2), "  1          │        21│          │          │          │          │"
                         "          │");
  // The 29 counts bytes, not columns: each ▌ takes three in UTF-8, so 3+10+3+10+3 ends right after
  // the cursor cell's closing mark.
  EXPECT_EQ(mta.line(3).substr(0, 29), "  2          ▌        42▌");
  EXPECT_NE(mta.line_with_attributes(3).find("\x1b[7m▌        42"), std::string::npos)
      << mta.line_with_attributes(3);
}

TEST(EndToEndGrid, AJumpShowsTheLastWindowOfTheTable) {
  REQUIRE_TMUX();
  TmuxSession mta;
  ASSERT_TRUE(mta.wait_for("  A1＞", 24)) << mta.dump();
  type_slowly(mta, {"J", "1", "4", "0", "Enter"});
  ASSERT_TRUE(mta.wait_for("A140＞", 24)) << mta.dump();
  EXPECT_EQ(mta.line(2).substr(0, 3), "129");
  EXPECT_EQ(mta.line(13).substr(0, 3), "140");
  EXPECT_EQ(mta.line(23).substr(0, 3), "150");
}
