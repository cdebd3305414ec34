// The half profile of a turned part found in a drawing's lines and arcs:
// the chain of entities joined end to end above the spindle axis from the
// part's left end to its right, turned into project segments. The drawing's x is the part's Z and
// its y the radius X. A drawing may hold more than the profile (a stock outline, a centre line,
// dimensions); what is left out is said in notes, and what cannot be read
// as one profile is refused with the place named.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "storage/dxf_drawing.h"

namespace orvane {

// How far apart two ends may lie and still count as joined, and the
// tolerance for "level", "upright" and "on the axis".
inline constexpr double kJoinToleranceInches = 0.0001;
// Coordinates beyond this are no lathe part (and would lose the
// tolerance's digits in a double's rounding).
inline constexpr double kMaxCoordinateInches = 1.0e4;

// What the drawing's numbers measure.
enum class DrawingUnits { kInches, kMillimetres };

// Where the drawing's numbers put the part.
struct DrawingFrame {
  DrawingUnits units = DrawingUnits::kInches;
  double axis_y = 0;  // the spindle axis's height, in the drawing's units
  std::string layer;  // when not empty, only this layer's entities (any case)
};

// Every figure of the segments lies on a grid of this many steps to the inch
// and is the double nearest its grid decimal, so the project file's text of
// it reads back as the same double: joints stay joined, the part radius
// (half the diameter written) equals the start X, whatever the units drawn.
inline constexpr double kGridStepsPerInch = 1e6;

struct ProfileResult {
  // Types, ends and radii in inches, on the grid; Z 0 at the first. Each
  // segment meets its type's rules as the design check applies them:
  // level lines and arcs level, upright lines upright, no arc's radius
  // below its half chord.
  std::vector<Segment> segments;
  std::vector<std::string> notes;  // what was left out or mended, one line each
  std::string error;               // when no usable profile: why, naming the place
};

// The profile of a drawing: its entities on the layer asked for, chained.
// The notes count the entities no profile is made of (texts, dimensions,
// circles, splines away from the profile, ...), name the chains left out
// and the joints snapped together. A spline or an ellipse that is part of
// the profile is refused: no segment holds one.
ProfileResult ProfileOf(const Drawing& drawing, const DrawingFrame& frame);

// Chains the entities alone (every layer, no curves). The open chain with
// the most entities is the profile; the others lie beside it (a stock
// outline) and are left out. Refused: a tie for the most, a chain wholly to
// the profile's left or right (a gap in it), a branch, closed outlines
// only, an arc over half a circle, more than kMaxSegments segments.
ProfileResult ChainProfile(const std::vector<DrawingEntity>& entities, const DrawingFrame& frame);

}  // namespace orvane
