// Tests of the window's picture of the PC display: text cells drawn from the
// console font in their colours, blinking and the cursor in both phases, the
// graphics modes at their sizes in the PC's colours, and the fitting of any
// mode into the window with the monitor's 4:3 shape.
#include "platform/window/window_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/graphics/console_font.h"

namespace orvane {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kBrown = 0xAA5500;
constexpr std::uint32_t kLightGrey = 0xAAAAAA;
constexpr std::uint32_t kDarkGrey = 0x555555;
constexpr std::uint32_t kLightCyan = 0x55FFFF;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kWhite = 0xFFFFFF;

bool FontsInstalled() { return std::filesystem::is_directory("/usr/share/consolefonts"); }

#define SKIP_WITHOUT_FONTS()                                                            \
  if (!FontsInstalled()) {                                                              \
    GTEST_SKIP() << "no console fonts: install the Debian package console-setup-linux"; \
  }

std::uint32_t PixelOf(const RgbImage& image, int x, int y) {
  return image.pixels.at(static_cast<std::size_t>(y) * image.width + x);
}

// A screen of blank default cells with one cell set and the cursor hidden.
ScreenSnapshot ScreenWith(int row, int column, Cell cell) {
  ScreenSnapshot screen;
  screen.cells.at(static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))) = cell;
  screen.cursor_visible = false;
  return screen;
}

const GraphicsSnapshot kNoGraphics{};

// Checks every pixel of a cell: the glyph's bits in the foreground, the rest
// in the background, and the bottom two rows all foreground when underlined.
void ExpectCell(const RgbImage& image, int row, int column, std::uint8_t character,
                std::uint32_t foreground, std::uint32_t background, bool underlined = false) {
  const GlyphRows& glyph = ConsoleFontForCellHeight(16).Glyph(character);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set =
          (underlined && y >= 14) || (glyph[static_cast<std::size_t>(y)] & (0x80 >> x));
      ASSERT_EQ(PixelOf(image, (column - 1) * 8 + x, (row - 1) * 16 + y),
                set ? foreground : background)
          << "row " << row << ", column " << column << ", pixel " << x << ", " << y;
    }
  }
}

TEST(WindowPictureTest, TextCellsShowTheirGlyphInTheirColours) {
  SKIP_WITHOUT_FONTS();
  // The glyph must have pixels of both kinds, or a swapped pair of colours passes.
  const GlyphRows& a = ConsoleFontForCellHeight(16).Glyph('A');
  ASSERT_NE(std::count(a.begin(), a.end(), 0), 16);

  struct Case {
    int row;
    int column;
    std::uint8_t attribute;
    std::uint32_t foreground;
    std::uint32_t background;
  };
  const Case cases[] = {
      {2, 2, 0x1E, kYellow, kBlue},
      {1, 1, 0x70, kBlack, kLightGrey},
      {25, 80, 0x4F, kWhite, kRed},
      {13, 41, 0x06, kBrown, kBlack},
      {7, 3, 0x3B, kLightCyan, 0x00AAAA},
      // The blink bit is not part of the background: 0xF8 is dark grey on light grey.
      {24, 79, 0xF8, kDarkGrey, kLightGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << int{c.attribute});
    const RgbImage image = PcDisplayImage(ScreenWith(c.row, c.column, Cell{'A', c.attribute}),
                                          kNoGraphics, true, true);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    ASSERT_EQ(image.pixels.size(), 640u * 400u);
    ExpectCell(image, c.row, c.column, 'A', c.foreground, c.background);
    // The blank default cells around it stay black.
    for (int other_column : {c.column - 1, c.column + 1}) {
      if (other_column < 1 || other_column > kScreenColumns) continue;
      ExpectCell(image, c.row, other_column, ' ', kLightGrey, kBlack);
    }
  }
}

TEST(WindowPictureTest, TextWrittenToTheScreenLandsInItsCell) {
  SKIP_WITHOUT_FONTS();
  TextScreen screen;
  screen.SetCursorVisible(false);
  screen.SetColour(14, 1);
  screen.Locate(2, 2);
  screen.Write("A\xC9");
  const RgbImage image = PcDisplayImage(screen.Snapshot(), kNoGraphics, true, true);
  ExpectCell(image, 2, 2, 'A', kYellow, kBlue);
  ExpectCell(image, 2, 3, 0xC9, kYellow, kBlue);
  ExpectCell(image, 1, 1, ' ', kLightGrey, kBlack);
}

TEST(WindowPictureTest, BlinkingCellsHideTheirGlyphInTheOffPhase) {
  SKIP_WITHOUT_FONTS();
  ScreenSnapshot screen = ScreenWith(4, 10, Cell{'A', 0x9E});  // blinking yellow on blue
  screen.cells.at(3 * kScreenColumns + 10) = Cell{'B', 0x1E};  // beside it, steady

  const RgbImage on = PcDisplayImage(screen, kNoGraphics, true, true);
  ExpectCell(on, 4, 10, 'A', kYellow, kBlue);
  ExpectCell(on, 4, 11, 'B', kYellow, kBlue);

  const RgbImage off = PcDisplayImage(screen, kNoGraphics, false, true);
  ExpectCell(off, 4, 10, ' ', kYellow, kBlue);
  ExpectCell(off, 4, 11, 'B', kYellow, kBlue);
}

