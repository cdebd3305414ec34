// The centre and end angles of an arc segment. The centre is the point of the
// chord's perpendicular bisector at the radius from the start point; the
// angles come from reference angles in 0..pi/2 that quadrant fixes move into
// place. The tolerances of those fixes decide borderline arcs, and the
// drawing and the tool path both rely on the angles coming out the same.
#include "geometry/arc_geometry.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace orvane {
namespace {

// An end point counts as on the other side of the centre along Z only when
// the chord is longer than a same-side chord by more than this.
constexpr double kZTolerance = 0.0001;
// An angle is taken to be in the wrong half when its point misses the end
// point's X by more than this. Like the program's other decimal tolerances
// it is held in single precision, so it is compared in its widened value.
constexpr double kXTolerance = static_cast<double>(0.001f);

struct Point {
  double z = 0;
  double x = 0;
};

bool IsConcave(int type) {
  return type == kConcaveDown || type == kConcaveUp || type == kConcaveEven;
}

// The centre of a type 4, 5, 7 or 8 arc. The formulas are worked on
// coordinates taken from the chord's midpoint: from the origin they cancel
// catastrophically for a nearly level chord, whose bisector is nearly
// vertical and meets the Z axis far away; from the midpoint its offset is 0.
Point SlopedArcCentre(const Segment& segment) {
  const double mid_z = (segment.z0 + segment.z1) / 2;
  const double mid_x = (segment.x0 + segment.x1) / 2;
  const double z0 = segment.z0 - mid_z;
  const double x0 = segment.x0 - mid_x;
  const double z1 = segment.z1 - mid_z;
  const double x1 = segment.x1 - mid_x;
  const double r = segment.radius;

  // The bisector x = p z + b through the (relative) midpoint.
  const double slope = (x1 - x0) / ((z1 - z0) + kEpsilon);
  const double p = -1 / (slope + kEpsilon);
  const double b = 0;

  // Its points at distance r from the start point: qa z^2 + qb z + qc = 0.
  const double qa = p * p + 1;
  const double qb = -(2 * z0 + 2 * x0 * p - 2 * p * b);
  const double qc = z0 * z0 + x0 * x0 - 2 * x0 * b + b * b - r * r;
  // The absolute value lets a radius below the half chord still give a centre.
  const double root = std::sqrt(std::abs(qb * qb - 4 * qa * qc));

  // A is the candidate at larger Z. It lies away from the axis for a falling
  // chord and toward it for a rising one, so 4 and 8 take A, 5 and 7 take B.
  const bool take_a = segment.type == kConcaveDown || segment.type == kConvexUp;
  const double centre_z = (-qb + (take_a ? root : -root)) / (2 * qa);
  return {centre_z + mid_z, p * centre_z + b + mid_x};
}

// The angles of a type 4, 5, 7 or 8 arc about its centre, before the order
// is settled. Only differences enter, so the real coordinates are used.
std::pair<double, double> SlopedArcAngles(const Segment& segment, Point centre) {
  const double r = segment.radius;
  double a0 = std::atan(std::abs((segment.x0 - centre.x) / ((segment.z0 - centre.z) + kEpsilon)));
  double a1 = std::atan(std::abs((segment.x1 - centre.x) / ((segment.z1 - centre.z) + kEpsilon)));
  const bool opposite_sides =
      (segment.z1 - segment.z0) - r * std::abs(std::abs(std::cos(a0)) - std::abs(std::cos(a1))) >
      kZTolerance;
  auto misses_x = [&](double x, double angle) {
    return std::abs(x - (centre.x + r * std::sin(angle))) > kXTolerance;
  };

  switch (segment.type) {
    case kConcaveDown:
      if (opposite_sides) a1 = kPi - a1;
      a0 += kPi;
      a1 += kPi;
      if (misses_x(segment.x0, a0)) a0 = kTwoPi - a0;
      break;
    case kConcaveUp:
      if (opposite_sides) a0 = kPi - a0;
      a0 = kTwoPi - a0;
      a1 = kTwoPi - a1;
      if (misses_x(segment.x1, a1)) a1 = kFourPi - a1;
      break;
    case kConvexDown:
      if (opposite_sides) a0 = kPi - a0;
      if (misses_x(segment.x1, a1)) a1 = -a1;
      break;
    case kConvexUp:
      if (opposite_sides) a1 = kPi - a1;
      a0 = kPi - a0;
      a1 = kPi - a1;
      if (misses_x(segment.x0, a0)) a0 = kTwoPi - a0;
      break;
    default:
      break;
  }
  return {a0, a1};
}

}  // namespace

ArcGeometry ComputeArcGeometry(const Segment& segment) {
  ArcGeometry arc;
  double a0 = 0;
  double a1 = 0;
  switch (segment.type) {
    case kConcaveDown:
    case kConcaveUp:
    case kConvexDown:
    case kConvexUp: {
      const Point centre = SlopedArcCentre(segment);
      arc.centre_z = centre.z;
      arc.centre_x = centre.x;
      std::tie(a0, a1) = SlopedArcAngles(segment, centre);
      break;
    }
    case kConcaveEven:
    case kConvexEven: {
      // The centre lies straight above (6) or below (9) the chord's middle.
      const double h = (segment.z1 - segment.z0) / 2;
      const double k = std::sqrt(std::abs(segment.radius * segment.radius - h * h));
      const double reference = std::atan(std::abs(k / (h + kEpsilon)));
      arc.centre_z = (segment.z0 + segment.z1) / 2;
      if (segment.type == kConcaveEven) {
        arc.centre_x = segment.x0 + k;
        a0 = reference + kPi;
        a1 = kThreePi - a0;
      } else {
        // a0 is the end point's angle here; the ordering below swaps them.
        arc.centre_x = segment.x0 - k;
        a0 = reference;
        a1 = kPi - a0;
      }
      break;
    }
    default:
      return arc;
  }

  const double sweep = a1 - a0;
  if (IsConcave(segment.type) ? sweep < 0 : sweep > 0) std::swap(a0, a1);
  arc.start_angle = a0;
  arc.end_angle = a1;
  return arc;
}

double HalfChord(const Segment& segment) {
  const double dz = segment.z1 - segment.z0;
  const double dx = segment.x1 - segment.x0;
  return std::sqrt(dz * dz + dx * dx) / 2;
}

}  // namespace orvane
