// The pictures of a cut: the cut stock beside the designed profile, the
// part's length across and its radius up, so a gouge or material left shows
// where along the part it is. A script's <stock FILE> writes the bare
// picture; verify --picture writes the plot an operator reads, with inch
// axes, a title and a strip of the deviation against the tolerances.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machining/verification.h"
#include "model/records.h"
#include "platform/graphics/framebuffer.h"

namespace orvane {

inline constexpr int kProfilePictureWidth = 1000;
inline constexpr int kProfilePictureHeight = 400;
inline constexpr int kProfilePictureMode = 12;  // the sixteen colours of VGA

// The cut stock filled in (the surface points, in part Z, give its top), the
// centre line, and the designed profile (segments 1..segment count) drawn
// over it. Z 0..part length and X 0..stock radius fill the picture within a
// margin; anything outside it is clipped. With a report outside the
// tolerances, a red line across the picture marks the Z of each fault.
GraphicsSnapshot ProfilePicture(const ProjectHeader& header, const SegmentTable& segments,
                                const std::vector<SurfacePoint>& surface,
                                const VerificationReport* report = nullptr);

inline constexpr int kCutPlotWidth = 1000;
inline constexpr int kCutPlotHeight = 640;

// Where a cut plot puts Z and the deviation strip, so that what it shows can
// be read back from its pixels.
struct CutPlotLayout {
  int left = 0;          // the pixel column of z 0
  int width = 0;         // pixels from z 0 to the part's length
  double length = 1;     // the part's length, inches
  int strip_top = 0;     // the pixel row of +half_span
  int strip_bottom = 0;  // the pixel row of -half_span
  double half_span = 0;  // the deviation either side of 0 the strip shows, inches

  int Column(double z) const;
  // The row of a deviation, held within the strip.
  int StripRow(double deviation) const;
};

// The strip spans the worst deviation of the report with some room, but
// never so much that the tolerance band shrinks to a line, nor so little
// that it fills the strip.
CutPlotLayout CutPlotLayoutOf(const ProjectHeader& header, const VerificationReport& report);

// The value written beside a worst point of the strip, and where: its text
// starts at column, row (its top). It stands on a box of the background
// colour, kCutPlotLabelPad pixels wider than the text on every side, so no
// line of the strip runs through it. A point beyond the strip's scale is
// clipped: its mark is an arrow at the strip's edge pointing out, and the
// text says the value is off the scale.
struct CutPlotLabel {
  std::string text;
  int column = 0;
  int row = 0;
  bool clipped = false;
  bool fault = false;   // outside its tolerance: drawn in the fault colour
  int mark_column = 0;  // the worst point, held within the strip
  int mark_row = 0;
};
inline constexpr int kCutPlotLabelPad = 2;

// The worst gouge's label (under its point), then the most material left's
// (over it); a figure of 0 has none.
std::vector<CutPlotLabel> CutPlotLabelsOf(const CutPlotLayout& layout,
                                          const VerificationReport& report);

// The plot of a verify run: the title (the project's name, its design title
// and the date of the run) and the verdict; the cut stock with the design
// line over it as ProfilePicture draws it, on inch axes with ticks and
// numbers; and under it, on the same Z, the strip of each point's normal
// distance from the design (material left up, a gouge down) over the
// tolerance band (wider on a coarse arc by its allowance), the points
// outside it in red and the worst gouge and the most left marked with their
// values (CutPlotLabelsOf). Text is drawn in the 16-pixel console font (std::runtime_error
// when it is not installed).
GraphicsSnapshot CutPlot(const ProjectHeader& header, const SegmentTable& segments,
                         const std::vector<SurfacePoint>& surface, const VerificationReport& report,
                         const std::vector<PointDeviation>& deviations,
                         std::string_view project_name, std::string_view date);

}  // namespace orvane
