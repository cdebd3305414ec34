// Reading a drawing through libdxflib and chaining its entities. The
// library reports each entity through a creation interface; the collector
// here keeps lines, arcs and polyline vertices and nothing else. The
// chaining works in inches, so the join tolerance means the same for every
// drawing whatever its units.
#include "storage/dxf_profile.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string_view>

namespace orvane {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kFullTurnDegrees = 360;
// An arc may sweep half a circle and a little for rounding, no more: a
// segment's end points and radius give the shorter arc only.
constexpr double kMaxSweepRadians = std::numbers::pi + 1e-6;
// Coordinates are kept to a millionth of an inch, so a drawing's rounding
// noise (0.4999999) does not reach the project file.
constexpr double kCoordinateStepInches = 1e-6;
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr std::string_view kEndOfFileGroup = "EOF";
// Group codes: 0 starts an entity (or section, or ends the file), 10..59
// carry real numbers.
constexpr int kEntityGroupCode = 0;
constexpr int kFirstRealGroupCode = 10;
constexpr int kLastRealGroupCode = 59;
// The integer groups, where the counts the library allocates by live.
constexpr int kFirstShortGroupCode = 70;
constexpr int kLastShortGroupCode = 79;
constexpr int kFirstLongGroupCode = 90;
constexpr int kLastLongGroupCode = 99;

bool Finite(const DrawingEntity& entity) {
  return std::isfinite(entity.start.x) && std::isfinite(entity.start.y) &&
         std::isfinite(entity.end.x) && std::isfinite(entity.end.y) &&
         std::isfinite(entity.centre.x) && std::isfinite(entity.centre.y) &&
         std::isfinite(entity.radius) && std::isfinite(entity.sweep_radians);
}

// The entity between two polyline vertices; bulge is the tangent of a
// quarter of the included angle, positive counter-clockwise.
DrawingEntity PolylinePiece(DrawingPoint from, DrawingPoint to, double bulge) {
  DrawingEntity piece;
  piece.start = from;
  piece.end = to;
  if (bulge == 0) return piece;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double chord = std::hypot(dx, dy);
  piece.is_arc = true;
  piece.sweep_radians = 4 * std::atan(bulge);
  piece.radius = chord * (1 + bulge * bulge) / (4 * std::abs(bulge));
  // From the chord's middle along its left normal by half the chord times
  // the cotangent of half the included angle.
  const double offset = (1 - bulge * bulge) / (2 * bulge) / 2;
  piece.centre = {(from.x + to.x) / 2 - dy * offset, (from.y + to.y) / 2 + dx * offset};
  return piece;
}

// Collects what dxflib reports. Entities inside block definitions are
// templates, not the drawing, and are skipped.
class EntityCollector : public DL_CreationAdapter {
 public:
  Drawing drawing;
  bool too_many = false;
  bool not_finite = false;

  void addBlock(const DL_BlockData&) override { in_block_ = true; }
  void endBlock() override { in_block_ = false; }
  void setVariableInt(const std::string& key, int value, int) override { Variable(key, value); }

  void addLine(const DL_LineData& data) override {
    FlushPolyline();
    DrawingEntity line;
    line.start = {data.x1, data.y1};
    line.end = {data.x2, data.y2};
    Keep(line);
  }
  void addArc(const DL_ArcData& data) override {
    FlushPolyline();
    double sweep_degrees = std::fmod(data.angle2 - data.angle1, kFullTurnDegrees);
    if (sweep_degrees <= 0) sweep_degrees += kFullTurnDegrees;
    const double a1 = data.angle1 * kRadiansPerDegree;
    const double a2 = data.angle2 * kRadiansPerDegree;
    DrawingEntity arc;
    arc.is_arc = true;
    arc.centre = {data.cx, data.cy};
    arc.radius = data.radius;
    arc.start = {data.cx + data.radius * std::cos(a1), data.cy + data.radius * std::sin(a1)};
    arc.end = {data.cx + data.radius * std::cos(a2), data.cy + data.radius * std::sin(a2)};
    arc.sweep_radians = sweep_degrees * kRadiansPerDegree;
    if (!(data.radius > 0)) not_finite = not_finite || !std::isfinite(data.radius);
    Keep(arc);
  }
  void addPolyline(const DL_PolylineData& data) override {
    FlushPolyline();
    in_polyline_ = true;
    polyline_closed_ = (data.flags & 1) != 0;
  }
  void addVertex(const DL_VertexData& data) override {
    if (!in_polyline_ || in_block_) return;
    if (vertices_.size() > kMaxDrawingEntities) {
      too_many = true;
      return;
    }
    vertices_.push_back({{data.x, data.y}, data.bulge});
  }
  // The library reports endSection after every entity, so only the end of
  // a vertex sequence (SEQEND), the next entity or the end of the reading
  // closes a polyline.
  void endSequence() override { FlushPolyline(); }

