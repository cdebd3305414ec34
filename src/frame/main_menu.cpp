// The main menu: drawing, the choice and the dispatch table.
#include "frame/main_menu.h"

#include <array>
#include <new>
#include <string>

#include "design/segment_editor.h"
#include "frame/derive_values.h"
#include "frame/error_screen.h"
#include "frame/parameter_form.h"
#include "frame/shell_and_quit.h"
#include "geometry/profile_display.h"
#include "machining/jog_tool.h"
#include "machining/mechanics_test.h"
#include "machining/motion_driver.h"
#include "machining/run_sequence.h"
#include "model/segment_table.h"
#include "platform/failure.h"
#include "platform/graphics/display_mode.h"
#include "platform/numbers/number_reading.h"
#include "storage/project_dialogs.h"

namespace orvane {
namespace {

constexpr int kBannerColumn = 20;
constexpr int kChoicesColumn = 27;
constexpr int kBottomTextRow = 24;  // row 25 is left to status lines

constexpr std::string_view kBannerCompany = "T A R V E N   M A C H I N E  C O M P A N Y";
constexpr std::string_view kBannerName = "                  ORVANE                  ";
constexpr std::string_view kBannerVersion = "            ORVANE Version 3.0            ";

constexpr int kFirstChoice = 1;
constexpr int kLastChoice = 9;
// The last choice doubles as the count because the choices start at 1.
constexpr std::size_t kChoiceCount = kLastChoice;

constexpr std::array<std::string_view, kChoiceCount> kChoices{
    "1. Load Project",
    "2. Edit/Create Project",
    "3. Save Project",
    "4. Clear Project",
    "5. Display/Check Graphics",
    "6. Execute DOS Command",
    "7. Jog Tool",
    "8. Run/Machine",
    "9. Quit",
};

using MenuFunction = void (*)(Program&);

// Choice n runs entry n - 1, so the order must follow kChoices. A list shorter than the count
// still compiles and leaves a null pointer at its end.
constexpr std::array<MenuFunction, kChoiceCount> kDispatch{
    LoadDialog,      // 1
    EditProject,     // 2
    SaveDialog,      // 3
    ClearDialog,     // 4
    DisplayProfile,  // 5
    CommandShell,    // 6
    JogTool,         // 7
    RunMachine,      // 8
    QuitDialog,      // 9
};

// Only the column is set; the row is wherever the preceding writes left the cursor.
void WriteAtColumn(TextScreen& screen, int column, std::string_view text, bool end_line) {
  screen.Locate(screen.CursorRow(), column);
  if (end_line) {
    screen.WriteLine(text);
  } else {
    screen.Write(text);
  }
}

// Counts on the cursor starting at row 1: the company line lands on row 3, the choices on rows 10
// to 18 and the prompt on row 20, which is kChoiceRow. Adding or removing a line here moves the
// prompt away from that constant.
void DrawMenuText(TextScreen& screen) {
  screen.WriteLine();
  screen.WriteLine();
  WriteAtColumn(screen, kBannerColumn, kBannerCompany, true);
  screen.WriteLine();
  WriteAtColumn(screen, kBannerColumn, kBannerName, true);
  screen.WriteLine();
  WriteAtColumn(screen, kBannerColumn, kBannerVersion, true);
  screen.WriteLine();
  screen.WriteLine();
  for (std::string_view choice : kChoices) WriteAtColumn(screen, kChoicesColumn, choice, true);
  screen.WriteLine();
  WriteAtColumn(screen, kChoiceColumn, kChooseOption, false);
}

// The numeric value of the key's text: a digit gives its value, any text
// that does not begin with a digit gives 0.
int ChoiceOf(const Key& key) {
  if (key.extended()) return 0;
  return static_cast<int>(NumericValue(KeyText(key)));
}

void RunMenuPass(Program& program) {
  DrawMainMenu(program);
  TextScreen& screen = program.platform.screen;
  Key key = program.platform.keyboard.WaitKey();
  // Ctrl-P and Ctrl-T are not listed on the menu. Returning ends the pass, so the next one derives
  // its values from the edited parameters.
  if (!key.extended() && key.character == kKeyCtrlP) {
    EditSystemParameters(program);
    return;
  }
  if (!key.extended() && key.character == kKeyCtrlT) {
    MechanicsTest(program);
    return;
  }
  int choice = ChoiceOf(key);
  // Any other key just ends the pass and the menu is drawn again. The test also keeps the index
  // below inside the table: 1 gives 0 and 9 gives 8.
  if (choice < kFirstChoice || choice > kLastChoice) return;
  screen.WriteLine(KeyText(key));
  screen.WriteLine();
  kDispatch[static_cast<std::size_t>(choice - kFirstChoice)](program);
}

}  // namespace

void DrawMainMenu(Program& program) {
  DeriveValues(program);
  TextScreen& screen = program.platform.screen;
  SwitchToTextMode(program.platform);
  // The clear needs the full window to wipe row 25 as well; the window is narrowed only
  // afterwards.
  screen.SetTextWindow(1, kScreenRows);
  screen.ClearWindow();
  screen.Locate(1, 1);
  screen.SetCursorVisible(true);
  screen.SetTextWindow(1, kBottomTextRow);
  DrawMenuText(screen);
  TrimSegmentCount(program.header, program.segments);
  // Reached on each pass, so the lines are also set back after a function that ended in a failure.
  MotionDriver driver = DriverOf(program);
  SetOutputLines(driver, kOutputLinesMenu);
}

void ShowMainMenu(Program& program, const std::function<void(Program&)>& first) {
  bool first_pass = static_cast<bool>(first);
  for (;;) {
    try {
      if (first_pass) {
        // Cleared before the call: if start-up fails, the loop goes on to the menu instead of
        // running start-up again.
        first_pass = false;
        first(program);
      }
      RunMenuPass(program);
    } catch (const Failure& failure) {
      // Only these two exception types are caught; another type leaves the loop, which has no
      // other exit.
      ErrorScreen(program, failure.code());
    } catch (const std::bad_alloc&) {
      ErrorScreen(program, kErrOutOfMemory);
    }
  }
}

}  // namespace orvane
