// Distances from the cut surface to the designed profile: straight segments
// as line pieces, arcs as pieces of their circles between the end angles.
#include "machining/verification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>

#include "geometry/arc_geometry.h"
#include "machining/arc_points.h"

namespace orvane {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int kReportDecimals = 4;
constexpr std::size_t kNumberTextSize = 32;  // room for any double at those decimals
constexpr long kSecondsPerMinute = 60;
constexpr long kSecondsPerHour = 3600;

bool IsArc(int type) { return type >= kConcaveDown && type <= kConvexEven; }
bool IsConvex(int type) { return type >= kConvexDown && type <= kConvexEven; }
bool IsKnown(int type) { return type >= kVertical && type <= kConvexEven; }

double Distance(double dz, double dx) { return std::hypot(dz, dx); }

// One segment of the profile as the judging needs it: its arc worked out
// once, and a box that holds all of it, so that a segment that cannot be
// nearer than the nearest found so far is passed over.
struct Piece {
  const Segment* segment;
  bool arc;
  ArcGeometry geometry;
  double z_min, z_max, x_min, x_max;
  double allowance;  // what the chords of a coarse arc may leave beyond the tolerances
};

Piece PieceOf(const Segment& s) {
  Piece piece{&s,
              IsArc(s.type),
              {},
              std::min(s.z0, s.z1),
              std::max(s.z0, s.z1),
              std::min(s.x0, s.x1),
              std::max(s.x0, s.x1),
              0};
  if (!piece.arc) return piece;
  piece.geometry = ComputeArcGeometry(s);
  const double r = std::fabs(s.radius);
  // Both passes step the same span, so one step tells for both.
  const ArcStep step = ArcStepOf(s.radius, piece.geometry.start_angle, piece.geometry.end_angle);
  if (step.capped) piece.allowance = ChordSagitta(s.radius, step.radians);
  // The whole circle's box holds the arc, whichever way round it runs.
  piece.z_min = std::min(piece.z_min, piece.geometry.centre_z - r);
  piece.z_max = std::max(piece.z_max, piece.geometry.centre_z + r);
  piece.x_min = std::min(piece.x_min, piece.geometry.centre_x - r);
  piece.x_max = std::max(piece.x_max, piece.geometry.centre_x + r);
  return piece;
}

// The distance from p to the piece's box: no point of the piece is nearer.
double DistanceToBox(const Piece& piece, SurfacePoint p) {
  const double dz = std::max({0.0, piece.z_min - p.z, p.z - piece.z_max});
  const double dx = std::max({0.0, piece.x_min - p.x, p.x - piece.x_max});
  return Distance(dz, dx);
}

double DistanceToLine(const Segment& s, SurfacePoint p) {
  const double dz = s.z1 - s.z0;
  const double dx = s.x1 - s.x0;
  const double length_squared = dz * dz + dx * dx;
  double t = 0;
  if (length_squared > 0) {
    t = std::clamp(((p.z - s.z0) * dz + (p.x - s.x0) * dx) / length_squared, 0.0, 1.0);
  }
  return Distance(p.z - (s.z0 + t * dz), p.x - (s.x0 + t * dx));
}

// How far `angle` lies past `from` turning the arc's way, in [0, 2 pi).
double AngleAlong(double from, double angle, bool clockwise) {
  const double turned = clockwise ? from - angle : angle - from;
  const double reduced = std::fmod(turned, kFullTurn);
  return reduced < 0 ? reduced + kFullTurn : reduced;
}

double DistanceToArc(const Piece& piece, SurfacePoint p) {
  const Segment& s = *piece.segment;
  const ArcGeometry& arc = piece.geometry;
  const bool clockwise = IsConvex(s.type);
  const double span = std::fabs(arc.end_angle - arc.start_angle);
  const double angle = std::atan2(p.x - arc.centre_x, p.z - arc.centre_z);
  const double to_ends =
      std::min(Distance(p.z - s.z0, p.x - s.x0), Distance(p.z - s.z1, p.x - s.x1));
  if (AngleAlong(arc.start_angle, angle, clockwise) <= span) {
    const double to_circle =
        std::fabs(Distance(p.z - arc.centre_z, p.x - arc.centre_x) - std::fabs(s.radius));
    return std::min(to_circle, to_ends);
  }
  return to_ends;
}

double DistanceTo(const Piece& piece, SurfacePoint p) {
  return piece.arc ? DistanceToArc(piece, p) : DistanceToLine(*piece.segment, p);
}

// The profile's height at z on this segment; none for a vertical one or
// off its Z range.
std::optional<double> HeightAt(const Piece& piece, double z) {
  const Segment& s = *piece.segment;
  const double low = std::min(s.z0, s.z1);
  const double high = std::max(s.z0, s.z1);
  if (z < low || z > high || s.type == kVertical || high == low) return std::nullopt;
  if (!piece.arc) return s.x0 + (s.x1 - s.x0) * (z - s.z0) / (s.z1 - s.z0);
  const ArcGeometry& arc = piece.geometry;
  const double across = z - arc.centre_z;
  const double rise = std::sqrt(std::max(0.0, s.radius * s.radius - across * across));
  // A convex arc is the top of its circle, a concave one the bottom.
  return IsConvex(s.type) ? arc.centre_x + rise : arc.centre_x - rise;
}

std::string Inches(double value) {
  char text[kNumberTextSize];
  std::snprintf(text, sizeof text, "%.*f", kReportDecimals, value);
  return text;
}

}  // namespace

