// Project files: names, the file format, and loads that fail part-way.
#include "storage/project_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/segment_table.h"
#include "platform/failure.h"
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

// A project file of the given header lines and segment lines, CR LF each.
std::string FileOf(const std::vector<std::string>& lines) {
  // The last line is ended too, so a file made too short breaks off between two lines and never
  // inside one.
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Four quoted texts, then four numbers: the first line is the title and the fifth the part length.
// The segment count, the ninth header line, is left out so that each test can append its own.
const std::vector<std::string> kHeader = {"\"T\"", "\"D\"", "\"N\"", "\"R\"", "3", "1", "0", "2"};

std::vector<std::string> SegmentLines(int k) {
  // Segment k runs from k - 1 to k, so its z1 equals its number: segment 3 ends at 3. That lets a
  // test tell from one value which segment was read into a row.
  return {"1", std::to_string(k - 1), ".5", std::to_string(k), ".5", "0", "\"seg\""};
}

TEST(ProjectFileTest, NormalizeProjectName) {
  struct Case {
    const char* name;
    const char* normalized;
  } cases[] = {
      {"part1", "part1.PRJ"}, {"PART1.PRJ", "PART1.PRJ"},     {"PART1.PRJ    ", "PART1.PRJ"},
      {"my-part", "my.PRJ"},  {"1234567890", "12345678.PRJ"}, {"C:\\WORK\\X", "C.PRJ"},
      {"?", ".PRJ"},          {"../../etc/passwd", ".PRJ"},   {"", ".PRJ"},
      {"\xC7tude", ".PRJ"},
  };
  // The name is cut at the first character that is not allowed and at eight characters, then gets
  // ".PRJ"; its case is kept. "C:\WORK\X" stops at the colon and gives C.PRJ, and "1234567890"
  // gives 12345678.PRJ. When nothing is left the result is a bare ".PRJ", which load and save both
  // refuse.
  for (const Case& c : cases) EXPECT_EQ(NormalizedProjectName(c.name), c.normalized) << c.name;
}

TEST(ProjectFileTest, IsProjectFileName) {
  for (const char* good : {"PART1.PRJ", "a.prj", "12345678.Prj"}) {
    EXPECT_TRUE(IsProjectFileName(good)) << good;
  }
  // These are names that normalising would turn into something else, such as MY-PART.PRJ into
  // MY.PRJ, or that have no stem or the wrong extension.
  for (const char* bad : {"MY-PART.PRJ", "123456789.PRJ", ".PRJ", "A.PRJX", "A.TXT", "A"}) {
    EXPECT_FALSE(IsProjectFileName(bad)) << bad;
  }
}

TEST(ProjectFileTest, SaveThenLoadGivesTheProjectBack) {
  TemporaryFolder folder;
  TestPlatform t;
  Program saved(t.platform);
  ProjectHeader& h = saved.header;
  h.title = "Shaft, stepped";
  h.date = "12-24-2026";
  h.designers_name = "A. Turner";
  h.revision = "rev B";
  // A third has no exact decimal form and 1e-17 needs an exponent, so these two exercise both ways
  // a number is written.
  h.part_length = 1.0 / 3;
  h.part_diameter = 1e-17;
  h.z_offset = -0.25;
  h.stock_diameter = 1e-17;
  h.segment_count = 3;
  SegmentAt(saved.segments, 1) = Segment{0, 0, 1e-17, 0, 1.5e20, 0.07, "  blanks, commas  "};
  SegmentAt(saved.segments, 2) = Segment{9, -0.0, 2.5e-20, 1.0 / 3, 0.56, 1e16, ""};
  SegmentAt(saved.segments, 3) = Segment{-7, 1, 2, 3, 4, 5, "odd type"};
  // This row lies past the count of 3, so it must not reach the file; the line count below and the
  // blank row 4 after loading both check that.
  SegmentAt(saved.segments, 4) = Segment{1, 9, 9, 9, 9, 9, "beyond the count: not saved"};
  saved.current_file_name = "shaft";
  NormalizeProjectName(saved.current_file_name);
  SaveProject(saved);

  std::vector<std::string> lines = CrLfLines(folder.Read("shaft.PRJ"));
  // Nine header lines and seven for each segment, so segment k starts at index 9 + 7 * (k - 1).
  // Index 13 is thus the x1 of segment 1, 15 its remarks, and 17 the second field of segment 2.
  ASSERT_EQ(lines.size(), 9u + 7 * 3);
  EXPECT_EQ(lines[0], "\"Shaft, stepped\"");
  EXPECT_EQ(lines[4], ".3333333333333333");
  EXPECT_EQ(lines[5], "1D-17");
  EXPECT_EQ(lines[8], "3");
  EXPECT_EQ(lines[13], "1.5D+20");
  EXPECT_EQ(lines[15], "\"  blanks, commas  \"");
  EXPECT_EQ(lines[17], "0");  // -0 is written as 0

  // A second platform gives the load an empty screen and an empty project, so everything checked
  // below came through the file.
  TestPlatform u;
  Program loaded(u.platform);
  loaded.current_file_name = "SHAFT";  // any case finds the file
  LoadProject(loaded);
  EXPECT_EQ(RowText(u.screen, 1), "Loading: SHAFT.PRJ");
  EXPECT_EQ(loaded.header.title, "Shaft, stepped");
  EXPECT_EQ(loaded.header.date, "12-24-2026");
  EXPECT_EQ(loaded.header.revision, "rev B");
  // The file holds a third to 16 digits, so the value read back may differ in its last bits.
  EXPECT_NEAR(loaded.header.part_length, 1.0 / 3, 1e-16);
  EXPECT_EQ(loaded.header.part_diameter, 1e-17);
  // The radii were never set before the save; after a load they are half the diameters.
  EXPECT_EQ(loaded.header.part_radius, 0.5e-17);
  EXPECT_EQ(loaded.header.stock_radius, 0.5e-17);
  EXPECT_EQ(loaded.header.segment_count, 3);
  EXPECT_EQ(SegmentAt(loaded.segments, 1).x1, 1.5e20);
  EXPECT_EQ(SegmentAt(loaded.segments, 1).radius, 0.07);
  EXPECT_EQ(SegmentAt(loaded.segments, 1).remarks, "  blanks, commas  ");
  EXPECT_EQ(SegmentAt(loaded.segments, 2).x0, 2.5e-20);
  EXPECT_EQ(SegmentAt(loaded.segments, 2).radius, 1e16);
  EXPECT_EQ(SegmentAt(loaded.segments, 3).type, -7);
  EXPECT_EQ(SegmentAt(loaded.segments, 4).remarks, "");
}

TEST(ProjectFileTest, AFileEndingEarlyKeepsWhatWasReadAndNoRowsOfTheOldProject) {
  TemporaryFolder folder;
  std::vector<std::string> lines = kHeader;
  // The file promises four segments but holds one whole segment and the first line of a second.
  lines.push_back("4");
  for (const std::string& line : SegmentLines(1)) lines.push_back(line);
  lines.push_back("1");  // segment 2 ends after its type
  folder.Write("SHORT.PRJ", FileOf(lines));

  TestPlatform t;
  Program program(t.platform);
  // An earlier project whose rows beyond its trimmed count are still there.
  for (int k = 1; k <= 6; ++k) SegmentAt(program.segments, k) = Segment{3, 1, 1, 1, 1, 1, "old"};
  program.header.segment_count = 2;
  program.current_file_name = "short";
  EXPECT_EQ(FailureCode([&] { LoadProject(program); }), kErrInputPastEndOfFile);
  EXPECT_EQ(program.header.title, "T");
  EXPECT_EQ(program.header.segment_count, 4);
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "seg");
  // The type was read before the file ended and is kept, though the rest of the row is blank.
  EXPECT_EQ(SegmentAt(program.segments, 2).type, 1);
  EXPECT_EQ(SegmentAt(program.segments, 2).remarks, "");
  EXPECT_EQ(SegmentAt(program.segments, 3).remarks, "");
  EXPECT_EQ(SegmentAt(program.segments, 4).remarks, "");
  EXPECT_EQ(SegmentAt(program.segments, 5).remarks, "old");  // outside the new count
  // A type by itself does not make a row count as used, so the count drops from 4 to 1.
  TrimSegmentCount(program.header, program.segments);
  EXPECT_EQ(program.header.segment_count, 1);
}