  void FlushPolyline() {
    if (!in_polyline_) return;
    in_polyline_ = false;
    const std::size_t count = vertices_.size();
    const std::size_t pieces = polyline_closed_ ? count : (count == 0 ? 0 : count - 1);
    for (std::size_t i = 0; i < pieces && count > 1; ++i) {
      const Vertex& from = vertices_[i];
      const Vertex& to = vertices_[(i + 1) % count];
      // A repeated vertex is no piece of the outline.
      if (from.point.x == to.point.x && from.point.y == to.point.y) continue;
      Keep(PolylinePiece(from.point, to.point, from.bulge));
    }
    vertices_.clear();
  }

 private:
  struct Vertex {
    DrawingPoint point;
    double bulge = 0;
  };

  void Variable(std::string_view key, int value) {
    if (key == "$INSUNITS") drawing.insunits = value;
  }
  void Keep(const DrawingEntity& entity) {
    if (in_block_) return;
    if (!Finite(entity)) {
      not_finite = true;
      return;
    }
    if (drawing.entities.size() >= kMaxDrawingEntities) {
      too_many = true;
      return;
    }
    drawing.entities.push_back(entity);
  }

  bool in_block_ = false;
  bool in_polyline_ = false;
  bool polyline_closed_ = false;
  std::vector<Vertex> vertices_;
};

bool IsCountedEntity(std::string_view name) {
  return name == "LWPOLYLINE" || name == "SPLINE" || name == "HATCH" || name == "LEADER" ||
         name == "MLINE";
}

std::string Trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// A look at the group pairs before the library sees them, for what it
// would take on trust: a count it allocates by (a polyline's vertex count
// of two thousand million), a number that is not one, a file cut short.
// Empty when the text passes.
std::string ScreenGroups(const std::string& text) {
  std::istringstream lines(text);
  std::string code_line, value_line, entity, last_value;
  int last_code = -1;
  std::size_t line_number = 0;
  while (std::getline(lines, code_line)) {
    ++line_number;
    const std::string code_text = Trimmed(code_line);
    if (code_text.empty() && lines.peek() == EOF) break;  // a blank last line
    int code = 0;
    const auto [code_end, code_error] =
        std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    if (code_error != std::errc() || code_end != code_text.data() + code_text.size()) {
      return "not a DXF drawing: line " + std::to_string(line_number) + " should be a group code";
    }
    if (!std::getline(lines, value_line)) break;
    ++line_number;
    const std::string value = Trimmed(value_line);
    if (code == kEntityGroupCode) entity = value;
    if (code >= kFirstRealGroupCode && code <= kLastRealGroupCode) {
      char* number_end = nullptr;
      const double number = std::strtod(value.c_str(), &number_end);
      if (number_end == value.c_str() || !std::isfinite(number)) {
        return "line " + std::to_string(line_number) + " holds '" + value.substr(0, 20) +
               "' where a finite number belongs";
      }
    }
    const bool count_group = (code >= kFirstShortGroupCode && code <= kLastShortGroupCode) ||
                             (code >= kFirstLongGroupCode && code <= kLastLongGroupCode);
    if (count_group && IsCountedEntity(entity)) {
      const long long count = std::strtoll(value.c_str(), nullptr, 10);
      if (count < 0 || count > static_cast<long long>(kMaxDrawingEntities)) {
        return "line " + std::to_string(line_number) + " gives " + entity + " a count of " +
               value.substr(0, 20) + ", outside 0 to " + std::to_string(kMaxDrawingEntities);
      }
    }
    last_code = code;
    last_value = value;
  }
  if (last_code != kEntityGroupCode || last_value != kEndOfFileGroup) {
    return "the drawing is truncated (it does not end with 0 / EOF)";
  }
  return {};
}

bool LooksBinary(const std::string& text) {
  if (text.starts_with(kBinarySentinel)) return true;
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\n' && c != '\r' && c != '\t';
  });
}

double Rounded(double inches) {
  return std::round(inches / kCoordinateStepInches) * kCoordinateStepInches;
}

