// Field entry, driven key by key against the text screen: the bounds of
// typing, the editing keys, the moves on Up and Down, the paging results and
// the status line of the table.
#include "design/field_entry.h"

#include <gtest/gtest.h>

#include "design/editor_layout.h"
#include "design/table_window.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::Cells;
using testing::RowText;
using testing::TestPlatform;

constexpr int kSegmentRow = 7;  // segment 1 with the window on 1..17

struct EntryTest : ::testing::Test {
  EntryTest() : program(t.platform) {
    program.header.part_radius = 0.5;
    program.header.segment_count = 2;
    SegmentAt(program.segments, 1) = Segment{1, 0, 0.5, 2.5, 0.5, 0, "land"};
    SegmentAt(program.segments, 2) = Segment{5, 2.5, 0.5, 3, 0.25, 0.75, "cove"};
    t.screen.SetTextWindow(7, 24);
    for (int segment = 1; segment <= 2; ++segment) DrawSegmentRow(program, segment);
  }
  // Table entry at a cell of segment 1 or 2.
  EntryResult TableEntry(int segment, int column, std::string_view keys) {
    program.editor.segment = segment;
    program.editor.column = column;
    PutCursorOnCell(program);
    t.keys.Script(keys);
    return EnterTableCell(program, buffer);
  }
  EntryResult HeaderEntry(int field, std::string_view keys) {
    program.editor.field = field;
    t.screen.Locate(HeaderField(field).row, ValueColumn(HeaderField(field)));
    t.keys.Script(keys);
    return EnterHeaderField(program, buffer);
  }
  TestPlatform t;
  Program program;
  std::string buffer;
};

TEST_F(EntryTest, TypingStopsOneColumnBeforeTheNextFieldOrAtColumn79) {
  const std::string many(60, 'x');
  struct Case {
    bool header;
    int field_or_column;
    std::size_t accepted;
    int first_column;
  } cases[] = {
      {false, 2, 4, 8},    // TYPE: 8..11, Z0 starts at 13
      {false, 3, 7, 13},   // Z0: 13..19
      {false, 4, 10, 21},  // X0: 21..30
      {false, 8, 22, 58},  // REMARKS: 58..79, nothing after it on the row
      {true, 1, 43, 16},   // the title: 16..58, DATE: at 60
      {true, 2, 14, 66},   // DATE: 66..79, the last field of its row
      {true, 6, 25, 55},   // Part Diameter: 55..79
      {true, 8, 24, 56},   // Stock Diameter: 56..79, the last field
  };
  for (const Case& c : cases) {
    const EntryResult result = c.header ? HeaderEntry(c.field_or_column, many + "<Enter>")
                                        : TableEntry(1, c.field_or_column, many + "<Enter>");
    EXPECT_EQ(result, EntryResult::kText);
    EXPECT_EQ(buffer, std::string(c.accepted, 'x')) << c.field_or_column;
    const int row = t.screen.CursorRow();
    EXPECT_EQ(t.screen.CursorColumn(), c.first_column + static_cast<int>(c.accepted));
    EXPECT_EQ(Cells(t.screen, row, c.first_column, c.first_column + c.accepted - 1),
              std::string(c.accepted, 'x'));
    EXPECT_NE(t.screen.ReadCell(row, c.first_column + c.accepted).character, 'x');
  }
}

TEST_F(EntryTest, OnlyTheAllowedCharactersAreTakenAndLettersKeepTheirCase) {
  EXPECT_EQ(TableEntry(1, 8, "ab,\"<Tab><Ctrl-A>#<F1><Home><Del>Z-9./+ <Enter>"),
            EntryResult::kText);
  EXPECT_EQ(buffer, "abZ-9./+ ");
  EXPECT_EQ(Cells(t.screen, kSegmentRow, 58, 66), "abZ-9./+ ");
}

TEST_F(EntryTest, RightKeepsTheShownCharactersAndBackspaceDiffersFromLeft) {
  // Z1 of segment 1 shows " 2.500".
  EXPECT_EQ(TableEntry(1, 5, "<Right><Right><Right><Enter>"), EntryResult::kText);
  EXPECT_EQ(buffer, " 2.");
  EXPECT_EQ(Cells(t.screen, kSegmentRow, 32, 37), " 2.500");

  TableEntry(1, 3, "12<Bksp><Enter>");
  EXPECT_EQ(buffer, "1");
  EXPECT_EQ(Cells(t.screen, kSegmentRow, 13, 14), "1 ");
  EXPECT_EQ(t.screen.CursorColumn(), 14);

  TableEntry(1, 4, "12<Left><Enter>");
  EXPECT_EQ(buffer, "1");
  EXPECT_EQ(Cells(t.screen, kSegmentRow, 21, 22), "12");
  EXPECT_EQ(t.screen.CursorColumn(), 22);

  // Backspace and Left on an empty buffer do nothing.
  TableEntry(1, 6, "<Bksp><Left><Enter>");
  EXPECT_EQ(buffer, "");
  EXPECT_EQ(t.screen.CursorColumn(), 40);
}

