// Draws the cut stock and the designed profile into a pixel buffer in the
// PC's colours, for the PNG of a cut, and for verify the plot around them:
// axes, text and the deviation strip.
#include "machining/profile_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/arc_geometry.h"
#include "platform/graphics/console_font.h"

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

// Where a panel of a picture lies and what it shows: Z across from z 0, and
// x_low..x_low + x_span up from the panel's bottom row.
struct Panel {
  int left = 0;
  int bottom = 0;  // the pixel row of x_low
  int width = 0;   // pixels from z 0 to z length
  int height = 0;  // pixels from x_low to x_low + x_span
  double length = 1;
  double x_low = 0;
  double x_span = 1;
};

class Canvas {
 public:
  Canvas(GraphicsSnapshot& picture, const Panel& panel) : picture_(picture) {
    left_ = panel.left;
    bottom_ = panel.bottom;
    x_low_ = panel.x_low;
    // One scale on both axes would flatten a long part to a line; each axis
    // gets its own.
    z_scale_ = panel.width / (panel.length > 0 ? panel.length : 1);
    x_scale_ = panel.height / (panel.x_span > 0 ? panel.x_span : 1);
  }

  int Column(double z) const { return left_ + static_cast<int>(std::lround(z * z_scale_)); }
  int Row(double x) const {
    return bottom_ - static_cast<int>(std::lround((x - x_low_) * x_scale_));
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

  void PutPixel(int column, int row, std::uint8_t colour) {
    if (column < 0 || column >= picture_.width || row < 0 || row >= picture_.height) return;
    picture_.pixels[static_cast<std::size_t>(row) * picture_.width + column] = colour;
  }

 private:
  GraphicsSnapshot& picture_;
  int left_ = 0;
  int bottom_ = 0;
  double x_low_ = 0;
  double z_scale_ = 1;
  double x_scale_ = 1;
  int pen_ = 0;
};

GraphicsSnapshot BlankPicture(int width, int height) {
  GraphicsSnapshot picture;
  picture.mode = kProfilePictureMode;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, kBackground);
  return picture;
}

// The top of the part's panel: the larger of the stock and the part radius.
double PanelTop(const ProjectHeader& header) {
  const double radius = std::max(header.stock_radius, header.part_radius);
  return radius > 0 ? radius : 1;
}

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

// The stock, the centre line, the fault lines of a report outside the
// tolerances from top_row to bottom_row, and the design over them.
void DrawCut(Canvas& canvas, const ProjectHeader& header, const SegmentTable& segments,
             const std::vector<SurfacePoint>& surface, const VerificationReport* report,
             int first_column, int last_column, int top_row, int bottom_row) {
  const int axis_row = canvas.Row(0);
  // The stock: a column from the centre line up to the surface at each point.
  for (const SurfacePoint& point : surface) {
    canvas.Line(canvas.Column(point.z), axis_row, canvas.Column(point.z), canvas.Row(point.x),
                kStockColour);
  }
  canvas.Line(first_column, axis_row, last_column, axis_row, kCentreLine);
  const int count = std::clamp<int>(header.segment_count, 0, kMaxSegments);
  if (report != nullptr && !report->within_tolerance) {
    // Where the worst faults are, across the whole height.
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
  canvas.SetPen(0);
}

}  // namespace

GraphicsSnapshot ProfilePicture(const ProjectHeader& header, const SegmentTable& segments,
                                const std::vector<SurfacePoint>& surface,
                                const VerificationReport* report) {
  GraphicsSnapshot picture = BlankPicture(kProfilePictureWidth, kProfilePictureHeight);
  const Panel panel{kMargin,
                    kProfilePictureHeight - 1 - kMargin,
                    kProfilePictureWidth - 2 * kMargin,
                    kProfilePictureHeight - 2 * kMargin,
                    header.part_length,
                    0,
                    PanelTop(header)};
  Canvas canvas(picture, panel);
  DrawCut(canvas, header, segments, surface, report, 0, kProfilePictureWidth - 1, 0,
          kProfilePictureHeight - 1);
  return picture;
}

