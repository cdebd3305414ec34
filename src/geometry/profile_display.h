// Menu choice 5: the design check and the profile drawn to scale on the
// graphics screen, with a measuring grid (G) and a magnified view (Z). The
// run sequence shows the same drawing through CheckThenDraw.
#pragma once

#include <string_view>
#include <vector>

#include "geometry/arc_geometry.h"
#include "geometry/transforms.h"
#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kDesignHasErrors = "There are errors in this design";
inline constexpr std::string_view kDisplayAnyway = "Display anyway?(Y/N)";

struct CheckThenDrawResult {
  int errors = 0;      // the faults CheckDesign found
  bool drawn = false;  // the profile is on the graphics screen
};

void DisplayProfile(Program& program);

// The design check; for a faulty design the question whether to draw it
// anyway; then the drawing scale, the graphics mode and the drawing.
CheckThenDrawResult CheckThenDraw(Program& program);

// The part of the logical screen a drawing covers: all of it, or the zoom
// view's box.
struct DrawingView {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Clears the graphics screen and draws axis, part-radius line, grid and
// profile with the current drawing scale, in the view's logical window.
void DrawProfile(Program& program, const DrawingView& view);

// The zoom view's box, in pixels of the unmagnified drawing: size 2 is the
// large box (an eighth of the screen each way), size 1 the small one.
struct ZoomBox {
  static constexpr int kLarge = 2;
  static constexpr int kSmall = 1;
  int size = kLarge;
  double left = 0;
  double top = 0;
};
inline constexpr double kBoxDivisions = 16;  // a box of size n covers n/16 of the screen

// Keeps the box on the screen: top first, then left.
void ClampZoomBox(ZoomBox& box, double last_column, double last_row);

// The angles an arc's lines run to from its exact start point: from the
// start angle in steps of 0.01 radian while within the sweep, then the end
// angle for the closing line.
std::vector<double> ArcLineAngles(const ArcGeometry& arc);

// The transform of the current drawing scale and adaptor values.
DrawingTransform CurrentTransform(const Program& program);

}  // namespace orvane
