// The half profile of a turned part read from a DXF drawing: the drawing's
// lines and arcs (libdxflib does the reading), joined end to end into one
// chain above the spindle axis and turned into project segments. The
// drawing's x is the part's Z and its y the radius X; everything about the
// drawing is untrusted, so each step says why it refuses rather than
// guessing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/records.h"

namespace orvane {

// How far apart two ends may lie and still count as joined, and the
// tolerance for "level" and "upright".
inline constexpr double kJoinToleranceInches = 0.0001;
inline constexpr double kMillimetresPerInch = 25.4;
// $INSUNITS codes the import knows.
inline constexpr int kInsUnitsNone = 0;
inline constexpr int kInsUnitsInches = 1;
inline constexpr int kInsUnitsMillimetres = 4;
// Bounds on what a drawing may hold, so a hostile file cannot make the
// chaining quadratic in millions of entities or carry absurd coordinates.
inline constexpr std::size_t kMaxDrawingEntities = 10000;
inline constexpr double kMaxCoordinateInches = 1.0e4;

struct DrawingPoint {
  double x = 0;
  double y = 0;
};

// A line, or an arc from start to end turning by sweep_radians about centre
// (positive counter-clockwise). Lines have sweep 0.
struct DrawingEntity {
  bool is_arc = false;
  DrawingPoint start;
  DrawingPoint end;
  DrawingPoint centre;
  double radius = 0;
  double sweep_radians = 0;
};

struct Drawing {
  std::vector<DrawingEntity> entities;  // in the drawing's own units
  std::optional<int> insunits;          // $INSUNITS when the header has it
};

struct DrawingRead {
  std::optional<Drawing> drawing;
  std::string error;  // when not read: why, for the operator
};

// Reads LINE, ARC, LWPOLYLINE and POLYLINE (with bulges) from the drawing's
// entities; blocks are not part of the profile. Refuses a file that is
// missing, empty, binary or truncated (no EOF group at its end), and one
// whose numbers are not finite or whose entities are too many.
DrawingRead ReadDrawing(const std::string& path);

struct ProfileResult {
  std::vector<Segment> segments;  // types, ends and radii in inches; Z 0 at the first
  std::string error;              // when no usable profile: why, naming the place
};

// Joins the entities (scaled by inches_per_unit) into one chain from its end
// at the lowest x: entities on or below the axis are left out, as are end
// faces (upright lines at either end of the chain down to the axis). A gap
// or a branch, a closed loop, an arc over half a circle, or more than
// kMaxSegments segments is refused.
ProfileResult ChainProfile(const std::vector<DrawingEntity>& entities, double inches_per_unit);

}  // namespace orvane