TEST(WindowPictureTest, TheCursorUnderlinesItsCellWhenVisibleAndInItsOnPhase) {
  SKIP_WITHOUT_FONTS();
  struct Case {
    int row;
    int column;
    bool visible;
    bool phase_on;
    bool underlined;
  };
  const Case cases[] = {
      {5, 12, true, true, true},  {5, 12, true, false, false}, {5, 12, false, true, false},
      {25, 80, true, true, true}, {1, 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor at " << c.row << ", " << c.column
                                    << (c.visible ? " visible" : " hidden")
                                    << (c.phase_on ? ", on phase" : ", off phase"));
    ScreenSnapshot screen = ScreenWith(c.row, c.column, Cell{'A', 0x1E});
    screen.cursor_row = c.row;
    screen.cursor_column = c.column;
    screen.cursor_visible = c.visible;
    const RgbImage image = PcDisplayImage(screen, kNoGraphics, true, c.phase_on);
    ExpectCell(image, c.row, c.column, 'A', kYellow, kBlue, c.underlined);
    // Only the cursor's own cell.
    const int other_row = c.row == 1 ? 2 : c.row - 1;
    ExpectCell(image, other_row, c.column, ' ', kLightGrey, kBlack);
  }
}

TEST(WindowPictureTest, TheTextModeIsShownWhenEitherSnapshotSaysSo) {
  SKIP_WITHOUT_FONTS();
  Framebuffer framebuffer;
  framebuffer.SetMode(12);
  framebuffer.FillRect(0, 0, 639, 479, 4);
  const GraphicsSnapshot graphics = framebuffer.Snapshot();
  ScreenSnapshot text = ScreenWith(1, 1, Cell{'A', 0x1E});

  // The text screen has already left graphics, the framebuffer not yet.
  text.mode = kTextMode;
  EXPECT_EQ(PcDisplayImage(text, graphics, true, true).height, 400);
  // The framebuffer has left graphics, the text screen not yet.
  text.mode = 12;
  const RgbImage image = PcDisplayImage(text, GraphicsSnapshot{}, true, true);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
  ExpectCell(image, 1, 1, 'A', kYellow, kBlue);
}

TEST(WindowPictureTest, GraphicsModesShowTheirPixelsAtTheirOwnSize) {
  struct Case {
    int mode;
    int width;
    int height;
  };
  const Case cases[] = {{2, 640, 200}, {3, 720, 348}, {9, 640, 350}, {12, 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    Framebuffer framebuffer;
    framebuffer.SetMode(c.mode);
    framebuffer.Line(0, 0, c.width - 1, c.height - 1);
    framebuffer.SetPixel(c.width - 1, 0, 1);
    framebuffer.SetPixel(3, c.height - 1, 1);
    TextScreen text;
    text.SetMode(c.mode);
    text.Write("NOT DRAWN AGAIN");  // no painter: the cells must not show over the pixels
    const GraphicsSnapshot graphics = framebuffer.Snapshot();

    const RgbImage image = PcDisplayImage(text.Snapshot(), graphics, true, true);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), graphics.pixels.size());
    // Colour 1 is white in the two-colour modes, blue in the others; the
    // line is drawn in 1 there and 15 here. Nothing but the pixels shows.
    const bool two_colour = c.mode == 2 || c.mode == 3;
    EXPECT_EQ(PixelOf(image, c.width - 1, 0), two_colour ? kWhite : kBlue);
    EXPECT_EQ(PixelOf(image, 3, c.height - 1), two_colour ? kWhite : kBlue);
    EXPECT_EQ(PixelOf(image, c.width - 1, c.height - 1), kWhite);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const std::uint8_t index = graphics.pixels[i];
      const std::uint32_t expected = index == 0                  ? kBlack
                                     : index == 1 && !two_colour ? kBlue
                                                                 : kWhite;
      ASSERT_EQ(image.pixels[i], expected) << "pixel " << i;
    }
  }
}

TEST(WindowPictureTest, ColourIndicesMapThroughTheModesPalette) {
  const std::uint32_t palette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  for (int mode : {2, 3, 9, 12}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    GraphicsSnapshot graphics;
    graphics.mode = mode;
    graphics.width = 16;
    graphics.height = 2;
    for (int index = 0; index < 32; ++index) graphics.pixels.push_back(std::uint8_t(index));
    ScreenSnapshot text;
    text.mode = mode;
    const RgbImage image = PcDisplayImage(text, graphics, true, true);
    ASSERT_EQ(image.pixels.size(), 32u);
    for (int index = 0; index < 32; ++index) {
      // Past 15 only the four colour bits count.
      const int colour = index % 16;
      const std::uint32_t expected =
          mode == 2 || mode == 3 ? (colour == 0 ? kBlack : kWhite) : palette[colour];
      EXPECT_EQ(image.pixels[static_cast<std::size_t>(index)], expected) << "index " << index;
    }
  }
}