namespace {

// The plot's frame, in pixels.
constexpr int kPlotLeft = 88;  // room for the axes' numbers
constexpr int kPlotRight = 30;
constexpr int kTitleRow = 4;
constexpr int kLegendRow = 24;
constexpr int kProfileTop = 52;
constexpr int kProfileBottom = 360;
constexpr int kZNumbersRow = 368;
constexpr int kStripCaptionRow = 392;
constexpr int kStripTop = 416;
constexpr int kStripBottom = 592;
constexpr int kStripZNumbersRow = 600;
constexpr int kZCaptionRow = 620;
constexpr int kTickLength = 5;
constexpr int kNumberGap = 4;   // between a tick and its number
constexpr int kDotSpacing = 4;  // of a dotted grid line
constexpr int kMarkerHalf = 3;  // of the square round a worst point
// The arrow of a worst point beyond the scale: its length into the strip
// from the edge, and the half width of its base.
constexpr int kArrowLength = 12;
constexpr int kArrowHalf = 5;
constexpr int kArrowHalo = 1;  // of background round it, to part it from the curve
// From a worst point to its label's text: the label's box stays clear of
// the point's square or arrow.
constexpr int kLabelGap = kArrowHalf + kArrowHalo + kCutPlotLabelPad + 2;
constexpr std::string_view kOffScale = " (off the scale)";
constexpr int kFontHeight = 16;
constexpr int kGlyphLeftBit = 0x80;

constexpr std::uint8_t kFrameColour = 7;      // light grey
constexpr std::uint8_t kGridColour = 8;       // dark grey
constexpr std::uint8_t kTextColour = 15;      // white
constexpr std::uint8_t kBandColour = 2;       // green
constexpr std::uint8_t kBandEdgeColour = 10;  // light green
constexpr std::uint8_t kCurveColour = 15;     // white
constexpr std::uint8_t kPassColour = 10;      // light green

// At most this many numbered ticks along an axis.
constexpr int kMostZTicks = 10;
constexpr int kMostXTicks = 6;
constexpr int kMostDeviationTicks = 8;
// The strip shows the worst deviation with this much room over it, within
// these multiples of the larger tolerance.
constexpr double kStripHeadroom = 1.25;
constexpr double kFewestTolerances = 2.5;
constexpr double kMostTolerances = 6;
constexpr int kReportDecimals = 4;
constexpr std::size_t kTextSize = 48;
constexpr double kDecimalBase = 10;
constexpr std::array<double, 3> kNiceSteps{1, 2, 5};  // a tick step is one of these times 10^n

// A tick step of 1, 2 or 5 times a power of ten that cuts span into at most
// `most` steps.
double NiceStep(double span, int most) {
  const double rough = span / most;
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  const double power = std::pow(kDecimalBase, std::floor(std::log10(rough)));
  for (const double nice : kNiceSteps) {
    if (nice * power >= rough) return nice * power;
  }
  return kDecimalBase * power;
}

// As many decimals as a multiple of step needs.
int DecimalsOf(double step) {
  return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

std::string Number(double value, int decimals, bool signed_number = false) {
  char text[kTextSize];
  std::snprintf(text, sizeof text, signed_number ? "%+.*f" : "%.*f", decimals, value);
  return text;
}

int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * kFontWidth; }

void DrawText(Canvas& canvas, int column, int row, std::string_view text, std::uint8_t colour) {
  const ConsoleFont& font = ConsoleFontForCellHeight(kFontHeight);
  for (const char c : text) {
    const GlyphRows& glyph = font.Glyph(static_cast<std::uint8_t>(c));
    for (int r = 0; r < font.height(); ++r) {
      const std::uint8_t bits = glyph.at(static_cast<std::size_t>(r));
      for (int b = 0; b < kFontWidth; ++b) {
        if ((bits & (kGlyphLeftBit >> b)) != 0) canvas.PutPixel(column + b, row + r, colour);
      }
    }
    column += kFontWidth;
  }
}

// Text on a cleared box, so the lines it stands over cannot run through it.
void DrawLabel(Canvas& canvas, const CutPlotLabel& label, std::uint8_t colour) {
  const int width = TextWidth(label.text);
  for (int row = label.row - kCutPlotLabelPad; row < label.row + kFontHeight + kCutPlotLabelPad;
       ++row) {
    canvas.Line(label.column - kCutPlotLabelPad, row, label.column + width - 1 + kCutPlotLabelPad,
                row, kBackground);
  }
  DrawText(canvas, label.column, label.row, label.text, colour);
}

void DottedRow(Canvas& canvas, int row, int first, int last, std::uint8_t colour) {
  for (int column = first; column <= last; column += kDotSpacing) {
    canvas.PutPixel(column, row, colour);
  }
}

// Ticks and numbers along Z under a panel whose bottom row is `row`.
void ZAxis(Canvas& canvas, const CutPlotLayout& layout, int row, int numbers_row) {
  const double step = NiceStep(layout.length, kMostZTicks);
  const int decimals = DecimalsOf(step);
  const int count = static_cast<int>(std::floor(layout.length / step + 1e-9));
  for (int k = 0; k <= count; ++k) {
    const double z = k * step;
    const int column = layout.Column(z);
    canvas.Line(column, row, column, row + kTickLength, kFrameColour);
    const std::string text = Number(z, decimals);
    DrawText(canvas, column - TextWidth(text) / 2, numbers_row, text, kTextColour);
  }
}

}  // namespace

