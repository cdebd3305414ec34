// The framebuffer: the mode table, exact pixels of (styled, clipped) lines,
// boxes, the pen, pixel blocks put back by exclusive-or, the logical window
// and the text mode's refusals.
#include "platform/graphics/framebuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/failure.h"

namespace orvane {
namespace {

// The tests draw through a Framebuffer's public calls and compare the result with pixels worked
// out by hand. LitPixels turns a snapshot into a set of column and row pairs, so those comparisons
// ignore colour and drawing order; tests that care about colour read PixelAt or the snapshot's
// bytes. LineOnVga wraps that path for a single line, and FailureCode turns a thrown Failure into
// a number to compare. A graphics mode has to be set before drawing, and a later SetMode or Clear
// blanks the pixels between steps.
constexpr int kVga = 12;

using Pixel = std::pair<int, int>;  // column, row
using Pixels = std::set<Pixel>;

// Pixels are one byte each, row by row, so on a 640-wide screen (2, 1) is at index 642. Any
// nonzero colour counts as lit, so a wrong colour passes unnoticed here.
Pixels LitPixels(const Framebuffer& fb) {
  GraphicsSnapshot snapshot = fb.Snapshot();
  Pixels lit;
  for (int y = 0; y < snapshot.height; ++y) {
    for (int x = 0; x < snapshot.width; ++x) {
      if (snapshot.pixels[static_cast<std::size_t>(y) * snapshot.width + x] != 0) {
        lit.insert({x, y});
      }
    }
  }
  return lit;
}

// Both ends are included; an x_last below x_first gives the empty set.
Pixels RowSpan(int y, int x_first, int x_last) {
  Pixels pixels;
  for (int x = x_first; x <= x_last; ++x) pixels.insert({x, y});
  return pixels;
}

// A new framebuffer for each call keeps two lines under comparison from drawing over each other.
Pixels LineOnVga(double x0, double y0, double x1, double y1, std::uint16_t style = kSolidLine) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.Line(x0, y0, x1, y1, style);
  return LitPixels(fb);
}

// Returns 0 when the action finishes normally. Only Failure is caught: another kind of exception
// escapes and fails the test.
int FailureCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(FramebufferModes, TheFourModesAndNoOther) {
  struct Case {
    int mode, width, height, cell_height, foreground;
  };
  for (const Case& c : {Case{2, 640, 200, 8, 1}, Case{3, 720, 348, 14, 1},
                        Case{9, 640, 350, 14, 15}, Case{12, 640, 480, 16, 15}}) {
    SCOPED_TRACE(c.mode);
    Framebuffer fb;
    fb.SetMode(c.mode);
    GraphicsModeInfo info = fb.Info();
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.cell_height, c.cell_height);
    EXPECT_EQ(info.foreground, c.foreground);
    GraphicsSnapshot snapshot = fb.Snapshot();
    EXPECT_EQ(snapshot.mode, c.mode);
    EXPECT_EQ(snapshot.pixels, std::vector<std::uint8_t>(c.width * c.height, 0));
    // The corner-to-corner line ends on the last pixel, which shows both that the far corner is on
    // the screen and that lines use the mode's foreground colour.
    fb.Line(0, 0, c.width - 1, c.height - 1);
    EXPECT_EQ(fb.PixelAt(c.width - 1, c.height - 1), c.foreground);
  }
  // 0 is what Mode() reports without a graphics mode, yet it is refused as an argument too. A
  // refused mode leaves the framebuffer as it was.
  for (int mode : {0, 1, 5, 13, -12}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(GraphicsModeInfoOf(mode).has_value());
    Framebuffer fb;
    EXPECT_EQ(FailureCode([&] { fb.SetMode(mode); }), kErrIllegalFunctionCall);
    EXPECT_EQ(fb.Mode(), 0);
  }
}

