// The segment editor: the form, header editing and table editing.
#include "design/segment_editor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "design/editor_layout.h"
#include "design/field_entry.h"
#include "design/table_window.h"
#include "platform/numbers/number_reading.h"
#include "platform/numbers/number_text.h"

namespace orvane {
namespace {

// Runs the full-screen form over the project. EditProject draws it, then calls EditHeader or
// EditTable, each returning the mode that comes next, until one returns kLeave. In both sections
// field entry fills a buffer, and a non-empty one is stored in the header or the segment and the
// stored value written back over the typed text. The position is kept in program.editor, which
// field entry also changes on Up and Down, so it is read again after each entry.
constexpr int kLabelColour = 15;
constexpr int kValueColour = 7;
constexpr int kBackground = 0;
constexpr int kHeaderBottomRow = kRuleRow;  // text running off a header row scrolls only these
constexpr int kEditorBottomRow = kTableBottomRow;
constexpr char kRuleCharacter = '_';

struct Heading {
  int column;
  std::string_view text;
  int colour;
};

constexpr std::array<Heading, 10> kHeadings{{
    {1, "SEG#", kLabelColour},
    {7, "TYPE", kLabelColour},
    {14, "Z0", kValueColour},
    {18, "START", kLabelColour},
    {25, "X0", kValueColour},
    {33, "Z1", kValueColour},
    {37, " END ", kLabelColour},
    {44, "X1", kValueColour},
    {49, "RADIUS", kLabelColour},
    {58, "REMARKS", kLabelColour},
}};

enum class Mode { kHeader, kTable, kLeave };

// A typed number; none when it lies beyond the range of a real, so the
// field keeps its value instead of the editor failing in mid-entry.
std::optional<double> EnteredNumber(const std::string& text) {
  const NumberScan scan = ScanNumber(text);
  if (scan.overflow) return std::nullopt;
  return scan.value;
}

std::optional<std::int16_t> EnteredType(const std::string& text) {
  const std::optional<double> number = EnteredNumber(text);
  if (!number) return std::nullopt;
  return RoundedInteger(*number);
}

// The text member is tested first, so the number member is followed only for a field whose text
// member is null.
std::string HeaderValueText(const ProjectHeader& header, const HeaderFieldLayout& field) {
  if (field.text != nullptr) return header.*field.text;
  return MaskedNumberText(header.*field.number, kValueMask);
}

void DrawForm(Program& program) {
  TextScreen& screen = program.platform.screen;
  for (int number = 1; number <= kHeaderFieldCount; ++number) {
    const HeaderFieldLayout& field = HeaderField(number);
    screen.SetColour(kLabelColour, kBackground);
    screen.Locate(field.row, field.label_column);
    WriteInRow(screen, field.label);
    screen.SetColour(kValueColour, kBackground);
    // There is no Locate here: the value goes where writing the label left the cursor.
    WriteInRow(screen, HeaderValueText(program.header, field));
  }
  screen.SetColour(kLabelColour, kBackground);
  screen.Locate(kRuleRow, 1);
  screen.Write(std::string(static_cast<std::size_t>(kScreenColumns), kRuleCharacter));
  for (const Heading& heading : kHeadings) {
    screen.SetColour(heading.colour, kBackground);
    screen.Locate(kHeadingRow, heading.column);
    screen.Write(heading.text);
  }
  // The value colour stays set on return, and the table rows and stored values written later rely
  // on it.
  screen.SetColour(kValueColour, kBackground);
}

void StoreHeaderField(Program& program, const std::string& buffer) {
  TextScreen& screen = program.platform.screen;
  const int number = program.editor.field;
  const HeaderFieldLayout& field = HeaderField(number);
  ProjectHeader& header = program.header;
  screen.Locate(field.row, ValueColumn(field));
  if (field.text != nullptr) {
    header.*field.text = buffer;
  } else if (const std::optional<double> value = EnteredNumber(buffer)) {
    header.*field.number = *value;
    // A field tied to a half member keeps it in step: entering 3 stores 3 here and 1.5 there.
    if (field.half != nullptr) header.*field.half = *value / 2;
  }
  // Shows the stored value, not the typed text, so a number that EnteredNumber refused gives way
  // to the old one. BlankUpTo then starts from the cursor this leaves.
  WriteInRow(screen, HeaderValueText(header, field));
  BlankUpTo(screen, field.label_column, HeaderNextStart(number));
}

Mode EditHeader(Program& program) {
  TextScreen& screen = program.platform.screen;
  EditorState& editor = program.editor;
  screen.SetTextWindow(1, kHeaderBottomRow);
  // Each call starts at field 1, so Page Up pressed within the header comes back here by way of
  // EditProject.
  editor.field = 1;
  std::string buffer;
  for (;;) {
    const HeaderFieldLayout& field = HeaderField(editor.field);
    screen.Locate(field.row, ValueColumn(field));
    switch (EnterHeaderField(program, buffer)) {
      case EntryResult::kEscape:
        return Mode::kLeave;
      case EntryResult::kToHeader:
        return Mode::kHeader;
      case EntryResult::kToTable:
        return Mode::kTable;
      case EntryResult::kText:
        // Enter on an empty buffer keeps the value and just moves on to the next field.
        if (!buffer.empty()) StoreHeaderField(program, buffer);
        editor.field = FieldAfter(editor.field);
        break;
    }
  }
}

void StoreTableCell(Program& program, const std::string& buffer) {
  TextScreen& screen = program.platform.screen;
  const EditorState& editor = program.editor;
  Segment& segment = SegmentAt(program.segments, editor.segment);
  const TableColumnLayout& column = TableColumn(editor.column);
  // Typing has moved the cursor, so it goes back to the start of the cell before the value is
  // rewritten.
  PutCursorOnCell(program);
  switch (column.kind) {
    case CellKind::kType:
      if (const std::optional<std::int16_t> type = EnteredType(buffer)) segment.type = *type;
      break;
    case CellKind::kReal:
      if (const std::optional<double> value = EnteredNumber(buffer)) segment.*column.real = *value;
      break;
    case CellKind::kText:
      segment.remarks = buffer;
      break;
    // The number follows from the segment's place in the table, so there is nothing to store.
    case CellKind::kSegmentNumber:
      break;
  }
  WriteInRow(screen, CellText(segment, editor.segment, editor.column));
  BlankUpTo(screen, column.start, TableNextStart(editor.column));
}

// The row start: the segment the cursor starts becomes part of the table.
void StartRow(Program& program) {
  EditorState& editor = program.editor;
  // The count only grows: with 3 segments, starting segment 4 makes it 4, while starting segment 2
  // leaves it at 3.
  if (editor.segment > program.header.segment_count) {
    program.header.segment_count = static_cast<std::int16_t>(editor.segment);
  }
  DrawSegmentRow(program, editor.segment);
  editor.column = kFirstEditableColumn;
}

// The row end: on to the next segment's row, scrolling when it lies below
// the window. The last segment the table holds stays current.
void EndRow(Program& program) {
  EditorState& editor = program.editor;
  editor.column = 1;
  // At the limit the segment stays as it is and StartRow begins the same row again.
  if (editor.segment == kMaxSegments) return;
  ++editor.segment;
  if (editor.segment > editor.last) {
    // The scroll comes first because the row is worked out from editor.first: segment 18 against a
    // window of 1..17 makes the window 2..18, and the segment lands on row 18 - 2 + 7 = 23.
    ScrollTableUp(program);
    DrawSegmentRow(program, editor.segment);
  }
}

Mode EditTable(Program& program) {
  program.platform.screen.SetTextWindow(kTableTopRow, kEditorBottomRow);
  EditorState& editor = program.editor;
  editor.column = 1;
  std::string buffer;
  for (;;) {
    StartRow(program);
    // EnterTableCell may have changed both segment and column, and the loop carries on from there.
    // The row ends only when Enter moves past the last column.
    while (editor.column >= kFirstEditableColumn && editor.column <= kTableColumnCount) {
      PutCursorOnCell(program);
      switch (EnterTableCell(program, buffer)) {
        case EntryResult::kToHeader:
          return Mode::kHeader;
        case EntryResult::kToTable:
          return Mode::kTable;
        case EntryResult::kEscape:
          return Mode::kLeave;
        case EntryResult::kText:
          if (!buffer.empty()) StoreTableCell(program, buffer);
          ++editor.column;
          break;
      }
    }
    EndRow(program);
  }
}

}  // namespace

void EditProject(Program& program) {
  TextScreen& screen = program.platform.screen;
  EditorState& editor = program.editor;
  screen.SetColour(kValueColour, kBackground);
  screen.SetTextWindow(1, kEditorBottomRow);
  screen.ClearWindow();
  DrawForm(program);
  editor.column = 1;
  // The window bounds must be set before any segment row is drawn, since they decide the screen
  // row.
  editor.first = 1;
  editor.last = kTableWindowSegments;
  const int shown = std::min<int>(program.header.segment_count, kTableWindowSegments);
  for (int segment = 1; segment <= shown; ++segment) DrawSegmentRow(program, segment);
  // Set once for each use of the editor. EditTable resets only the column, so Page Up followed by
  // Page Down returns to the segment that was current.
  editor.segment = 1;
  Mode mode = Mode::kHeader;
  while (mode != Mode::kLeave) {
    mode = mode == Mode::kHeader ? EditHeader(program) : EditTable(program);
  }
}

}  // namespace orvane
