// The segment table window: row display, cell moves and scrolling.
#include "design/table_window.h"

#include <algorithm>

#include "design/editor_layout.h"
#include "design/rectangle_mover.h"
#include "platform/numbers/number_text.h"

namespace orvane {
namespace {

// Keeps the table rows on the screen, the window bounds and the current cell in step. The cell
// moves change segment and column in program.editor, scroll by one row if the segment has left
// first..last, then redraw its row and place the cursor. Scrolling shifts the screen cells and
// both bounds together, because each row is computed from editor.first.
constexpr std::int16_t kScrollRows = 1;

// With first at 1, segments 1 and 17 fall on rows 7 and 23; with first at 2, segment 18 falls on
// row 23.
int RowOf(const EditorState& editor, int segment) { return segment - editor.first + kTableTopRow; }

void SetStartPoint(Program& program, int segment) {
  Segment& current = SegmentAt(program.segments, segment);
  if (segment == 1) {
    current.z0 = 0;
    current.x0 = program.header.part_radius;
  } else {
    // Reads the end point as stored now, so a changed end point reaches the next segment when that
    // segment's row is drawn.
    const Segment& before = SegmentAt(program.segments, segment - 1);
    current.z0 = before.z1;
    current.x0 = before.x1;
  }
}

void ScrollTableDown(Program& program) {
  // The segment on row 23 moves to row 24, just below the window, and a later scroll up brings it
  // back. Callers scroll only when the segment is below first, which keeps first at 1 or more.
  ScrollRectDown(program.platform.screen, kTableTopRow, 1, kTableBottomRow, kScreenColumns,
                 kScrollRows, kDisplayedPage);
  --program.editor.first;
  --program.editor.last;
}

void ShowCurrentCell(Program& program) {
  DrawSegmentRow(program, program.editor.segment);
  PutCursorOnCell(program);
}

}  // namespace

std::string CellText(const Segment& segment, int number, int column) {
  const TableColumnLayout& layout = TableColumn(column);
  switch (layout.kind) {
    case CellKind::kSegmentNumber:
      return BareNumberText(number);
    case CellKind::kType:
      return MaskedNumberText(segment.type, kTypeMask);
    case CellKind::kReal:
      return MaskedNumberText(segment.*layout.real, kValueMask);
    case CellKind::kText:
      return segment.remarks;
  }
  return {};
}

void DrawSegmentRow(Program& program, int segment) {
  // Comes before the cells are written, so the row shows the joined start point.
  SetStartPoint(program, segment);
  TextScreen& screen = program.platform.screen;
  const Segment& shown = SegmentAt(program.segments, segment);
  const int row = RowOf(program.editor, segment);
  for (int column = 1; column <= kTableColumnCount; ++column) {
    screen.Locate(row, TableColumn(column).start);
    WriteInRow(screen, CellText(shown, segment, column));
  }
}

void PutCursorOnCell(Program& program) {
  const EditorState& editor = program.editor;
  program.platform.screen.Locate(RowOf(editor, editor.segment), TableColumn(editor.column).start);
}

void MoveToPreviousCell(Program& program) {
  EditorState& editor = program.editor;
  --editor.column;
  if (editor.column < kFirstEditableColumn) {
    editor.column = kTableColumnCount;
    // A move changes the segment by at most one, so a single scroll is enough. On segment 1 the
    // cursor wraps to that segment's own remarks.
    editor.segment = std::max(editor.segment - 1, 1);
  }
  if (editor.segment < editor.first) ScrollTableDown(program);
  ShowCurrentCell(program);
}

void MoveToNextCell(Program& program) {
  EditorState& editor = program.editor;
  ++editor.column;
  if (editor.column > kTableColumnCount) {
    editor.column = kFirstEditableColumn;
    editor.segment = std::min(editor.segment + 1, kMaxSegments);
  }
  if (editor.segment > editor.last) ScrollTableUp(program);
  ShowCurrentCell(program);
}

void ScrollTableUp(Program& program) {
  // Row 24 is left blank and nothing is drawn here; the callers draw the segment's row afterwards.
  ScrollRectUp(program.platform.screen, kTableTopRow, 1, kTableBottomRow, kScreenColumns,
               kScrollRows, kDisplayedPage);
  ++program.editor.first;
  ++program.editor.last;
}

void WriteInRow(TextScreen& screen, std::string_view text) {
  const auto room = static_cast<std::size_t>(kScreenColumns - screen.CursorColumn() + 1);
  screen.Write(text.substr(0, std::min(text.size(), room)));
}

void BlankUpTo(TextScreen& screen, int start, int next_start) {
  // The end column itself is not written: with the cursor at 20 and the next column at 25, columns
  // 20 to 24 are blanked. In the other case the last screen column is left alone, so the cursor
  // cannot wrap.
  const int end = next_start > start ? std::min(next_start, kScreenColumns) : kScreenColumns;
  for (int column = screen.CursorColumn(); column < end; ++column) screen.Write(" ");
}

}  // namespace orvane
