// The points the finishing passes cut an arc through. The step between them
// is one degree, or finer where a one-degree chord would lie more than
// kChordTolerance inside a large arc: the chord that far from its arc spans
// 2 acos(1 - tolerance / r). So every arc of radius up to about 2.6 in keeps
// its whole-degree points, and a gentle arc of hundreds of inches is cut as
// true as a small one. The points fit a table of kMaxArcPoints: an arc that
// would need more is divided evenly so that the table's points cover it,
// and its chords then lie a little further from it (ChordSagitta).
#pragma once

#include <array>

#include "geometry/arc_geometry.h"

namespace orvane {

inline constexpr int kMaxArcPoints = 200;
// The farthest a chord may lie from its arc, in inches.
inline constexpr double kChordTolerance = 0.0001;

struct ArcPoint {
  double z = 0;
  double x = 0;
};

// The points of one arc, in the order the tool visits them.
struct ArcPointTable {
  std::array<ArcPoint, kMaxArcPoints> points{};  // 0..count-1
  int count = 0;
  bool complete = true;  // false when the arc needed more points than the table holds
};

// The step from `from` toward `to` (radians, signed toward `to`; 0 when they
// are equal), and whether the table's size set it instead of the chords.
struct ArcStep {
  double radians = 0;
  bool capped = false;
};
ArcStep ArcStepOf(double radius, double from, double to);

// How far inside the arc of this radius a chord of `step` radians lies.
double ChordSagitta(double radius, double step);

// The points of the arc from `from` toward `to` (radians), `from` included,
// `to` only when a whole number of steps reaches it: the pass then moves to
// the segment's end point. Equal angles give the one point at `from`.
void ArcPoints(const ArcGeometry& arc, double radius, double from, double to, ArcPointTable& table);

}  // namespace orvane
