// The pictures of a cut: the cut stock filled up to its surface and the
// designed profile drawn over it, so a gouge shows as stock missing below
// the design line; and verify's plot, whose deviation strip shows a gouge
// leaving the tolerance band where it is along Z, with the worst points'
// values readable and a point beyond its scale marked as such.
#include "machining/profile_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/console_font.h"

namespace orvane {
namespace {

constexpr double kLength = 3;
constexpr double kRadius = 0.5;
constexpr double kNeck = 0.25;
constexpr double kStockRadius = 0.625;
constexpr double kSurfaceStep = 0.0005;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kCyan = 3;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kGreen = 2;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kWhite = 15;

struct ProfilePictureTest : ::testing::Test {
  ProfilePictureTest() {
    header.part_length = kLength;
    header.part_radius = kRadius;
    header.part_diameter = 2 * kRadius;
    header.stock_radius = kStockRadius;
    header.stock_diameter = 2 * kStockRadius;
    header.segment_count = 3;
    SegmentAt(segments, 1) = Segment{kHorizontal, 0, kRadius, 1, kRadius, 0, ""};
    SegmentAt(segments, 2) = Segment{kConcaveEven, 1, kRadius, 2, kRadius, 0.5, ""};
    SegmentAt(segments, 3) = Segment{kHorizontal, 2, kRadius, 3, kRadius, 0, ""};
  }
  // The number of pixels of a colour in one column of the picture.
  static int CountInColumn(const GraphicsSnapshot& p, int column, std::uint8_t colour) {
    int count = 0;
    for (int row = 0; row < p.height; ++row) {
      if (p.pixels[static_cast<std::size_t>(row) * p.width + column] == colour) ++count;
    }
    return count;
  }
  // The surface exactly on the design: the lands at the part radius, the
  // arc's bowl down to x 0 between z 1 and 2.
  static std::vector<SurfacePoint> DesignSurface() {
    std::vector<SurfacePoint> surface;
    const int samples = static_cast<int>(std::lround(kLength / kSurfaceStep));
    for (int i = 0; i <= samples; ++i) {
      const double z = i * kSurfaceStep;
      const double across = z - 1.5;
      const double x =
          z > 1 && z < 2 ? kRadius - std::sqrt(kRadius * kRadius - across * across) : kRadius;
      surface.push_back({z, x});
    }
    return surface;
  }
  static std::uint8_t At(const GraphicsSnapshot& p, int column, int row) {
    return p.pixels.at(static_cast<std::size_t>(row) * p.width + column);
  }
  ProjectHeader header;
  SegmentTable segments;
};

TEST_F(ProfilePictureTest, TheStockFillsUpToItsSurfaceAndTheDesignIsDrawnOverIt) {
  // The surface at the part radius over the lands and at 0.25 over the arc
  // (whose bottom reaches x 0), so material is left there above the design.
  std::vector<SurfacePoint> surface;
  for (double z = 0; z <= kLength; z += kSurfaceStep) {
    surface.push_back({z, z > 1 && z < 2 ? kNeck : kRadius});
  }
  const GraphicsSnapshot p = ProfilePicture(header, segments, surface);
  ASSERT_EQ(p.width, kProfilePictureWidth);
  ASSERT_EQ(p.height, kProfilePictureHeight);
  ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
  EXPECT_EQ(p.mode, kProfilePictureMode);

  const int land = p.width / 6;    // z 0.5
  const int middle = p.width / 2;  // z 1.5, the bottom of the arc at x 0
  const int land_stock = CountInColumn(p, land, kCyan);
  const int neck_stock = CountInColumn(p, middle, kCyan);
  EXPECT_GT(land_stock, 0);
  // The neck's stock is half the land's height, give or take the lines.
  EXPECT_NEAR(neck_stock, land_stock / 2, 3);
  EXPECT_GE(CountInColumn(p, land, kYellow), 1);
  EXPECT_GE(CountInColumn(p, middle, kYellow), 1);
  // Above the part's top at the land there is only background.
  EXPECT_EQ(p.pixels[static_cast<std::size_t>(0) * p.width + land], kBlack);
}

TEST_F(ProfilePictureTest, NoSurfaceAndNoSegmentsGiveABlankPictureWithinBounds) {
  header.segment_count = 0;
  const GraphicsSnapshot p = ProfilePicture(header, segments, {{-5, 99}, {99, -5}});
  EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);
  EXPECT_EQ(CountInColumn(p, p.width / 2, kYellow), 0);
}

TEST_F(ProfilePictureTest, ThePlotsStripLeavesTheToleranceBandWhereTheCutIsGouged) {
  // A gouge 0.0008 deep (0.0005 allowed) from z 0.4 to 0.6 on the first land.
  constexpr double kGougeDepth = 0.0008;
  constexpr double kGougeFrom = 0.4;
  constexpr double kGougeTo = 0.6;
  std::vector<SurfacePoint> surface = DesignSurface();
  for (SurfacePoint& point : surface) {
    if (point.z >= kGougeFrom - 1e-9 && point.z <= kGougeTo + 1e-9) point.x -= kGougeDepth;
  }
  const VerificationReport report = VerifyProfile(header, segments, surface);
  ASSERT_FALSE(report.within_tolerance);
  const GraphicsSnapshot p =
      CutPlot(header, segments, surface, report, ProfileDeviations(header, segments, surface),
              "GROOVE.PRJ", "12-24-2026");
  ASSERT_EQ(p.width, kCutPlotWidth);
  ASSERT_EQ(p.height, kCutPlotHeight);
  ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height);

