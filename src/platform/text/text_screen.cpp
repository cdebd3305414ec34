// The text screen model: cells, cursor, text window, colours and scrolling.
#include "platform/text/text_screen.h"

#include <algorithm>

#include "platform/failure.h"

namespace orvane {
namespace {

// Holds the screen as a grid of cells and turns written bytes into cell, cursor and scroll
// changes. A call that changes what is shown makes a ChangeNotice, takes the mutex, edits and
// calls Touch; on return the lock goes first and the notice then calls the listener if the
// generation moved. Write and WriteLine feed bytes to PutGlyph, which goes through NewLine to
// ScrollWindowUp when a row overflows at the window's bottom. Those helpers expect the mutex to be
// held already. In a graphics mode glyphs and scrolling also reach the cell painter.
constexpr int kBackgroundColours = 8;
constexpr int kForegroundColours = 16;

bool RowOnScreen(int row) { return row >= 1 && row <= kScreenRows; }
bool ColumnOnScreen(int column) { return column >= 1 && column <= kScreenColumns; }

void RequireCell(int row, int column) {
  if (!RowOnScreen(row) || !ColumnOnScreen(column)) Fail(kErrIllegalFunctionCall);
}

void RequireRectangle(int top, int left, int bottom, int right) {
  RequireCell(top, left);
  RequireCell(bottom, right);
  if (top > bottom || left > right) Fail(kErrIllegalFunctionCall);
}

}  // namespace

std::uint8_t MakeAttribute(int foreground, int background) {
  // Colour numbers wrap like the hardware's bit fields, negatives included.
  int back = ((background % kBackgroundColours) + kBackgroundColours) % kBackgroundColours;
  // The remainder of a negative number is negative or zero in C++, so one more modulus is added
  // and taken off again: -1 gives -1, then 15, then 15, while 20 gives 4, then 20, then 4.
  int fore = ((foreground % kForegroundColours) + kForegroundColours) % kForegroundColours;
  int attribute = back * kForegroundColours + fore;
  // Blink is read from the number before wrapping, since the modulus drops that bit: foreground 20
  // on background 1 gives 1 * 16 + 4 = 20, then 148 with blink.
  if ((foreground & kBlinkBit) != 0) attribute += kBlinkAttribute;
  return static_cast<std::uint8_t>(attribute);
}

TextScreen::TextScreen() = default;

void TextScreen::SetMode(int mode) {
  // Declared before the lock so that it is destroyed after it. The mutex is not recursive, so a
  // listener that took a snapshot while it was still held would block on its own thread.
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  // Setting the current mode again keeps cells and cursor but still counts as a change. The text
  // window and the current colours outlive a mode switch.
  if (mode != mode_) {
    cells_.fill(Cell{});
    cursor_row_ = 1;
    cursor_column_ = 1;
    wrap_pending_ = false;
  }
  mode_ = mode;
  Touch();
}

void TextScreen::SetCellPainter(CellPainter* painter) {
  std::lock_guard lock(mutex_);
  painter_ = painter;
}

int TextScreen::Mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

void TextScreen::SetTextWindow(int top, int bottom) {
  if (!RowOnScreen(top) || !RowOnScreen(bottom) || top > bottom) Fail(kErrIllegalFunctionCall);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  window_top_ = top;
  window_bottom_ = bottom;
  cursor_row_ = top;
  cursor_column_ = 1;
  wrap_pending_ = false;
  Touch();
}

int TextScreen::WindowTop() const {
  std::lock_guard lock(mutex_);
  return window_top_;
}

int TextScreen::WindowBottom() const {
  std::lock_guard lock(mutex_);
  return window_bottom_;
}

void TextScreen::ClearWindow() {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  for (int row = window_top_; row <= window_bottom_; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Written through CellAt rather than SetCell, so the painter gets one ClearRows for the
      // whole band instead of a call per cell.
      CellAt(row, column) = Cell{kBlank, attribute_};
    }
  }
  if (CellPainter* painter = ActivePainter())
    painter->ClearRows(window_top_, window_bottom_, attribute_);
  cursor_row_ = window_top_;
  cursor_column_ = 1;
  wrap_pending_ = false;
  Touch();
}

void TextScreen::BlankAllCells() {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  cells_.fill(Cell{});
  cursor_row_ = window_top_;
  cursor_column_ = 1;
  wrap_pending_ = false;
  Touch();
}

void TextScreen::Locate(int row, int column) {
  RequireCell(row, column);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  cursor_row_ = row;
  cursor_column_ = column;
  // A wrap left over from column 80 would send the next glyph to a new row instead of the cell
  // chosen here.
  wrap_pending_ = false;
  Touch();
}

int TextScreen::CursorRow() const {
  std::lock_guard lock(mutex_);
  return cursor_row_;
}

int TextScreen::CursorColumn() const {
  std::lock_guard lock(mutex_);
  return cursor_column_;
}

void TextScreen::SetCursorVisible(bool visible) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  cursor_visible_ = visible;
  Touch();
}

