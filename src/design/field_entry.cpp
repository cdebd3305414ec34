// The key loop shared by both variants of field entry; what differs (the
// right bound, the moves on Up and Down, the status line) comes from a small
// table of procedures per variant.
#include "design/field_entry.h"

#include "design/design_check.h"
#include "design/editor_layout.h"
#include "design/table_window.h"
#include "geometry/arc_geometry.h"
#include "platform/keys/key.h"
#include "platform/numbers/number_text.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

// RunEntry empties the buffer and starts ReadEntry, the one key loop for table cells and header
// fields, which calls through an EntryVariant for whatever depends on the place. The editing
// helpers keep buffer and cursor in step, one character per column moved, so an empty buffer marks
// the start of the entry. Up and Down move within the loop by changing program.editor, while
// Enter, Esc, Page Up and Page Down end it.
struct EntryVariant {
  int (*next_start)(const Program&);
  void (*refresh_status)(Program&);
  void (*back)(Program&);     // Up
  void (*forward)(Program&);  // Down
  void (*before_paging)(Program&);
};

// Only the test uses the upper-case form; the key is stored as typed, so a lower-case letter keeps
// its case.
bool Allowed(std::uint8_t character) {
  return kAllowedCharacters.find(UpperCaseLetter(static_cast<char>(character))) !=
         std::string_view::npos;
}

void TypeCharacter(TextScreen& screen, int next_start, std::uint8_t character,
                   std::string& buffer) {
  const int column = screen.CursorColumn();
  // For the type column, which starts at 8, the next start is 13: typing fills columns 8 to 11 and
  // stops with the cursor on 12, which stays blank. After the last field or column next_start is
  // 0, so the first test cannot match and the screen's width is the bound.
  if (column == next_start - 1 || column >= kScreenColumns) return;
  screen.Write(std::string(1, static_cast<char>(character)));
  buffer.push_back(static_cast<char>(character));
}

void Backspace(TextScreen& screen, std::string& buffer) {
  // Nothing entered means the cursor is at the start of the entry; going further would erase the
  // label or the neighbouring column.
  if (buffer.empty()) return;
  buffer.pop_back();
  const int row = screen.CursorRow();
  const int column = screen.CursorColumn() - 1;
  screen.Locate(row, column);
  screen.Write(" ");
  // Writing the blank moved the cursor on, so it has to be put back.
  screen.Locate(row, column);
}

// Keeps the shown character: nothing is written. At the last column there is
// nowhere to go, so nothing happens.
void CopyShownCharacter(TextScreen& screen, std::string& buffer) {
  const int row = screen.CursorRow();
  const int column = screen.CursorColumn();
  if (column >= kScreenColumns) return;
  // Taking the character from the screen lets a shown value be partly kept: over 1.250, three
  // steps right and then typing 75 gives 1.275.
  buffer.push_back(static_cast<char>(screen.ReadCell(row, column).character));
  screen.Locate(row, column + 1);
}

// Unlike Backspace, this leaves the character on the screen, so a step right can pick it up again.
void StepLeft(TextScreen& screen, std::string& buffer) {
  if (buffer.empty()) return;
  buffer.pop_back();
  screen.Locate(screen.CursorRow(), screen.CursorColumn() - 1);
}