  const CutPlotLayout layout = CutPlotLayoutOf(header, report);
  const int gouge_row = layout.StripRow(-kGougeDepth);
  const int band_bottom = layout.StripRow(-kGougeTolerance);
  const int band_top = layout.StripRow(kLeftTolerance);
  const int zero_row = layout.StripRow(0);
  // The strip's scale shows the band and the gouge clearly apart.
  ASSERT_GT(gouge_row, band_bottom + 2);
  ASSERT_LT(band_top, zero_row - 2);
  // Inside the gouge the curve runs in red under the band...
  EXPECT_EQ(At(p, layout.Column(0.5), gouge_row), kLightRed);
  EXPECT_EQ(At(p, layout.Column(0.55), gouge_row), kLightRed);
  // ...and on the lands on either side it runs white at 0, in the band.
  for (const double z : {0.2, 0.35, 0.7, 2.5}) {
    EXPECT_EQ(At(p, layout.Column(z), zero_row), kWhite) << z;
    for (int row = gouge_row - 2; row <= gouge_row + 2; ++row) {
      EXPECT_NE(At(p, layout.Column(z), row), kLightRed) << z << " row " << row;
    }
  }
  // The band is filled between its edges, away from the curve.
  EXPECT_EQ(At(p, layout.Column(2.5), (band_top + zero_row) / 2), kGreen);
  EXPECT_EQ(At(p, layout.Column(2.5), (zero_row + band_bottom) / 2), kGreen);
  EXPECT_NE(At(p, layout.Column(2.5), gouge_row), kGreen);
  // The design is drawn over the cut above the strip.
  EXPECT_GE(CountInColumn(p, layout.Column(2.5), kYellow), 1);
  EXPECT_GE(CountInColumn(p, layout.Column(2.5), kCyan), 1);
}

TEST_F(ProfilePictureTest, TheStripsScaleKeepsTheToleranceBandVisibleAndTheWorstPointIn) {
  const struct {
    double gouge;
    double left;
  } cases[] = {{0, 0}, {0.0003, 0.0002}, {0.004, 0}, {0, 0.006}, {0.25, 0}, {0, 3}};
  for (const auto& c : cases) {
    VerificationReport report;
    report.gouge = c.gouge;
    report.left = c.left;
    const CutPlotLayout layout = CutPlotLayoutOf(header, report);
    const int strip = layout.strip_bottom - layout.strip_top;
    const int band = layout.StripRow(-kGougeTolerance) - layout.StripRow(kLeftTolerance);
    // The band never fills more than half the strip nor less than a tenth.
    EXPECT_LE(band, strip / 2) << c.gouge << " " << c.left;
    EXPECT_GE(band, strip / 10) << c.gouge << " " << c.left;
    // A worst point within six tolerances lies inside the strip.
    const double worst = std::max(c.gouge, c.left);
    if (worst <= 6 * kLeftTolerance) {
      EXPECT_GE(layout.half_span, worst);
    }
    // Beyond the strip a deviation is held at its edge.
    EXPECT_EQ(layout.StripRow(-1e6), layout.strip_bottom);
    EXPECT_EQ(layout.StripRow(1e6), layout.strip_top);
  }
}

