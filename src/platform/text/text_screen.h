// The 80 x 25 text screen of the PC model: cells of (code page 437 byte,
// attribute), a cursor, a text window (a band of rows to which ordinary output
// and scrolling are confined) and the current colours. It knows nothing of
// terminals: front-ends copy a snapshot under the lock and render from that.
// One writer (the logic thread) and any number of readers may use it at once.
// A change listener (the terminal front-end's wake-up) hears of each change
// after the lock is released, so it may look at the screen at once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

namespace orvane {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kTextMode = 0;
inline constexpr std::uint8_t kBlank = ' ';
inline constexpr std::uint8_t kDefaultAttribute = 7;  // light grey on black
inline constexpr int kBlinkBit = 16;                  // in a foreground colour number
inline constexpr std::uint8_t kBlinkAttribute = 128;

struct Cell {
  std::uint8_t character = kBlank;
  std::uint8_t attribute = kDefaultAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellGrid = std::array<Cell, kScreenRows * kScreenColumns>;

struct ScreenSnapshot {
  CellGrid cells{};
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_visible = true;
  int mode = kTextMode;
  std::uint64_t generation = 0;

  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
  }
};

// The attribute of a foreground and background colour number: background
// (mod 8) in bits 4..6, foreground (mod 16) in bits 0..3, blink when the
// foreground number has bit 4 set.
std::uint8_t MakeAttribute(int foreground, int background);

// Paints text cells into a graphics screen while a graphics mode is on, so
// text written then shows over the drawing (and scrolls within its band).
// Called under the text screen's lock; it must not call back into it.
class CellPainter {
 public:
  virtual ~CellPainter() = default;
  virtual void PaintCell(int row, int column, Cell cell) = 0;
  // Rows top..bottom move up one text row; the bottom one is blanked.
  virtual void ScrollRowsUp(int top, int bottom, std::uint8_t attribute) = 0;
  virtual void ClearRows(int top, int bottom, std::uint8_t attribute) = 0;
};

class TextScreen {
 public:
  TextScreen();

  // The display mode: kTextMode, or a graphics mode number. A change of
  // mode blanks every cell and puts the cursor at row 1, column 1, as the
  // adaptor does when it switches.
  void SetMode(int mode);
  int Mode() const;
  // While the mode is not the text mode, every change of cells is also
  // handed to the painter (nullptr for none).
  void SetCellPainter(CellPainter* painter);

  // Rows top..bottom (1-based) become the text window; the cursor goes to
  // its first row. Rows outside 1..25 or top > bottom fail with code 5.
  void SetTextWindow(int top, int bottom);
  int WindowTop() const;
  int WindowBottom() const;

  // Blanks the text window in the current colours; the cursor goes to its
  // first row, column 1.
  void ClearWindow();

  // Blanks every cell, as clearing a graphics screen wipes the text drawn on
  // it; the painter is not told (the pixels are cleared with the drawing).
  // The cursor goes to the first row of the text window.
  void BlankAllCells();

  // Cursor at row, column (1-based); outside the screen fails with code 5.
  void Locate(int row, int column);
  int CursorRow() const;
  int CursorColumn() const;
  void SetCursorVisible(bool visible);
  bool CursorVisible() const;

  void SetColour(int foreground, int background);
  std::uint8_t CurrentAttribute() const;

  // Writes text at the cursor in the current colours. Every byte is shown as
  // its code page 437 glyph; control codes do not move the cursor. Past
  // column 80 the text wraps to the next row, and past the bottom row of the
  // text window the window scrolls up.
  void Write(std::string_view text);
  // Writes text, then ends the line: the cursor goes to column 1 of the next
  // row, scrolling the window when the cursor was on its bottom row.
  void WriteLine(std::string_view text = {});

  Cell ReadCell(int row, int column) const;
  // Writes one cell directly, without moving the cursor or scrolling.
  void WriteCell(int row, int column, Cell cell);

  // Moves the cells of the rectangle top..bottom x left..right (inclusive)
  // by row_offset rows (negative: up), characters and attributes both, as
  // one change. Cells that would land off the screen are dropped; the cells
  // the move leaves behind keep their contents. The cursor and the text
  // window do not change. A rectangle off the screen fails with code 5.
  void MoveRectangle(int top, int left, int bottom, int right, int row_offset);
  // Blanks the characters of the rectangle; the attributes stay.
  void BlankCharacters(int top, int left, int bottom, int right);

  ScreenSnapshot Snapshot() const;
  // Counts changes, so a front-end can skip a frame when nothing changed.
  std::uint64_t Generation() const;

  // Called, on the writer's thread and without the lock, after every call
  // that changed the generation; it must be cheap and must not write to the
  // screen. Set and cleared while no other thread writes (before the logic
  // thread starts, after it ends); nullptr for none.
  void SetChangeListener(std::function<void()> listener);

 private:
  // Made before the lock is taken and ended after it is released: tells the
  // listener when the generation moved in between.
  class ChangeNotice {
   public:
    explicit ChangeNotice(const TextScreen& screen)
        : screen_(screen), before_(screen.generation_.load(std::memory_order_relaxed)) {}
    ~ChangeNotice();
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

   private:
    const TextScreen& screen_;
    std::uint64_t before_;
  };

  Cell& CellAt(int row, int column);
  void SetCell(int row, int column, Cell cell);
  CellPainter* ActivePainter() const { return mode_ != kTextMode ? painter_ : nullptr; }
  void PutGlyph(std::uint8_t character);
  void NewLine();
  void ScrollWindowUp();
  void Touch() { generation_.fetch_add(1, std::memory_order_relaxed); }

  mutable std::mutex mutex_;
  CellGrid cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  // After a glyph in column 80 the wrap waits for the next glyph, so a line
  // that fills the row exactly does not scroll or leave an empty row behind.
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  int window_top_ = 1;
  int window_bottom_ = kScreenRows;
  std::uint8_t attribute_ = kDefaultAttribute;
  int mode_ = kTextMode;
  CellPainter* painter_ = nullptr;
  // Changed under the lock; atomic so a change notice can compare it without.
  std::atomic<std::uint64_t> generation_{0};
  std::function<void()> listener_;
};

}  // namespace orvane