TEST(FramebufferModes, SetModeClearsAndDropsTheWindow) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.SetLogicalWindow(0, 0, 1, 1);
  // In this window the line crosses the whole screen, so a SetMode that did not clear would leave
  // plenty of pixels behind.
  fb.Line(0, 0, 1, 1);
  fb.SetMode(kVga);
  EXPECT_TRUE(LitPixels(fb).empty());
  fb.PlotPoint(1, 1);  // screen coordinates again
  // Had the window survived, logical (1, 1) would have landed on the far corner (639, 479).
  EXPECT_EQ(LitPixels(fb), (Pixels{{1, 1}}));
}

TEST(FramebufferModes, DrawingWithoutAGraphicsModeFailsWithCode5) {
  Framebuffer fresh;
  Framebuffer left;
  left.SetMode(kVga);
  // The block has to be taken while the graphics mode is on, since GetBlock fails without one.
  // PutBlockXor then gets a well-formed block, and only the mode is left to refuse.
  PixelBlock block = left.GetBlock(0, 0, 1, 1);
  left.SetTextMode();
  // A framebuffer that never had a graphics mode and one that has left it must behave alike.
  for (Framebuffer* fb : {&fresh, &left}) {
    const std::vector<std::function<void()>> calls = {
        [&] { fb->Info(); },
        [&] { fb->Clear(); },
        [&] { fb->SetLogicalWindow(0, 0, 1, 1); },
        [&] { fb->ResetLogicalWindow(); },
        [&] { fb->Line(0, 0, 1, 1); },
        [&] { fb->Box(0, 0, 1, 1); },
        [&] { fb->PlotPoint(0, 0); },
        [&] { fb->LineTo(1, 1); },
        [&] { fb->GetBlock(0, 0, 1, 1); },
        [&] { fb->PutBlockXor(0, 0, block); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(FailureCode(calls[i]), kErrIllegalFunctionCall);
    }
    // The text painter's calls find no pixels to touch.
    fb->SetPixel(0, 0, 1);
    fb->FillRect(0, 0, 10, 10, 1);
    fb->ScrollPixelRowsUp(0, 10, 1, 1);
    EXPECT_EQ(fb->PixelAt(0, 0), 0);
    EXPECT_EQ(fb->Snapshot().mode, 0);
    EXPECT_TRUE(fb->Snapshot().pixels.empty());
  }
}

TEST(FramebufferModes, InvalidArgumentsFailWithCode5) {
  Framebuffer fb;
  fb.SetMode(kVga);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The calls share one framebuffer and run in order, so the tiny window set by the sixth is still
  // in force for the seventh.
  const std::vector<std::function<void()>> calls = {
      [&] { fb.SetLogicalWindow(0, 0, 0, 10); },  // no width
      [&] { fb.SetLogicalWindow(0, 5, 10, 5); },  // no height
      [&] { fb.SetLogicalWindow(0, 0, inf, 10); },
      [&] { fb.Line(0, 0, inf, 0); },
      [&] { fb.PlotPoint(nan, 0); },
      [&] {
        // The window itself is valid. Mapping the point divides 1e300 by a width of 1e-300, which
        // is beyond the range of a double, about 1.8e308.
        fb.SetLogicalWindow(0, 0, 1e-300, 1);
        fb.PlotPoint(1e300, 0);  // finite, but not once mapped
      },
      [&] {
        // A block of 2 by 2 needs four pixels, and three are given.
        fb.PutBlockXor(0, 0, PixelBlock{2, 2, {1, 2, 3}});
      },  // pixels do not fit
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FailureCode(calls[i]), kErrIllegalFunctionCall);
  }
  // None of the refused calls may draw part of its shape before it throws.
  EXPECT_TRUE(LitPixels(fb).empty());
}

