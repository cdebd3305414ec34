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

namespace orvane {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kHalfChordRadians = kArcChordDegrees / 2 * std::numbers::pi / 180;
constexpr int kReportDecimals = 4;
constexpr std::size_t kNumberTextSize = 32;  // room for any double at those decimals

bool IsArc(int type) { return type >= kConcaveDown && type <= kConvexEven; }
bool IsConvex(int type) { return type >= kConvexDown && type <= kConvexEven; }
bool IsKnown(int type) { return type >= kVertical && type <= kConvexEven; }

double Distance(double dz, double dx) { return std::hypot(dz, dx); }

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

double DistanceToArc(const Segment& s, SurfacePoint p) {
  const ArcGeometry arc = ComputeArcGeometry(s);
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

// The profile's height at z on this segment; none for a vertical one or
// off its Z range.
std::optional<double> HeightAt(const Segment& s, double z) {
  const double low = std::min(s.z0, s.z1);
  const double high = std::max(s.z0, s.z1);
  if (z < low || z > high || s.type == kVertical || high == low) return std::nullopt;
  if (!IsArc(s.type)) return s.x0 + (s.x1 - s.x0) * (z - s.z0) / (s.z1 - s.z0);
  const ArcGeometry arc = ComputeArcGeometry(s);
  const double across = z - arc.centre_z;
  const double rise = std::sqrt(std::max(0.0, s.radius * s.radius - across * across));
  // A convex arc is the top of its circle, a concave one the bottom.
  return IsConvex(s.type) ? arc.centre_x + rise : arc.centre_x - rise;
}

double ChordSagitta(const Segment& s) {
  return IsArc(s.type) ? std::fabs(s.radius) * (1 - std::cos(kHalfChordRadians)) : 0;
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

VerificationReport VerifyProfile(const ProjectHeader& header, const SegmentTable& segments,
                                 const std::vector<SurfacePoint>& surface) {
  VerificationReport report;
  const int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  for (const SurfacePoint& p : surface) {
    double nearest = std::numeric_limits<double>::infinity();
    double allowance = 0;
    double height = -std::numeric_limits<double>::infinity();
    for (int k = 1; k <= count; ++k) {
      const Segment& s = SegmentAt(segments, k);
      if (!IsKnown(s.type)) continue;
      const double d = IsArc(s.type) ? DistanceToArc(s, p) : DistanceToLine(s, p);
      if (d < nearest) {
        nearest = d;
        allowance = ChordSagitta(s);
      }
      if (std::optional<double> h = HeightAt(s, p.z)) height = std::max(height, *h);
    }
    if (!std::isfinite(nearest)) continue;
    ++report.points;
    if (p.x < height) {
      if (nearest > report.gouge) {
        report.gouge = nearest;
        report.gouge_z = p.z;
      }
      if (nearest > kGougeTolerance + allowance) report.within_tolerance = false;
    } else {
      if (nearest > report.left) {
        report.left = nearest;
        report.left_z = p.z;
      }
      if (nearest > kLeftTolerance + allowance) report.within_tolerance = false;
    }
  }
  return report;
}

std::string ReportText(const VerificationReport& report) {
  std::string text;
  text += "gouge " + Inches(report.gouge) + " in at z " + Inches(report.gouge_z) + "\n";
  text += "left  " + Inches(report.left) + " in at z " + Inches(report.left_z) + "\n";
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

}  // namespace orvane
