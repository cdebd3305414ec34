// Draws the cut stock and the designed profile into a pixel buffer in the
// PC's colours, for the PNG of a cut.
#include "machining/profile_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "geometry/arc_geometry.h"

namespace orvane {
namespace {

constexpr int kMargin = 20;
constexpr std::uint8_t kBackground = 0;     // black
constexpr std::uint8_t kCentreLine = 8;     // dark grey
constexpr std::uint8_t kStockColour = 3;    // cyan
constexpr std::uint8_t kDesignColour = 14;  // yellow
constexpr std::uint8_t kFaultColour = 12;   // light red
// The design line is drawn this many pixels either side of its path, so it
// stays visible where the cut stock meets it.
constexpr int kDesignHalfWidth = 1;
constexpr int kArcPointsPerRadian = 180;  // fine enough for one pixel at this scale
constexpr int kFewestArcPoints = 8;

class Canvas {
 public:
  explicit Canvas(const ProjectHeader& header) {
    picture.mode = kProfilePictureMode;
    picture.width = kProfilePictureWidth;
    picture.height = kProfilePictureHeight;
    picture.pixels.assign(static_cast<std::size_t>(kProfilePictureWidth) * kProfilePictureHeight,
                          kBackground);
    const double length = header.part_length > 0 ? header.part_length : 1;
    const double radius = std::max(header.stock_radius, header.part_radius);
    const double top = radius > 0 ? radius : 1;
    // One scale on both axes would flatten a long part to a line; each axis
    // gets its own.
    z_scale_ = (kProfilePictureWidth - 2 * kMargin) / length;
    x_scale_ = (kProfilePictureHeight - 2 * kMargin) / top;
  }

  int Column(double z) const { return kMargin + static_cast<int>(std::lround(z * z_scale_)); }
  int Row(double x) const {
    return kProfilePictureHeight - 1 - kMargin - static_cast<int>(std::lround(x * x_scale_));
  }

  void Put(int column, int row, std::uint8_t colour) {
    if (pen_ > 0) {
      for (int dr = -pen_; dr <= pen_; ++dr) {
        for (int dc = -pen_; dc <= pen_; ++dc) PutPixel(column + dc, row + dr, colour);
      }
      return;
    }
    PutPixel(column, row, colour);
  }

  // Pixels set from now on are squares this many pixels either side.
  void SetPen(int half_width) { pen_ = half_width; }

  // Bresenham's line between two points in pixels.
  void Line(int c0, int r0, int c1, int r1, std::uint8_t colour) {
    const int dc = std::abs(c1 - c0), dr = -std::abs(r1 - r0);
    const int sc = c0 < c1 ? 1 : -1, sr = r0 < r1 ? 1 : -1;
    int error = dc + dr;
    for (;;) {
      Put(c0, r0, colour);
      if (c0 == c1 && r0 == r1) return;
      const int twice = 2 * error;
      if (twice >= dr) {
        error += dr;
        c0 += sc;
      }
      if (twice <= dc) {
        error += dc;
        r0 += sr;
      }
    }
  }

  void Line(double z0, double x0, double z1, double x1, std::uint8_t colour) {
    Line(Column(z0), Row(x0), Column(z1), Row(x1), colour);
  }

  GraphicsSnapshot picture;

 private:
  void PutPixel(int column, int row, std::uint8_t colour) {
    if (column < 0 || column >= picture.width || row < 0 || row >= picture.height) return;
    picture.pixels[static_cast<std::size_t>(row) * picture.width + column] = colour;
  }

  double z_scale_ = 1;
  double x_scale_ = 1;
  int pen_ = 0;
};

void DrawSegment(Canvas& canvas, const Segment& s) {
  if (s.type < kConcaveDown || s.type > kConvexEven) {
    canvas.Line(s.z0, s.x0, s.z1, s.x1, kDesignColour);
    return;
  }
  const ArcGeometry arc = ComputeArcGeometry(s);
  const double sweep = arc.end_angle - arc.start_angle;
  const int points = std::max(kFewestArcPoints,
                              static_cast<int>(std::ceil(std::fabs(sweep) * kArcPointsPerRadian)));
  double z = s.z0, x = s.x0;
  for (int i = 1; i <= points; ++i) {
    const double angle = arc.start_angle + sweep * i / points;
    const double next_z = arc.centre_z + s.radius * std::cos(angle);
    const double next_x = arc.centre_x + s.radius * std::sin(angle);
    canvas.Line(z, x, next_z, next_x, kDesignColour);
    z = next_z;
    x = next_x;
  }
}

}  // namespace

GraphicsSnapshot ProfilePicture(const ProjectHeader& header, const SegmentTable& segments,
                                const std::vector<SurfacePoint>& surface,
                                const VerificationReport* report) {
  Canvas canvas(header);
  const int axis_row = canvas.Row(0);
  // The stock: a column from the centre line up to the surface at each point.
  for (const SurfacePoint& point : surface) {
    canvas.Line(canvas.Column(point.z), axis_row, canvas.Column(point.z), canvas.Row(point.x),
                kStockColour);
  }
  canvas.Line(0, axis_row, kProfilePictureWidth - 1, axis_row, kCentreLine);
  const int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  if (report != nullptr && !report->within_tolerance) {
    // Where the worst faults are, across the whole height.
    const int top_row = 0;
    const int bottom_row = kProfilePictureHeight - 1;
    if (report->gouge > kGougeTolerance) {
      const int column = canvas.Column(report->gouge_z);
      canvas.Line(column, top_row, column, bottom_row, kFaultColour);
    }
    if (report->left > kLeftTolerance) {
      const int column = canvas.Column(report->left_z);
      canvas.Line(column, top_row, column, bottom_row, kFaultColour);
    }
  }
  canvas.SetPen(kDesignHalfWidth);
  for (int k = 1; k <= count; ++k) DrawSegment(canvas, SegmentAt(segments, k));
  return canvas.picture;
}

}  // namespace orvane
