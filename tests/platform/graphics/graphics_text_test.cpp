// Tests of text painted into the graphics screen: a cell lands on its pixels
// in its colours, scrolling and clearing stay within their band of rows, and
// nothing is drawn while the display is in the text mode.
#include "platform/graphics/graphics_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/graphics/console_font.h"

namespace orvane {
namespace {

constexpr std::uint8_t kUntouched = 5;  // a colour the tests paint nowhere

bool FontsInstalled() { return std::filesystem::is_directory("/usr/share/consolefonts"); }

#define SKIP_WITHOUT_FONTS()                                                            \
  if (!FontsInstalled()) {                                                              \
    GTEST_SKIP() << "no console fonts: install the Debian package console-setup-linux"; \
  }

TEST(GraphicsTextTest, PaintsACellOnItsPixelsInItsColours) {
  SKIP_WITHOUT_FONTS();
  struct Case {
    int mode;
    int row;
    int column;
    std::uint8_t attribute;
    std::uint8_t foreground;
    std::uint8_t background;
    std::uint8_t outside;  // what the rest of the screen holds
  };
  // Two-colour modes keep only colours 0 and 1: the screen around the cell is
  // 1 there, so a background painted outside the cell shows.
  const Case cases[] = {
      {12, 3, 5, MakeAttribute(14, 1), 14, 1, kUntouched},
      {12, 25, 80, MakeAttribute(15 + kBlinkBit, 6), 15, 6, kUntouched},
      {9, 1, 1, MakeAttribute(10, 2), 10, 2, kUntouched},
      {2, 25, 80, MakeAttribute(14, 1), 1, 0, 1},
      {3, 2, 40, MakeAttribute(7, 4), 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Framebuffer framebuffer;
    framebuffer.SetMode(c.mode);
    const GraphicsModeInfo info = framebuffer.Info();
    framebuffer.FillRect(0, 0, info.width - 1, info.height - 1, c.outside);
    GraphicsTextPainter painter(framebuffer);
    painter.PaintCell(c.row, c.column, Cell{'A', c.attribute});

    const GlyphRows& glyph = ConsoleFontForCellHeight(info.cell_height).Glyph('A');
    const int left = (c.column - 1) * kCellWidth;
    const int top = (c.row - 1) * info.cell_height;
    for (int y = 0; y < info.height; ++y) {
      for (int x = 0; x < info.width; ++x) {
        std::uint8_t expected = c.outside;
        if (x >= left && x < left + kCellWidth && y >= top && y < top + info.cell_height) {
          const bool set = glyph[static_cast<std::size_t>(y - top)] & (0x80 >> (x - left));
          expected = set ? c.foreground : c.background;
        }
        ASSERT_EQ(framebuffer.PixelAt(x, y), expected) << "x " << x << ", y " << y;
      }
    }
  }
}

// Every pixel row of the screen gets its own colour from its text row, so a
// row moved to the wrong place or left behind shows.
std::uint8_t RowColour(int y, int cell_height) {
  return static_cast<std::uint8_t>(y / cell_height % 14 + 1);
}

TEST(GraphicsTextTest, ScrollingAndClearingStayWithinTheirRows) {
  struct Case {
    int mode;
    int top;
    int bottom;
    bool scroll;
  };
  const Case cases[] = {
      {12, 2, 4, true}, {12, 1, 25, true},  // mode 12 has pixel rows below text row 25
      {12, 7, 7, true}, {9, 24, 25, true}, {12, 3, 5, false}, {9, 25, 25, false},
  };
  const std::uint8_t attribute = MakeAttribute(15, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", rows " << c.top << ".." << c.bottom
                                    << (c.scroll ? " scrolled" : " cleared"));
    Framebuffer framebuffer;
    framebuffer.SetMode(c.mode);
    const GraphicsModeInfo info = framebuffer.Info();
    for (int y = 0; y < info.height; ++y) {
      framebuffer.FillRect(0, y, info.width - 1, y, RowColour(y, info.cell_height));
    }
    GraphicsTextPainter painter(framebuffer);
    if (c.scroll) {
      painter.ScrollRowsUp(c.top, c.bottom, attribute);
    } else {
      painter.ClearRows(c.top, c.bottom, attribute);
    }

    const int first = (c.top - 1) * info.cell_height;
    const int last = c.bottom * info.cell_height - 1;
    for (int y = 0; y < info.height; ++y) {
      std::uint8_t expected = RowColour(y, info.cell_height);
      if (y >= first && y <= last) {
        const int source = y + info.cell_height;
        expected = c.scroll && source <= last ? RowColour(source, info.cell_height) : 0;
      }
      for (int x : {0, info.width - 1}) {
        ASSERT_EQ(framebuffer.PixelAt(x, y), expected) << "x " << x << ", y " << y;
      }
    }
  }
}

TEST(GraphicsTextTest, TextWrittenToTheScreenIsPaintedThroughThePainter) {
  SKIP_WITHOUT_FONTS();
  constexpr int kMode = 12;
  Framebuffer framebuffer;
  TextScreen screen;
  GraphicsTextPainter painter(framebuffer);
  framebuffer.SetMode(kMode);
  screen.SetMode(kMode);
  screen.SetCellPainter(&painter);
  screen.SetColour(14, 1);
  screen.Locate(2, 1);
  screen.Write("\xC9");

  const int cell_height = framebuffer.Info().cell_height;
  const GlyphRows& corner = ConsoleFontForCellHeight(cell_height).Glyph(0xC9);
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool set = corner[static_cast<std::size_t>(y)] & (0x80 >> x);
      EXPECT_EQ(framebuffer.PixelAt(x, cell_height + y), set ? 14 : 1);
    }
  }
}

TEST(GraphicsTextTest, TheTextModeIsLeftAlone) {
  Framebuffer framebuffer;
  framebuffer.SetMode(12);
  framebuffer.SetTextMode();
  const GraphicsSnapshot before = framebuffer.Snapshot();
  GraphicsTextPainter painter(framebuffer);
  EXPECT_NO_THROW({
    painter.PaintCell(1, 1, Cell{'A', kDefaultAttribute});
    painter.ScrollRowsUp(1, 25, kDefaultAttribute);
    painter.ClearRows(1, 25, kDefaultAttribute);
  });
  EXPECT_EQ(framebuffer.Snapshot().pixels, before.pixels);
  EXPECT_EQ(framebuffer.Mode(), 0);
}

TEST(GraphicsTextTest, CheckingTheFontsFindsAllThree) {
  SKIP_WITHOUT_FONTS();
  EXPECT_NO_THROW(CheckGraphicsFonts());
}

}  // namespace
}  // namespace orvane