double PartStartZ(const ProjectHeader& header) { return std::fabs(header.z_offset); }

void MountStock(const ProjectHeader& header, StockModel& stock) {
  const double start = PartStartZ(header);
  stock.Reset(start, start + header.part_length, header.stock_radius);
}

std::vector<SurfacePoint> CutSurface(const ProjectHeader& header, const StockModel& stock) {
  return StockOverPart(stock, PartStartZ(header), header.part_length);
}

std::vector<SurfacePoint> StockOverPart(const StockModel& stock, double part_start_z,
                                        double part_length) {
  std::vector<SurfacePoint> surface;
  // Half a sample of slack keeps the end faces' samples in despite rounding.
  const double slack = stock.sample_inches() / 2;
  for (std::size_t i = 0; i < stock.SampleCount(); ++i) {
    const double z = stock.SampleZ(i) - part_start_z;
    if (z < -slack || z > part_length + slack) continue;
    surface.push_back({std::clamp(z, 0.0, part_length), stock.SampleRadius(i)});
  }
  return surface;
}

namespace {

// The profile's segments 1..segment count as the judging needs them.
std::vector<Piece> PiecesOf(const ProjectHeader& header, const SegmentTable& segments,
                            std::vector<CoarseArc>* coarse_arcs) {
  const int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  std::vector<Piece> pieces;
  for (int k = 1; k <= count; ++k) {
    const Segment& s = SegmentAt(segments, k);
    if (!IsKnown(s.type)) continue;
    pieces.push_back(PieceOf(s));
    if (coarse_arcs != nullptr && pieces.back().allowance > 0) {
      coarse_arcs->push_back({k, pieces.back().allowance});
    }
  }
  return pieces;
}

// Whether a point lies on one of the part's end faces: within half a stock
// sample of it, as the samples' Z come out of their sums. The run places
// the faces on the machine's own Z steps, up to half a step from where the
// design has them, so the stock on a face may be the untouched bar beyond
// the part, which no cut is meant to turn: not material left on the part.
bool OnEndFace(const SurfacePoint& p, double part_length) {
  constexpr double kFaceWidth = kStockSampleInches / 2;
  return p.z <= kFaceWidth || p.z >= part_length - kFaceWidth;
}

std::vector<PointDeviation> DeviationsFrom(const std::vector<Piece>& pieces,
                                           const std::vector<SurfacePoint>& surface,
                                           double part_length) {
  std::vector<PointDeviation> deviations;
  deviations.reserve(surface.size());
  for (const SurfacePoint& p : surface) {
    double nearest = std::numeric_limits<double>::infinity();
    double allowance = 0;
    double height = -std::numeric_limits<double>::infinity();
    for (const Piece& piece : pieces) {
      if (std::optional<double> h = HeightAt(piece, p.z)) height = std::max(height, *h);
      if (!(DistanceToBox(piece, p) < nearest)) continue;
      const double d = DistanceTo(piece, p);
      if (d < nearest) {
        nearest = d;
        allowance = piece.allowance;
      }
    }
    if (!std::isfinite(nearest)) continue;
    const bool inside = p.x < height;
    // A gouge on an end face still counts.
    if (!inside && OnEndFace(p, part_length)) nearest = 0;
    deviations.push_back({p.z, inside ? -nearest : nearest, allowance});
  }
  return deviations;
}

}  // namespace

