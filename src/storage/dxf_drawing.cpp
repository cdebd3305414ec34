// Reading a drawing through libdxflib. The library reports each entity
// through a creation interface; the collector here keeps lines, arcs and
// polyline vertices, the ends of splines and ellipses, and a count of
// everything else. Before the library sees the text, a screening pass
// refuses what it would take on trust.
#include "storage/dxf_drawing.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string_view>

#include "platform/failure.h"
#include "platform/files/text_file.h"

namespace orvane {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kFullTurnDegrees = 360;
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
    if (!(data.radius > 0)) {
      not_finite = not_finite || !std::isfinite(data.radius);
      Other("zero-radius arc");
      return;
    }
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
    Keep(arc);
  }
  void addPolyline(const DL_PolylineData& data) override {
    FlushPolyline();
    in_polyline_ = true;
    polyline_closed_ = (data.flags & 1) != 0;
    polyline_layer_ = getAttributes().getLayer();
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

  // A spline's control points (or, when it has them, its fit points) come
  // right after it; the first and the last are its ends.
  void addSpline(const DL_SplineData&) override {
    FlushPolyline();
    spline_ = KeepCurve("SPLINE", {}, {});
    spline_has_fit_ = false;
  }
  void addControlPoint(const DL_ControlPointData& data) override {
    if (!spline_ || spline_has_fit_) return;
    SplinePoint({data.x, data.y}, spline_points_ == 0);
  }
  void addFitPoint(const DL_FitPointData& data) override {
    if (!spline_) return;
    SplinePoint({data.x, data.y}, !spline_has_fit_);
    spline_has_fit_ = true;
  }
  void addEllipse(const DL_EllipseData& data) override {
    FlushPolyline();
    // A point at parameter t: centre + major cos t + minor sin t, the minor
    // axis a quarter turn from the major one, ratio times as long.
    auto at = [&](double t) {
      return DrawingPoint{data.cx + data.mx * std::cos(t) - data.ratio * data.my * std::sin(t),
                          data.cy + data.my * std::cos(t) + data.ratio * data.mx * std::sin(t)};
    };
    KeepCurve("ELLIPSE", at(data.angle1), at(data.angle2));
  }

  // What cannot be part of a profile is only counted.
  void addPoint(const DL_PointData&) override { Other("point"); }
  void addXLine(const DL_XLineData&) override { Other("construction line"); }
  void addRay(const DL_RayData&) override { Other("ray"); }
  void addCircle(const DL_CircleData&) override { Other("circle"); }
  void addInsert(const DL_InsertData&) override { Other("block insert"); }
  void addTrace(const DL_TraceData&) override { Other("trace"); }
  void add3dFace(const DL_3dFaceData&) override { Other("3D face"); }
  void addSolid(const DL_SolidData&) override { Other("solid"); }
  void addMText(const DL_MTextData&) override { Other("text"); }
  void addText(const DL_TextData&) override { Other("text"); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { Other("text"); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { Dimension(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { Dimension(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { Dimension(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {
    Dimension();
  }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { Dimension(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {
    Dimension();
  }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { Dimension(); }
  void addLeader(const DL_LeaderData&) override { Other("leader"); }
  void addHatch(const DL_HatchData&) override { Other("hatch"); }
  void addImage(const DL_ImageData&) override { Other("image"); }

  void FlushPolyline() {
    spline_.reset();
    if (!in_polyline_) return;
    in_polyline_ = false;
    const std::size_t count = vertices_.size();
    const std::size_t pieces = polyline_closed_ ? count : (count == 0 ? 0 : count - 1);
    for (std::size_t i = 0; i < pieces && count > 1; ++i) {
      const Vertex& from = vertices_[i];
      const Vertex& to = vertices_[(i + 1) % count];
      // A repeated vertex is no piece of the outline.
      if (from.point.x == to.point.x && from.point.y == to.point.y) continue;
      DrawingEntity piece = PolylinePiece(from.point, to.point, from.bulge);
      piece.layer = polyline_layer_;
      Store(drawing.entities, piece);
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
  bool Room() {
    const std::size_t held =
        drawing.entities.size() + drawing.curves.size() + drawing.others.size();
    if (held < kMaxDrawingEntities) return true;
    too_many = true;
    return false;
  }
  template <typename Record>
  void Store(std::vector<Record>& records, const Record& record) {
    if (in_block_ || !Room()) return;
    records.push_back(record);
  }
  void Keep(DrawingEntity entity) {
    if (!Finite(entity)) {
      not_finite = not_finite || !in_block_;
      return;
    }
    entity.layer = getAttributes().getLayer();
    Store(drawing.entities, entity);
  }
  // The index of the curve kept, for the points that follow it.
  std::optional<std::size_t> KeepCurve(const std::string& kind, DrawingPoint start,
                                       DrawingPoint end) {
    if (in_block_ || !Room()) return std::nullopt;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y)) {
      not_finite = true;
      return std::nullopt;
    }
    drawing.curves.push_back({kind, start, end, getAttributes().getLayer()});
    spline_points_ = 0;
    return drawing.curves.size() - 1;
  }
  void SplinePoint(DrawingPoint point, bool first) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
      not_finite = true;
      return;
    }
    DrawingCurve& curve = drawing.curves[*spline_];
    if (first) curve.start = point;
    curve.end = point;
    ++spline_points_;
  }
  void Other(const std::string& kind) {
    FlushPolyline();
    Store(drawing.others, DrawingOther{kind, getAttributes().getLayer()});
  }
  void Dimension() { Other("dimension"); }

  bool in_block_ = false;
  bool in_polyline_ = false;
  bool polyline_closed_ = false;
  std::string polyline_layer_;
  std::vector<Vertex> vertices_;
  std::optional<std::size_t> spline_;
  bool spline_has_fit_ = false;
  std::size_t spline_points_ = 0;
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

// The file's bytes through the platform's reader, which says why a file
// cannot be read in the program's error codes. Lines come back joined by
// line feeds: the drawing's own CR LF or LF make no difference to it.
std::string DrawingText(const std::string& path) {
  TextFileReader reader(path);
  std::string text, line;
  while (reader.ReadLine(line)) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

DrawingRead ReadDrawing(const std::string& path) {
  std::string text;
  try {
    text = DrawingText(path);
  } catch (const Failure& failure) {
    return {std::nullopt, {}, failure.code()};
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return {std::nullopt, "the file is empty"};
  }
  if (LooksBinary(text)) {
    return {std::nullopt, "not an ASCII DXF drawing (binary content)"};
  }
  if (std::string problem = ScreenGroups(text); !problem.empty()) {
    return {std::nullopt, problem};
  }
  EntityCollector collector;
  DL_Dxf dxf;
  std::istringstream stream(text);
  if (!dxf.in(stream, &collector)) return {std::nullopt, "not a DXF drawing"};
  collector.FlushPolyline();
  if (collector.not_finite) {
    return {std::nullopt, "the drawing holds a number that is not finite"};
  }
  if (collector.too_many) {
    return {std::nullopt,
            "the drawing holds more than " + std::to_string(kMaxDrawingEntities) + " entities"};
  }
  return {std::move(collector.drawing), {}};
}

}  // namespace orvane
