// Arc geometry shared by the rules check, the drawing and the tool path: the
// circle an arc segment lies on with the angles of its end points, and the
// half chord, the smallest radius that can join a segment's end points.
#pragma once

#include "model/records.h"

namespace orvane {

// Pi and its multiples as the arc arithmetic takes them. These values, not
// the full double ones, decide the borderline cases, so they are kept as is.
inline constexpr double kPi = 3.141592653589;
inline constexpr double kTwoPi = 6.283185307178;
inline constexpr double kThreePi = 9.424777960767;
inline constexpr double kFourPi = 12.566370614356;

// Added to every denominator that can be zero, so no division fails.
inline constexpr double kEpsilon = 1e-10;

// The circle of an arc segment; its radius is the segment's own. Angles are
// radians from +Z toward +X and are not reduced to one turn: concave arcs
// (types 4..6) run counter-clockwise (end >= start), convex arcs (7..9)
// clockwise (end <= start), so an arc is stepped from start to end in one
// direction without wrapping; an end angle may be negative or beyond 2 pi.
struct ArcGeometry {
  double centre_z = 0;
  double centre_x = 0;
  double start_angle = 0;  // of (z0, x0)
  double end_angle = 0;    // of (z1, x1)
};

// For the arc types 4..9. A radius below the half chord still gives a centre
// and angles, without an error; that arc then misses an end point. Straight
// and unknown types have no circle and give an all-zero result.
ArcGeometry ComputeArcGeometry(const Segment& segment);

// Half the straight distance between the end points, for any type.
double HalfChord(const Segment& segment);

}  // namespace orvane
