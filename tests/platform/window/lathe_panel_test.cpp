// Tests of the lathe panel's picture: lamps lit and unlit for every switch
// and output line, the bar's silhouette as cut with the spindle axis, the
// tool marker where the tool is, what the real card and a missing machine
// show, and sizes from none to past the largest, with wild views.
#include "platform/window/lathe_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "platform/graphics/console_font.h"
#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

bool FontsInstalled() { return std::filesystem::is_directory("/usr/share/consolefonts"); }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would run on.
#define SKIP_WITHOUT_FONTS()                                                            \
  if (!FontsInstalled()) {                                                              \
    GTEST_SKIP() << "no console fonts: install the Debian package console-setup-linux"; \
  }

constexpr int kFontHeight = 16;
// Bit 7 of a glyph row is its leftmost pixel, so column 3 is tested with 0x80 >> 3 = 0x10.
constexpr std::uint8_t kGlyphLeftmostBit = 0x80;

struct Size {
  int width;
  int height;
};
// From the smallest panel the front-end makes to a tall full-screen one.
constexpr Size kSizes[] = {{200, 300}, {240, 420}, {320, 480}, {480, 900}, {1920, 1080}};

// A bar from Z 0 to 2 of radius 0.5, cut to 0.3 from Z 0.5 to 1.0, the tool
// tip at the end of that cut.
constexpr double kBarLength = 2.0;
constexpr double kBarRadius = 0.5;
constexpr double kCutRadius = 0.3;
constexpr double kCutFromZ = 0.5;
constexpr double kCutToZ = 1.0;
constexpr double kEntryInches = 0.002;

// The base view that the tests alter one aspect at a time. Its numbers agree with each other at
// 4000 steps per inch: X 0.3 is 1200 steps and Z 1.0 is 4000.
LatheView CutBarView() {
  LatheView view;
  view.present = true;
  view.x_inches = view.tool_x_inches = kCutRadius;
  view.z_inches = view.tool_z_inches = kCutToZ;
  view.x_steps = 1200;
  view.z_steps = 4000;
  view.rate_steps_per_second = 2000;
  view.stock_mounted = true;
  view.stock_start_z = 0;
  view.stock_end_z = kBarLength;
  view.stock_sample_inches = kEntryInches;
  view.stock_full_radius = kBarRadius;
  // The extra entry gives both ends of the bar a sample: 2.0 / 0.002 is 1000 intervals, so 1001
  // entries. Entry k stands for Z = k * 0.002, which puts the cut at about entries 250 to 500.
  const auto entries = static_cast<std::size_t>(kBarLength / kEntryInches) + 1;
  for (std::size_t k = 0; k < entries; ++k) {
    const double z = static_cast<double>(k) * kEntryInches;
    const bool cut = z >= kCutFromZ && z <= kCutToZ;
    view.stock_radius.push_back(static_cast<float>(cut ? kCutRadius : kBarRadius));
  }
  return view;
}

std::uint32_t PixelAt(const PanelImage& image, int x, int y) {
  EXPECT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << x << "," << y;
  // EXPECT_TRUE records a failure but does not leave the function, so this second check is what
  // prevents a read outside the pixels.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

// Whether the text is drawn anywhere in the picture in the font, exactly:
// its glyphs' pixels in the text colour and none of the rest of their cells.
bool ShowsText(const PanelImage& image, std::string_view text) {
  // Tries every position where the whole text fits and gives up on a position at its first wrong
  // pixel, through the match test in each loop. A text wider than the picture, or a picture lower
  // than one glyph, is never found.
  const ConsoleFont& font = ConsoleFontForCellHeight(kFontHeight);
  const int text_width = static_cast<int>(text.size()) * kFontWidth;
  for (int y = 0; y + kFontHeight <= image.height; ++y) {
    for (int x = 0; x + text_width <= image.width; ++x) {
      bool match = true;
      for (std::size_t i = 0; match && i < text.size(); ++i) {
        const GlyphRows& glyph = font.Glyph(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; match && row < kFontHeight; ++row) {
          for (int column = 0; match && column < kFontWidth; ++column) {
            const bool set =
                (glyph[static_cast<std::size_t>(row)] & (kGlyphLeftmostBit >> column)) != 0;
            const std::uint32_t pixel =
                image.pixels[static_cast<std::size_t>(y + row) *
                                 static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x + static_cast<int>(i) * kFontWidth +
                                                      column)];
            // A set glyph bit needs the text colour and a clear bit needs any other colour, so the
            // text is found on whatever background it was drawn.
            match = set == (pixel == kPanelText);
          }
        }
      }
      if (match) return true;
    }
  }
  return false;
}

