// Rendering the graphics screen as braille or sixel.
#include "platform/terminal/graphics_renderer.h"

#include <algorithm>
#include <array>

#include "platform/text/code_page_437.h"
#include "platform/text/utf8.h"

namespace orvane {
namespace {

constexpr int kDotsAcross = 2;  // braille dots of one terminal cell
constexpr int kDotsDown = 4;
constexpr int kAspectWidth = 4;  // the PC's screen
constexpr int kAspectHeight = 3;
constexpr char32_t kBrailleBase = 0x2800;
// The bit of each dot, by row (0..3) and column (0..1).
constexpr std::array<std::array<std::uint8_t, kDotsAcross>, kDotsDown> kBrailleBits{{
    {0x01, 0x08},
    {0x02, 0x10},
    {0x04, 0x20},
    {0x40, 0x80},
}};
constexpr std::string_view kClearAll = "\x1b[0m\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kSixelStart = "\x1bPq";
constexpr std::string_view kSixelEnd = "\x1b\\";
constexpr int kSixelBand = 6;
constexpr char kSixelOffset = 63;  // '?': no pixel of the band set
constexpr int kSixelRepeatThreshold = 3;
constexpr int kColours = 16;
constexpr int kPercentScale = 100;
constexpr int kByteScale = 255;

// The 16 PC colours as red, green, blue.
constexpr std::array<std::array<int, 3>, kColours> kPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

bool RowHasText(const ScreenSnapshot& text, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    std::uint8_t c = text.At(row, column).character;
    if (c != kBlank && c != 0) return true;
  }
  return false;
}

std::string RowText(const ScreenSnapshot& text, int row, int columns) {
  std::string line;
  int last = std::min(columns, kScreenColumns);
  for (int column = 1; column <= last; ++column)
    line += Cp437ToUtf8(text.At(row, column).character);
  return line;
}

// Sixel data of one colour within a band of six pixel rows.
void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= kSixelRepeatThreshold) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

void GraphicsRenderer::SetTerminalSize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  Invalidate();
}

void GraphicsRenderer::Invalidate() {
  cleared_ = false;
  shown_lines_.clear();
  shown_generation_ = 0;
}

std::string GraphicsRenderer::Render(const GraphicsSnapshot& graphics, const ScreenSnapshot& text,
                                     int cell_height) {
  std::string out;
  if (!cleared_ || shown_sixel_ != sixel_) {
    out += kClearAll;
    out += kHideCursor;
    cleared_ = true;
    shown_sixel_ = sixel_;
    shown_lines_.clear();
    shown_generation_ = 0;
  }
  out += sixel_ ? RenderSixel(graphics) : RenderBraille(graphics, text, cell_height);
  return out;
}

