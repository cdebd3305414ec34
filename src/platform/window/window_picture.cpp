// Drawing the PC's display into an RGB picture, and fitting that picture into
// the window with the monitor's shape.
#include "platform/window/window_picture.h"

#include <algorithm>
#include <cstddef>

#include "platform/graphics/console_font.h"
#include "platform/graphics/pc_palette.h"

namespace orvane {
namespace {

// A whole multiple is taken when it fills at least this share of the widest
// 4:3 width that fits.
constexpr struct {
  std::int64_t numerator;
  std::int64_t denominator;
} kWholeMultipleShare{17, 20};

constexpr std::uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kLeftmostPixel = 0x80;  // of a glyph row
constexpr int kCursorPixelRows = 2;            // the underline at the bottom of the cell
constexpr int kCursorFirstPixelRow = kTextCellPixelHeight - kCursorPixelRows;

// The monitor's shape: 4 wide to 3 high.
constexpr std::int64_t kMonitorWidthPart = 4;
constexpr std::int64_t kMonitorHeightPart = 3;

static_assert(kCellWidth == kFontWidth, "a text cell is one glyph wide");

std::uint32_t TextColour(std::uint8_t colour) { return PcColourOf(kTextMode, colour); }

bool ShowsText(const ScreenSnapshot& text, const GraphicsSnapshot& graphics) {
  return text.mode == kTextMode || graphics.mode == kTextMode || graphics.width <= 0 ||
         graphics.height <= 0;
}

// Fills one cell's 8 x 16 pixels.
void DrawCell(const ConsoleFont& font, const Cell& cell, int row, int column, bool blink_phase_on,
              bool cursor_here, RgbImage& image) {
  const std::uint32_t foreground = TextColour(cell.attribute & kForegroundMask);
  const std::uint32_t background =
      TextColour((cell.attribute >> kBackgroundShift) & kBackgroundMask);
  // A blinking cell's glyph is hidden in the off phase, as the adaptor shows it.
  const bool glyph_shown = blink_phase_on || (cell.attribute & kBlinkAttribute) == 0;
  const GlyphRows& glyph = font.Glyph(cell.character);
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kTextCellPixelHeight;
  for (int y = 0; y < kTextCellPixelHeight; ++y) {
    const std::uint8_t bits = glyph_shown ? glyph[static_cast<std::size_t>(y)] : 0;
    const bool underline = cursor_here && y >= kCursorFirstPixelRow;
    const std::size_t row_start = static_cast<std::size_t>(top + y) * kTextPictureWidth;
    for (int x = 0; x < kCellWidth; ++x) {
      const bool set = underline || (bits & (kLeftmostPixel >> x)) != 0;
      image.pixels[row_start + static_cast<std::size_t>(left + x)] = set ? foreground : background;
    }
  }
}

RgbImage TextImage(const ScreenSnapshot& text, bool blink_phase_on, bool cursor_phase_on) {
  const ConsoleFont& font = ConsoleFontForCellHeight(kTextCellPixelHeight);
  RgbImage image;
  image.width = kTextPictureWidth;
  image.height = kTextPictureHeight;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kPcBlack);
  // A cursor off the screen is not drawn anywhere.
  const bool cursor_shown = text.cursor_visible && cursor_phase_on;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const bool cursor_here =
          cursor_shown && row == text.cursor_row && column == text.cursor_column;
      DrawCell(font, text.At(row, column), row, column, blink_phase_on, cursor_here, image);
    }
  }
  return image;
}

RgbImage GraphicsImage(const GraphicsSnapshot& graphics) {
  RgbImage image;
  image.width = graphics.width;
  image.height = graphics.height;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kPcBlack);
  const std::size_t count = std::min(image.pixels.size(), graphics.pixels.size());
  for (std::size_t i = 0; i < count; ++i) {
    image.pixels[i] = PcColourOf(graphics.mode, graphics.pixels[i]);
  }
  return image;
}

// The height of the 4:3 rectangle of a width, to the nearest pixel.
std::int64_t MonitorHeightOf(std::int64_t width) {
  return (width * kMonitorHeightPart + kMonitorWidthPart / 2) / kMonitorWidthPart;
}

DisplayRect Centred(std::int64_t width, std::int64_t height, int area_width, int area_height) {
  return {static_cast<int>((area_width - width) / 2), static_cast<int>((area_height - height) / 2),
          static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

RgbImage PcDisplayImage(const ScreenSnapshot& text, const GraphicsSnapshot& graphics,
                        bool blink_phase_on, bool cursor_phase_on) {
  if (ShowsText(text, graphics)) return TextImage(text, blink_phase_on, cursor_phase_on);
  return GraphicsImage(graphics);
}

DisplayRect FitDisplay(int image_width, int image_height, int area_width, int area_height) {
  if (area_width <= 0 || area_height <= 0) return {};
  // The widest width whose 4:3 height fits: from the exact ratio, then one
  // or two more where the rounded height still fits.
  std::int64_t widest_fitting =
      std::min<std::int64_t>(area_width, kMonitorWidthPart * area_height / kMonitorHeightPart);
  while (widest_fitting < area_width && MonitorHeightOf(widest_fitting + 1) <= area_height) {
    ++widest_fitting;
  }
  if (image_width > 0 && image_height > 0 && image_width <= widest_fitting) {
    // Whole multiples of the picture's width keep its columns evenly wide,
    // worth a narrow margin but not a picture much smaller than the window.
    const std::int64_t multiple = widest_fitting / image_width;
    const std::int64_t width = multiple * image_width;
    if (width * kWholeMultipleShare.denominator >= widest_fitting * kWholeMultipleShare.numerator) {
      return Centred(width, MonitorHeightOf(width), area_width, area_height);
    }
  }
  return Centred(widest_fitting, MonitorHeightOf(widest_fitting), area_width, area_height);
}

}  // namespace orvane