int CutPlotLayout::Column(double z) const {
  return left + static_cast<int>(std::lround(z * width / (length > 0 ? length : 1)));
}

int CutPlotLayout::StripRow(double deviation) const {
  const double held = std::clamp(deviation, -half_span, half_span);
  const double middle = (strip_top + strip_bottom) / 2.0;
  return static_cast<int>(
      std::lround(middle - held * (strip_bottom - strip_top) / (2 * half_span)));
}

CutPlotLayout CutPlotLayoutOf(const ProjectHeader& header, const VerificationReport& report) {
  const double tolerance = std::max(kGougeTolerance, kLeftTolerance);
  const double worst = std::max(report.gouge, report.left) * kStripHeadroom;
  const double wanted =
      std::clamp(worst, kFewestTolerances * tolerance, kMostTolerances * tolerance);
  const double step = NiceStep(2 * wanted, kMostDeviationTicks);
  CutPlotLayout layout;
  layout.left = kPlotLeft;
  layout.width = kCutPlotWidth - kPlotLeft - kPlotRight;
  layout.length = header.part_length > 0 ? header.part_length : 1;
  layout.strip_top = kStripTop;
  layout.strip_bottom = kStripBottom;
  layout.half_span = std::ceil(wanted / step) * step;
  return layout;
}

namespace {

CutPlotLabel LabelOf(const CutPlotLayout& layout, double z, double deviation, double tolerance,
                     std::string_view what, bool below) {
  CutPlotLabel label;
  label.clipped = std::fabs(deviation) > layout.half_span;
  label.fault = std::fabs(deviation) > tolerance;
  label.mark_column = layout.Column(z);
  label.mark_row = layout.StripRow(deviation);
  label.text = std::string(what) + " " + Number(std::fabs(deviation), kReportDecimals) + " at z " +
               Number(z, kReportDecimals) + (label.clipped ? std::string(kOffScale) : "");
  const int width = TextWidth(label.text);
  const int right = layout.left + layout.width;
  // Right of the point where it fits, else left of it: never over the mark.
  const int after = label.mark_column + kLabelGap;
  const int before = label.mark_column - kLabelGap - width;
  label.column =
      after + width + kLabelGap <= right ? after : std::max(before, layout.left + kLabelGap);
  // The box stays inside the strip's frame.
  const int first_row = layout.strip_top + kCutPlotLabelPad + 1;
  const int last_row = layout.strip_bottom - kCutPlotLabelPad - kFontHeight;
  label.row =
      std::clamp(below ? label.mark_row + kLabelGap : label.mark_row - kLabelGap - kFontHeight,
                 first_row, last_row);
  return label;
}

}  // namespace

