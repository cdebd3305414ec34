// The main menu, the error screen and the quit dialog, driven by listed keys.
#include "frame/main_menu.h"

#include <gtest/gtest.h>

#include "frame/error_screen.h"
#include "frame/start_up.h"
#include "model/settings_file.h"
#include "support/temporary_folder.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::KeysUsedUp;
using testing::RowText;
using testing::TemporaryFolder;
using testing::TestPlatform;

// Runs the menu until the listed keys are used up or the program ends.
std::optional<int> RunMenu(Program& program) {
  try {
    ShowMainMenu(program);
  } catch (const KeysUsedUp&) {
    // No value means the menu was still asking for a key when the list ran out, so the screen
    // holds what an operator would see at that moment.
    return std::nullopt;
  } catch (const ProgramEnd& end) {
    // Quitting leaves the menu by an exception that carries the exit status, which keeps an ended
    // program apart from a waiting one.
    return end.status;
  }
}

TEST(MainMenuTest, DrawsTheMenuWithTheCursorBehindThePrompt) {
  TestPlatform t;
  Program program(t.platform);
  // With no keys listed, the menu draws once and stops at its first read.
  RunMenu(program);
  EXPECT_EQ(RowText(t.screen, 3),
            std::string(19, ' ') + "T A R V E N   M A C H I N E  C O M P A N Y");
  EXPECT_EQ(RowText(t.screen, 5), std::string(19 + 18, ' ') + "ORVANE");
  EXPECT_EQ(RowText(t.screen, 7), std::string(19 + 12, ' ') + "ORVANE Version 3.0");
  EXPECT_EQ(RowText(t.screen, 10), std::string(26, ' ') + "1. Load Project");
  EXPECT_EQ(RowText(t.screen, 18), std::string(26, ' ') + "9. Quit");
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  for (int row : {1, 2, 4, 6, 8, 9, 19, 21, 22, 25}) EXPECT_EQ(RowText(t.screen, row), "") << row;
  EXPECT_EQ(t.screen.CursorRow(), 20);
  // The prompt starts in column 20 and is 14 characters long, so it ends in column 33; one blank
  // follows and the cursor waits in column 35.
  EXPECT_EQ(t.screen.CursorColumn(), 35);
  EXPECT_TRUE(t.screen.CursorVisible());
  EXPECT_EQ(t.screen.WindowBottom(), 24);
}

TEST(MainMenuTest, KeysOutsideTheChoicesRedrawWithoutEcho) {
  TestPlatform t;
  Program program(t.platform);
  t.keys.Type("0a ");
  t.keys.Press(ExtendedKey(kScanUp));
  t.keys.Type("\r");
  // Character code 1 must not be taken for the digit '1', which is a choice.
  t.keys.Press(CharacterKey(1));  // Ctrl-A
  t.keys.Press(ExtendedKey(kScanF1));
  EXPECT_EQ(RunMenu(program), std::nullopt);
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  EXPECT_EQ(RowText(t.screen, 22), "");
  EXPECT_EQ(t.process.runs, 0);
}

TEST(MainMenuTest, QuitAsksAndEndsOnlyOnY) {
  // Each answer gets a fresh platform, and a result without a value shows that the menu went on to
  // wait for another key.
  for (const char* answer : {"n", "\x1b", "\r"}) {
    TestPlatform t;
    Program program(t.platform);
    t.keys.Type(std::string("9") + answer);
    EXPECT_EQ(RunMenu(program), std::nullopt) << answer;
  }
  TestPlatform t;
  Program program(t.platform);
  t.keys.Type("9y");
  EXPECT_EQ(RunMenu(program), 0);
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option: 9");
  // The answer was typed as a small y but is shown as a capital.
  EXPECT_EQ(RowText(t.screen, 22), "Exit to DOS?(y/n)Y");  // the screen stays as it is
}

TEST(MainMenuTest, TheShellRunsBelowItsNoticeAndTheMenuComesBack) {
  TestPlatform t;
  Program program(t.platform);
  program.header.title = "kept";
  t.keys.Type("6");
  RunMenu(program);
  EXPECT_EQ(t.process.runs, 1);
  // The rows are those recorded while the shell ran; by the time RunMenu returns, the menu has
  // been drawn over them.
  EXPECT_EQ(t.process.rows_at_run, "|Type 'exit' when done . . .|");
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  EXPECT_EQ(program.header.title, "kept");
}