bool TextScreen::CursorVisible() const {
  std::lock_guard lock(mutex_);
  return cursor_visible_;
}

void TextScreen::SetColour(int foreground, int background) {
  std::lock_guard lock(mutex_);
  attribute_ = MakeAttribute(foreground, background);
}

std::uint8_t TextScreen::CurrentAttribute() const {
  std::lock_guard lock(mutex_);
  return attribute_;
}

void TextScreen::Write(std::string_view text) {
  if (text.empty()) return;
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  for (char byte : text) PutGlyph(static_cast<std::uint8_t>(byte));
  Touch();
}

void TextScreen::WriteLine(std::string_view text) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  for (char byte : text) PutGlyph(static_cast<std::uint8_t>(byte));
  NewLine();
  Touch();
}

Cell TextScreen::ReadCell(int row, int column) const {
  RequireCell(row, column);
  std::lock_guard lock(mutex_);
  return cells_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void TextScreen::WriteCell(int row, int column, Cell cell) {
  RequireCell(row, column);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  SetCell(row, column, cell);
  Touch();
}

void TextScreen::MoveRectangle(int top, int left, int bottom, int right, int row_offset) {
  RequireRectangle(top, left, bottom, right);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  // Rows are taken in the order that never overwrites a row still to be read.
  bool upward = row_offset < 0;
  for (int step = 0; step <= bottom - top; ++step) {
    // Moving rows 5..7 down by one copies 7 to 8, then 6 to 7, then 5 to 6; starting with row 5
    // would overwrite row 6 before it was read.
    int row = upward ? top + step : bottom - step;
    int target = row + row_offset;
    if (!RowOnScreen(target)) continue;
    for (int column = left; column <= right; ++column) {
      SetCell(target, column, CellAt(row, column));
    }
  }
  Touch();
}

void TextScreen::BlankCharacters(int top, int left, int bottom, int right) {
  RequireRectangle(top, left, bottom, right);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      SetCell(row, column, Cell{kBlank, CellAt(row, column).attribute});
    }
  }
  Touch();
}

ScreenSnapshot TextScreen::Snapshot() const {
  std::lock_guard lock(mutex_);
  ScreenSnapshot snapshot;
  snapshot.cells = cells_;
  snapshot.cursor_row = cursor_row_;
  snapshot.cursor_column = cursor_column_;
  snapshot.cursor_visible = cursor_visible_;
  snapshot.mode = mode_;
  // Read under the same lock as the cells, so the number belongs to exactly this picture.
  snapshot.generation = generation_.load(std::memory_order_relaxed);
  return snapshot;
}

std::uint64_t TextScreen::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_.load(std::memory_order_relaxed);
}

void TextScreen::SetChangeListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

TextScreen::ChangeNotice::~ChangeNotice() {
  // Only the writer's thread changes the generation, so a difference here is
  // this call's own change.
  if (screen_.generation_.load(std::memory_order_relaxed) != before_ && screen_.listener_) {
    screen_.listener_();
  }
}

void TextScreen::SetCell(int row, int column, Cell cell) {
  CellAt(row, column) = cell;
  if (CellPainter* painter = ActivePainter()) painter->PaintCell(row, column, cell);
}

Cell& TextScreen::CellAt(int row, int column) {
  return cells_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void TextScreen::PutGlyph(std::uint8_t character) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    NewLine();
  }
  SetCell(cursor_row_, cursor_column_, Cell{character, attribute_});
  if (cursor_column_ < kScreenColumns) {
    ++cursor_column_;
  } else {
    // The cursor stays in column 80 until the next glyph. With the window's bottom further down,
    // 81 characters written from row 3, column 1 put the last one in row 4, column 1.
    wrap_pending_ = true;
  }
}

void TextScreen::NewLine() {
  // WriteLine after exactly 80 characters arrives here with the wrap still pending; clearing it
  // makes the two line ends one.
  wrap_pending_ = false;
  cursor_column_ = 1;
  if (cursor_row_ == window_bottom_) {
    ScrollWindowUp();
  } else if (cursor_row_ < kScreenRows) {
    // Rows below the window (a status line) take line ends without scrolling.
    ++cursor_row_;
  }
}

void TextScreen::ScrollWindowUp() {
  auto first = cells_.begin() + (window_top_ - 1) * kScreenColumns;
  auto last = cells_.begin() + window_bottom_ * kScreenColumns;
  // For a window of rows 3..5, indices 240..399 move to 160..319 and 320..399 are blanked. The
  // target starts before the source, which std::copy permits for overlapping ranges. A window of
  // one row copies nothing and is just blanked.
  std::copy(first + kScreenColumns, last, first);
  std::fill(last - kScreenColumns, last, Cell{kBlank, attribute_});
  if (CellPainter* painter = ActivePainter()) {
    painter->ScrollRowsUp(window_top_, window_bottom_, attribute_);
  }
}

}  // namespace orvane
