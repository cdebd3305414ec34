// The system-parameter form, driven by listed keys in a fresh working folder
// (where Esc writes the settings file).
#include "frame/parameter_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "frame/main_menu.h"
#include "model/derived_values.h"
#include "platform/failure.h"
#include "support/temporary_folder.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::FailureCode;
using testing::KeysUsedUp;
using testing::RowText;
using testing::TemporaryFolder;
using testing::TestPlatform;

// This is also the last row of the text window, so a refused entry scrolls up from here and the
// tests look for it one or two rows higher.
constexpr int kPromptRow = 24;
// Labels with their underscores fill columns 1 to 40, so a value starts in column 41.
constexpr std::size_t kLabelWidth = 40;
// The name is spelled out instead of taken from the model, so the tests that read the file fail if
// the program starts to use another one.
constexpr char kSettingsFile[] = "orvn.def";

SystemParameters SampleParameters() {
  SystemParameters p;
  p.default_project_title = "Sample Part";
  p.default_designers_name = "Operator";
  p.default_revision_code = "A";
  p.default_part_length = 3;
  p.default_part_diameter = 1;
  p.default_z_offset = 0;
  p.default_stock_diameter = 1.25;
  p.graphics_adaptor = "EGA";
  // In hexadecimal this is 378 (3*256 + 7*16 + 8), the form in which the screen repeats it.
  p.controller_base_address = 888;
  p.maximum_part_length = 12;
  p.maximum_part_diameter = 3;
  p.x_axis_home_position = 1.5;
  p.z_axis_home_position = -0.5;
  p.maximum_cut_depth = 0.05;
  p.rapid_traverse_speed = 1200;
  p.roughing_cuts_speed = 400;
  p.finishing_cuts_speed = 300;
  p.fast_jog_speed = 800;
  p.slow_jog_speed = 100;
  p.screw_pitch = 20;
  p.steps_per_revolution = 200;
  return p;
}

// The form over a program holding the sample parameters.
struct FormRig {
  FormRig() { program.parameters = SampleParameters(); }

  // Runs the form on the listed keys: true when it was left with Esc, false
  // when the keys ran out first (the screen then shows where it waited).
  bool RunForm() {
    try {
      EditSystemParameters(program);
      return true;
    } catch (const KeysUsedUp&) {
      // The program and the screen keep their state, so a test can list more keys and call RunForm
      // again; the form then starts anew at its letter prompt.
      return false;
    }
  }
  // What the form shows behind the label of a parameter's line.
  std::string ValueShown(char letter) const {
    // Letter A stands on row 3 and U on row 23. The length check matters because substr throws
    // when a row ends before the value column.
    std::string row = RowText(t.screen, 3 + (letter - 'A'));
    return row.size() > kLabelWidth ? row.substr(kLabelWidth) : std::string();
  }

  TestPlatform t;
  // Must stay declared after t: members are built in declaration order, and the program takes
  // t.platform.
  Program program{t.platform};
};

struct ParameterFormTest : ::testing::Test, FormRig {
  bool SettingsFileExists() const { return std::filesystem::exists(folder.path() / kSettingsFile); }

  TemporaryFolder folder;
};

TEST_F(ParameterFormTest, ShowsTheTitleTheTwentyOneLinesAndThePrompt) {
  // Row 25 lies below the form's window, so this text shows whether the form clears that row as
  // well.
  t.screen.Locate(25, 1);
  t.screen.Write("left on the status line");
  EXPECT_FALSE(RunForm());
  const char* const rows[] = {
      "                         SYSTEM PARAMETERS",
      "",
      " A. Default Project Title_______________Sample Part",
      " B. Default Designer's Name_____________Operator",
      " C. Default Revision code_______________A",
      " D. Default Part Length_________________ 3.000",
      " E. Default Part Diameter_______________ 1.000",
      " F. Default Z Offset____________________ 0.000",
      " G. Default Stock Diameter______________ 1.250",
      " H. Graphics Adaptor (CGA,HGA,EGA,VGA)__EGA",
      " I. Controller Base Address_____________ 888    [HEX:378]",
      " J. Maximum Part Length_________________12.000",
      " K. Maximum Part Diameter_______________ 3.000",
      " L. X-axis Home (+) Position____________ 1.500",
      " M. Z-axis Home (-) Position____________-0.500",
      " N. Maximum Cut Depth___________________ 0.050",
      " O. Rapid Traverse Speed (Steps/Sec)____ 1200",
      " P. Roughing Cuts' Speed (Steps/Sec)____ 400",
      " Q. Finishing Cuts' Speed (Steps/Sec)___ 300",
      " R. Fast Jog Speed (Steps/Sec)__________ 800",
      " S. Slow Jog Speed (Steps/Sec)__________ 100",
      " T. Screw Pitch (Threads/in)____________ 20",
      " U. Steps Per Revolution________________ 200",
      " Choose Parameter (A-U) or Press <ESC> to save & exit:",
      "",
  };
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(t.screen, row), rows[row - 1]) << "row " << row;
  }
  EXPECT_EQ(t.screen.CursorRow(), kPromptRow);
  // The prompt is 54 characters long and one blank follows it, which puts the cursor in column 56.
  EXPECT_EQ(t.screen.CursorColumn(), 56);
  EXPECT_EQ(t.screen.WindowBottom(), kPromptRow);
}

