// A DXF drawing as the import needs it: its lines and arcs (polylines cut
// into their pieces, bulges as arcs), where its splines and ellipses start
// and end, what else it holds (counted, by kind), each with its layer, and
// its units. libdxflib does the reading; everything about the file is
// untrusted, so the reader says why it refuses rather than guessing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

inline constexpr double kMillimetresPerInch = 25.4;
// $INSUNITS codes the import knows.
inline constexpr int kInsUnitsNone = 0;
inline constexpr int kInsUnitsInches = 1;
inline constexpr int kInsUnitsMillimetres = 4;
// Bounds on what a drawing may hold, so a hostile file cannot make the
// chaining slow with millions of entities.
inline constexpr std::size_t kMaxDrawingEntities = 10000;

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
  std::string layer;
};

// A SPLINE or an ELLIPSE: no segment can hold one, but where it starts and
// ends tells whether it is part of the profile.
struct DrawingCurve {
  std::string kind;  // "SPLINE" or "ELLIPSE"
  DrawingPoint start;
  DrawingPoint end;
  std::string layer;
};

// Anything else the drawing holds, by the word the operator reads in the
// note ("text", "dimension", "hatch", ...).
struct DrawingOther {
  std::string kind;
  std::string layer;
};

struct Drawing {
  std::vector<DrawingEntity> entities;  // in the drawing's own units
  std::vector<DrawingCurve> curves;
  std::vector<DrawingOther> others;
  std::optional<int> insunits;  // $INSUNITS when the header has it
};

struct DrawingRead {
  std::optional<Drawing> drawing;
  std::string error;     // when not read: why, for the operator, without the file's name
  int failure_code = 0;  // when the file itself could not be read (missing, a folder, ...)
};

// Reads the drawing's entities; blocks are templates, not the drawing.
// Refuses a file that cannot be read (its Failure code in failure_code),
// one that is empty, binary or truncated (no EOF group at its end), and one
// whose numbers are not finite or whose entities are too many.
DrawingRead ReadDrawing(const std::string& path);

}  // namespace orvane
