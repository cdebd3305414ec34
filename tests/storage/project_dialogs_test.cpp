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

// The fixture's text window ends at row 24, so a prompt on row 22 and the line it prints on row 23
// stay in place without scrolling.
constexpr int kDialogRow = 22;

// Declaration order matters here: program is built on t.platform, so t must come before it and
// outlive it. The folder is made first and removed last, and the bare file names that the dialogs
// use are looked up in it.
struct DialogTest : ::testing::Test {
  DialogTest() : program(t.platform) {
    t.screen.SetTextWindow(1, 24);
    t.screen.Locate(kDialogRow, 1);
  }
  // Saves a one-segment project under the name, then forgets it.
  void MakeProject(const std::string& name, const std::string& remarks) {
    // A second Program on the same platform does the saving, so the fixture's own program still
    // has no segments and no current name afterwards. The save prints nothing on the screen, which
    // is why tests can call this and still find the prompt on kDialogRow.
    Program other(t.platform);
    other.header.segment_count = 1;
    SegmentAt(other.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, remarks};
    other.current_file_name = name;
    SaveProject(other);
  }
  TemporaryFolder folder;
  TestPlatform t;
  Program program;
};

TEST_F(DialogTest, LoadAsksForANameAndOffersTheCurrentOne) {
  MakeProject("PART1.PRJ", "first");
  // The typed name keeps its lower case on the screen and in memory, yet it finds PART1.PRJ on
  // disk.
  t.keys.Type("part1\r");
  LoadDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Enter file name, <?> for list: part1");
  EXPECT_EQ(RowText(t.screen, kDialogRow + 1), "Loading: part1.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "first");

  // The first load moved the cursor down, so it is put back. The second prompt is longer than the
  // first prompt with its answer, so nothing of the old row shows past its end.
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
  // The change is made in memory only, so finding "changed" in the file later proves that the save
  // rewrote it. LoadProject has printed its own line by then, hence the new Locate before the
  // dialog.
  SegmentAt(program.segments, 1).remarks = "changed";
  t.screen.Locate(kDialogRow, 1);
  t.keys.Type("\r");
  SaveDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Enter file name or press RETURN to accept <PART1.PRJ>");
  EXPECT_EQ(RowText(t.screen, kDialogRow + 1), "Saving: PART1.PRJ");
  EXPECT_NE(folder.Read("PART1.PRJ").find("\"changed\""), std::string::npos);
}

TEST_F(DialogTest, SaveRefusesAnEmptyProjectAndTakesAnyLine) {
  // The comma and the quote would matter if the answer were split into fields. The line is taken
  // whole and echoed right after the message, then dropped: no file appears.
  t.keys.Type("a, \"b\r");
  SaveDialog(program);
  EXPECT_EQ(RowText(t.screen, kDialogRow),
            "Error: No project segments in memory... Press <RETURN>a, \"b");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DialogTest, AtTheSavePromptAQuestionMarkIsJustAName) {
  // One segment is needed to get past the refusal of an empty project and reach the name prompt.
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, ""};
  // The key sent is a slash, which opens the list at the load prompt. Here it is read as a name
  // with no usable character, so the save fails before a file is created.
  t.keys.Type("/\r");
  EXPECT_EQ(FailureCode([&] { SaveDialog(program); }), kErrBadFileName);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(DialogTest, ClearOnlyOnY) {
  program.header.title = "kept";
  program.header.segment_count = 1;
  program.current_file_name = "A.PRJ";
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "row"};
  // Each answer is a single key without Enter after it. Anything but a yes must leave the project
  // alone, including Esc and a bare Enter.
  for (const char* answer : {"n", "\x1b", "\r"}) {
    t.keys.Type(answer);
    ClearDialog(program);
    EXPECT_EQ(program.header.segment_count, 1) << answer;
  }
  // The three refused prompts have moved the cursor and left text behind, so the window is wiped
  // before a row is compared exactly.
  t.screen.ClearWindow();
  t.screen.Locate(kDialogRow, 1);
  t.keys.Type("y");
  ClearDialog(program);
  // The lower-case y is accepted and echoed as a capital.
  EXPECT_EQ(RowText(t.screen, kDialogRow), "Clear project in memory?(Y/N): Y");
  EXPECT_EQ(program.header.segment_count, 0);
  EXPECT_EQ(program.current_file_name, "");
  // Clearing empties the segments and the file name but leaves the header's title.
  EXPECT_EQ(program.header.title, "kept");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "");
}