TEST_F(ParameterFormTest, ATypedValueIsStoredAndShownInItsLinesFormat) {
  struct Case {
    // The first character chooses the parameter; the rest, up to Enter, answers its value prompt.
    const char* keys;
    char letter;
    // Lengths take six places with three decimals: 12.5 shows as 12.500, while 123.456 needs seven
    // and gets a leading %. Whole-number parameters are rounded to 16 bits, so 62.5 becomes 62,
    // 63.5 becomes 64, and -32768.5 still fits as -32768. Hexadecimal input wraps to a signed
    // value: &hffff is stored as -1 and shown as FFFF again. T keeps fractions and takes a D
    // exponent, so 2.5D1 is 25.
    const char* shown;
  } cases[] = {
      {"d12.5\r", 'D', "12.500"},
      {"D123.456\r", 'D', "%123.456"},
      {"d-.25\r", 'D', "-0.250"},
      {"e2.5x7\r", 'E', " 2.500"},  // what follows the number is ignored
      {"n\r", 'N', " 0.000"},       // no number gives 0
      {"nabc\r", 'N', " 0.000"},
      {"t2.5D1\r", 'T', " 25"},
      {"t.5\r", 'T', " .5"},
      {"i&H300\r", 'I', " 768    [HEX:300]"},
      {"i-1\r", 'I', "-1    [HEX:FFFF]"},
      {"i&hffff\r", 'I', "-1    [HEX:FFFF]"},
      {"o62.5\r", 'O', " 62"},  // halves go to the even neighbour
      {"o63.5\r", 'O', " 64"},
      {"u-2.5\r", 'U', "-2"},
      {"u-32768.5\r", 'U', "-32768"},
      {"u32767.4\r", 'U', " 32767"},
      {"b\"Smith, J\"\r", 'B', "Smith, J"},  // quotes let a text hold a comma
      {"hvga\r", 'H', "VGA"},
      {"h  cga \r", 'H', "CGA"},
  };
  for (const Case& c : cases) {
    // A new form for each case keeps one case's value from reaching the next.
    FormRig form;
    form.t.keys.Type(c.keys);
    EXPECT_FALSE(form.RunForm()) << c.keys;
    EXPECT_EQ(form.ValueShown(c.letter), c.shown) << c.keys;
  }
}

TEST_F(ParameterFormTest, EachLetterInEitherCaseStoresIntoItsOwnParameterAndEscSavesThemAll) {
  // These five values have no line on the form, yet the save must write them after the 21
  // parameters.
  program.mechanics = MechanicsTestValues{2, 0.5, 700, 50, 4};
  // Every value differs from the others and from the sample value it replaces, so a letter that
  // stored into the wrong parameter would show.
  t.keys.Type(
      "aTitle\rBName\rcR2\rd1.5\rE2.5\rf-.5\rg3.5\rhhga\ri&H2F8\rj10\rk4\r"
      "l2\rm-1\rn.1\ro1000\rp500\rq250\rr700\rs90\rt16\ru400\r\x1b");
  EXPECT_TRUE(RunForm());
  const SystemParameters& p = program.parameters;
  EXPECT_EQ(p.default_project_title, "Title");
  EXPECT_EQ(p.default_designers_name, "Name");
  EXPECT_EQ(p.default_revision_code, "R2");
  EXPECT_EQ(p.default_part_length, 1.5);
  EXPECT_EQ(p.default_part_diameter, 2.5);
  EXPECT_EQ(p.default_z_offset, -0.5);
  EXPECT_EQ(p.default_stock_diameter, 3.5);
  EXPECT_EQ(p.graphics_adaptor, "HGA");
  // 2*256 + 15*16 + 8 is 760, the decimal number expected in the file.
  EXPECT_EQ(p.controller_base_address, 0x2F8);
  EXPECT_EQ(p.maximum_part_length, 10);
  EXPECT_EQ(p.maximum_part_diameter, 4);
  EXPECT_EQ(p.x_axis_home_position, 2);
  EXPECT_EQ(p.z_axis_home_position, -1);
  EXPECT_EQ(p.maximum_cut_depth, 0.1);
  EXPECT_EQ(p.rapid_traverse_speed, 1000);
  EXPECT_EQ(p.roughing_cuts_speed, 500);
  EXPECT_EQ(p.finishing_cuts_speed, 250);
  EXPECT_EQ(p.fast_jog_speed, 700);
  EXPECT_EQ(p.slow_jog_speed, 90);
  EXPECT_EQ(p.screw_pitch, 16);
  EXPECT_EQ(p.steps_per_revolution, 400);

  // Nothing is drawn after the save, so the notice still stands where the prompt was.
  EXPECT_EQ(RowText(t.screen, kPromptRow), " Saving System Parameters");
  // One value a line in the order of the letters, then the mechanics values. Texts are quoted, and
  // fractions are written without a leading zero.
  EXPECT_EQ(folder.Read(kSettingsFile),
            "\"Title\"\r\n\"Name\"\r\n\"R2\"\r\n1.5\r\n2.5\r\n-.5\r\n3.5\r\n\"HGA\"\r\n760\r\n"
            "10\r\n4\r\n2\r\n-1\r\n.1\r\n1000\r\n500\r\n250\r\n700\r\n90\r\n16\r\n400\r\n"
            "2\r\n.5\r\n700\r\n50\r\n4\r\n");
}

