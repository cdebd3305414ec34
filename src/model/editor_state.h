// Where the segment editor is: the header field, or the segment and table
// column under the cursor with the segments the table window shows. The
// status refresh column is kept for the whole run, from one use of the
// editor to the next, so the status line is rewritten only when the column
// changes.
#pragma once

namespace orvane {

inline constexpr int kTableWindowSegments = 17;  // segments shown at once, rows 7..23

struct EditorState {
  int field = 1;    // 1..8
  int segment = 1;  // 1..100
  int column = 1;   // 1..8
  int first = 1;    // the first segment in the table window
  int last = kTableWindowSegments;
  int status_refresh_column = 0;  // the column the status line was last written for
};

}  // namespace orvane
