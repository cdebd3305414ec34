// Trimming and clearing the segment table.
#include "model/segment_table.h"

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace orvane {
namespace {

constexpr double kLength = 1000;  // beyond every row unless one is made to reach it
constexpr double kRadius = 0.5;

// A profile of `rows` non-zero rows; row `end_row` (if any) reaches the end.
SegmentTable Profile(int rows, int end_row) {
  SegmentTable table;
  for (int k = 1; k <= rows; ++k) {
    Segment& s = SegmentAt(table, k);
    // Row 1 starts at z 0, but its radius of 0.5 keeps it from being four zeros, which would end
    // the profile.
    s = Segment{1, k - 1.0, kRadius, k * 1.0, kRadius, 0, "row"};
    // Only the end point moves: with end_row 3, row 3 runs from 2 to 1000 and row 4 still starts
    // at 3. The radius already equals the part's, so the row meets the end in both coordinates.
    if (k == end_row) s.z1 = kLength;
  }
  return table;
}

// The count is cut at whichever comes first: the row that reaches the part's end, which is itself
// kept, the row before the first empty one, or row 100. With 2 rows in use and a count of 6, row 3
// is empty and the count becomes 2.
TEST(SegmentTableTest, TrimSegmentCount) {
  struct Case {
    const char* name;
    int rows, end_row, count, trimmed;
  } cases[] = {
      {"third row reaches the end", 5, 3, 5, 3},
      {"rows never reach the end", 4, 0, 4, 4},
      {"count past the rows in use", 2, 0, 6, 2},
      {"negative count", 3, 0, -4, 0},
      {"count beyond the table ends at 100", 100, 0, 300, 100},
      {"zero count", 3, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SegmentTable table = Profile(c.rows, c.end_row);
    ProjectHeader header;
    header.part_length = kLength;
    header.part_radius = kRadius;
    header.segment_count = static_cast<std::int16_t>(c.count);
    TrimSegmentCount(header, table);
    EXPECT_EQ(header.segment_count, c.trimmed) << c.name;
  }
}

TEST(SegmentTableTest, ARowWithFourZeroCoordinatesEndsTheProfileWhateverElseItHolds) {
  SegmentTable table = Profile(5, 0);
  // Rows 3 to 5 are still filled, yet the count drops to 1, because rows behind the first empty
  // one are not looked for.
  SegmentAt(table, 2) = Segment{7, 0, 0, 0, 0, 2.5, "set but at zero"};
  ProjectHeader header;
  header.segment_count = 5;
  TrimSegmentCount(header, table);
  EXPECT_EQ(header.segment_count, 1);
}

TEST(SegmentTableTest, ClearSegmentsEmptiesOnlyTheRowsInUse) {
  SegmentTable table = Profile(5, 0);
  ProjectHeader header;
  header.title = "kept";
  header.segment_count = 3;
  ClearSegments(header, table);
  EXPECT_EQ(header.segment_count, 0);
  EXPECT_EQ(header.title, "kept");
  EXPECT_EQ(SegmentAt(table, 3).remarks, "");
  EXPECT_EQ(SegmentAt(table, 3).z1, 0);
  // Row 4 lies past the count of 3 and keeps its old contents, so code that raises the count later
  // must fill the rows it adds.
  EXPECT_EQ(SegmentAt(table, 4).remarks, "row");
}

TEST(SegmentTableTest, SlotsOutsideTheTableFailWithCode9) {
  SegmentTable table;
  // These are the nearest slots outside each end, since the valid ones run from 0 to kSegmentSlots
  // - 1.
  for (int k : {-1, kSegmentSlots}) {
    try {
      SegmentAt(table, k);
      ADD_FAILURE() << k;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kErrSubscriptOutOfRange);
    }
  }
}

}  // namespace
}  // namespace orvane
