// Choosing the arc step and listing the points.
#include "machining/arc_points.h"

#include <cmath>

namespace orvane {
namespace {

constexpr double kDegree = kPi / 180;

// The largest step whose chord stays within kChordTolerance of the arc.
double TrueStep(double radius) {
  const double r = std::fabs(radius);
  if (!(r * (1 - std::cos(kDegree / 2)) > kChordTolerance)) return kDegree;
  return 2 * std::acos(1 - kChordTolerance / r);
}

}  // namespace

ArcStep ArcStepOf(double radius, double from, double to) {
  if (!(to > from) && !(to < from)) return {};  // equal angles (or none): nothing to step
  const double span = std::fabs(to - from);
  const double direction = to > from ? 1 : -1;
  const double step = TrueStep(radius);
  // The points a step gives: from, then one per whole step within the span.
  if (std::floor(span / step) + 1 <= kMaxArcPoints) return {direction * step, false};
  return {direction * span / (kMaxArcPoints - 1), true};
}

double ChordSagitta(double radius, double step) {
  return std::fabs(radius) * (1 - std::cos(std::fabs(step) / 2));
}

void ArcPoints(const ArcGeometry& arc, double radius, double from, double to,
               ArcPointTable& table) {
  table.count = 0;
  table.complete = true;
  const double step = ArcStepOf(radius, from, to).radians;
  double angle = from;
  auto within = [&] { return (step >= 0 && angle <= to) || (step < 0 && angle >= to); };
  while (within()) {
    if (table.count >= kMaxArcPoints) {
      table.complete = false;
      return;
    }
    table.points.at(static_cast<std::size_t>(table.count)) = {
        arc.centre_z + radius * std::cos(angle), arc.centre_x + radius * std::sin(angle)};
    ++table.count;
    // Equal angles would never advance: the one point is all there is.
    if (step == 0) return;
    angle += step;
  }
}

}  // namespace orvane