TEST(FramebufferLines, ExactPixels) {
  struct Case {
    std::string name;
    double x0, y0, x1, y1;
    std::uint16_t style;
    Pixels expected;
  };
  // A style is read from its high bit down, one bit a pixel, and repeats after 16: 0xF0F0 lights
  // steps 0-3 and 8-11, 0x1111 lights 3, 7, 11 and 15. Steps count from the first end point even
  // when it is off the screen. From column -5, steps 8-11 are columns 3-6; from row 490, step 11
  // is row 479 and steps 16-19 are rows 474-471.
  const std::vector<Case> cases = {
      {"horizontal", 2, 3, 6, 3, kSolidLine, RowSpan(3, 2, 6)},
      {"vertical", 4, 1, 4, 4, kSolidLine, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"diagonal", 1, 4, 4, 1, kSolidLine, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
      // Minor coordinates 0, .25, .5, .75, 1: the half goes to the even row.
      {"shallow", 0, 0, 4, 1, kSolidLine, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {"steep", 0, 0, 1, 3, kSolidLine, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      // Real end points round to nearest, halves to even: 0.5 -> 0, 2.5 -> 2, 1.5 -> 2.
      {"rounded", 0.5, 1.5, 2.5, 1.5, kSolidLine, RowSpan(2, 0, 2)},
      {"one point", 3.4, 3.6, 2.6, 4.4, kSolidLine, {{3, 4}}},
      {"dashes from the first point",
       0,
       0,
       9,
       0,
       0xF0F0,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {8, 0}, {9, 0}}},
      {"dashes from the first point, reversed",
       9,
       0,
       0,
       0,
       0xF0F0,
       {{9, 0}, {8, 0}, {7, 0}, {6, 0}, {1, 0}, {0, 0}}},
      {"dashes starting off the screen", -5, 2, 10, 2, 0xF0F0, RowSpan(2, 3, 6)},
      {"vertical dashes from below the screen",
       7,
       490,
       7,
       470,
       0xF0F0,
       {{7, 479}, {7, 474}, {7, 473}, {7, 472}, {7, 471}}},
      {"dots", 0, 5, 12, 5, 0x1111, {{3, 5}, {7, 5}, {11, 5}}},
      {"clipped diagonal", -2, -2, 3, 3, kSolidLine, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"beyond the last column", 637, 9, 700, 9, kSolidLine, RowSpan(9, 637, 639)},
      {"wholly off the screen", -10, -1, 700, -1, kSolidLine, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineOnVga(c.x0, c.y0, c.x1, c.y1, c.style), c.expected);
  }
}

TEST(FramebufferLines, EitherEndFirstGivesTheSamePixels) {
  struct Ends {
    double x0, y0, x1, y1;
  };
  // Solid lines only, because a style starts at the first point and differs when reversed. In the
  // first case column 5 has the exact row 1.5; half to even gives 2 from both ends, while rounding
  // in the direction of travel would give 2 one way and 1 the other.
  for (const Ends& e : {Ends{0, 0, 10, 3}, Ends{0.5, 0.5, 7.5, 3.5}, Ends{1, 7, 4, 0},
                        Ends{2.5, 1.5, 9.5, 6.5}, Ends{3, 0, 0, 6}, Ends{-7.3, 2.2, 30.1, 11.9}}) {
    SCOPED_TRACE(std::to_string(e.x0) + "," + std::to_string(e.y0));
    EXPECT_EQ(LineOnVga(e.x0, e.y0, e.x1, e.y1), LineOnVga(e.x1, e.y1, e.x0, e.y0));
  }
}

// A line cut by the screen's edge keeps the pixels, and the style phase, that
// it shows where it is fully on the screen. Shifted by an even number of
// pixels the rounding of the ends is unchanged.
TEST(FramebufferLines, ClippingKeepsTheOnScreenPixelsAndTheStylePhase) {
  // Large enough to bring every case fully onto the screen: the lowest coordinate, -60.1, becomes
  // 39.9. Being even matters for halves: -37.5 rounds to -38 and 62.5 to 62, still 100 apart,
  // whereas a shift of 101 would give 63.5, which rounds to 64 instead of 63.
  constexpr int kShift = 100;
  struct Case {
    double x0, y0, x1, y1;
    std::uint16_t style;
  };
  for (const Case& c :
       {Case{-37.5, -11.2, 60.3, 40.5, kSolidLine}, Case{-37.5, -11.2, 60.3, 40.5, 0xF0F0},
        Case{55.2, 8.5, -20.5, -60.1, 0xF0F0}, Case{-9, 80, 5, -30, 0x1111}}) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
    Pixels clipped = LineOnVga(c.x0, c.y0, c.x1, c.y1, c.style);
    Pixels expected;
    for (auto [x, y] :
         LineOnVga(c.x0 + kShift, c.y0 + kShift, c.x1 + kShift, c.y1 + kShift, c.style)) {
      // Pixels below the shift in either direction are the ones the unshifted line loses at the
      // left or top edge. The right and bottom need no check, as no case reaches past column 60 or
      // row 80.
      if (x >= kShift && y >= kShift) expected.insert({x - kShift, y - kShift});
    }
    // Two empty sets would compare equal and prove nothing.
    EXPECT_FALSE(clipped.empty());
    EXPECT_EQ(clipped, expected);
  }
}

TEST(FramebufferLines, HugeLinesCostOnlyTheirPixelsOnTheScreen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  // Walking this line pixel by pixel would take 2e18 steps, and the 1e300 below does not even fit
  // a 64-bit integer.
  fb.Line(-1e18, 100, 1e18, 100);
  fb.Line(320, 1e300, 320, -1e300);
  fb.Line(-1e18, -5, 1e18, -5);  // above the top
  Pixels expected = RowSpan(100, 0, 639);
  for (int y = 0; y < 480; ++y) expected.insert({320, y});
  EXPECT_EQ(LitPixels(fb), expected);

  // The phase still counts from the far first point: 1e18 is a multiple of 16.
  fb.Clear();
  // Column 0 is therefore at the first bit of the style: columns 0-3 are lit, 4-7 dark, and 8
  // starts the next dash.
  fb.Line(-1e18, 7, 1e18, 7, 0xF0F0);
  EXPECT_EQ(fb.PixelAt(0, 7), 15);
  EXPECT_EQ(fb.PixelAt(3, 7), 15);
  EXPECT_EQ(fb.PixelAt(4, 7), 0);
  EXPECT_EQ(fb.PixelAt(8, 7), 15);
}

TEST(FramebufferShapes, BoxDrawsTheFourEdges) {
  Pixels expected = RowSpan(1, 2, 5);
  expected.merge(RowSpan(3, 2, 5));
  // The middle row holds just the two sides; columns 3 and 4 stay dark because the box is not
  // filled.
  expected.insert({{2, 2}, {5, 2}});
  for (auto [x0, y0, x1, y1] : {std::tuple{2, 1, 5, 3}, std::tuple{5, 3, 2, 1}}) {
    Framebuffer fb;
    fb.SetMode(kVga);
    fb.Box(x0, y0, x1, y1);
    EXPECT_EQ(LitPixels(fb), expected);
  }
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.Box(-10, -10, 700, 500);  // only the edges on the screen are there: none
  EXPECT_TRUE(LitPixels(fb).empty());
}

TEST(FramebufferShapes, PlotPointAndLineToFollowThePen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.LineTo(320, 240);  // the pen starts at the centre of the screen
  EXPECT_EQ(LitPixels(fb), (Pixels{{320, 240}}));

  fb.Clear();
  fb.PlotPoint(10, 10);
  EXPECT_EQ(LitPixels(fb), (Pixels{{10, 10}}));
  // The next line starts on this one's last pixel, (13, 10), which must stay lit although it is
  // drawn twice.
  fb.LineTo(13, 10);
  fb.LineTo(13, 12);
  fb.PlotPoint(-50, -50);  // off the screen, but the pen goes there
  // Had the pen stayed at (13, 12), this line would have lit pixels on its way to the left edge.
  fb.LineTo(-50, 2);
  Pixels expected = RowSpan(10, 10, 13);
  expected.insert({{13, 11}, {13, 12}});
  EXPECT_EQ(LitPixels(fb), expected);
}

TEST(FramebufferWindow, TheZoomWindowFillsTheScreen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  // A logical x maps to (x - 100) * 639 / 80 and a y to (y - 50) * 479 / 30, so the window's
  // corners fall on the first and last pixels.
  fb.SetLogicalWindow(100, 50, 180, 80);
  fb.PlotPoint(100, 50);
  fb.PlotPoint(180, 80);
  fb.PlotPoint(140, 65);  // 319.5, 239.5: halves go to the even pixel
  EXPECT_EQ(LitPixels(fb), (Pixels{{0, 0}, {639, 479}, {320, 240}}));

  fb.Clear();
  fb.Line(90, 60, 200, 60);  // row 10 * 479 / 30 = 159.67
  EXPECT_EQ(LitPixels(fb), RowSpan(160, 0, 639));

  // Blocks and the pen are in logical coordinates too.
  PixelBlock block = fb.GetBlock(100, 59, 102, 61);
  EXPECT_EQ(block.width, 17);   // columns 0..16
  EXPECT_EQ(block.height, 33);  // rows 144..176
  fb.PlotPoint(100, 50);
  fb.LineTo(101, 50);
  // PixelAt takes screen coordinates whatever the window: logical 101 is column 7.99, so 8.
  EXPECT_EQ(fb.PixelAt(8, 0), 15);

  // Corners given the other way round make the same window.
  fb.SetLogicalWindow(180, 80, 100, 50);
  fb.Clear();
  fb.PlotPoint(100, 50);
  EXPECT_EQ(LitPixels(fb), (Pixels{{0, 0}}));

  fb.ResetLogicalWindow();
  fb.Clear();
  fb.PlotPoint(100, 50);
  EXPECT_EQ(LitPixels(fb), (Pixels{{100, 50}}));
}

TEST(FramebufferBlocks, PuttingABlockTwiceRestoresTheScreen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.Box(10, 10, 20, 15);
  fb.SetPixel(12, 12, 4);
  fb.Line(0, 0, 639, 479);
  PixelBlock block = fb.GetBlock(20, 15, 10, 10);  // corners in any order
  ASSERT_EQ(block.width, 11);
  ASSERT_EQ(block.height, 6);
  // The block's origin is the smaller corner (10, 10), so screen pixel (12, 12) is at row 2,
  // column 2 of an 11-wide block. The next check reads its last pixel, from (20, 15).
  EXPECT_EQ(block.pixels[2 * 11 + 2], 4);
  EXPECT_EQ(block.pixels[5 * 11 + 10], 15);

  const std::vector<std::uint8_t> before = fb.Snapshot().pixels;
  // On the screen, across each edge and corner, and wholly off it.
  for (auto [x, y] : {Pixel{300, 40}, Pixel{634, 476}, Pixel{-5, -3}, Pixel{-3, 300},
                      Pixel{700, 10}, Pixel{-20, -20}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    fb.PutBlockXor(x, y, block);
    for (int by = 0; by < block.height; ++by) {
      for (int bx = 0; bx < block.width; ++bx) {
        int sx = x + bx, sy = y + by;
        // The parts of the block beyond an edge are dropped, not wrapped to the other side.
        if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
        EXPECT_EQ(fb.PixelAt(sx, sy), before[sy * 640 + sx] ^ block.pixels[by * block.width + bx]);
      }
    }
    // The second exclusive-or cancels the first: 15 ^ 4 = 11, and 11 ^ 4 = 15.
    fb.PutBlockXor(x, y, block);
    EXPECT_EQ(fb.Snapshot().pixels, before);
  }
}

TEST(FramebufferBlocks, BlocksAreCutToTheScreen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.SetPixel(0, 0, 9);
  // Columns 0..3 and rows 0..2 remain, and the block's first pixel is then screen pixel (0, 0),
  // not (-5, -5).
  PixelBlock corner = fb.GetBlock(-5, -5, 3, 2);
  EXPECT_EQ(corner.width, 4);
  EXPECT_EQ(corner.height, 3);
  EXPECT_EQ(corner.pixels.front(), 9);
  EXPECT_TRUE(fb.GetBlock(-10, -10, -1, -1).empty());
  // Columns too large for an int still give an empty block rather than a failure.
  EXPECT_TRUE(fb.GetBlock(-1e18, 5, -1e17, 6).empty());
  fb.PutBlockXor(0, 0, PixelBlock{});  // an empty block changes nothing
  EXPECT_EQ(fb.PixelAt(0, 0), 9);
}

TEST(FramebufferPixels, DirectAccessStaysOnTheScreen) {
  Framebuffer fb;
  fb.SetMode(kVga);
  fb.SetPixel(-1, 0, 15);
  // Without a check on the column, index 640 would be the first pixel of row 1.
  fb.SetPixel(640, 0, 15);
  fb.SetPixel(0, 480, 15);
  EXPECT_TRUE(LitPixels(fb).empty());
  EXPECT_EQ(fb.PixelAt(-1, -1), 0);
  EXPECT_EQ(fb.PixelAt(640, 479), 0);

  // The corners are inclusive and cut to the screen, leaving columns 636..639 and rows 477..479.
  fb.FillRect(636, 477, 700, 900, 2);
  EXPECT_EQ(LitPixels(fb).size(), 4u * 3u);
  EXPECT_EQ(fb.PixelAt(639, 479), 2);

  Framebuffer cga;
  cga.SetMode(2);  // two colours: one bit of colour
  cga.SetPixel(0, 0, 15);
  // Only the lowest bit is kept: 15 becomes 1, but 14 is even and becomes 0.
  cga.SetPixel(1, 0, 14);
  EXPECT_EQ(cga.PixelAt(0, 0), 1);
  EXPECT_EQ(cga.PixelAt(1, 0), 0);
}

TEST(FramebufferPixels, ScrollPixelRowsUpMovesOnlyTheRange) {
  Framebuffer fb;
  fb.SetMode(kVga);
  for (int y = 0; y < 6; ++y) fb.FillRect(0, y, 639, y, static_cast<std::uint8_t>(y + 1));
  auto column = [&] {
    std::vector<int> values;
    for (int y = 0; y < 6; ++y) values.push_back(fb.PixelAt(5, y));
    return values;
  };
  // Within rows 1..4, rows 3 and 4 move up by two and the two rows left free take colour 9; rows 0
  // and 5 keep their 1 and 6.
  fb.ScrollPixelRowsUp(1, 4, 2, 9);
  EXPECT_EQ(column(), (std::vector<int>{1, 4, 5, 9, 9, 6}));
  fb.ScrollPixelRowsUp(0, 2, 10, 7);  // more rows than the range: all filled
  EXPECT_EQ(column(), (std::vector<int>{7, 7, 7, 9, 9, 6}));
  fb.ScrollPixelRowsUp(470, 900, 1, 3);  // cut at the bottom
  EXPECT_EQ(fb.PixelAt(0, 479), 3);
  EXPECT_EQ(fb.PixelAt(0, 469), 0);
}

TEST(FramebufferSnapshot, GenerationCountsChanges) {
  Framebuffer fb;
  std::uint64_t last = fb.Generation();
  // Each call compares with the previous one and moves the mark, so it must be made once after
  // every step.
  auto changed = [&] {
    std::uint64_t now = fb.Generation();
    bool result = now != last;
    last = now;
    return result;
  };
  fb.SetMode(kVga);
  EXPECT_TRUE(changed());
  fb.Line(0, 0, 10, 0);
  EXPECT_TRUE(changed());
  fb.Line(0, 0, 10, 0);  // the same pixels again
  EXPECT_FALSE(changed());
  fb.Line(-10, -10, 700, -10);  // nothing on the screen
  EXPECT_FALSE(changed());
  // A window change counts although no pixel changes.
  fb.SetLogicalWindow(0, 0, 10, 10);
  EXPECT_TRUE(changed());
  fb.ResetLogicalWindow();
  EXPECT_TRUE(changed());
  fb.SetPixel(3, 3, 4);
  EXPECT_TRUE(changed());
  EXPECT_EQ(fb.Snapshot().generation, fb.Generation());
  fb.SetTextMode();
  EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace orvane