std::vector<PointDeviation> ProfileDeviations(const ProjectHeader& header,
                                              const SegmentTable& segments,
                                              const std::vector<SurfacePoint>& surface) {
  return DeviationsFrom(PiecesOf(header, segments, nullptr), surface, header.part_length);
}

VerificationReport VerifyProfile(const ProjectHeader& header, const SegmentTable& segments,
                                 const std::vector<SurfacePoint>& surface) {
  VerificationReport report;
  const std::vector<Piece> pieces = PiecesOf(header, segments, &report.coarse_arcs);
  for (const PointDeviation& point : DeviationsFrom(pieces, surface, header.part_length)) {
    ++report.points;
    const double distance = std::fabs(point.deviation);
    if (point.deviation < 0) {
      if (distance > report.gouge) {
        report.gouge = distance;
        report.gouge_z = point.z;
      }
      if (distance > kGougeTolerance + point.allowance) report.within_tolerance = false;
    } else {
      if (distance > report.left) {
        report.left = distance;
        report.left_z = point.z;
      }
      if (distance > kLeftTolerance + point.allowance) report.within_tolerance = false;
    }
  }
  return report;
}

std::string ReportText(const VerificationReport& report) {
  std::string text;
  text += "gouge " + Inches(report.gouge) + " in at z " + Inches(report.gouge_z) + "\n";
  text += "left  " + Inches(report.left) + " in at z " + Inches(report.left_z) + "\n";
  for (const CoarseArc& arc : report.coarse_arcs) {
    text += "segment " + std::to_string(arc.segment) + ": arc cut in even chords, " +
            Inches(arc.sagitta) + " in more allowed there\n";
  }
  text += report.within_tolerance ? "OK: within " + Inches(kGougeTolerance) + " in gouge, " +
                                        Inches(kLeftTolerance) + " in left\n"
                                  : "FAIL: outside " + Inches(kGougeTolerance) + " in gouge, " +
                                        Inches(kLeftTolerance) + " in left\n";
  return text;
}

std::string ReportLine(const VerificationReport& report) {
  return "Stock check: gouge " + Inches(report.gouge) + " in at z " + Inches(report.gouge_z) +
         ", left " + Inches(report.left) + " in at z " + Inches(report.left_z) +
         (report.within_tolerance ? ": OK" : ": FAIL");
}

std::string MachineTimeText(double seconds) {
  const long whole = std::isfinite(seconds) && seconds > 0 ? std::lround(seconds) : 0;
  char text[kNumberTextSize];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kSecondsPerHour,
                whole % kSecondsPerHour / kSecondsPerMinute, whole % kSecondsPerMinute);
  return text;
}

std::string RunTimeText(double seconds, std::uint64_t moves) {
  return "time " + MachineTimeText(seconds) + ", " + std::to_string(moves) +
         (moves == 1 ? " move" : " moves");
}

}  // namespace orvane