TEST_F(DialogTest, LeavingTheListWithEscLoadsNothingAndKeepsTheName) {
  MakeProject("A.PRJ", "a");
  program.current_file_name = "B.PRJ";
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "in memory"};
  // B.PRJ does not exist on disk, so if Esc fell through to loading the current name, the dialog
  // would fail instead of returning quietly.
  t.keys.Type("?\r\x1b");
  LoadDialog(program);
  EXPECT_EQ(program.current_file_name, "B.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "in memory");
  EXPECT_EQ(program.header.segment_count, 1);
}

TEST_F(DialogTest, AChosenNameThatWouldOpenAnotherProjectIsRefused) {
  MakeProject("MY.PRJ", "a different project");
  // The list shows this file, but its name is cut at the hyphen to MY.PRJ, which is a different
  // project. Its content can be empty because it must never be read.
  folder.Write("MY-PART.PRJ", "");
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "in memory"};
  t.keys.Type("/\r");  // the list is sorted: MY-PART.PRJ, then MY.PRJ
  // The hyphen sorts before the full stop, so MY-PART.PRJ is the first entry and Enter alone picks
  // it.
  t.keys.Press(CharacterKey(kKeyEnter));
  EXPECT_EQ(FailureCode([&] { LoadDialog(program); }), kErrBadFileName);
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "in memory");
}

TEST_F(DialogTest, AProjectIsChosenFromTheList) {
  MakeProject("A.PRJ", "a");
  MakeProject("B.PRJ", "b");
  t.keys.Type("?\r");
  // The list starts on A.PRJ, so one step down reaches B.PRJ.
  t.keys.Press(ExtendedKey(kScanDown));
  t.keys.Type("\r");
  LoadDialog(program);
  EXPECT_EQ(program.current_file_name, "B.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "b");
  // After a choice from the list the message appears at the top of the screen, not below the
  // prompt.
  EXPECT_EQ(RowText(t.screen, 1), "Loading: B.PRJ");
}

// A name that finds no readable file leaves the project in memory, and the
// name it came from, exactly as they were.
TEST_F(DialogTest, ALoadThatCannotOpenTheFileKeepsTheProjectInMemory) {
  // A folder with a project's name is found but cannot be opened as a file, which gives an access
  // error and not "file not found".
  std::filesystem::create_directory(folder.path() / "FOLDER.PRJ");
  struct Case {
    const char* typed;
    int code;
  };
  // "-x" is cut at its first character and leaves only ".PRJ", so it fails as a bad name without a
  // search for a file.
  for (const Case& c : {Case{"NOPE\r", kErrFileNotFound}, Case{"folder\r", kErrPathFileAccess},
                        Case{"-x\r", kErrBadFileName}, Case{"?\r", kErrBadFileName}}) {
    // A new Program for each case keeps damage done by one failed load from showing up in the
    // next.
    Program kept(t.platform);
    kept.header.title = "Pin";
    kept.header.part_length = 2;
    kept.header.segment_count = 1;
    SegmentAt(kept.segments, 1) = Segment{1, 0, 0.5, 2, 0.5, 0, "unsaved"};
    kept.current_file_name = "PIN.PRJ";
    t.keys.Type(c.typed);  // "?" finds no projects here, so the load goes on with ".PRJ"
    EXPECT_EQ(FailureCode([&] { LoadDialog(kept); }), c.code) << c.typed;
    EXPECT_EQ(kept.current_file_name, "PIN.PRJ") << c.typed;
    EXPECT_EQ(kept.header.title, "Pin") << c.typed;
    EXPECT_EQ(kept.header.segment_count, 1) << c.typed;
    EXPECT_EQ(SegmentAt(kept.segments, 1).remarks, "unsaved") << c.typed;
  }
}

TEST_F(DialogTest, AFileThatOpensAndEndsEarlyKeepsWhatWasReadUnderItsName) {
  // Only the first two of the nine header lines are present, so the file opens and the read fails
  // before the segment count.
  folder.Write("SHORT.PRJ", "\"Short\"\r\n\"\"\r\n");
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 2, 0.5, 0, "old"};
  program.current_file_name = "PIN.PRJ";
  t.keys.Type("short\r");
  EXPECT_EQ(FailureCode([&] { LoadDialog(program); }), kErrInputPastEndOfFile);
  // Unlike a load that cannot open its file, this one has already replaced the project: the new
  // name stays, and the old count and row are gone.
  EXPECT_EQ(program.current_file_name, "short.PRJ");
  EXPECT_EQ(program.header.title, "Short");
  EXPECT_EQ(program.header.segment_count, 0);
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "");
}

