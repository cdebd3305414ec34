// Rendering text screen snapshots as terminal output.
#include "platform/terminal/screen_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kClearAll = "\x1b[0m\x1b[2J";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kResetScrollRegion = "\x1b[r";
// VT100's forms, which every terminal knows: at the region's bottom row a
// line feed scrolls it up, at its top row a reverse index scrolls it down.
constexpr std::string_view kScrollUpOneRow = "\n";
constexpr std::string_view kScrollDownOneRow = "\x1bM";

// Scrolls are looked for a few rows either way and over bands of some
// height; what they cost beyond the cells (region, cursor, colours) is
// counted as this many cells sent.
constexpr int kMaxScrollRows = 3;
constexpr int kMinScrollBandRows = 4;
constexpr int kScrollCostCells = 32;

// PC colour numbers (blue = 1, red = 4) against ANSI's (red = 1, blue = 4).
constexpr std::array<int, 8> kAnsiColourOfPc{0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackground = 40;
constexpr int kAnsiBlink = 5;
constexpr int kBrightBit = 8;
constexpr int kColourMask = 7;
constexpr int kBackgroundShift = 4;
constexpr int kStatusRow = kScreenRows + 1;

std::string Number(int value) { return std::to_string(value); }

}  // namespace

std::string AttributeSgr(std::uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> kBackgroundShift) & kColourMask;
  int fore = (foreground & kBrightBit) != 0
                 ? kAnsiBrightForeground + kAnsiColourOfPc[foreground & kColourMask]
                 : kAnsiForeground + kAnsiColourOfPc[foreground];
  std::string sgr(kCsi);
  sgr += "0;" + Number(fore) + ";" + Number(kAnsiBackground + kAnsiColourOfPc[background]);
  if ((attribute & kBlinkAttribute) != 0) sgr += ";" + Number(kAnsiBlink);
  sgr += 'm';
  return sgr;
}

void ScreenRenderer::Invalidate() {
  shown_.reset();
  shown_status_.reset();
  cursor_visible_.reset();
  at_row_ = 0;
  attribute_ = -1;
  enlarge_request_shown_ = false;
}

void ScreenRenderer::SetTerminalSize(int rows, int columns) {
  if (rows == terminal_rows_ && columns == terminal_columns_) return;
  terminal_rows_ = rows;
  terminal_columns_ = columns;
  Invalidate();
}

void ScreenRenderer::SetStatusLine(std::string text) { status_ = std::move(text); }

std::string ScreenRenderer::Farewell() {
  std::string out(kResetColours);
  out += kCsi;
  out += Number(kScreenRows) + ";1H\r\n";
  out += kShowCursor;
  return out;
}

std::string ScreenRenderer::Render(const ScreenSnapshot& snapshot) {
  if (terminal_rows_ < kScreenRows || terminal_columns_ < kScreenColumns) {
    return RenderEnlargeRequest();
  }
  std::string out;
  RowSet unknown_rows;
  if (!shown_) {
    out += kClearAll;
    attribute_ = -1;
    at_row_ = 0;
  } else if (std::optional<Scroll> scroll = FindScroll(snapshot)) {
    unknown_rows = SendScroll(*scroll, out);
  }
  RenderCells(snapshot, unknown_rows, out);
  RenderStatusLine(out);
  bool visible = snapshot.cursor_visible;
  if (!out.empty() || cursor_row_ != snapshot.cursor_row ||
      cursor_column_ != snapshot.cursor_column) {
    cursor_row_ = snapshot.cursor_row;
    cursor_column_ = snapshot.cursor_column;
    MoveTo(cursor_row_, cursor_column_, out);
  }
  if (cursor_visible_ != visible) {
    out += visible ? kShowCursor : kHideCursor;
    cursor_visible_ = visible;
  }
  return out;
}

std::string ScreenRenderer::RenderEnlargeRequest() {
  if (enlarge_request_shown_) return {};
  enlarge_request_shown_ = true;
  shown_.reset();
  shown_status_.reset();
  cursor_visible_ = false;
  std::string request = "Please make this terminal at least " + Number(kScreenColumns) + " x " +
                        Number(kScreenRows) + " (it is " + Number(terminal_columns_) + " x " +
                        Number(terminal_rows_) + ").";
  if (terminal_columns_ > 0 && request.size() > static_cast<std::size_t>(terminal_columns_)) {
    request.resize(static_cast<std::size_t>(terminal_columns_));
  }
  std::string out(kClearAll);
  out += kCsi;
  out += "1;1H";
  out += request;
  out += kHideCursor;
  at_row_ = 0;
  attribute_ = -1;
  return out;
}

