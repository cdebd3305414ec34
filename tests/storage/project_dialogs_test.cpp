// The load, save and clear dialogs, typed at the cursor below the menu.
#include "storage/project_dialogs.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "storage/project_file.h"
#include "support/temporary_folder.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::CrLfLines;
using testing::FailureCode;
using testing::RowText;
using testing::TemporaryFolder;
using testing::TestPlatform;

// Rows 23 and 24 of the text window lie below this row. The tests look for the prompt here and the
// status line on the next row, so neither may have scrolled.
constexpr int kDialogRow = 22;

// Member order matters: t must be declared before program, because program is built on t.platform,
// and folder comes first so that it outlives both.
struct DialogTest : ::testing::Test {
  DialogTest() : program(t.platform) {
    t.screen.SetTextWindow(1, 24);
    t.screen.Locate(kDialogRow, 1);
  }
  // Saves a one-segment project under the name, then forgets it.
  void MakeProject(const std::string& name, const std::string& remarks) {
    // A separate Program keeps the project under test untouched; only the file in the temporary
    // folder remains.
    Program other(t.platform);
    other.header.segment_count = 1;
    SegmentAt(other.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, remarks};
    // The name must carry its extension, since it goes straight to SaveProject.
    other.current_file_name = name;
    SaveProject(other);
  }
  TemporaryFolder folder;
  TestPlatform t;
  Program program;
};

TEST_F(DialogTest, LoadAsksForANameAndOffersTheCurrentOne) {
  MakeProject("PART1.PRJ", "first");
  t.keys.Type("part1\r");
  LoadDialog(program);
  // The typed name stays in lower case and gains .PRJ, yet it opens PART1.PRJ, because the file is
  // found in any case.
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Enter file name, <?> for list: part1");
  EXPECT_EQ(RowText(t.screen, kDialogRow + 1), "Loading: part1.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "first");

  // The first dialog has moved the cursor. Back on the same row, the longer second prompt covers
  // the old one completely.
  t.screen.Locate(kDialogRow, 1);
  t.keys.Type("\r");
  LoadDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow),
            "Enter file name, <?> for list or <RETURN> to accept <part1.PRJ>");
}

TEST_F(DialogTest, SaveAfterLoadWritesTheSameFileAgain) {
  MakeProject("PART1.PRJ", "first");
  program.current_file_name = "PART1.PRJ";
  LoadProject(program);
  SegmentAt(program.segments, 1).remarks = "changed";
  // LoadProject writes its own status line at the cursor, so the cursor is set again before the
  // prompt.
  t.screen.Locate(kDialogRow, 1);
  t.keys.Type("\r");
  SaveDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Enter file name or press RETURN to accept <PART1.PRJ>");
  EXPECT_EQ(RowText(t.screen, kDialogRow + 1), "Saving: PART1.PRJ");
  EXPECT_NE(folder.Read("PART1.PRJ").find("\"changed\""), std::string::npos);
}

TEST_F(DialogTest, SaveRefusesAnEmptyProjectAndTakesAnyLine) {
  // The new program has no segments. The error waits for a whole line and throws it away; the
  // comma and the quote show that the line is not split into fields.
  t.keys.Type("a, \"b\r");
  SaveDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow),
            "Error: No project segments in memory... Press <RETURN>a, \"b");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DialogTest, AtTheSavePromptAQuestionMarkIsJustAName) {
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, ""};
  // At the load prompt this answer opens the list. Here it is taken as a name, and since nothing
  // usable is left of it, the save fails and creates no file.
  t.keys.Type("/\r");
  EXPECT_EQ(FailureCode([&] { SaveDialog(program); }), kErrBadFileName);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DialogTest, ClearOnlyOnY) {
  program.header.title = "kept";
  program.header.segment_count = 1;
  program.current_file_name = "A.PRJ";
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "row"};
  // Each answer is a single key without RETURN, and each must leave the project alone.
  for (const char* answer : {"n", "\x1b", "\r"}) {
    t.keys.Type(answer);
    ClearDialog(program);
    EXPECT_EQ(program.header.segment_count, 1) << answer;
  }
  // The three refused dialogs left their prompts and moved the cursor, so the window is cleared
  // before reading row 22.
  t.screen.ClearWindow();
  t.screen.Locate(kDialogRow, 1);
  t.keys.Type("y");
  ClearDialog(program);
  // The lower-case y is accepted and shown as a capital.
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Clear project in memory?(Y/N): Y");
  EXPECT_EQ(program.header.segment_count, 0);
  EXPECT_EQ(program.current_file_name, "");
  // Clearing removes the segments and the file name but keeps the title.
  EXPECT_EQ(program.header.title, "kept");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "");
}

TEST_F(DialogTest, LeavingTheListWithEscLoadsNothingAndKeepsTheName) {
  // The list needs at least one file, or the chooser would return before reading the Esc.
  MakeProject("A.PRJ", "a");
  program.current_file_name = "B.PRJ";
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "in memory"};
  t.keys.Type("?\r\x1b");
  LoadDialog(program);
  EXPECT_EQ(program.current_file_name, "B.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "in memory");
  EXPECT_EQ(program.header.segment_count, 1);
}

TEST_F(DialogTest, AChosenNameThatWouldOpenAnotherProjectIsRefused) {
  // MY-PART.PRJ normalizes to MY.PRJ, because the name is cut at the hyphen. With MY.PRJ present,
  // a load without the refusal would succeed and silently replace the project in memory.
  MakeProject("MY.PRJ", "a different project");
  // The file is empty because only its name matters: the refusal must come before anything is
  // read.
  folder.Write("MY-PART.PRJ", "");
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "in memory"};
  t.keys.Type("/\r");  // the list is sorted: MY-PART.PRJ, then MY.PRJ
  t.keys.Press(CharacterKey(kKeyEnter));
  EXPECT_EQ(FailureCode([&] { LoadDialog(program); }), kErrBadFileName);
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "in memory");
}

TEST_F(DialogTest, AProjectIsChosenFromTheList) {
  MakeProject("A.PRJ", "a");
  MakeProject("B.PRJ", "b");
  t.keys.Type("?\r");
  t.keys.Press(ExtendedKey(kScanDown));
  t.keys.Type("\r");
  LoadDialog(program);
  // The chooser hands back the name padded to 12 characters; the blanks must be gone here.
  EXPECT_EQ(program.current_file_name, "B.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "b");
  // The status line is on row 1, not below the prompt, because the chooser clears the screen and
  // leaves the cursor at the top left.
  EXPECT_EQ(RowText(t.screen, 1), "Loading: B.PRJ");
}

}  // namespace
}  // namespace orvane
