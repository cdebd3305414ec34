// Painting text cells into the framebuffer from the console font of the
// mode's cell height.
#include "platform/graphics/graphics_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/graphics/console_font.h"

namespace orvane {
namespace {

// The character cell heights of the graphics modes (2; 3 and 9; 12).
constexpr std::array<int, 3> kCellHeights = {8, 14, 16};
constexpr std::array<int, 2> kTwoColourModes = {2, 3};
constexpr std::uint8_t kTwoColourInk = 1;
constexpr std::uint8_t kTwoColourPaper = 0;
constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kLeftmostPixel = 0x80;

bool IsTwoColourMode(int mode) {
  return std::find(kTwoColourModes.begin(), kTwoColourModes.end(), mode) != kTwoColourModes.end();
}

std::uint8_t ForegroundOf(const GraphicsModeInfo& info, std::uint8_t attribute) {
  const std::uint8_t colour = attribute & kForegroundMask;
  if (IsTwoColourMode(info.mode)) return colour != 0 ? kTwoColourInk : kTwoColourPaper;
  return colour;
}

std::uint8_t BackgroundOf(const GraphicsModeInfo& info, std::uint8_t attribute) {
  if (IsTwoColourMode(info.mode)) return kTwoColourPaper;
  return (attribute >> kBackgroundShift) & kBackgroundMask;
}

// The pixel rows first..last of text rows top..bottom that lie on the
// screen; mode 3's 348 pixel rows hold only part of text row 25, mode 12's
// 480 rows more than the text screen has.
struct PixelBand {
  int first = 0;
  int last = -1;
  bool empty() const { return last < first; }
};

PixelBand BandOf(const GraphicsModeInfo& info, int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kScreenRows);
  if (top > bottom) return {};
  return {(top - 1) * info.cell_height, std::min(bottom * info.cell_height, info.height) - 1};
}

}  // namespace

void GraphicsTextPainter::PaintCell(int row, int column, Cell cell) {
  if (framebuffer_.Mode() == kTextMode) return;
  if (column < 1 || column > kScreenColumns) return;
  const GraphicsModeInfo info = framebuffer_.Info();
  const PixelBand band = BandOf(info, row, row);
  if (band.empty()) return;
  const GlyphRows& glyph = ConsoleFontForCellHeight(info.cell_height).Glyph(cell.character);
  const std::uint8_t foreground = ForegroundOf(info, cell.attribute);
  const std::uint8_t background = BackgroundOf(info, cell.attribute);
  const int left = (column - 1) * kCellWidth;
  // The band is at most one cell high, and cells are never taller than a glyph.
  for (int y = band.first; y <= band.last; ++y) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(y - band.first)];
    for (int x = 0; x < kCellWidth; ++x) {
      const bool set = (bits & (kLeftmostPixel >> x)) != 0;
      framebuffer_.SetPixel(left + x, y, set ? foreground : background);
    }
  }
}

void GraphicsTextPainter::ScrollRowsUp(int top, int bottom, std::uint8_t attribute) {
  if (framebuffer_.Mode() == kTextMode) return;
  const GraphicsModeInfo info = framebuffer_.Info();
  const PixelBand band = BandOf(info, top, bottom);
  if (band.empty()) return;
  const std::uint8_t background = BackgroundOf(info, attribute);
  // A band of one row has nothing to move: it is only blanked.
  if (band.last - band.first < info.cell_height) {
    framebuffer_.FillRect(0, band.first, info.width - 1, band.last, background);
    return;
  }
  framebuffer_.ScrollPixelRowsUp(band.first, band.last, info.cell_height, background);
}

void GraphicsTextPainter::ClearRows(int top, int bottom, std::uint8_t attribute) {
  if (framebuffer_.Mode() == kTextMode) return;
  const GraphicsModeInfo info = framebuffer_.Info();
  const PixelBand band = BandOf(info, top, bottom);
  if (band.empty()) return;
  framebuffer_.FillRect(0, band.first, info.width - 1, band.last, BackgroundOf(info, attribute));
}

void CheckGraphicsFonts() {
  for (int cell_height : kCellHeights) ConsoleFontForCellHeight(cell_height);
}

}  // namespace orvane