bool AnyPixel(const PanelImage& image, std::uint32_t colour) {
  for (const std::uint32_t pixel : image.pixels) {
    if (pixel == colour) return true;
  }
  return false;
}

TEST(LathePanelLamps, EachSwitchAndOutputLightsItsOwnLamp) {
  SKIP_WITHOUT_FONTS();
  for (const Size size : kSizes) {
    LatheView view = CutBarView();
    // One layout serves all the pictures of this size, so the lamps have to stay in place whatever
    // the switches and outputs show.
    const PanelLayout layout = LathePanelLayout(view, size.width, size.height, false);
    ASSERT_TRUE(layout.switch_lamps_shown);
    ASSERT_TRUE(layout.output_lamps_shown);
    for (std::size_t lit = 0; lit < kPanelSwitchLamps; ++lit) {
      // One bit is set at a time and every lamp is read, so a swapped pair or a lamp that follows
      // its neighbour fails. With lit = 2 the byte is 4 and only lamp 2 may be lit.
      view.switches_made = static_cast<std::uint8_t>(1u << lit);
      const PanelImage image = LathePanelImage(view, size.width, size.height, false);
      for (std::size_t k = 0; k < kPanelSwitchLamps; ++k) {
        const PanelPoint centre = layout.switch_lamps[k];
        EXPECT_EQ(PixelAt(image, centre.x, centre.y), k == lit ? kPanelSwitchLit : kPanelLampUnlit)
            << size.width << "x" << size.height << " switch " << k << " with " << lit << " made";
      }
    }
    view.switches_made = 0;
    // The four values are every combination of the two low lines; with 2, output 0 is unlit and
    // output 1 is lit.
    for (const std::uint8_t lines : {0, 1, 2, 3}) {
      view.output_lines = lines;
      const PanelImage image = LathePanelImage(view, size.width, size.height, false);
      for (std::size_t k = 0; k < kPanelOutputLamps; ++k) {
        const PanelPoint centre = layout.output_lamps[k];
        const bool on = (lines & (1u << k)) != 0;
        // The braces turn the byte into an int, since a uint8_t would be streamed as a character.
        EXPECT_EQ(PixelAt(image, centre.x, centre.y), on ? kPanelOutputLit : kPanelLampUnlit)
            << size.width << "x" << size.height << " output " << k << " lines " << int{lines};
      }
    }
  }
}

TEST(LathePanelLamps, LabelledAsTheCardsBits) {
  SKIP_WITHOUT_FONTS();
  // The smallest of kSizes, where the labels have the least room.
  const PanelImage image = LathePanelImage(CutBarView(), 200, 300, false);
  for (const std::string_view label : {"X-", "X+", "Z-", "Z+", "3-", "3+"}) {
    EXPECT_TRUE(ShowsText(image, label)) << label;
  }
  // The lamp of bit k sits left of the lamp of bit k + 1, on one row.
  const PanelLayout layout = LathePanelLayout(CutBarView(), 200, 300, false);
  for (std::size_t k = 1; k < kPanelSwitchLamps; ++k) {
    EXPECT_GT(layout.switch_lamps[k].x, layout.switch_lamps[k - 1].x);
    EXPECT_EQ(layout.switch_lamps[k].y, layout.switch_lamps[0].y);
  }
  // Ties the label order to the card's bits at compile time: value 1 is bit 0, the first lamp, and
  // value 2 is bit 1, the one to its right.
  static_assert(kXNegativeLimitBit == 1 && kXPositiveLimitBit == 2);
}

