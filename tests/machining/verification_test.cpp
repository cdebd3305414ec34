// Tests of the verification report: a surface on the profile passes; cuts
// inside it and material left outside are found with their Z, measured
// normal to the profile (so a steep taper is not over-judged), with the
// same tolerances on arcs, a chord allowance only where a long arc had to be
// cut in even chords; the signed deviation of each point the plot draws;
// the run's time as the operator reads it; and the stock is mapped onto the
// part.
#include "machining/verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "geometry/arc_geometry.h"

namespace orvane {
namespace {

constexpr double kPartLength = 3;
constexpr double kPartRadius = 0.5;
constexpr double kSpacing = 0.0005;
constexpr double kClose = 1e-6;

struct Design {
  ProjectHeader header;
  SegmentTable segments;
};

Design MakeDesign(std::initializer_list<Segment> pieces) {
  Design d;
  d.header.part_length = kPartLength;
  d.header.part_radius = kPartRadius;
  int k = 0;
  for (const Segment& s : pieces) SegmentAt(d.segments, ++k) = s;
  d.header.segment_count = static_cast<std::int16_t>(k);
  return d;
}

Segment Piece(int type, double z0, double x0, double z1, double x1, double radius = 0) {
  return Segment{static_cast<std::int16_t>(type), z0, x0, z1, x1, radius, ""};
}

// 0.5 to z 1, a shoulder down to 0.375, then a 45 degree taper back up to
// 0.5 at z 1.125 and 0.5 to the end.
Design SteppedShaft() {
  return MakeDesign({Piece(kHorizontal, 0, 0.5, 1, 0.5), Piece(kVertical, 1, 0.5, 1, 0.375),
                     Piece(kHorizontal, 1, 0.375, 2, 0.375), Piece(kUpSlant, 2, 0.375, 2.125, 0.5),
                     Piece(kHorizontal, 2.125, 0.5, 3, 0.5)});
}

double ShaftHeight(double z) {
  if (z <= 1) return 0.5;
  if (z <= 2) return 0.375;
  if (z <= 2.125) return 0.375 + (z - 2);
  return 0.5;
}

template <typename Height>
std::vector<SurfacePoint> Surface(Height height, double length = kPartLength) {
  std::vector<SurfacePoint> surface;
  const int samples = static_cast<int>(std::lround(length / kSpacing));
  for (int i = 0; i <= samples; ++i) {
    const double z = i * kSpacing;
    surface.push_back({z, height(z)});
  }
  return surface;
}

TEST(VerificationTest, SurfaceOnTheProfilePasses) {
  const Design d = SteppedShaft();
  const VerificationReport report = VerifyProfile(d.header, d.segments, Surface(ShaftHeight));
  EXPECT_TRUE(report.within_tolerance);
  EXPECT_NEAR(report.gouge, 0, kClose);
  EXPECT_NEAR(report.left, 0, kClose);
  EXPECT_EQ(report.points, static_cast<std::size_t>(kPartLength / kSpacing) + 1);
}

TEST(VerificationTest, FindsGougesAndMaterialLeftNormalToTheProfile) {
  const struct {
    const char* name;
    double z;       // where the surface is off the profile
    double radial;  // how far, + outside
    double gouge;   // what the report must find
    double left;
    bool ok;
  } cases[] = {
      {"small gouge on a diameter", 0.5, -0.0004, 0.0004, 0, true},
      {"gouge on a diameter", 0.5, -0.0008, 0.0008, 0, false},
      {"material left on a diameter", 1.5, 0.0009, 0, 0.0009, true},
      {"too much left on a diameter", 1.5, 0.0015, 0, 0.0015, false},
      // On the 45 degree taper a radial 0.0013 is 0.00092 normal to it.
      {"left on the taper", 2.06, 0.0013, 0, 0.0013 / std::sqrt(2.0), true},
      {"gouge in the taper", 2.06, -0.001, 0.001 / std::sqrt(2.0), 0, false},
  };
  const Design d = SteppedShaft();
  for (const auto& c : cases) {
    std::vector<SurfacePoint> surface = Surface(ShaftHeight);
    const auto i = static_cast<std::size_t>(std::lround(c.z / kSpacing));
    surface.at(i).x += c.radial;
    const VerificationReport report = VerifyProfile(d.header, d.segments, surface);
    EXPECT_NEAR(report.gouge, c.gouge, kClose) << c.name;
    EXPECT_NEAR(report.left, c.left, kClose) << c.name;
    EXPECT_NEAR(c.gouge > 0 ? report.gouge_z : report.left_z, c.z, kClose) << c.name;
    EXPECT_EQ(report.within_tolerance, c.ok) << c.name;
    // Each point's deviation carries the same distance, signed: a gouge
    // down, material left up; the points on the profile stay at 0.
    const std::vector<PointDeviation> deviations = ProfileDeviations(d.header, d.segments, surface);
    ASSERT_EQ(deviations.size(), surface.size()) << c.name;
    EXPECT_NEAR(deviations.at(i).deviation, c.left - c.gouge, kClose) << c.name;
    EXPECT_NEAR(deviations.at(i).z, c.z, kClose) << c.name;
    EXPECT_NEAR(deviations.at(i - 1).deviation, 0, kClose) << c.name;
    EXPECT_NEAR(deviations.at(i + 1).deviation, 0, kClose) << c.name;
  }
}

TEST(VerificationTest, MaterialLeftBesideAWallIsItsDistanceFromTheWall) {
  // A corner not cleared: past the shoulder at z 1 the surface stays at the
  // large diameter for 0.002 in, which is 0.002 from the wall, not 0.125.
  const Design d = SteppedShaft();
  const auto corner = [](double z) { return z > 1 && z <= 1.002 ? 0.5 : ShaftHeight(z); };
  const VerificationReport report = VerifyProfile(d.header, d.segments, Surface(corner));
  EXPECT_NEAR(report.left, 0.002, kClose);
  EXPECT_NEAR(report.left_z, 1.002, kClose);
  EXPECT_FALSE(report.within_tolerance);
}

// The run puts the part's end faces on the machine's steps, so the sample on
// a face may show the uncut bar beyond the part: that is not material left.
// A gouge on a face, and material left one sample inside it, still count.
TEST(VerificationTest, TheBarOnAnEndFaceIsNotMaterialLeftButAGougeThereIs) {
  constexpr double kBar = 0.125;  // the stock above the part radius
  const struct {
    const char* name;
    double z;       // the sample off the profile
    double radial;  // how far, + outside
    double gouge;
    double left;
    bool ok;
  } cases[] = {
      {"bar on the start face", 0, kBar, 0, 0, true},
      {"bar on the far face", kPartLength, kBar, 0, 0, true},
      {"bar on the far face as the samples sum up", kPartLength - 1e-12, kBar, 0, 0, true},
      {"bar one sample inside the start face", kSpacing, kBar, 0, kBar, false},
      {"bar one sample inside the far face", kPartLength - kSpacing, kBar, 0, kBar, false},
      {"gouge on the start face", 0, -0.0008, 0.0008, 0, false},
  };
  const Design d = SteppedShaft();
  for (const auto& c : cases) {
    std::vector<SurfacePoint> surface = Surface(ShaftHeight);
    const auto i = static_cast<std::size_t>(std::lround(c.z / kSpacing));
    surface.at(i) = {c.z, ShaftHeight(c.z) + c.radial};
    const VerificationReport report = VerifyProfile(d.header, d.segments, surface);
    EXPECT_NEAR(report.gouge, c.gouge, kClose) << c.name;
    EXPECT_NEAR(report.left, c.left, kClose) << c.name;
    EXPECT_EQ(report.within_tolerance, c.ok) << c.name;
    EXPECT_EQ(report.points, surface.size()) << c.name;
  }
}

TEST(VerificationTest, ArcsGetTheSameTolerancesAsEverythingElse) {
  // A shallow convex arc of radius 20 over the whole part, and a concave
  // bowl: the one-degree chords the run once cut dip 0.00076 in, and a gouge
  // of 0.0008 beside either arc now fails as it would on a straight diameter.
  constexpr double kBigRadius = 20;
  const double half = kPartLength / 2;
  const double rise = kBigRadius - std::sqrt(kBigRadius * kBigRadius - half * half);
  const double ends = kPartRadius - rise;
  for (const int type : {kConvexEven, kConcaveEven}) {
    const bool convex = type == kConvexEven;
    const double end_x = convex ? ends : kPartRadius;
    const Design d = MakeDesign({Piece(type, 0, end_x, kPartLength, end_x, kBigRadius)});
    const auto arc = [&](double z) {
      const double across = z - half;
      const double sag = kBigRadius - std::sqrt(kBigRadius * kBigRadius - across * across);
      return convex ? kPartRadius - sag : kPartRadius - rise + sag;
    };
    std::vector<SurfacePoint> surface = Surface(arc);
    VerificationReport report = VerifyProfile(d.header, d.segments, surface);
    EXPECT_NEAR(report.gouge, 0, kClose) << type;
    EXPECT_NEAR(report.left, 0, kClose) << type;
    EXPECT_TRUE(report.coarse_arcs.empty());
    surface.at(surface.size() / 2).x -= 0.0008;
    report = VerifyProfile(d.header, d.segments, surface);
    EXPECT_NEAR(report.gouge, 0.0008, kClose) << type;
    EXPECT_FALSE(report.within_tolerance) << type;
    EXPECT_NE(ReportText(report).find("FAIL: outside 0.0005 in gouge"), std::string::npos);
    EXPECT_NE(ReportLine(report).find(": FAIL"), std::string::npos);
  }
}

TEST(VerificationTest, AnArcTooLongForThePointTableIsAllowedItsChordsThereOnly) {
  // A half circle of radius 5 needs 249 points at its true step: it is cut
  // in even chords that dip 5 (1 - cos(pi / 398)) = 0.000156 in, allowed on
  // that segment and named; the land after it gets the plain tolerances.
  constexpr double kRadius = 5;
  constexpr double kLength = 12;
  Design d = MakeDesign({Piece(kConvexEven, 0, 0, 2 * kRadius, 0, kRadius),
                         Piece(kHorizontal, 2 * kRadius, 0, kLength, 0)});
  d.header.part_length = kLength;
  const auto height = [&](double z) {
    return z <= 2 * kRadius
               ? std::sqrt(std::max(0.0, kRadius * kRadius - (z - kRadius) * (z - kRadius)))
               : 0.0;
  };
  std::vector<SurfacePoint> surface = Surface(height, kLength);
  const auto at = [&](double z) -> SurfacePoint& { return surface.at(std::lround(z / kSpacing)); };
  at(kRadius).x -= 0.0006;  // on the arc, within 0.0005 + 0.000156
  VerificationReport report = VerifyProfile(d.header, d.segments, surface);
  ASSERT_EQ(report.coarse_arcs.size(), 1u);
  EXPECT_EQ(report.coarse_arcs[0].segment, 1);
  EXPECT_NEAR(report.coarse_arcs[0].sagitta, kRadius * (1 - std::cos(kPi / 398)), 1e-9);
  EXPECT_TRUE(report.within_tolerance);
  EXPECT_NE(ReportText(report).find("segment 1: "), std::string::npos);
  EXPECT_NE(ReportText(report).find(" 0.0002 in"), std::string::npos);
  at(11).x -= 0.0006;  // the same on the land
  report = VerifyProfile(d.header, d.segments, surface);
  EXPECT_FALSE(report.within_tolerance);
  // The deviations carry the arc's allowance on the arc only.
  const std::vector<PointDeviation> deviations = ProfileDeviations(d.header, d.segments, surface);
  const auto deviation_at = [&](double z) { return deviations.at(std::lround(z / kSpacing)); };
  EXPECT_NEAR(deviation_at(kRadius).allowance, report.coarse_arcs[0].sagitta, 1e-12);
  EXPECT_NEAR(deviation_at(kRadius).deviation, -0.0006, kClose);
  EXPECT_EQ(deviation_at(11).allowance, 0);
  EXPECT_NEAR(deviation_at(11).deviation, -0.0006, kClose);
}

TEST(VerificationTest, MachineTimeIsWholeSecondsAsHoursMinutesAndSeconds) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00:00"},      {59.4, "0:00:59"},   {59.6, "0:01:00"}, {199.2, "0:03:19"},
      {3599.5, "1:00:00"}, {36061, "10:01:01"}, {-5, "0:00:00"},   {std::nan(""), "0:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineTimeText(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(RunTimeText(684, 312), "time 0:11:24, 312 moves");
  EXPECT_EQ(RunTimeText(1, 1), "time 0:00:01, 1 move");
}

TEST(VerificationTest, StockIsMappedOntoThePart) {
  // Part start face at machine z 0.75: the samples over the part only, in
  // part Z, with their radii.
  constexpr double kStart = 0.75;
  StockModel stock;
  stock.Reset(0.5, 4.0, 0.6);
  stock.Cut(0.45, kStart + 1);
  stock.Cut(0.45, kStart + 2);
  const std::vector<SurfacePoint> surface = StockOverPart(stock, kStart, kPartLength);
  ASSERT_EQ(surface.size(), static_cast<std::size_t>(kPartLength / kSpacing) + 1);
  EXPECT_NEAR(surface.front().z, 0, kClose);
  EXPECT_NEAR(surface.back().z, kPartLength, kClose);
  const auto at = [&](double z) { return surface.at(std::lround(z / kSpacing)).x; };
  EXPECT_EQ(at(0.5), 0.6);
  EXPECT_EQ(at(1.5), 0.45);
  EXPECT_EQ(at(2.5), 0.6);
}

}  // namespace
}  // namespace orvane