double Distance(DrawingPoint a, DrawingPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

DrawingEntity Reversed(DrawingEntity entity) {
  std::swap(entity.start, entity.end);
  entity.sweep_radians = -entity.sweep_radians;
  return entity;
}

DrawingEntity Scaled(DrawingEntity entity, double factor) {
  for (DrawingPoint* point : {&entity.start, &entity.end, &entity.centre}) {
    point->x *= factor;
    point->y *= factor;
  }
  entity.radius *= factor;
  return entity;
}

// The middle of the entity: of a line halfway, of an arc halfway round.
DrawingPoint Middle(const DrawingEntity& entity) {
  if (!entity.is_arc) {
    return {(entity.start.x + entity.end.x) / 2, (entity.start.y + entity.end.y) / 2};
  }
  const double start_angle =
      std::atan2(entity.start.y - entity.centre.y, entity.start.x - entity.centre.x);
  const double angle = start_angle + entity.sweep_radians / 2;
  return {entity.centre.x + entity.radius * std::cos(angle),
          entity.centre.y + entity.radius * std::sin(angle)};
}

// A place in the drawing as the operator finds it there: in its own units.
std::string PlaceText(DrawingPoint inches, double inches_per_unit) {
  char text[96];
  std::snprintf(text, sizeof text, "x %.4f, y %.4f", inches.x / inches_per_unit,
                inches.y / inches_per_unit);
  return text;
}

bool IsEndFace(const DrawingEntity& entity, bool at_start) {
  if (entity.is_arc || std::abs(entity.end.x - entity.start.x) > kJoinToleranceInches) {
    return false;
  }
  const DrawingPoint outer = at_start ? entity.start : entity.end;
  return std::abs(outer.y) <= kJoinToleranceInches;
}

Segment SegmentOf(const DrawingEntity& entity, double z_origin) {
  Segment segment;
  segment.z0 = Rounded(entity.start.x - z_origin);
  segment.x0 = Rounded(entity.start.y);
  segment.z1 = Rounded(entity.end.x - z_origin);
  segment.x1 = Rounded(entity.end.y);
  const double dz = segment.z1 - segment.z0;
  const double dx = segment.x1 - segment.x0;
  const bool level = std::abs(dx) <= kJoinToleranceInches;
  if (!entity.is_arc) {
    if (std::abs(dz) <= kJoinToleranceInches) {
      segment.type = kVertical;
    } else if (level) {
      segment.type = kHorizontal;
    } else {
      segment.type = dx < 0 ? kDownSlant : kUpSlant;
    }
    return segment;
  }
  // Counter-clockwise in the drawing is counter-clockwise in the part's
  // Z-X plane too; with the shorter arc that puts the centre above the
  // chord, which is what the rules and the arc geometry call concave.
  segment.radius = Rounded(entity.radius);
  if (entity.sweep_radians > 0) {
    segment.type = level ? kConcaveEven : (dx < 0 ? kConcaveDown : kConcaveUp);
  } else {
    segment.type = level ? kConvexEven : (dx < 0 ? kConvexDown : kConvexUp);
  }
  return segment;
}

}  // namespace

DrawingRead ReadDrawing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {std::nullopt, path + ": cannot be read"};
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return {std::nullopt, path + ": the file is empty"};
  }
  if (LooksBinary(text)) {
    return {std::nullopt, path + ": not an ASCII DXF drawing (binary content)"};
  }
  if (std::string problem = ScreenGroups(text); !problem.empty()) {
    return {std::nullopt, path + ": " + problem};
  }
  EntityCollector collector;
  DL_Dxf dxf;
  std::istringstream stream(text);
  if (!dxf.in(stream, &collector)) return {std::nullopt, path + ": not a DXF drawing"};
  collector.FlushPolyline();
  if (collector.not_finite) {
    return {std::nullopt, path + ": the drawing holds a number that is not finite"};
  }
  if (collector.too_many) {
    return {std::nullopt, path + ": the drawing holds more than " +
                              std::to_string(kMaxDrawingEntities) + " entities"};
  }
  return {std::move(collector.drawing), {}};
}