TEST(LathePanelStock, SilhouetteOfTheCutBarOverItsAxis) {
  SKIP_WITHOUT_FONTS();
  const LatheView view = CutBarView();
  for (const Size size : kSizes) {
    const PanelLayout layout = LathePanelLayout(view, size.width, size.height, false);
    ASSERT_TRUE(layout.stock_shown) << size.width << "x" << size.height;
    const PanelImage image = LathePanelImage(view, size.width, size.height, false);
    // The frame comes from the same view and area as the picture, so StockColumnOf and StockRowOf
    // turn inches into the pixels where the drawing put them.
    const StockFrame frame = StockFrameOf(view, layout.stock_area);
    const PanelRect& area = layout.stock_area;
    // The frame must reach past both ends of the bar and at least to its radius, or the points
    // sampled beside and above it would fall outside the area.
    EXPECT_LT(frame.left_z, 0);
    EXPECT_GT(frame.right_z, kBarLength);
    EXPECT_GE(frame.top_x, kBarRadius);

    // Z 0.65: inside the cut, but well away from the tool tip at Z 1.0, whose marker would hide
    // the colours looked for.
    const int cut_column = StockColumnOf(frame, (kCutFromZ + kCutToZ) / 2 - 0.1);
    const int whole_column = StockColumnOf(frame, 1.5);
    const int beside_column = StockColumnOf(frame, -0.02);
    // Radius 0.4 lies between the cut at 0.3 and the full bar at 0.5, so this row is background
    // over the cut and bar elsewhere. The next row, at 0.15, is bar in both places.
    const int between_row = StockRowOf(frame, (kCutRadius + kBarRadius) / 2);
    const int low_row = StockRowOf(frame, kCutRadius / 2);
    // Rows count downwards while the radius grows upwards, so subtracting 3 goes to just above the
    // bar's top edge.
    const int above_row = StockRowOf(frame, kBarRadius) - 3;
    const int axis_row = StockRowOf(frame, 0);
    for (const int column : {cut_column, whole_column, beside_column}) {
      ASSERT_GE(column, area.x);
      ASSERT_LT(column, area.x + area.width);
    }
    ASSERT_GE(above_row, area.y);
    ASSERT_LT(axis_row, area.y + area.height);
    // In a small panel the two radii could round to one row, and the colours expected above and
    // below the cut would then contradict each other.
    ASSERT_LT(between_row, low_row);
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    EXPECT_EQ(PixelAt(image, cut_column, between_row), kPanelBackground)
        << name << " above the cut";
    EXPECT_EQ(PixelAt(image, cut_column, low_row), kPanelBar) << name << " below the cut";
    EXPECT_EQ(PixelAt(image, whole_column, between_row), kPanelBar) << name << " uncut";
    EXPECT_EQ(PixelAt(image, whole_column, above_row), kPanelBackground)
        << name << " above the bar";
    EXPECT_EQ(PixelAt(image, beside_column, low_row), kPanelBackground)
        << name << " beside the bar";
    // The centre line runs along the axis row, dashed.
    int on_axis = 0;
    for (int x = area.x; x < area.x + area.width; ++x)
      on_axis += PixelAt(image, x, axis_row) == kPanelAxis;
    // More than half the row in the axis colour, but not all of it, is what tells a dashed line
    // from a stray pixel or a solid one.
    EXPECT_GT(on_axis, area.width / 2) << name;
    EXPECT_LT(on_axis, area.width) << name;
  }
}