// The length of the run of one colour through a pixel along its row.
int RunThrough(const GraphicsSnapshot& p, int column, int row, std::uint8_t colour) {
  const auto at = [&](int c) { return p.pixels.at(static_cast<std::size_t>(row) * p.width + c); };
  if (at(column) != colour) return 0;
  int first = column, last = column;
  while (first > 0 && at(first - 1) == colour) --first;
  while (last + 1 < p.width && at(last + 1) == colour) ++last;
  return last - first + 1;
}

TEST_F(ProfilePictureTest, TheWorstPointsValuesStandClearAndAPointBeyondTheScaleIsMarkedSo) {
  // A dip at z 0.41 and a hump at z 2.5, both steep: the curve runs up
  // through where their values are written. Deep enough, both lie beyond
  // the strip's ±6 tolerances.
  const struct {
    double gouge;
    double left;
    bool clipped;
  } cases[] = {{0.003, 0.002, false}, {0.0097, 0.009, true}};
  constexpr double kDipZ = 0.41, kDipHalf = 0.03, kHumpZ = 2.5, kHumpHalf = 0.2;
  const ConsoleFont& font = ConsoleFontForCellHeight(16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gouge);
    std::vector<SurfacePoint> surface = DesignSurface();
    for (SurfacePoint& point : surface) {
      point.x -= c.gouge * std::max(0.0, 1 - std::fabs(point.z - kDipZ) / kDipHalf);
      point.x += c.left * std::max(0.0, 1 - std::fabs(point.z - kHumpZ) / kHumpHalf);
    }
    const VerificationReport report = VerifyProfile(header, segments, surface);
    ASSERT_NEAR(report.gouge, c.gouge, 1e-6);
    ASSERT_NEAR(report.left, c.left, 1e-6);
    const GraphicsSnapshot p =
        CutPlot(header, segments, surface, report, ProfileDeviations(header, segments, surface),
                "BUMPS.PRJ", "12-24-2026");
    const CutPlotLayout layout = CutPlotLayoutOf(header, report);
    const std::vector<CutPlotLabel> labels = CutPlotLabelsOf(layout, report);
    ASSERT_EQ(labels.size(), 2u);
    for (const CutPlotLabel& label : labels) {
      SCOPED_TRACE(label.text);
      EXPECT_TRUE(label.fault);
      EXPECT_EQ(label.clipped, c.clipped);
      EXPECT_EQ(label.text.find("(off the scale)") != std::string::npos, c.clipped);
      // The box holds the text's glyphs in its colour and nothing else: no
      // line of the strip runs through it.
      const int width = static_cast<int>(label.text.size()) * kFontWidth;
      int wrong = 0;
      for (int row = -kCutPlotLabelPad; row < font.height() + kCutPlotLabelPad; ++row) {
        for (int column = -kCutPlotLabelPad; column < width + kCutPlotLabelPad; ++column) {
          bool ink = false;
          if (row >= 0 && row < font.height() && column >= 0 && column < width) {
            const GlyphRows& glyph =
                font.Glyph(static_cast<std::uint8_t>(label.text[column / kFontWidth]));
            ink = (glyph.at(static_cast<std::size_t>(row)) & (0x80 >> (column % kFontWidth))) != 0;
          }
          if (At(p, label.column + column, label.row + row) != (ink ? kLightRed : kBlack)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
      // The box stays off the point's mark and inside the strip's frame.
      EXPECT_EQ(At(p, label.mark_column, label.mark_row), kLightRed);
      EXPECT_GT(label.row - kCutPlotLabelPad, layout.strip_top);
      EXPECT_LT(label.row + font.height() + kCutPlotLabelPad - 1, layout.strip_bottom);
      if (!c.clipped) continue;
      // A point beyond the scale is held at the edge its deviation goes out
      // of, and marked with a filled arrow pointing on out: wide inside the
      // strip, narrow at the edge.
      const bool gouge = label.text.rfind("gouge", 0) == 0;
      EXPECT_EQ(label.mark_row, gouge ? layout.strip_bottom : layout.strip_top);
      const int inward = gouge ? -1 : 1;
      const int wide = RunThrough(p, label.mark_column, label.mark_row + 8 * inward, kLightRed);
      const int narrow = RunThrough(p, label.mark_column, label.mark_row + 2 * inward, kLightRed);
      EXPECT_GE(wide, 5);
      EXPECT_LT(narrow, wide);
    }
  }
}

}  // namespace
}  // namespace orvane