ProfileResult ChainProfile(const std::vector<DrawingEntity>& entities, double inches_per_unit) {
  ProfileResult result;
  std::vector<DrawingEntity> pieces;
  for (const DrawingEntity& raw : entities) {
    const DrawingEntity entity = Scaled(raw, inches_per_unit);
    for (DrawingPoint point : {entity.start, entity.end, entity.centre}) {
      if (std::abs(point.x) > kMaxCoordinateInches || std::abs(point.y) > kMaxCoordinateInches) {
        result.error = "the drawing reaches " + PlaceText(point, inches_per_unit) +
                       ", too far out for a lathe part";
        return result;
      }
    }
    // The axis line, and anything of the other half, is not the profile.
    if (Middle(entity).y <= kJoinToleranceInches) continue;
    // Nor is a piece too short to have a direction.
    if (Distance(entity.start, entity.end) <= kJoinToleranceInches) continue;
    pieces.push_back(entity);
  }
  if (pieces.empty()) {
    result.error = "the drawing has no lines or arcs above the axis (y = 0)";
    return result;
  }
  auto joined_ends = [&](DrawingPoint point, std::size_t self) {
    int count = 0;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (j == self) continue;
      if (Distance(point, pieces[j].start) <= kJoinToleranceInches) ++count;
      if (Distance(point, pieces[j].end) <= kJoinToleranceInches) ++count;
    }
    return count;
  };
  // The chain starts at its free end with the lowest x.
  std::optional<DrawingPoint> start;
  std::size_t start_piece = 0;
  bool start_reversed = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (bool at_start : {true, false}) {
      const DrawingPoint point = at_start ? pieces[i].start : pieces[i].end;
      const int joined = joined_ends(point, i);
      // Three ends at one point leave no single way on.
      if (joined > 1) {
        result.error = "the profile branches at " + PlaceText(point, inches_per_unit);
        return result;
      }
      if (joined != 0) continue;
      if (!start || point.x < start->x || (point.x == start->x && point.y < start->y)) {
        start = point;
        start_piece = i;
        start_reversed = !at_start;
      }
    }
  }
  if (!start) {
    result.error =
        "the profile closes on itself; draw the outline above the axis as one open chain";
    return result;
  }
  std::vector<DrawingEntity> chain;
  std::vector<bool> used(pieces.size(), false);
  used[start_piece] = true;
  chain.push_back(start_reversed ? Reversed(pieces[start_piece]) : pieces[start_piece]);
  for (;;) {
    const DrawingPoint at = chain.back().end;
    std::optional<std::size_t> next;
    double nearest = 0;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (used[j]) continue;
      const double distance = std::min(Distance(at, pieces[j].start), Distance(at, pieces[j].end));
      if (distance <= kJoinToleranceInches && (!next || distance < nearest)) {
        next = j;
        nearest = distance;
      }
    }
    if (!next) break;
    used[*next] = true;
    DrawingEntity piece = pieces[*next];
    if (Distance(at, piece.end) < Distance(at, piece.start)) piece = Reversed(piece);
    chain.push_back(piece);
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) {
    // Name the chain's end where it stopped and how far the nearest loose end lies.
    const DrawingPoint at = chain.back().end;
    double nearest = HUGE_VAL;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      if (used[j]) continue;
      nearest = std::min({nearest, Distance(at, pieces[j].start), Distance(at, pieces[j].end)});
    }
    char gap[64];
    std::snprintf(gap, sizeof gap, "%.4f in", nearest);
    result.error = "the profile is broken at " + PlaceText(at, inches_per_unit) +
                   ": the nearest other end is " + gap + " away";
    return result;
  }
  if (chain.size() > 1 && IsEndFace(chain.front(), true)) chain.erase(chain.begin());
  if (chain.size() > 1 && IsEndFace(chain.back(), false)) chain.pop_back();
  for (const DrawingEntity& piece : chain) {
    if (piece.is_arc && std::abs(piece.sweep_radians) > kMaxSweepRadians) {
      result.error = "the arc from " + PlaceText(piece.start, inches_per_unit) +
                     " turns more than half a circle; split it in two";
      return result;
    }
  }
  if (chain.size() > static_cast<std::size_t>(kMaxSegments)) {
    result.error = "the profile has " + std::to_string(chain.size()) +
                   " segments; a project holds " + std::to_string(kMaxSegments) + " at most";
    return result;
  }
  const double z_origin = chain.front().start.x;
  for (const DrawingEntity& piece : chain) {
    Segment segment = SegmentOf(piece, z_origin);
    // Joined ends are one point in the project, whatever the drawing's slack.
    if (!result.segments.empty()) {
      segment.z0 = result.segments.back().z1;
      segment.x0 = result.segments.back().x1;
    }
    result.segments.push_back(segment);
  }
  return result;
}

}  // namespace orvane