EntryResult ReadEntry(Program& program, const EntryVariant& variant, std::string& buffer) {
  TextScreen& screen = program.platform.screen;
  for (;;) {
    // Asked before each key because Up or Down may just have changed the column.
    variant.refresh_status(program);
    const Key key = program.platform.keyboard.WaitKey();
    if (!key.extended()) {
      switch (key.character) {
        case kKeyEnter:
          return EntryResult::kText;
        case kKeyEsc:
          return EntryResult::kEscape;
        case kKeyBackspace:
          Backspace(screen, buffer);
          break;
        default:
          if (Allowed(key.character)) {
            // The bound is looked up for each character, since the field or column can change
            // while the loop runs.
            TypeCharacter(screen, variant.next_start(program), key.character, buffer);
          }
          break;
      }
      continue;
    }
    switch (key.scan) {
      case kScanRight:
        CopyShownCharacter(screen, buffer);
        break;
      case kScanLeft:
        StepLeft(screen, buffer);
        break;
      case kScanUp:
        // The unfinished text belongs to the place being left; without this it would be carried
        // into the next one.
        buffer.clear();
        variant.back(program);
        break;
      case kScanDown:
        buffer.clear();
        variant.forward(program);
        break;
      case kScanPageUp:
        variant.before_paging(program);
        return EntryResult::kToHeader;
      case kScanPageDown:
        variant.before_paging(program);
        return EntryResult::kToTable;
      default:
        break;  // other keys mean nothing here
    }
  }
}

EntryResult RunEntry(Program& program, const EntryVariant& variant, std::string& buffer) {
  buffer.clear();
  const EntryResult result = ReadEntry(program, variant, buffer);
  if (result != EntryResult::kText) buffer.clear();  // only Enter hands the text on
  return result;
}

// --- table cells ---

int TableCellNextStart(const Program& program) { return TableNextStart(program.editor.column); }

// The screen's cursor is also the typing position, so it is saved and restored around the write to
// the status row.
void WriteStatusLine(TextScreen& screen, const std::string& text) {
  const int row = screen.CursorRow();
  const int column = screen.CursorColumn();
  screen.Locate(kStatusRow, 1);
  WriteInRow(screen, text);
  screen.Locate(row, column);
}

std::string StatusLineText(const Program& program) {
  const Segment& segment = SegmentAt(program.segments, program.editor.segment);
  if (program.editor.column == kRadiusColumn && segment.type > kUpSlant) {
    // The hint adds the margin to the half chord: 0.5 becomes 0.5005 before the mask formats it.
    return std::string(kMinimumRadiusHint) +
           MaskedNumberText(HalfChord(segment) + kRadiusMargin, kValueMask);
  }
  // Blanks overwrite a hint left from the radius column.
  return std::string(static_cast<std::size_t>(kBlankStatusWidth), ' ');
}

void RefreshStatusLine(Program& program) {
  EditorState& editor = program.editor;
  if (editor.column == editor.status_refresh_column) return;
  WriteStatusLine(program.platform.screen, StatusLineText(program));
  editor.status_refresh_column = editor.column;
}

void LeaveCursor(Program&) {}

constexpr EntryVariant kTableCell{TableCellNextStart, RefreshStatusLine, MoveToPreviousCell,
                                  MoveToNextCell, LeaveCursor};

// --- header fields ---

int HeaderFieldNextStart(const Program& program) { return HeaderNextStart(program.editor.field); }

void NoStatusLine(Program&) {}

// Reads editor.field, so the field must be changed before this is called.
void PutCursorOnField(Program& program) {
  const HeaderFieldLayout& field = HeaderField(program.editor.field);
  program.platform.screen.Locate(field.row, ValueColumn(field));
}

void PreviousField(Program& program) {
  program.editor.field = FieldBefore(program.editor.field);
  PutCursorOnField(program);
}

// From the last field this goes round to Project Title, whose value starts at row 1, column 16.
void NextField(Program& program) {
  program.editor.field = FieldAfter(program.editor.field);
  PutCursorOnField(program);
}

constexpr EntryVariant kHeaderField{HeaderFieldNextStart, NoStatusLine, PreviousField, NextField,
                                    PutCursorOnField};

}  // namespace

EntryResult EnterTableCell(Program& program, std::string& buffer) {
  return RunEntry(program, kTableCell, buffer);
}

EntryResult EnterHeaderField(Program& program, std::string& buffer) {
  return RunEntry(program, kHeaderField, buffer);
}

}  // namespace orvane