TEST_F(ParameterFormTest, EscWritesTheFileOnlyOnceALetterWasChosen) {
  // Contents that no save would produce, so that any write shows.
  folder.Write(kSettingsFile, "stale\r\n");
  // Keys that choose nothing only draw the form again.
  t.keys.Type("v1 ?\x10");
  t.keys.Press(ExtendedKey(kScanUp));
  t.keys.Press(ExtendedKey(kScanF1));
  t.keys.Type("\x1b");
  EXPECT_TRUE(RunForm());
  EXPECT_EQ(folder.Read(kSettingsFile), "stale\r\n");
  EXPECT_EQ(program.parameters.default_project_title, "Sample Part");

  // Choosing a letter counts as a change even when the same value is typed.
  t.keys.Type("d3\r\x1b");
  EXPECT_TRUE(RunForm());
  EXPECT_EQ(program.parameters.default_part_length, 3);
  // The quoted title takes 13 characters and its line end two, hence 15.
  EXPECT_EQ(folder.Read(kSettingsFile).substr(0, 15), "\"Sample Part\"\r\n");
}

TEST_F(ParameterFormTest, WithoutAChangeEscCreatesNoFile) {
  t.keys.Type("\x1b");
  EXPECT_TRUE(RunForm());
  EXPECT_FALSE(SettingsFileExists());
  // The prompt is still there: without a change not even the saving notice appears.
  EXPECT_EQ(RowText(t.screen, kPromptRow),
            " Choose Parameter (A-U) or Press <ESC> to save & exit:");
}

TEST_F(ParameterFormTest, TheValuePromptNamesTheCapitalLetter) {
  t.keys.Type("d");
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(RowText(t.screen, kPromptRow), "Change D To:");
  EXPECT_EQ(t.screen.CursorColumn(), 14);
}

TEST_F(ParameterFormTest, AnUnknownAdaptorIsRefusedAndAskedForAgain) {
  t.keys.Type("hMDA\r");
  EXPECT_FALSE(RunForm());
  // The refusal and the new prompt take a row each, which scrolls the typed line from row 24 up to
  // row 22.
  EXPECT_EQ(RowText(t.screen, kPromptRow - 2), "Change H To: MDA");
  EXPECT_EQ(RowText(t.screen, kPromptRow - 1), "INVALID ENTRY");
  EXPECT_EQ(RowText(t.screen, kPromptRow), "Change H To:");
  EXPECT_EQ(program.parameters.graphics_adaptor, "EGA");

  // RunForm starts the form again, so the letter has to be chosen once more before the empty line
  // and the valid name.
  t.keys.Type("h\rvga\r");  // an empty line is no adaptor either
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(program.parameters.graphics_adaptor, "VGA");
  EXPECT_EQ(ValueShown('H'), "VGA");
}

TEST_F(ParameterFormTest, TextValuesTakeTheLineAsTypedAndRefuseACommaOutsideQuotes) {
  t.keys.Type("a\r");  // Enter alone empties the text
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(program.parameters.default_project_title, "");
  EXPECT_EQ(ValueShown('A'), "");

  t.keys.Type("aone, two\r");
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(RowText(t.screen, kPromptRow - 1), "Redo from start");
  // Only the tail of the prompt is repeated here, unlike the refused adaptor, which gets the whole
  // prompt again.
  EXPECT_EQ(RowText(t.screen, kPromptRow), " To:");

  t.keys.Type("aone, two\r\"one, two\"\r");  // asked again, then typed in quotes
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(program.parameters.default_project_title, "one, two");
}

