// Arc centres and angles: circles with known answers, half circles, nearly
// level chords (which once lost the centre to cancellation), the documented
// near-miss of the X check, and a seeded fan of arcs of every type that must
// pass through both end points with the sweep of the minor arc.
#include "geometry/arc_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace orvane {
namespace {

constexpr double kOnArc = 1e-6;          // an end point lies on the arc
constexpr double kAngleDigits = 5e-6;    // angles given to five decimals
constexpr double kCentreDigits = 5e-4;   // centres given to three decimals
constexpr double kNearMissGap = 0.001;   // the X check's tolerance
constexpr double kNearMissSlack = 1e-9;  // for the widened tolerance and rounding

struct Point {
  double z = 0;
  double x = 0;
};

Segment Arc(int type, Point start, Point end, double radius) {
  Segment s;
  s.type = static_cast<std::int16_t>(type);
  s.z0 = start.z;
  s.x0 = start.x;
  s.z1 = end.z;
  s.x1 = end.x;
  s.radius = radius;
  return s;
}

double Radians(double degrees) { return degrees * kPi / 180; }

Point OnCircle(Point centre, double radius, double angle) {
  return {centre.z + radius * std::cos(angle), centre.x + radius * std::sin(angle)};
}

bool IsConcave(int type) { return type >= kConcaveDown && type <= kConcaveEven; }

// The sweep of the arc through both end points that bulges the way its type says.
double MinorSweep(const Segment& s) {
  return 2 * std::asin(std::fmin(1.0, HalfChord(s) / s.radius));
}

TEST(ArcGeometryTest, EvenArcsOverAUnitChord) {
  struct Case {
    int type;
    Point centre;
    double start, end;
  } cases[] = {
      {kConcaveEven, {0.5, 1.866}, 4.18879, 5.23599},
      {kConvexEven, {0.5, 0.134}, Radians(120), Radians(60)},
  };
  for (const Case& c : cases) {
    const ArcGeometry arc = ComputeArcGeometry(Arc(c.type, {0, 1}, {1, 1}, 1));
    EXPECT_NEAR(arc.centre_z, c.centre.z, kCentreDigits) << c.type;
    EXPECT_NEAR(arc.centre_x, c.centre.x, kCentreDigits) << c.type;
    EXPECT_NEAR(arc.start_angle, c.start, kAngleDigits) << c.type;
    EXPECT_NEAR(arc.end_angle, c.end, kAngleDigits) << c.type;
  }
}

// End points placed on a known circle at known angles, including the worked
// type 4 example and the angles that leave the first turn.
TEST(ArcGeometryTest, AnglesOfEndPointsOnAKnownCircle) {
  constexpr Point kCentre{2, 3};
  constexpr double kRadius = 1.5;
  struct Case {
    const char* name;
    int type;
    double start_degrees, end_degrees;
  } cases[] = {
      {"type 4 worked example", kConcaveDown, 200, 300},
      {"type 5 ending above the centre goes past 2 pi", kConcaveUp, 300, 390},
      {"type 7 ending below the centre goes negative", kConvexDown, 60, -30},
      {"type 8 over the top", kConvexUp, 150, 60},
  };
  for (const Case& c : cases) {
    const Segment s = Arc(c.type, OnCircle(kCentre, kRadius, Radians(c.start_degrees)),
                          OnCircle(kCentre, kRadius, Radians(c.end_degrees)), kRadius);
    const ArcGeometry arc = ComputeArcGeometry(s);
    EXPECT_NEAR(arc.centre_z, kCentre.z, kOnArc) << c.name;
    EXPECT_NEAR(arc.centre_x, kCentre.x, kOnArc) << c.name;
    EXPECT_NEAR(arc.start_angle, Radians(c.start_degrees), kOnArc) << c.name;
    EXPECT_NEAR(arc.end_angle, Radians(c.end_degrees), kOnArc) << c.name;
  }
}

TEST(ArcGeometryTest, RadiusOfTheHalfChordGivesAHalfCircleAboutTheMidpoint) {
  for (int type = kConcaveDown; type <= kConvexEven; ++type) {
    Point start{0, 1};
    Point end{2, 1};
    if (type == kConcaveDown || type == kConvexDown) end = {1, 0};
    if (type == kConcaveUp || type == kConvexUp) start = {0, 0};
    Segment s = Arc(type, start, end, 0);
    s.radius = HalfChord(s);
    const ArcGeometry arc = ComputeArcGeometry(s);
    EXPECT_NEAR(arc.centre_z, (start.z + end.z) / 2, kOnArc) << type;
    EXPECT_NEAR(arc.centre_x, (start.x + end.x) / 2, kOnArc) << type;
    EXPECT_NEAR(arc.end_angle - arc.start_angle, IsConcave(type) ? kPi : -kPi, kOnArc) << type;
  }
}

// A drop of 1.6e-6 over an inch: computed from the origin, the centre of the
// type 4 arc came out 1.7 in off and its sweep 180 degrees instead of 60.
TEST(ArcGeometryTest, NearlyLevelChordsKeepTheirCentre) {
  constexpr Point kHigh{9, 1};
  constexpr Point kLow{10, 0.9999984};
  constexpr Point kRiseStart{9, 0.9999984};
  constexpr Point kRiseEnd{10, 1};
  const Segment arcs[] = {
      Arc(kConcaveDown, kHigh, kLow, 1),
      Arc(kConvexDown, kHigh, kLow, 1),
      Arc(kConcaveUp, kRiseStart, kRiseEnd, 1),
      Arc(kConvexUp, kRiseStart, kRiseEnd, 1),
  };
  for (const Segment& s : arcs) {
    const ArcGeometry arc = ComputeArcGeometry(s);
    const Point centre{arc.centre_z, arc.centre_x};
    const Point start = OnCircle(centre, s.radius, arc.start_angle);
    const Point end = OnCircle(centre, s.radius, arc.end_angle);
    EXPECT_NEAR(start.z, s.z0, kOnArc) << s.type;
    EXPECT_NEAR(start.x, s.x0, kOnArc) << s.type;
    EXPECT_NEAR(end.z, s.z1, kOnArc) << s.type;
    EXPECT_NEAR(end.x, s.x1, kOnArc) << s.type;
    const double sweep = IsConcave(s.type) ? Radians(60) : -Radians(60);
    EXPECT_NEAR(arc.end_angle - arc.start_angle, sweep, kOnArc) << s.type;
  }
}

// An end point just past the centre's height keeps the first fix's angle when
// it lies within half the X tolerance of that height: the arc then misses it
// by twice that distance, in X only. A little further away the check fixes it.
TEST(ArcGeometryTest, EndPointJustPastTheCentreHeight) {
  constexpr Point kCentre{2, 3};
  constexpr double kRadius = 1;
  struct Case {
    int type;
    double height;  // of the checked end point above the centre
    double miss;    // of the point at its angle, in X
  } cases[] = {
      {kConvexDown, -0.0004, 0.0008},
      {kConvexDown, -0.0006, 0},
      {kConcaveDown, 0.0004, 0.0008},
      {kConcaveDown, 0.0006, 0},
  };
  for (const Case& c : cases) {
    const double near_level = std::asin(c.height / kRadius);
    Segment s;
    Point checked;
    const bool check_end = c.type == kConvexDown;
    if (check_end) {  // type 7 checks its end point
      checked = OnCircle(kCentre, kRadius, near_level);
      s = Arc(c.type, OnCircle(kCentre, kRadius, Radians(60)), checked, kRadius);
    } else {  // type 4 checks its start point
      checked = OnCircle(kCentre, kRadius, kPi - near_level);
      s = Arc(c.type, checked, OnCircle(kCentre, kRadius, Radians(300)), kRadius);
    }
    const ArcGeometry arc = ComputeArcGeometry(s);
    const Point shown = OnCircle({arc.centre_z, arc.centre_x}, kRadius,
                                 check_end ? arc.end_angle : arc.start_angle);
    EXPECT_NEAR(shown.z, checked.z, kOnArc) << c.type << " " << c.height;
    EXPECT_NEAR(std::abs(shown.x - checked.x), c.miss, kOnArc) << c.type << " " << c.height;
  }
}

// Seeded random arcs of every type with radii from the half chord up: each
// passes through both end points and sweeps the minor arc in its direction.
TEST(ArcGeometryTest, FanOfArcsPassesThroughBothEndPoints) {
  constexpr int kArcsPerType = 300;
  constexpr int kExactHalfChordEvery = 10;
  constexpr unsigned kSeed = 20240613;
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> start_z(0, 5);
  std::uniform_real_distribution<double> start_x(0.5, 3);
  std::uniform_real_distribution<double> run(0.01, 3);
  std::uniform_real_distribution<double> drop(0.0001, 2);
  std::uniform_real_distribution<double> extra_radius(0, 3);

  for (int type = kConcaveDown; type <= kConvexEven; ++type) {
    for (int n = 0; n < kArcsPerType; ++n) {
      const Point start{start_z(random), start_x(random)};
      Point end{start.z + run(random), start.x};
      if (type == kConcaveDown || type == kConvexDown) end.x -= drop(random);
      if (type == kConcaveUp || type == kConvexUp) end.x += drop(random);
      Segment s = Arc(type, start, end, 0);
      s.radius = HalfChord(s) * (n % kExactHalfChordEvery == 0 ? 1 : 1 + extra_radius(random));
      const std::string where = "type " + std::to_string(type) + " arc " + std::to_string(n);

      const ArcGeometry arc = ComputeArcGeometry(s);
      const Point centre{arc.centre_z, arc.centre_x};
      bool near_miss = false;
      for (const auto& [angle, expected] :
           {std::pair{arc.start_angle, start}, {arc.end_angle, end}}) {
        const Point p = OnCircle(centre, s.radius, angle);
        EXPECT_NEAR(p.z, expected.z, kOnArc) << where;
        if (std::abs(p.x - expected.x) <= kOnArc) continue;
        // Only the documented case: a point near the centre's height.
        near_miss = true;
        EXPECT_LE(std::abs(expected.x - centre.x), kNearMissGap + kNearMissSlack) << where;
        EXPECT_LE(std::abs(p.x - expected.x), kNearMissGap + kNearMissSlack) << where;
      }
      const double sweep = arc.end_angle - arc.start_angle;
      if (IsConcave(type)) {
        EXPECT_GE(sweep, 0) << where;
      } else {
        EXPECT_LE(sweep, 0) << where;
      }
      if (!near_miss) {
        EXPECT_NEAR(std::abs(sweep), MinorSweep(s), kOnArc) << where;
      }
    }
  }
}

TEST(ArcGeometryTest, HalfChordOfADiagonal) {
  Segment s = Arc(kHorizontal, {0, 1}, {1, 0}, 0);
  EXPECT_NEAR(HalfChord(s), 0.70711, kAngleDigits);
}

}  // namespace
}  // namespace orvane