std::optional<ScreenRenderer::Scroll> ScreenRenderer::FindScroll(
    const ScreenSnapshot& snapshot) const {
  const CellGrid& shown = *shown_;
  // The cells of snapshot row `row` unlike shown row `row - offset`.
  auto differing = [&](int row, int offset) {
    int shown_row = row - offset;
    if (shown_row < 1 || shown_row > kScreenRows) return kScreenColumns;
    int count = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      std::size_t index = static_cast<std::size_t>((shown_row - 1) * kScreenColumns + column - 1);
      if (!(snapshot.At(row, column) == shown[index])) ++count;
    }
    return count;
  };
  // Running sums over the rows, so a band's count is one subtraction.
  constexpr int kOffsets = 2 * kMaxScrollRows + 1;
  std::array<std::array<int, kScreenRows + 1>, kOffsets> sums{};
  auto sum_for = [&](int offset) -> std::array<int, kScreenRows + 1>& {
    return sums[static_cast<std::size_t>(offset + kMaxScrollRows)];
  };
  auto add_up = [&](int offset) {
    std::array<int, kScreenRows + 1>& sum = sum_for(offset);
    for (int row = 1; row <= kScreenRows; ++row) {
      sum[static_cast<std::size_t>(row)] =
          sum[static_cast<std::size_t>(row - 1)] + differing(row, offset);
    }
  };
  add_up(0);
  // No scroll pays for the row it uncovers when fewer cells changed, as
  // when a character is typed.
  if (sum_for(0)[kScreenRows] <= kScreenColumns + kScrollCostCells) return std::nullopt;
  for (int offset = -kMaxScrollRows; offset <= kMaxScrollRows; ++offset) {
    if (offset != 0) add_up(offset);
  }
  auto cells = [&](int offset, int top, int bottom) {
    const std::array<int, kScreenRows + 1>& sum = sum_for(offset);
    return sum[static_cast<std::size_t>(bottom)] - sum[static_cast<std::size_t>(top - 1)];
  };
  std::optional<Scroll> best;
  int best_saving = 0;
  for (int top = 1; top <= kScreenRows; ++top) {
    for (int bottom = top + kMinScrollBandRows - 1; bottom <= kScreenRows; ++bottom) {
      int unscrolled = cells(0, top, bottom);
      for (int rows = 1; rows <= kMaxScrollRows; ++rows) {
        for (int offset : {-rows, rows}) {
          // The rows moved within the band; the uncovered ones are all sent.
          int moved =
              offset < 0 ? cells(offset, top, bottom - rows) : cells(offset, top + rows, bottom);
          int saving = unscrolled - moved - rows * kScreenColumns - kScrollCostCells;
          bool larger = best && bottom - top > best->bottom - best->top;
          if (saving > best_saving || (best && saving == best_saving && larger)) {
            best = Scroll{top, bottom, offset};
            best_saving = saving;
          }
        }
      }
    }
  }
  return best;
}

ScreenRenderer::RowSet ScreenRenderer::SendScroll(const Scroll& scroll, std::string& out) {
  // The terminal fills the uncovered rows in the current background, also
  // beyond column 80 on a wider terminal: the default one there.
  out += kResetColours;
  attribute_ = -1;
  out += kCsi;
  out += Number(scroll.top) + ";" + Number(scroll.bottom) + "r";
  // Setting the region homes the cursor, to the region when origin mode
  // is on: it is placed anew rather than assumed.
  at_row_ = 0;
  int rows = std::abs(scroll.offset);
  bool up = scroll.offset < 0;
  MoveTo(up ? scroll.bottom : scroll.top, 1, out);
  for (int step = 0; step < rows; ++step) out += up ? kScrollUpOneRow : kScrollDownOneRow;
  out += kResetScrollRegion;
  at_row_ = 0;

  auto row_start = [this](int row) {
    return shown_->begin() + static_cast<std::ptrdiff_t>((row - 1) * kScreenColumns);
  };
  RowSet uncovered;
  if (up) {
    std::move(row_start(scroll.top + rows), row_start(scroll.bottom + 1), row_start(scroll.top));
    for (int row = scroll.bottom - rows + 1; row <= scroll.bottom; ++row)
      uncovered.set(static_cast<std::size_t>(row - 1));
  } else {
    std::move_backward(row_start(scroll.top), row_start(scroll.bottom - rows + 1),
                       row_start(scroll.bottom + 1));
    for (int row = scroll.top; row < scroll.top + rows; ++row)
      uncovered.set(static_cast<std::size_t>(row - 1));
  }
  return uncovered;
}

void ScreenRenderer::RenderCells(const ScreenSnapshot& snapshot, RowSet unknown_rows,
                                 std::string& out) {
  for (int row = 1; row <= kScreenRows; ++row) {
    bool known = shown_ && !unknown_rows.test(static_cast<std::size_t>(row - 1));
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = snapshot.At(row, column);
      std::size_t index = static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
      if (known && (*shown_)[index] == cell) continue;
      MoveTo(row, column, out);
      if (cell.attribute != attribute_) {
        out += AttributeSgr(cell.attribute);
        attribute_ = cell.attribute;
      }
      out += Cp437ToUtf8(cell.character);
      // After the last column the terminal's cursor waits to wrap: not known.
      at_column_ = column + 1;
      if (column == kScreenColumns) at_row_ = 0;
    }
  }
  shown_ = snapshot.cells;
}

void ScreenRenderer::RenderStatusLine(std::string& out) {
  if (terminal_rows_ <= kScreenRows || shown_status_ == status_) return;
  MoveTo(kStatusRow, 1, out);
  out += kResetColours;
  attribute_ = -1;
  std::string text = status_.substr(0, static_cast<std::size_t>(terminal_columns_));
  out += text;
  out += kEraseToLineEnd;
  at_row_ = 0;
  shown_status_ = status_;
}

void ScreenRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == at_row_ && column == at_column_) return;
  out += kCsi;
  out += Number(row) + ";" + Number(column) + "H";
  at_row_ = row;
  at_column_ = column;
}

}  // namespace orvane
