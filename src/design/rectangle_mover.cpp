// The rectangle mover on the text screen's cells.
#include "design/rectangle_mover.h"

#include "platform/failure.h"

namespace orvane {
namespace {

constexpr int kLowByteMask = 0xFF;
constexpr int kDisplayedPageByte = kDisplayedPage & kLowByteMask;
constexpr int kOnlyPage = 0;

int LowByte(std::int16_t value) { return value & kLowByteMask; }

struct Move {
  int top, left, bottom, right, rows;
  bool on_display;
};

// The move as the counters take it, refused before any cell changes when it
// would run outside the rectangle or the screen.
Move CheckedMove(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                 std::int16_t rows, std::int16_t page) {
  Move move{LowByte(top), LowByte(left), LowByte(bottom), LowByte(right), LowByte(rows), false};
  const int page_byte = LowByte(page);
  move.on_display = page_byte == kDisplayedPageByte || page_byte == kOnlyPage;
  const bool on_screen = move.top >= 1 && move.bottom <= kScreenRows && move.top <= move.bottom &&
                         move.left >= 1 && move.right <= kScreenColumns && move.left <= move.right;
  const int height = move.bottom - move.top + 1;
  if (!on_screen || move.rows < 1 || move.rows > height - 1) Fail(kErrIllegalFunctionCall);
  return move;
}

}  // namespace

void ScrollRectUp(TextScreen& screen, std::int16_t top, std::int16_t left, std::int16_t bottom,
                  std::int16_t right, std::int16_t rows, std::int16_t page) {
  const Move move = CheckedMove(top, left, bottom, right, rows, page);
  if (!move.on_display) return;
  // Rows top + n .. bottom move to top .. bottom - n; the last n are vacated.
  screen.MoveRectangle(move.top + move.rows, move.left, move.bottom, move.right, -move.rows);
  screen.BlankCharacters(move.bottom - move.rows + 1, move.left, move.bottom, move.right);
}

void ScrollRectDown(TextScreen& screen, std::int16_t top, std::int16_t left, std::int16_t bottom,
                    std::int16_t right, std::int16_t rows, std::int16_t page) {
  const Move move = CheckedMove(top, left, bottom, right, rows, page);
  if (!move.on_display) return;
  screen.MoveRectangle(move.top, move.left, move.bottom - move.rows, move.right, move.rows);
  screen.BlankCharacters(move.top, move.left, move.top + move.rows - 1, move.right);
}

}  // namespace orvane