TEST(MainMenuTest, TheCountIsTrimmedBeforeAKeyIsRead) {
  TestPlatform t;
  Program program(t.platform);
  // Only segment 1 is filled in, so a count of 40 has to fall to 1. No key is listed, which proves
  // that the trim comes before the first read.
  program.header.segment_count = 40;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, ""};
  RunMenu(program);
  EXPECT_EQ(program.header.segment_count, 1);
}

TEST(ErrorScreenTest, ShowsTheMessageAndCodeOnRowOne) {
  struct Case {
    int code;
    // Code 1 has no message text of its own, so its row begins with the blank before ERROR.
    const char* row1;
  } cases[] = {{53, "FILE NOT FOUND ERROR     CODE #:  53"},
               {5, "ILLEGAL FUNCTION CALL... check graphics adaptor setting ERROR     CODE #:  5"},
               {1, " ERROR     CODE #:  1"}};
  for (const Case& c : cases) {
    TestPlatform t;
    Program program(t.platform);
    // Starting in a graphics mode shows that the error screen goes back to text mode before it
    // writes.
    t.screen.SetMode(12);
    t.screen.SetTextWindow(1, 24);
    t.keys.Type("x");
    ErrorScreen(program, c.code);
    EXPECT_EQ(t.screen.Mode(), kTextMode);
    EXPECT_EQ(RowText(t.screen, 1), c.row1);
    EXPECT_EQ(RowText(t.screen, 2), "");
    EXPECT_EQ(RowText(t.screen, 3), "Press any key to continue...");
    EXPECT_TRUE(t.keys.Empty());
  }
}

TEST(StartUpTest, WithoutASettingsFileTheErrorScreenComesFirstAndTheHeaderStaysEmpty) {
  TemporaryFolder folder;
  TestPlatform t;
  Program program(t.platform);
  t.keys.Type(" ");  // the key that leaves the error screen
  try {
    StartUp(program);
  } catch (const KeysUsedUp&) {
  }
  // The prompt shows that start-up went on to the menu after the error screen, and that the keys
  // ran out there.
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  EXPECT_EQ(program.header.date, "");
  EXPECT_EQ(program.parameters.rapid_traverse_speed, 62);  // raised by the menu
  EXPECT_EQ(program.mechanics.start_speed, 600);
}

TEST(StartUpTest, TheHeaderIsFilledFromTheDefaults) {
  TemporaryFolder folder;
  TestPlatform t;
  Program program(t.platform);
  // SaveSettings needs a screen too; one of its own leaves t.screen to start-up alone.
  TextScreen scratch;
  SystemParameters p;
  p.default_project_title = "Title";
  p.default_part_diameter = 1.5;
  p.default_stock_diameter = 2;
  p.graphics_adaptor = "VGA";
  SaveSettings(scratch, p, kBuiltInMechanicsTestValues);
  try {
    StartUp(program);
  } catch (const KeysUsedUp&) {
  }
  EXPECT_EQ(program.header.title, "Title");
  // Both radii are half the default diameters: 1.5 gives 0.75 and 2 gives 1.
  EXPECT_EQ(program.header.part_radius, 0.75);
  EXPECT_EQ(program.header.stock_radius, 1);
  // Only the length is checked, because the date changes from day to day.
  EXPECT_EQ(program.header.date.size(), 10u);
  EXPECT_EQ(program.derived.graphics_mode, 12);
}

TEST(StartUpTest, ProjectNameOfTheCommandLine) {
  // Leading blanks go and letters become capitals. A single character yields no name, just like an
  // empty command line, and an extension is kept when typed but not added when absent.
  EXPECT_EQ(StartUpProjectName("  part1"), "PART1");
  EXPECT_EQ(StartUpProjectName("p"), "");
  EXPECT_EQ(StartUpProjectName(""), "");
  EXPECT_EQ(StartUpProjectName("Part1.prj"), "PART1.PRJ");
}

}  // namespace
}  // namespace orvane