TEST(WindowPictureTest, PixelsMissingFromASnapshotShowBlack) {
  GraphicsSnapshot graphics;
  graphics.mode = 12;
  graphics.width = 4;
  graphics.height = 2;
  graphics.pixels = {15, 15, 15};
  ScreenSnapshot text;
  text.mode = 12;
  const RgbImage image = PcDisplayImage(text, graphics, true, true);
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{kWhite, kWhite, kWhite, kBlack, kBlack,
                                                      kBlack, kBlack, kBlack}));
}

TEST(WindowPictureTest, FitDisplayKeepsTheMonitorsShapeCentredAndAsLargeAsFits) {
  struct Case {
    int image_width;
    int image_height;
    int area_width;
    int area_height;
    DisplayRect expected;
  };
  const Case cases[] = {
      {640, 480, 1280, 960, {0, 0, 1280, 960}},  // exactly twice
      {640, 200, 640, 480, {0, 0, 640, 480}},    // shown twice as tall
      {640, 400, 640, 480, {0, 0, 640, 480}},    // the text mode
      {720, 348, 800, 600, {40, 30, 720, 540}},  // stretched to 4:3, whole width
      {720, 348, 1920, 1080, {240, 0, 1440, 1080}},
      {640, 350, 1920, 1080, {320, 60, 1280, 960}},
      {640, 480, 1001, 751, {0, 0, 1001, 751}},     // odd area: one multiple would leave much
      {640, 480, 1279, 959, {0, 0, 1279, 959}},     // just short of twice: as large as fits
      {640, 400, 960, 720, {0, 0, 960, 720}},       // the window's display area
      {640, 480, 1400, 1000, {60, 20, 1280, 960}},  // twice, a narrow margin
      {640, 480, 10000, 480, {4680, 0, 640, 480}},  // very wide
      {640, 480, 640, 5000, {0, 2260, 640, 480}},   // very tall
      // Smaller than the picture: the largest 4:3 rectangle.
      {640, 480, 600, 400, {33, 0, 533, 400}},
      {720, 348, 719, 2000, {0, 730, 719, 539}},
      {640, 480, 1, 1, {0, 0, 1, 1}},
      {640, 480, 3, 1, {1, 0, 1, 1}},
      {640, 480, 1, 3, {0, 1, 1, 1}},
      {640, 480, 2, 2, {0, 0, 2, 2}},  // 2 x 1.5 rounds to 2 x 2
      {640, 480, 0, 0, {0, 0, 0, 0}},
      {640, 480, 100, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image_width << " x " << c.image_height << " in "
                                    << c.area_width << " x " << c.area_height);
    const DisplayRect rect = FitDisplay(c.image_width, c.image_height, c.area_width, c.area_height);
    EXPECT_EQ(rect, c.expected) << rect.x << ", " << rect.y << ", " << rect.width << " x "
                                << rect.height;
  }
}

// Over many areas: inside the area, never empty, 4:3 to the nearest pixel,
// centred, and no larger whole multiple (or, below one, no wider rectangle)
// would fit.
TEST(WindowPictureTest, FitDisplayHoldsItsShapeInEveryArea) {
  for (int image_width : {640, 720}) {
    for (int area_width = 1; area_width <= 1500; area_width += 7) {
      for (int area_height = 1; area_height <= 1200; area_height += 11) {
        const DisplayRect rect = FitDisplay(image_width, 350, area_width, area_height);
        SCOPED_TRACE(testing::Message()
                     << image_width << " in " << area_width << " x " << area_height);
        ASSERT_GE(rect.width, 1);
        ASSERT_GE(rect.height, 1);
        ASSERT_LE(rect.width, area_width);
        ASSERT_LE(rect.height, area_height);
        ASSERT_EQ(rect.height, (rect.width * 3 + 2) / 4);
        ASSERT_EQ(rect.x, (area_width - rect.width) / 2);
        ASSERT_EQ(rect.y, (area_height - rect.height) / 2);
        const auto fits = [&](int width) {
          return width <= area_width && (width * 3 + 2) / 4 <= area_height;
        };
        if (rect.width >= image_width && rect.width % image_width == 0) {
          ASSERT_FALSE(fits(rect.width + image_width));
          // Within 85 % of the widest that fits.
          int widest = rect.width;
          while (fits(widest + 1)) ++widest;
          ASSERT_GE(rect.width * 20, widest * 17);
        } else if (rect.width >= image_width) {
          ASSERT_FALSE(fits(rect.width + 1));
        } else {
          ASSERT_FALSE(fits(image_width));
          ASSERT_FALSE(fits(rect.width + 1));
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvane
