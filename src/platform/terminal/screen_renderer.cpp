// Rendering text screen snapshots as terminal output.
#include "platform/terminal/screen_renderer.h"

#include <array>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kClearAll = "\x1b[0m\x1b[2J";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kResetColours = "\x1b[0m";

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
  if (!shown_) {
    out += kClearAll;
    attribute_ = -1;
    at_row_ = 0;
  }
  RenderCells(snapshot, out);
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

void ScreenRenderer::RenderCells(const ScreenSnapshot& snapshot, std::string& out) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = snapshot.At(row, column);
      std::size_t index = static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
      if (shown_ && (*shown_)[index] == cell) continue;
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
