// Turns snapshots of the text screen into terminal output: plain ECMA-48
// sequences (cursor position, colours, cursor visibility) and code page 437
// shown as UTF-8. Only cells that changed since the last frame are sent, so
// typing a character costs a few bytes, not a redraw. A band of rows that
// moved up or down as a whole (a scrolled list) is sent as a scroll of a
// terminal scroll region, and then only the rows it uncovers are drawn.
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "platform/text/text_screen.h"

namespace orvane {

class ScreenRenderer {
 public:
  // The bytes that bring the terminal from what it shows to the snapshot;
  // empty when nothing changed.
  std::string Render(const ScreenSnapshot& snapshot);

  // The next frame redraws everything (after a resize or a hand-over).
  void Invalidate();

  // A terminal smaller than the screen shows a request to enlarge it.
  void SetTerminalSize(int rows, int columns);

  // A line shown below the screen when the terminal has room for it.
  void SetStatusLine(std::string text);

  // The bytes that leave the terminal in its default colours with the
  // cursor on a fresh line below the screen.
  static std::string Farewell();

 private:
  // Rows top..bottom whose contents moved by offset rows within them
  // (negative: up), as MoveRectangle counts.
  struct Scroll {
    int top = 0;
    int bottom = 0;
    int offset = 0;
  };
  using RowSet = std::bitset<kScreenRows>;

  std::string RenderEnlargeRequest();
  // The scroll of full rows that saves the most cells over sending them.
  std::optional<Scroll> FindScroll(const ScreenSnapshot& snapshot) const;
  // Scrolls the terminal and the shown cells alike; the rows the terminal
  // fills in itself are returned, to be drawn whatever they hold.
  RowSet SendScroll(const Scroll& scroll, std::string& out);
  void RenderCells(const ScreenSnapshot& snapshot, RowSet unknown_rows, std::string& out);
  void RenderStatusLine(std::string& out);
  void MoveTo(int row, int column, std::string& out);

  std::optional<CellGrid> shown_;
  int at_row_ = 0;  // where the terminal's cursor is; 0 when not known
  int at_column_ = 0;
  int attribute_ = -1;  // the colours last selected; -1 when not known
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::optional<bool> cursor_visible_;
  int terminal_rows_ = kScreenRows;
  int terminal_columns_ = kScreenColumns;
  bool enlarge_request_shown_ = false;
  std::string status_;
  std::optional<std::string> shown_status_;
};

// The terminal colours of a PC attribute, as an SGR sequence.
std::string AttributeSgr(std::uint8_t attribute);

}  // namespace orvane