std::string GraphicsRenderer::RenderBraille(const GraphicsSnapshot& graphics,
                                            const ScreenSnapshot& text, int cell_height) {
  if (graphics.width <= 0 || graphics.height <= 0 || rows_ <= 0 || columns_ <= 0) return {};
  // The largest 4:3 picture of square dots the terminal holds.
  int dots_wide = columns_ * kDotsAcross;
  int dots_high = rows_ * kDotsDown;
  if (dots_wide * kAspectHeight > dots_high * kAspectWidth) {
    dots_wide = dots_high * kAspectWidth / kAspectHeight;
  } else {
    dots_high = dots_wide * kAspectHeight / kAspectWidth;
  }
  int cells_wide = (dots_wide + kDotsAcross - 1) / kDotsAcross;
  int cells_high = (dots_high + kDotsDown - 1) / kDotsDown;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(cells_wide * cells_high), 0);
  // A dot is on when any pixel it covers is, so thin lines never vanish.
  for (int y = 0; y < graphics.height; ++y) {
    int dot_y = y * dots_high / graphics.height;
    const std::uint8_t* row = graphics.pixels.data() + static_cast<std::size_t>(y) * graphics.width;
    for (int x = 0; x < graphics.width; ++x) {
      if (row[x] == 0) continue;
      int dot_x = x * dots_wide / graphics.width;
      std::size_t cell =
          static_cast<std::size_t>((dot_y / kDotsDown) * cells_wide + dot_x / kDotsAcross);
      cells[cell] |= kBrailleBits[static_cast<std::size_t>(dot_y % kDotsDown)]
                                 [static_cast<std::size_t>(dot_x % kDotsAcross)];
    }
  }
  std::vector<std::string> lines(static_cast<std::size_t>(cells_high));
  for (int r = 0; r < cells_high; ++r) {
    std::string& line = lines[static_cast<std::size_t>(r)];
    for (int c = 0; c < cells_wide; ++c) {
      std::uint8_t bits = cells[static_cast<std::size_t>(r * cells_wide + c)];
      line += bits == 0 ? std::string(1, ' ') : EncodeUtf8(kBrailleBase + bits);
    }
  }
  // Text rows over the drawing, in the terminal rows their pixels fall in;
  // a row that would fall in the line of the row above takes the next line,
  // so two rows of messages both stay readable.
  int last_line = -1;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!RowHasText(text, row)) continue;
    int pixel_y = (row - 1) * cell_height;
    if (pixel_y >= graphics.height) break;
    int line = std::max(pixel_y * cells_high / graphics.height, last_line + 1);
    if (line >= cells_high) break;
    lines[static_cast<std::size_t>(line)] = RowText(text, row, columns_);
    last_line = line;
  }
  std::string out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (r < shown_lines_.size() && shown_lines_[r] == lines[r]) continue;
    out += MoveTo(static_cast<int>(r) + 1, 1);
    out += "\x1b[0m";
    out += lines[r];
    out += kEraseToLineEnd;
  }
  shown_lines_ = std::move(lines);
  return out;
}

std::string GraphicsRenderer::RenderSixel(const GraphicsSnapshot& graphics) {
  if (graphics.generation == shown_generation_ && shown_generation_ != 0) return {};
  shown_generation_ = graphics.generation;
  return MoveTo(1, 1) + SixelImage(graphics);
}

std::string SixelImage(const GraphicsSnapshot& graphics) {
  int width = graphics.width;
  int height = width * kAspectHeight / kAspectWidth;
  if (width <= 0 || graphics.height <= 0) return {};
  bool monochrome = graphics.mode == 2 || graphics.mode == 3;
  auto colour_at = [&](int x, int out_y) {
    int y = out_y * graphics.height / height;
    std::uint8_t pixel =
        graphics.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    if (monochrome && pixel != 0) return kColours - 1;  // shown white
    return static_cast<int>(pixel % kColours);
  };
  std::string out(kSixelStart);
  out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int colour = 0; colour < kColours; ++colour) {
    const auto& rgb = kPalette[static_cast<std::size_t>(colour)];
    out += "#" + std::to_string(colour) + ";2";
    for (int part : rgb) out += ";" + std::to_string(part * kPercentScale / kByteScale);
  }
  for (int band = 0; band < height; band += kSixelBand) {
    std::array<bool, kColours> used{};
    for (int y = band; y < std::min(band + kSixelBand, height); ++y) {
      for (int x = 0; x < width; ++x) used[static_cast<std::size_t>(colour_at(x, y))] = true;
    }
    bool first = true;
    for (int colour = 0; colour < kColours; ++colour) {
      if (!used[static_cast<std::size_t>(colour)]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += "#" + std::to_string(colour);
      char run_char = 0;
      int run = 0;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        for (int i = 0; i < kSixelBand && band + i < height; ++i) {
          if (colour_at(x, band + i) == colour) bits |= 1 << i;
        }
        char sixel = static_cast<char>(kSixelOffset + bits);
        if (run > 0 && sixel != run_char) {
          AppendSixelRun(out, run_char, run);
          run = 0;
        }
        run_char = sixel;
        ++run;
      }
      AppendSixelRun(out, run_char, run);
    }
    out += '-';
  }
  out += kSixelEnd;
  return out;
}

}  // namespace orvane
