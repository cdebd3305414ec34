// The segment table as the editor shows it: 17 segments at a time on rows
// 7..23 of a scrolling band that reaches row 24, one row per segment. Drawing
// a row also joins the profile up: the segment's start point becomes the end
// point of the one before it (segment 1 starts at Z 0 on the part radius),
// in the table, not only on the screen. Up and Down move between cells and
// scroll the band one row at a time when the cursor leaves the window.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr int kTableTopRow = 7;      // the window's first row
inline constexpr int kTableBottomRow = 24;  // the scrolling band's last row
inline constexpr int kStatusRow = 25;

// What a cell of the table shows for segment `number`.
std::string CellText(const Segment& segment, int number, int column);

// Sets the segment's start point and writes its row; cells are written over,
// nothing else on the row is blanked.
void DrawSegmentRow(Program& program, int segment);

// The cursor to the start of the current segment's current cell.
void PutCursorOnCell(Program& program);

// Up: one cell back, from the type cell to the remarks of the segment before
// (staying on segment 1). Down: one cell forward, from the remarks to the
// type cell of the next segment (staying on the last one the table holds).
// Both scroll when needed, draw the current segment's row and put the cursor
// on the current cell.
void MoveToPreviousCell(Program& program);
void MoveToNextCell(Program& program);

// Moves the band up one row for the segment after the window's last one.
void ScrollTableUp(Program& program);

// Writes text at the cursor, cut at the screen's last column: a text that
// wrapped would scroll the text window and put rows and segments out of step.
void WriteInRow(TextScreen& screen, std::string_view text);

// Blanks from the cursor until it reaches next_start, when the next field
// or column begins further along the row than `start`, else until the last
// column: this wipes what is left of a longer old value. A value shown past
// next_start has nothing of its own left to wipe.
void BlankUpTo(TextScreen& screen, int start, int next_start);

}  // namespace orvane
