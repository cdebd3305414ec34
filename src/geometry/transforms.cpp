// The drawing transform and the inch/step conversion, computed in the order
// the drawing and the moves have always used, so pixels and step counts
// round the same way everywhere.
#include "geometry/transforms.h"

#include "platform/failure.h"

namespace orvane {

double ColumnOf(const DrawingTransform& t, double z) { return z * t.scale; }

double RowOf(const DrawingTransform& t, double x) {
  return t.last_pixel_row - x * t.scale * t.aspect_factor;
}

double InchesToSteps(const SystemParameters& p, double inches) {
  return p.steps_per_revolution * inches * p.screw_pitch;
}

double StepsToInches(const SystemParameters& p, double steps) {
  // A machine without steps or pitch has no inch per step; say so rather
  // than hand a move an infinite correction.
  if (p.steps_per_revolution == 0 || p.screw_pitch == 0) Fail(kErrDivisionByZero);
  return steps / (p.steps_per_revolution * p.screw_pitch);
}

}  // namespace orvane