TEST_F(EntryTest, RightStopsAtTheLastColumnWithTheBufferIntact) {
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "<Right>";
  TableEntry(1, 8, keys + "<Enter>");
  EXPECT_EQ(buffer, "land" + std::string(18, ' '));
  EXPECT_EQ(t.screen.CursorColumn(), 80);
}

TEST_F(EntryTest, UpAndDownInTheTableMoveWithAnEmptyBufferAndRedrawTheRow) {
  EXPECT_EQ(TableEntry(1, 3, "7<Down><Enter>"), EntryResult::kText);
  EXPECT_EQ(buffer, "");
  EXPECT_EQ(program.editor.column, 4);
  EXPECT_EQ(Cells(t.screen, kSegmentRow, 13, 18), " 0.000");  // the 7 is gone
  EXPECT_EQ(t.screen.CursorColumn(), 21);

  // From the remarks down to the next segment's type, and back up again.
  TableEntry(1, 8, "<Down><Enter>");
  EXPECT_EQ(program.editor.segment, 2);
  EXPECT_EQ(program.editor.column, 2);
  EXPECT_EQ(t.screen.CursorRow(), kSegmentRow + 1);
  EXPECT_EQ(t.screen.CursorColumn(), 8);
  t.keys.Script("<Up><Enter>");
  EnterTableCell(program, buffer);
  EXPECT_EQ(program.editor.segment, 1);
  EXPECT_EQ(program.editor.column, 8);
  EXPECT_EQ(t.screen.CursorColumn(), 58);
}

TEST_F(EntryTest, PagingAndEscapeEndTheEntryWithoutItsText) {
  struct Case {
    const char* key;
    EntryResult result;
  } cases[] = {{"<PgDn>", EntryResult::kToTable},
               {"<PgUp>", EntryResult::kToHeader},
               {"<Esc>", EntryResult::kEscape}};
  for (const Case& c : cases) {
    EXPECT_EQ(TableEntry(1, 3, std::string("42") + c.key), c.result) << c.key;
    EXPECT_EQ(buffer, "");
    EXPECT_EQ(t.screen.CursorColumn(), 15);  // the table leaves the cursor where it is
    EXPECT_EQ(HeaderEntry(3, std::string("ab") + c.key), c.result) << c.key;
    EXPECT_EQ(buffer, "");
    if (c.result != EntryResult::kEscape) {
      EXPECT_EQ(t.screen.CursorColumn(), 18);
    }
  }
  EXPECT_EQ(SegmentAt(program.segments, 1).z0, 0);  // entry stores nothing
}

TEST_F(EntryTest, UpAndDownInTheHeaderGoRoundTheFieldsAndRedrawNothing) {
  HeaderEntry(1, "abc<Up><Enter>");
  EXPECT_EQ(program.editor.field, 8);
  EXPECT_EQ(buffer, "");
  EXPECT_EQ(t.screen.CursorRow(), 4);
  EXPECT_EQ(t.screen.CursorColumn(), 56);
  t.keys.Script("<Down><Down>x<Enter>");
  EnterHeaderField(program, buffer);
  EXPECT_EQ(program.editor.field, 2);
  EXPECT_EQ(buffer, "x");
  EXPECT_EQ(Cells(t.screen, 1, 16, 18), "abc");           // abandoned, still shown
  EXPECT_EQ(t.screen.ReadCell(25, 1).character, kBlank);  // the header has no status line
}

TEST_F(EntryTest, TheRadiusHintComesAndGoesWithTheCursorKeptInPlace) {
  // Segment 2 runs from (2.5, 0.5) to (3, 0.25): half chord 0.2795.
  TableEntry(2, 7, "<Enter>");
  EXPECT_EQ(RowText(t.screen, 25), std::string(kMinimumRadiusHint) + " 0.280");
  EXPECT_EQ(t.screen.CursorRow(), kSegmentRow + 1);
  EXPECT_EQ(t.screen.CursorColumn(), 49);
  TableEntry(2, 7, "<Down><Enter>");
  EXPECT_EQ(Cells(t.screen, 25, 1, 69), std::string(69, ' '));
  EXPECT_EQ(t.screen.CursorRow(), kSegmentRow + 1);
  EXPECT_EQ(t.screen.CursorColumn(), 58);

  // A straight segment's radius gets the blank line, and a column that did
  // not change since the last entry leaves the line alone.
  TableEntry(1, 7, "<Enter>");
  EXPECT_EQ(RowText(t.screen, 25), "");
  t.screen.WriteCell(25, 1, Cell{'#', kDefaultAttribute});
  TableEntry(1, 7, "<Enter>");
  EXPECT_EQ(t.screen.ReadCell(25, 1).character, '#');
}

}  // namespace
}  // namespace orvane