TEST(LathePanelStock, ToolMarkerAtTheToolTip) {
  SKIP_WITHOUT_FONTS();
  // After the end of the cut come tips that the bar alone would not bring into view: above and
  // left of it, beyond its right end, and just below the axis.
  const struct {
    double x;
    double z;
  } tips[] = {{kCutRadius, kCutToZ}, {1.5, -0.5}, {0.6, 2.5}, {-0.1, 1.0}};
  for (const Size size : kSizes) {
    for (const auto& tip : tips) {
      LatheView view = CutBarView();
      view.tool_x_inches = tip.x;
      view.tool_z_inches = tip.z;
      const PanelLayout layout = LathePanelLayout(view, size.width, size.height, false);
      // Worked out anew for each tip, since the frame depends on where the tool is as well as on
      // the bar.
      const StockFrame frame = StockFrameOf(view, layout.stock_area);
      const PanelImage image = LathePanelImage(view, size.width, size.height, false);
      const int column = StockColumnOf(frame, tip.z);
      const int row = StockRowOf(frame, tip.x);
      const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) +
                               " tip " + std::to_string(tip.x) + "," + std::to_string(tip.z);
      // The frame takes the tool in, with room above it for the marker.
      const PanelRect& area = layout.stock_area;
      ASSERT_TRUE(column >= area.x && column < area.x + area.width) << name;
      ASSERT_TRUE(row >= area.y + 8 && row < area.y + area.height) << name;
      EXPECT_EQ(PixelAt(image, column, row), kPanelTool) << name;
      // The marker is a wedge that stands on its point: six rows up it still covers two columns to
      // the left, while at the tip it has ended by three. The eight rows checked above keep these
      // reads inside the area.
      EXPECT_EQ(PixelAt(image, column, row - 6), kPanelTool) << name;
      EXPECT_EQ(PixelAt(image, column - 2, row - 6), kPanelTool) << name << " widening up";
      EXPECT_NE(PixelAt(image, column - 3, row), kPanelTool) << name << " a point at the tip";
    }
  }
}

TEST(LathePanelText, PositionRateAndWhatEachMachineKnows) {
  SKIP_WITHOUT_FONTS();
  LatheView view = CutBarView();
  // Has more digits than are shown, so the text must be rounded to 1.2346 and not cut to 1.2345.
  view.x_inches = 1.23456;
  view.z_inches = -0.5;
  view.x_steps = 4938;
  view.z_steps = -2000;
  for (const Size size : {Size{200, 300}, Size{640, 480}}) {
    const PanelImage sim = LathePanelImage(view, size.width, size.height, false);
    EXPECT_TRUE(ShowsText(sim, "X    1.2346 in")) << size.width;
    EXPECT_TRUE(ShowsText(sim, "Z   -0.5000 in")) << size.width;
    EXPECT_TRUE(ShowsText(sim, "4938 steps")) << size.width;
    EXPECT_TRUE(ShowsText(sim, "-2000 steps")) << size.width;
    EXPECT_TRUE(ShowsText(sim, "2000 steps/s")) << size.width;

    // The view is the same and only the flag differs, so the position, rate, bar and tool must be
    // left out because of the flag and not for want of data.
    const PanelImage real = LathePanelImage(view, size.width, size.height, true);
    EXPECT_TRUE(ShowsText(real, "4938 steps")) << size.width;
    EXPECT_TRUE(ShowsText(real, "-2000 steps")) << size.width;
    EXPECT_FALSE(ShowsText(real, "1.2346")) << size.width;
    EXPECT_FALSE(ShowsText(real, "steps/s")) << size.width;
    EXPECT_TRUE(ShowsText(real, "Position not measured")) << size.width;
    EXPECT_FALSE(AnyPixel(real, kPanelBar)) << size.width;
    EXPECT_FALSE(AnyPixel(real, kPanelTool)) << size.width;
    const PanelLayout layout = LathePanelLayout(view, size.width, size.height, true);
    EXPECT_FALSE(layout.switch_lamps_shown);
    EXPECT_FALSE(layout.stock_shown);
    ASSERT_TRUE(layout.output_lamps_shown);
  }
  // The longer wording is expected only at 640 pixels; the loop above looks just for its
  // beginning, which has to fit in 200 pixels as well.
  EXPECT_TRUE(
      ShowsText(LathePanelImage(view, 640, 480, true), "Position not measured on the real card"));
  // With every limit bit set, a switch lamp drawn by mistake would be lit, so its colour must not
  // appear anywhere.
  view.switches_made = kLimitInputsMask;
  EXPECT_FALSE(AnyPixel(LathePanelImage(view, 640, 480, true), kPanelSwitchLit))
      << "the real card's switches are not shown";

  view.stock_mounted = false;
  view.stock_radius.clear();
  EXPECT_TRUE(ShowsText(LathePanelImage(view, 320, 480, false), "No stock mounted"));

  for (const bool real_card : {false, true}) {
    // A default view has no machine present, and the message then takes the place of the lamps for
    // either kind of card.
    const PanelImage none = LathePanelImage(LatheView{}, 200, 300, real_card);
    EXPECT_TRUE(ShowsText(none, "No machine yet")) << real_card;
    EXPECT_FALSE(AnyPixel(none, kPanelLampUnlit)) << real_card;
  }
}