std::vector<CutPlotLabel> CutPlotLabelsOf(const CutPlotLayout& layout,
                                          const VerificationReport& report) {
  std::vector<CutPlotLabel> labels;
  if (report.gouge > 0) {
    labels.push_back(
        LabelOf(layout, report.gouge_z, -report.gouge, kGougeTolerance, "gouge", true));
  }
  if (report.left > 0) {
    labels.push_back(LabelOf(layout, report.left_z, report.left, kLeftTolerance, "left", false));
  }
  return labels;
}

GraphicsSnapshot CutPlot(const ProjectHeader& header, const SegmentTable& segments,
                         const std::vector<SurfacePoint>& surface, const VerificationReport& report,
                         const std::vector<PointDeviation>& deviations,
                         std::string_view project_name, std::string_view date) {
  GraphicsSnapshot picture = BlankPicture(kCutPlotWidth, kCutPlotHeight);
  const CutPlotLayout layout = CutPlotLayoutOf(header, report);
  const int right = layout.left + layout.width;
  const double top = PanelTop(header);
  Canvas canvas(picture, Panel{layout.left, kProfileBottom, layout.width,
                               kProfileBottom - kProfileTop, layout.length, 0, top});

  // Title and legend.
  std::string title(project_name);
  if (!header.title.empty()) title += ": " + header.title;
  DrawText(canvas, layout.left, kTitleRow, title, kTextColour);
  const std::string run = "run " + std::string(date);
  DrawText(canvas, right - TextWidth(run), kTitleRow, run, kTextColour);
  int column = layout.left;
  const auto legend = [&](std::string_view text, std::uint8_t colour) {
    DrawText(canvas, column, kLegendRow, text, colour);
    column += TextWidth(text);
  };
  legend("design", kDesignColour);
  legend(" over the ", kFrameColour);
  legend("cut stock", kStockColour);
  legend(", X a radius, all in inches", kFrameColour);
  const std::string verdict =
      report.within_tolerance ? "OK: within the tolerances" : "FAIL: outside the tolerances";
  DrawText(canvas, right - TextWidth(verdict), kLegendRow, verdict,
           report.within_tolerance ? kPassColour : kFaultColour);

  // The cut, its frame and its X axis.
  DrawCut(canvas, header, segments, surface, &report, layout.left, right, kProfileTop,
          kProfileBottom);
  canvas.Line(layout.left, kProfileTop, layout.left, kProfileBottom, kFrameColour);
  canvas.Line(layout.left, kProfileBottom, right, kProfileBottom, kFrameColour);
  const double x_step = NiceStep(top, kMostXTicks);
  const int x_decimals = DecimalsOf(x_step);
  for (int k = 0; k * x_step <= top * (1 + 1e-9); ++k) {
    const int row = canvas.Row(k * x_step);
    canvas.Line(layout.left - kTickLength, row, layout.left, row, kFrameColour);
    const std::string text = Number(k * x_step, x_decimals);
    DrawText(canvas, layout.left - kTickLength - kNumberGap - TextWidth(text),
             row - kFontHeight / 2, text, kTextColour);
  }
  ZAxis(canvas, layout, kProfileBottom, kZNumbersRow);

  // The deviation strip: grid, tolerance band, zero line, the curve, the worst points.
  DrawText(canvas, layout.left, kStripCaptionRow,
           "deviation normal to the design (in): material left up, gouge down", kTextColour);
  const double d_step = NiceStep(2 * layout.half_span, kMostDeviationTicks);
  const int d_decimals = DecimalsOf(d_step);
  const int d_ticks = static_cast<int>(std::lround(layout.half_span / d_step));
  for (int k = -d_ticks; k <= d_ticks; ++k) {
    const int row = layout.StripRow(k * d_step);
    DottedRow(canvas, row, layout.left, right, kGridColour);
    canvas.Line(layout.left - kTickLength, row, layout.left, row, kFrameColour);
    const std::string text = k == 0 ? "0" : Number(k * d_step, d_decimals, true);
    DrawText(canvas, layout.left - kTickLength - kNumberGap - TextWidth(text),
             row - kFontHeight / 2, text, kTextColour);
  }
  const int band_top = layout.StripRow(kLeftTolerance);
  const int band_bottom = layout.StripRow(-kGougeTolerance);
  for (int row = band_top; row <= band_bottom; ++row) {
    canvas.Line(layout.left, row, right, row, kBandColour);
  }
  for (const PointDeviation& point : deviations) {
    if (point.allowance <= 0) continue;
    const int c = layout.Column(point.z);
    canvas.Line(c, layout.StripRow(kLeftTolerance + point.allowance), c,
                layout.StripRow(-kGougeTolerance - point.allowance), kBandColour);
  }
  canvas.Line(layout.left, band_top, right, band_top, kBandEdgeColour);
  canvas.Line(layout.left, band_bottom, right, band_bottom, kBandEdgeColour);
  canvas.Line(layout.left, layout.StripRow(0), right, layout.StripRow(0), kGridColour);
  // The frame goes under the curve, which a deviation beyond the strip
  // runs along.
  canvas.Line(layout.left, kStripTop, layout.left, kStripBottom, kFrameColour);
  canvas.Line(layout.left, kStripBottom, right, kStripBottom, kFrameColour);
  canvas.Line(layout.left, kStripTop, right, kStripTop, kFrameColour);
  const auto outside = [](const PointDeviation& point) {
    return point.deviation < 0 ? -point.deviation > kGougeTolerance + point.allowance
                               : point.deviation > kLeftTolerance + point.allowance;
  };
  for (std::size_t i = 0; i < deviations.size(); ++i) {
    const PointDeviation& point = deviations[i];
    const PointDeviation& before = deviations[i > 0 ? i - 1 : i];
    canvas.Line(layout.Column(before.z), layout.StripRow(before.deviation), layout.Column(point.z),
                layout.StripRow(point.deviation), outside(point) ? kFaultColour : kCurveColour);
  }
  ZAxis(canvas, layout, kStripBottom, kStripZNumbersRow);
  const std::string z_caption = "Z (in) from the part's start face";
  DrawText(canvas, layout.left + (layout.width - TextWidth(z_caption)) / 2, kZCaptionRow, z_caption,
           kTextColour);

  // The worst points, their values beside them within the strip: the
  // gouge's under its mark, the material left's over it. A point beyond the
  // scale is an arrow at the edge, pointing on out.
  for (const CutPlotLabel& label : CutPlotLabelsOf(layout, report)) {
    const std::uint8_t colour = label.fault ? kFaultColour : kTextColour;
    const int c = label.mark_column;
    const int r = label.mark_row;
    if (label.clipped) {
      const int inward = r >= layout.strip_bottom ? -1 : 1;
      for (int d = 0; d <= kArrowLength + kArrowHalo; ++d) {
        const int half = d * kArrowHalf / kArrowLength + kArrowHalo;
        canvas.Line(c - half, r + inward * d, c + half, r + inward * d, kBackground);
      }
      for (int d = 0; d <= kArrowLength; ++d) {
        const int half = d * kArrowHalf / kArrowLength;
        canvas.Line(c - half, r + inward * d, c + half, r + inward * d, colour);
      }
    } else {
      canvas.Line(c - kMarkerHalf, r - kMarkerHalf, c + kMarkerHalf, r - kMarkerHalf, colour);
      canvas.Line(c - kMarkerHalf, r + kMarkerHalf, c + kMarkerHalf, r + kMarkerHalf, colour);
      canvas.Line(c - kMarkerHalf, r - kMarkerHalf, c - kMarkerHalf, r + kMarkerHalf, colour);
      canvas.Line(c + kMarkerHalf, r - kMarkerHalf, c + kMarkerHalf, r + kMarkerHalf, colour);
    }
    DrawLabel(canvas, label, colour);
  }
  return picture;
}

}  // namespace orvane