TEST_F(ParameterFormTest, ANumberOutOfRangeFailsWithOverflowAndKeepsTheEarlierChangesUnsaved) {
  // The range is that of a signed 16-bit number, tested after rounding: 32767.5 becomes 32768 and
  // fails, where 32767.4 would pass. &H12345 is 74565, more than 16 bits hold.
  for (const char* value : {"40000", "-32769", "32767.5", "1e6", "&H12345"}) {
    FormRig form;
    // The length is accepted before the address fails. The closing Esc is not reached, because the
    // failure leaves the form first.
    form.t.keys.Type(std::string("d12.5\ri") + value + "\r\x1b");
    // RunForm catches nothing but KeysUsedUp, so the overflow passes through it to FailureCode.
    EXPECT_EQ(FailureCode([&] { form.RunForm(); }), kErrOverflow) << value;
    EXPECT_EQ(form.program.parameters.default_part_length, 12.5) << value;
    EXPECT_EQ(form.program.parameters.controller_base_address, 888) << value;
  }
  // A real beyond the range of a real fails the same way.
  t.keys.Type("d1D999\r\x1b");
  EXPECT_EQ(FailureCode([&] { EditSystemParameters(program); }), kErrOverflow);
  EXPECT_EQ(program.parameters.default_part_length, 3);
  // The forms made in the loop share this folder, so the check covers them too.
  EXPECT_FALSE(SettingsFileExists());
}

TEST_F(ParameterFormTest, ALongTextIsCutAtTheScreenEdgeAndTheFormStaysInPlace) {
  // Only 40 of the 100 characters fit into columns 41 to 80. Text that wrapped would run into row
  // 4, and text that scrolled would move the title off row 1; both rows are checked below.
  program.parameters.default_project_title = std::string(50, 'x') + std::string(50, 'y');
  EXPECT_FALSE(RunForm());
  EXPECT_EQ(RowText(t.screen, 3),
            " A. Default Project Title_______________" + std::string(40, 'x'));
  EXPECT_EQ(RowText(t.screen, 4), " B. Default Designer's Name_____________Operator");
  EXPECT_EQ(RowText(t.screen, 1), "                         SYSTEM PARAMETERS");
  EXPECT_EQ(t.screen.CursorRow(), kPromptRow);
}

// Runs the main menu until the listed keys are used up.
void RunMenu(Program& program) {
  // Failures inside the form are not caught here, as the menu turns them into the error screen
  // itself.
  try {
    ShowMainMenu(program);
  } catch (const KeysUsedUp&) {
  }
}

TEST_F(ParameterFormTest, TheMenuTakesTheSavedValuesIntoUse) {
  t.keys.Script("<Ctrl-P>s10<Enter>i&H300<Enter><Esc>");
  RunMenu(program);
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  // The file holds the speed as typed; the menu raised it for the run.
  EXPECT_NE(folder.Read(kSettingsFile).find("\r\n768\r\n"), std::string::npos);
  // The line ends on both sides make sure that a whole line matches and not part of a longer
  // number.
  EXPECT_NE(folder.Read(kSettingsFile).find("\r\n10\r\n"), std::string::npos);
  EXPECT_EQ(program.parameters.slow_jog_speed, kMinimumSpeed);
  // The delay has to come from the raised speed, not from the 10 that was typed and saved.
  EXPECT_EQ(program.derived.slow_jog_delay, StepDelay(kMinimumSpeed));
  EXPECT_EQ(program.driver.base_address, 768);
}

TEST_F(ParameterFormTest, AnOverflowShowsTheErrorScreenAndThenTheMenu) {
  t.keys.Script("<Ctrl-P>f1<Enter>u40000<Enter>");
  RunMenu(program);
  // The keys run out while the error screen waits for one, so its message is still on show.
  EXPECT_EQ(RowText(t.screen, 1), "OVERFLOW ERROR     CODE #:  6");
  EXPECT_EQ(program.parameters.default_z_offset, 1);
  EXPECT_EQ(program.parameters.steps_per_revolution, 200);

  // The offset of 1 is still in memory unsaved, but the mark of a change does not outlive the form
  // that failed, so this Esc writes no file.
  t.keys.Script("<Ctrl-P><Esc>");  // nothing chosen this time: still nothing saved
  RunMenu(program);
  EXPECT_EQ(RowText(t.screen, 20), std::string(19, ' ') + "Choose Option:");
  EXPECT_FALSE(SettingsFileExists());
}

}  // namespace
}  // namespace orvane