TEST(LathePanelSizes, EverySizeAndViewStaysInsideThePicture) {
  SKIP_WITHOUT_FONTS();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  LatheView wild = CutBarView();
  wild.x_inches = wild.tool_x_inches = nan;
  wild.z_inches = wild.tool_z_inches = inf;
  // The smallest 64-bit value has no positive counterpart, so code that formats it by negating it
  // first would overflow.
  wild.x_steps = std::numeric_limits<std::int64_t>::min();
  wild.rate_steps_per_second = nan;
  wild.stock_full_radius = -inf;
  // Finite but extremely distant, so a frame that takes the tool in must cope with a bar that
  // shrinks to nothing beside it.
  LatheView far = CutBarView();
  far.tool_x_inches = 1e12;
  far.tool_z_inches = -1e12;
  LatheView mismatched = CutBarView();
  mismatched.stock_sample_inches = 0;  // entries that say nothing
  LatheView empty_bar = CutBarView();
  empty_bar.stock_radius.clear();
  LatheView no_length = CutBarView();
  no_length.stock_end_z = no_length.stock_start_z;
  LatheView huge_bar = CutBarView();
  // Both ends are valid doubles, but their difference, 2e308, exceeds the largest double and
  // becomes infinite.
  huge_bar.stock_start_z = -1e308;
  huge_bar.stock_end_z = 1e308;
  huge_bar.stock_sample_inches = 1e300;
  huge_bar.stock_radius.front() = std::numeric_limits<float>::quiet_NaN();
  LatheView broken_bar = CutBarView();
  broken_bar.stock_start_z = nan;
  broken_bar.stock_sample_inches = inf;
  const LatheView views[] = {CutBarView(), wild,      far,      mismatched,
                             empty_bar,    no_length, huge_bar, broken_bar};
  // Covers empty, negative and tiny sizes, sizes too narrow or too low for the contents, and sides
  // large enough to test the upper limit.
  const Size sizes[] = {{0, 0},    {-5, 10},   {1, 1},     {7, 400},    {200, 300},
                        {200, 40}, {3000, 12}, {9000, 50}, {50, 100000}};
  for (const LatheView& view : views) {
    for (const Size size : sizes) {
      for (const bool real_card : {false, true}) {
        const PanelImage image = LathePanelImage(view, size.width, size.height, real_card);
        // A side is limited to 0..kMaxPanelSide, not refused: -5 by 10 must give a picture of
        // width 0 and height 10 with no pixels.
        const int width = std::clamp(size.width, 0, kMaxPanelSide);
        const int height = std::clamp(size.height, 0, kMaxPanelSide);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        // The pixel count must match the limited size exactly, because PixelAt and the other
        // readers index by row times width.
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width) * height);
      }
    }
  }
  // Too low for a side view, the rest is still drawn.
  const PanelLayout low = LathePanelLayout(CutBarView(), 200, 200, false);
  // At the same width a height of 300 still shows the side view, so it is the lost height that
  // drops it here, and the lamps take precedence.
  EXPECT_FALSE(low.stock_shown);
  EXPECT_TRUE(low.switch_lamps_shown);
}

}  // namespace
}  // namespace orvane