// Saving under a name the file-name rule cut asks before it replaces
// another project; the current file and exactly typed names do not ask.
TEST_F(DialogTest, ASaveUnderACutNameAsksBeforeReplacingAnotherProject) {
  struct Case {
    const char* current;
    const char* keys;
    const char* question;  // the row below the prompt, or nullptr for none
    bool replaced;
    const char* name_after;
  };
  // "SHAFT-v2" is cut to SHAFT.PRJ, so the question comes up when that file exists and is not the
  // current one. "SHAFT" merely gains its extension and "shaft.prj" has it changed to capitals;
  // neither counts as a cut. "NEW-v2" is cut too, but there is no NEW.PRJ to replace.
  const Case cases[] = {
      {"PIN.PRJ", "SHAFT-v2\rn", "SHAFT.PRJ exists: replace it?(Y/N)N", false, "PIN.PRJ"},
      {"PIN.PRJ", "SHAFT-v2\r\x1b", "SHAFT.PRJ exists: replace it?(Y/N)\x1b", false, "PIN.PRJ"},
      {"PIN.PRJ", "shaft-v2\ry", "shaft.PRJ exists: replace it?(Y/N)Y", true, "shaft.PRJ"},
      {"PIN.PRJ", "SHAFT\r", nullptr, true, "SHAFT.PRJ"},
      {"PIN.PRJ", "shaft.prj\r", nullptr, true, "shaft.PRJ"},
      {"SHAFT.PRJ", "SHAFT-v2\r", nullptr, true, "SHAFT.PRJ"},
      {"SHAFT.PRJ", "\r", nullptr, true, "SHAFT.PRJ"},
      {"PIN.PRJ", "NEW-v2\r", nullptr, true, "NEW.PRJ"},
  };
  for (const Case& c : cases) {
    // Earlier rounds may have overwritten SHAFT.PRJ, so it is written afresh with the other
    // project's remarks. NEW.PRJ must be absent for its case; removing a file that is not there is
    // no error.
    MakeProject("SHAFT.PRJ", "another part");
    std::filesystem::remove(folder.path() / "NEW.PRJ");
    program.header.segment_count = 1;
    SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 1, 0.5, 0, "this part"};
    program.current_file_name = c.current;
    // Two rows higher than the menu's, so the question and "Saving:" fit
    // without scrolling the window.
    constexpr int kRow = kDialogRow - 2;
    t.screen.ClearWindow();
    t.screen.Locate(kRow, 1);
    t.keys.Type(c.keys);
    SaveDialog(program);
    // A save as shaft.PRJ goes into the existing SHAFT.PRJ, so both spellings are checked by
    // reading the same file.
    const std::string target = std::string(c.keys).starts_with("NEW") ? "NEW.PRJ" : "SHAFT.PRJ";
    const bool holds_this_part =
        folder.Read(target).find("\"this part\"") != std::string::npos;
    EXPECT_EQ(holds_this_part, c.replaced) << c.keys;
    EXPECT_EQ(program.current_file_name, c.name_after) << c.keys;
    const std::string below = RowText(t.screen, kRow + 1);
    if (c.question != nullptr) {
      EXPECT_EQ(below, c.question) << c.keys;
      // Only the shaft-v2 case both asks and replaces, so its name can be written out here. After
      // a refusal the row stays blank.
      EXPECT_EQ(RowText(t.screen, kRow + 2), c.replaced ? "Saving: shaft.PRJ" : "") << c.keys;
    } else {
      EXPECT_EQ(below, "Saving: " + std::string(c.name_after)) << c.keys;
    }
  }
}

}  // namespace
}  // namespace orvane
