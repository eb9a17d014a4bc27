// The file menu opens on the item of the selector or the report, whichever was used last; a save
// leaves that. The commands are left as soon as they ask for a key, so the remembered item is
// seen to hold even when a command is given up at once.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "dos/dos.h"
#include "menus/menus.h"
#include "tests/support/console_fixture.h"
#include "tests/support/scenario.h"

namespace {

class FileMenu : public ConsoleFixture {
protected:
  // The selector and the report run for real: they need the file layer on a drive.
  FileMenu() {
    reset_sheet();
    dos_init(files.host);
  }
  Scenario files;

  // Runs the file menu with the keys given until it returns or the keys run out.
  void run_file_menu(std::string_view script) {
    type(script);
    try {
      file_menu();
    } catch (const ScriptExhausted &) {}
  }

  // The item the file menu opens on, 1 to 3.
  int opening_item() {
    run_file_menu("");
    for (int item = 1; item <= 3; ++item)
      if (console.cursor_position() == POSITIONS[item - 1]) return item;
    return 0;
  }

  static constexpr int POSITIONS[3] = {11, 22, 31};
};

} // namespace

TEST_F(FileMenu, OpensOnTheLastOfSelectorAndReport) {
  struct Case {
    const char *commands;
    int item;
  };
  const Case cases[] = {
      {"", 1}, {"T", 3}, {"TR", 1}, {"TS", 3}, {"RS", 1}, {"S", 1}, {"RT", 3},
  };
  for (const auto &c : cases) {
    app.file_menu_item = 0;
    for (const char *key = c.commands; *key; ++key) run_file_menu(std::string(1, *key));
    EXPECT_EQ(opening_item(), c.item) << c.commands;
    EXPECT_EQ(app.main_menu_item, 2) << c.commands;
  }
}

TEST_F(FileMenu, ChosenWithArrowsAndEnterToo) {
  app.file_menu_item = 0;
  run_file_menu("<Left><Enter>");
  EXPECT_EQ(opening_item(), 3);
}