TEST(ProjectFileTest, ACountAbove100StopsAtSegment101) {
  TemporaryFolder folder;
  std::vector<std::string> lines = kHeader;
  lines.push_back("150");
  // All 101 segments are complete, so the failure can only come from the table's limit and not
  // from the end of the file.
  for (int k = 1; k <= 101; ++k) {
    for (const std::string& line : SegmentLines(k)) lines.push_back(line);
  }
  folder.Write("BIG.PRJ", FileOf(lines));
  TestPlatform t;
  Program program(t.platform);
  program.current_file_name = "BIG";
  EXPECT_EQ(FailureCode([&] { LoadProject(program); }), kErrSubscriptOutOfRange);
  // The count of 150 is held at the maximum, and segment 100 has been read in full: its z1 is 100.
  // Row 0 is checked because the excess segment must not land there.
  EXPECT_EQ(program.header.segment_count, kMaxSegments);
  EXPECT_EQ(SegmentAt(program.segments, kMaxSegments).z1, 100);
  EXPECT_EQ(SegmentAt(program.segments, 0).remarks, "");
}

TEST(ProjectFileTest, MissingAndNamelessFiles) {
  TemporaryFolder folder;
  TestPlatform t;
  Program program(t.platform);
  program.header.segment_count = 2;
  SegmentAt(program.segments, 1) = Segment{1, 0, 1, 1, 1, 0, "kept"};
  program.current_file_name = "nothere";
  EXPECT_EQ(FailureCode([&] { LoadProject(program); }), kErrFileNotFound);
  // Nothing could be read, so nothing in memory is lost; the name is kept
  // normalised, as the one a start-up was given.
  EXPECT_EQ(program.header.segment_count, 2);
  EXPECT_EQ(program.current_file_name, "nothere.PRJ");
  EXPECT_EQ(SegmentAt(program.segments, 1).remarks, "kept");

  // Normalising leaves only ".PRJ" of this name, so it is refused as a bad name rather than
  // reported as not found.
  program.current_file_name = "?";
  EXPECT_EQ(FailureCode([&] { LoadProject(program); }), kErrBadFileName);
  program.current_file_name = ".PRJ";
  program.header.segment_count = 1;
  EXPECT_EQ(FailureCode([&] { SaveProject(program); }), kErrBadFileName);
}

TEST(ProjectFileTest, ASaveOverwritesTheFileInWhateverCaseItHas) {
  TemporaryFolder folder;
  folder.Write("Part1.prj", "old");
  TestPlatform t;
  Program program(t.platform);
  program.header.segment_count = 1;
  SegmentAt(program.segments, 1) = Segment{1, 0, 1, 1, 1, 0, "new"};
  program.current_file_name = "PART1.PRJ";
  SaveProject(program);
  // Nine header lines and seven for the one segment make 16, so the old content is gone.
  EXPECT_EQ(CrLfLines(folder.Read("Part1.prj")).size(), 16u);
  // This holds only on a file system that tells upper from lower case; elsewhere both names would
  // mean the same file.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "PART1.PRJ"));
}

}  // namespace
}  // namespace orvane
