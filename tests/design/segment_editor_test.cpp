// The segment editor driven by keys against the text screen: the form, the
// values stored and shown, the growth of the segment count, the start points
// joined up as rows are drawn, and the table window scrolling in both
// directions. Each run goes on until the keys are used up or Esc leaves.
#include "design/segment_editor.h"

#include <gtest/gtest.h>

#include "design/field_entry.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::Cells;
using testing::KeysUsedUp;
using testing::RowText;
using testing::TestPlatform;

std::string Repeat(std::string_view keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

// Moves with Down from the type cell of segment `from` to column `column`
// of segment `to`: seven cells a segment.
std::string DownTo(int from, int to, int column) {
  return Repeat("<Down>", (to - from) * 7 + (column - 2));
}

struct EditorTest : ::testing::Test {
  EditorTest() : program(t.platform) {
    program.header.title = "Sample Part";
    program.header.part_length = 3;
    program.header.part_diameter = 1.5;
    program.header.part_radius = 0.75;
    program.header.stock_diameter = 2;
    program.header.stock_radius = 1;
  }
  // Returns true when the editor was left with Esc.
  bool Edit(std::string_view keys) {
    t.keys.Script(keys);
    try {
      EditProject(program);
    } catch (const KeysUsedUp&) {
      return false;
    }
    return true;
  }
  // Segments 1..count: lands of 0.1 in at falling radii, remarks "Sk".
  void MakeSegments(int count) {
    for (int k = 1; k <= count; ++k) {
      SegmentAt(program.segments, k) =
          Segment{1, 0, 0, 0.1 * k, 0.75 - 0.01 * k, 0, "S" + std::to_string(k)};
    }
    program.header.segment_count = static_cast<std::int16_t>(count);
  }
  std::string Remarks(int row) { return RowText(t.screen, row).substr(57); }
  const Segment& At(int k) { return SegmentAt(program.segments, k); }
  TestPlatform t;
  Program program;
};

TEST_F(EditorTest, TheFormWithLabelsBrightAndValuesInGrey) {
  MakeSegments(2);
  Edit("");
  EXPECT_EQ(RowText(t.screen, 1), "Project Title: Sample Part" + std::string(33, ' ') + "DATE:");
  EXPECT_EQ(RowText(t.screen, 3),
            "Part Length:  3.000" + std::string(20, ' ') + "Part Diameter:  1.500");
  EXPECT_EQ(RowText(t.screen, 4),
            "Z-Offset:  0.000" + std::string(23, ' ') + "Stock Diameter:  2.000");
  EXPECT_EQ(RowText(t.screen, 5), std::string(80, '_'));
  EXPECT_EQ(RowText(t.screen, 6),
            "SEG#  TYPE   Z0  START  X0      Z1   END   X1   RADIUS   REMARKS");
  EXPECT_EQ(RowText(t.screen, 7), " 1     1     0.000   0.750      0.100   0.740    0.000   S1");
  EXPECT_EQ(RowText(t.screen, 8), " 2     1     0.100   0.740      0.200   0.730    0.000   S2");
  EXPECT_EQ(RowText(t.screen, 9), "");
  EXPECT_EQ(t.screen.ReadCell(1, 1).attribute, 0x0F);   // "Project Title: "
  EXPECT_EQ(t.screen.ReadCell(1, 16).attribute, 0x07);  // its value
  EXPECT_EQ(t.screen.ReadCell(6, 14).attribute, 0x07);  // "Z0"
  EXPECT_EQ(t.screen.ReadCell(6, 18).attribute, 0x0F);  // "START"
  EXPECT_EQ(t.screen.CursorRow(), 1);
  EXPECT_EQ(t.screen.CursorColumn(), 16);
  EXPECT_EQ(t.screen.WindowTop(), 1);
  EXPECT_EQ(t.screen.WindowBottom(), 5);
}

TEST_F(EditorTest, PageDownOnANewProjectStartsSegmentOne) {
  EXPECT_FALSE(Edit("<PgDn>"));
  EXPECT_EQ(program.header.segment_count, 1);
  EXPECT_EQ(RowText(t.screen, 7), " 1     0     0.000   0.750      0.000   0.000    0.000");
  EXPECT_EQ(At(1).x0, 0.75);  // stored, not only shown
  EXPECT_EQ(t.screen.CursorRow(), 7);
  EXPECT_EQ(t.screen.CursorColumn(), 8);
  EXPECT_TRUE(Edit("<Esc>"));
}

TEST_F(EditorTest, ADiameterSetsItsRadiusWhichReachesSegmentOneWhenItsRowIsDrawn) {
  MakeSegments(1);
  Edit("<Down><Down><Down><Down><Down>3<Enter>");
  EXPECT_EQ(Cells(t.screen, 3, 55, 60), " 3.000");
  EXPECT_EQ(program.header.part_diameter, 3);
  EXPECT_EQ(program.header.part_radius, 1.5);
  EXPECT_EQ(At(1).x0, 0.75);
  EXPECT_EQ(Cells(t.screen, 7, 21, 26), " 0.750");
  Edit("<PgDn>");
  EXPECT_EQ(At(1).x0, 1.5);
  EXPECT_EQ(Cells(t.screen, 7, 21, 26), " 1.500");
}

TEST_F(EditorTest, HeaderEntriesReplaceTheOldValueAndWipeWhatIsLeftOfIt) {
  Edit("AB<Enter>xy<Enter><Enter><Enter>2.25<Enter>1D999<Enter>");
  EXPECT_EQ(program.header.title, "AB");
  EXPECT_EQ(program.header.date, "xy");
  EXPECT_EQ(program.header.part_length, 2.25);
  EXPECT_EQ(RowText(t.screen, 1), "Project Title: AB" + std::string(42, ' ') + "DATE: xy");
  EXPECT_EQ(Cells(t.screen, 3, 14, 19), " 2.250");
  // A number beyond the range of a real is refused: the field keeps its value.
  EXPECT_EQ(program.header.part_diameter, 1.5);
  EXPECT_EQ(RowText(t.screen, 3).substr(39), "Part Diameter:  1.500");
  EXPECT_EQ(program.editor.field, 7);
  EXPECT_EQ(t.screen.CursorRow(), 4);
  EXPECT_EQ(t.screen.CursorColumn(), 11);
}

TEST_F(EditorTest, TheTypeIsRoundedHalvesToEvenAndAnOutOfRangeEntryIsRefused) {
  struct Case {
    const char* typed;
    int type;
    const char* shown;
  } cases[] = {
      {"4", 4, "4    "},   {"2.5", 2, "2    "},  {"3.5", 4, "4    "},
      {"a", 0, "0    "},   {"12", 12, "%12  "},  {"-1", -1, "%-1  "},
      {"4E4", 7, "7    "}, {"-4E4", 7, "7    "},  // refused: the old type stays
  };
  for (const Case& c : cases) {
    TestPlatform fresh;
    Program one(fresh.platform);
    one.header.segment_count = 1;
    SegmentAt(one.segments, 1).type = 7;
    fresh.keys.Script(std::string("<PgDn>") + c.typed + "<Enter>");
    EXPECT_THROW(EditProject(one), KeysUsedUp);
    EXPECT_EQ(SegmentAt(one.segments, 1).type, c.type) << c.typed;
    EXPECT_EQ(Cells(fresh.screen, 7, 8, 12), c.shown) << c.typed;
  }
}

TEST_F(EditorTest, EnterOnEmptyCellsKeepsThemAndTheNextRowStartsAtTheEndPoint) {
  MakeSegments(1);
  Edit("<PgDn><Enter><Enter><Enter><Enter><Enter><Enter>");
  EXPECT_EQ(program.editor.column, 8);
  EXPECT_EQ(At(1).z1, 0.1);
  Edit("<PgDn>" + Repeat("<Enter>", 7));
  EXPECT_EQ(program.header.segment_count, 2);
  EXPECT_EQ(At(2).z0, 0.1);
  EXPECT_EQ(At(2).x0, 0.74);
  EXPECT_EQ(RowText(t.screen, 8), " 2     0     0.100   0.740      0.000   0.000    0.000");
  EXPECT_EQ(t.screen.CursorRow(), 8);
  EXPECT_EQ(t.screen.CursorColumn(), 8);
}

TEST_F(EditorTest, AStartPointFollowsAChangedEndOnlyWhenItsRowIsDrawnAgain) {
  MakeSegments(3);
  Edit("<PgDn><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>1.5<Enter>");
  EXPECT_EQ(At(2).z1, 1.5);
  EXPECT_EQ(Cells(t.screen, 9, 13, 18), " 0.200");  // segment 3 still shows the old z0
  EXPECT_EQ(At(3).z0, 0.2);
  Edit("<PgDn>");  // a new use of the editor draws every row again
  EXPECT_EQ(Cells(t.screen, 9, 13, 18), " 1.500");
  EXPECT_EQ(At(3).z0, 1.5);
}

TEST_F(EditorTest, TheWindowScrollsUpPastSegment17AndDownAgain) {
  MakeSegments(20);
  Edit("<PgDn>" + DownTo(1, 17, 8) + "<Down>");
  EXPECT_EQ(program.editor.first, 2);
  EXPECT_EQ(RowText(t.screen, 7).substr(0, 4), " 2  ");
  EXPECT_EQ(RowText(t.screen, 22).substr(0, 4), " 17 ");
  EXPECT_EQ(RowText(t.screen, 23), " 18    1     1.700   0.580      1.800   0.570    0.000   S18");
  EXPECT_EQ(RowText(t.screen, 24), "");
  EXPECT_EQ(t.screen.CursorRow(), 23);
  EXPECT_EQ(t.screen.CursorColumn(), 8);

  // Up from the type cell of segment 2, the first one shown.
  Edit("<PgDn>" + DownTo(1, 17, 8) + "<Down>" + Repeat("<Up>", 16 * 7) + "<Up>");
  EXPECT_EQ(program.editor.first, 1);
  EXPECT_EQ(program.editor.segment, 1);
  EXPECT_EQ(RowText(t.screen, 7).substr(0, 4), " 1  ");
  EXPECT_EQ(RowText(t.screen, 23).substr(0, 4), " 17 ");
  EXPECT_EQ(RowText(t.screen, 24).substr(0, 4), " 18 ");  // the row that left the window
  EXPECT_EQ(t.screen.CursorRow(), 7);
  EXPECT_EQ(t.screen.CursorColumn(), 58);
  for (int row : {1, 2, 3, 4, 5, 6}) EXPECT_NE(RowText(t.screen, row), "") << row;
  EXPECT_EQ(RowText(t.screen, 25), "");
}

TEST_F(EditorTest, UpFromTheFirstSegmentsTypeGoesToItsRemarks) {
  MakeSegments(20);
  Edit("<PgDn><Up>");
  EXPECT_EQ(program.editor.segment, 1);
  EXPECT_EQ(program.editor.column, 8);
  EXPECT_EQ(program.editor.first, 1);
  EXPECT_EQ(RowText(t.screen, 7).substr(0, 4), " 1  ");
  EXPECT_EQ(t.screen.CursorColumn(), 58);
}

TEST_F(EditorTest, Segment100IsTheLast) {
  MakeSegments(100);
  Edit("<PgDn>" + DownTo(1, 100, 8) + "<Down>");
  EXPECT_EQ(program.editor.segment, 100);
  EXPECT_EQ(program.editor.column, 2);
  EXPECT_EQ(program.editor.first, 84);
  EXPECT_EQ(RowText(t.screen, 23).substr(0, 5), " 100 ");
  EXPECT_EQ(t.screen.CursorColumn(), 8);
  Edit("<PgDn>" + DownTo(1, 100, 8) + "last<Enter>");
  EXPECT_EQ(At(100).remarks, "last");
  EXPECT_EQ(program.editor.segment, 100);
  EXPECT_EQ(program.header.segment_count, 100);
  EXPECT_EQ(t.screen.CursorRow(), 23);
  EXPECT_EQ(t.screen.CursorColumn(), 8);
}

TEST_F(EditorTest, TextsLongerThanTheirFieldsAreCutAtTheLastColumn) {
  program.header.title = std::string(70, 'T');
  MakeSegments(1);
  SegmentAt(program.segments, 1).remarks = std::string(30, 'R');
  Edit("");
  // The title runs on to column 80; the DATE: label is written over it.
  EXPECT_EQ(RowText(t.screen, 1),
            "Project Title: " + std::string(44, 'T') + "DATE: " + std::string(15, 'T'));
  EXPECT_EQ(RowText(t.screen, 2).substr(0, 16), "Designer's Name:");
  EXPECT_EQ(Remarks(7), std::string(23, 'R'));
  EXPECT_EQ(RowText(t.screen, 8), "");
  // Typing in the title is still stopped at its last column.
  Edit(std::string(60, 'x') + "<Enter>");
  EXPECT_EQ(program.header.title, std::string(43, 'x'));
}

}  // namespace
}  // namespace orvane
