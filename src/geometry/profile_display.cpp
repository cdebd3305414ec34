// The profile display: cursor images, check and question, the drawing, the
// grid and the zoom view.
#include "geometry/profile_display.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "design/design_check.h"
#include "geometry/arc_geometry.h"
#include "platform/graphics/display_mode.h"
#include "platform/input/line_input.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

constexpr std::string_view kNoSegments = "Error: No project segments in memory... Press <RETURN>";

constexpr double kSmallCursorFraction = 16;  // of the screen's width and height
constexpr double kLargeCursorFraction = 8;
constexpr double kCrossFraction = 5;  // each arm of the centre cross: a fifth of half the box
constexpr int kAxisRepeats = 10;
constexpr double kLongDash = 0.7;
constexpr double kShortDashStart = 0.8;
constexpr double kShortDashEnd = 0.9;
constexpr std::uint16_t kPartRadiusStyle = 0xF0F0;
constexpr std::uint16_t kGridStyle = 0x1111;
constexpr double kGridSpacing = 0.25;  // inches, both ways
constexpr double kGridTop = 2.5;       // inches of radius the grid always reaches
constexpr double kArcStep = 0.01;      // radians
constexpr int kLargeBox = ZoomBox::kLarge;
constexpr int kSmallBox = ZoomBox::kSmall;
constexpr double kPlaceMove = 5;  // pixels per arrow key while placing the box
constexpr double kViewMove = 20;  // pixels per arrow key in the magnified view

struct Screen {
  double width;   // last pixel column
  double height;  // last pixel row
};

Screen ScreenOf(const Program& program) {
  return {static_cast<double>(program.derived.last_pixel_column),
          static_cast<double>(program.derived.last_pixel_row)};
}

char UpperKey(const Key& key) {
  return key.extended() ? '\0' : UpperCaseLetter(static_cast<char>(key.character));
}

bool IsScan(const Key& key, std::uint8_t scan) { return key.extended() && key.scan == scan; }

bool IsEnter(const Key& key) { return !key.extended() && key.character == kKeyEnter; }

// A box cursor of 1/fraction of the screen with a cross at its centre.
void DrawCursor(Framebuffer& fb, Screen s, double fraction) {
  double w = s.width / fraction;
  double h = s.height / fraction;
  double arm_w = w / 2 / kCrossFraction;
  double arm_h = h / 2 / kCrossFraction;
  fb.Box(0, 0, w, h);
  fb.Line(w / 2, h / 2 - arm_h, w / 2, h / 2 + arm_h);
  fb.Line(w / 2 - arm_w, h / 2, w / 2 + arm_w, h / 2);
}

void CaptureCursorImages(Program& program) {
  Platform& platform = program.platform;
  SwitchToGraphicsMode(platform, program.derived.graphics_mode);
  Framebuffer& fb = platform.graphics;
  ClearGraphicsScreen(platform);
  Screen s = ScreenOf(program);
  DrawCursor(fb, s, kSmallCursorFraction);
  program.display.small_cursor =
      fb.GetBlock(0, 0, s.width / kSmallCursorFraction, s.height / kSmallCursorFraction);
  fb.PutBlockXor(0, 0, program.display.small_cursor);
  DrawCursor(fb, s, kLargeCursorFraction);
  program.display.large_cursor =
      fb.GetBlock(0, 0, s.width / kLargeCursorFraction, s.height / kLargeCursorFraction);
}

void DrawAxis(Framebuffer& fb, double length_px, double axis_row) {
  double tenth = length_px / kAxisRepeats;
  for (int i = 0; i < kAxisRepeats; ++i) {
    double start = i * tenth;
    fb.Line(start, axis_row, start + kLongDash * tenth - 1, axis_row);
    fb.Line(start + kShortDashStart * tenth, axis_row, start + kShortDashEnd * tenth - 1, axis_row);
  }
}

// Vertical grid lines every quarter inch up to the part length. Only those
// inside the view are drawn, and no more than one per pixel column of the
// screen, so a huge part length cannot make the loop endless.
void DrawGrid(Framebuffer& fb, const DrawingTransform& t, const ProjectHeader& header,
              const DrawingView& view, Screen s) {
  double axis_row = RowOf(t, 0);
  double spacing_px = ColumnOf(t, kGridSpacing);  // logical pixels between lines
  if (spacing_px > 0 && std::isfinite(spacing_px) && header.part_length >= 0) {
    double view_width = std::max(view.right - view.left, 1.0);
    double screen_spacing = spacing_px * s.width / view_width;
    double stride = std::max(1.0, std::ceil(1.0 / screen_spacing));
    double first = std::max(0.0, std::ceil(view.left / spacing_px));
    double last = std::min(std::floor(header.part_length / kGridSpacing),
                           std::floor(view.right / spacing_px));
    for (double k = first; k <= last; k += stride) {
      double column = ColumnOf(t, k * kGridSpacing);
      fb.Line(column, RowOf(t, kGridTop), column, axis_row, kGridStyle);
    }
  }
  for (double x = kGridSpacing; x <= kGridTop; x += kGridSpacing) {
    fb.Line(0, RowOf(t, x), s.width, RowOf(t, x), kGridStyle);
  }
}

void DrawArc(Framebuffer& fb, const DrawingTransform& t, const Segment& segment) {
  ArcGeometry arc = ComputeArcGeometry(segment);
  double r = segment.radius;
  fb.PlotPoint(ColumnOf(t, segment.z0), RowOf(t, segment.x0));
  for (double angle : ArcLineAngles(arc)) {
    fb.LineTo(ColumnOf(t, arc.centre_z + r * std::cos(angle)),
              RowOf(t, arc.centre_x + r * std::sin(angle)));
  }
}

void ClampBox(ZoomBox& box, Screen s) { ClampZoomBox(box, s.width, s.height); }

// Places the box with the arrow keys, + and -; returns once Enter is pressed.
void PlaceZoomBox(Program& program, ZoomBox& box) {
  Framebuffer& fb = program.platform.graphics;
  Keyboard& keyboard = program.platform.keyboard;
  Screen s = ScreenOf(program);
  for (;;) {
    ClampBox(box, s);
    const PixelBlock& image =
        box.size == kSmallBox ? program.display.small_cursor : program.display.large_cursor;
    fb.PutBlockXor(box.left, box.top, image);
    for (;;) {
      Key key = keyboard.WaitKey();
      if (IsEnter(key)) return;
      bool plus = !key.extended() && key.character == '+';
      bool minus = !key.extended() && key.character == '-';
      double move_left = IsScan(key, kScanLeft)    ? -kPlaceMove
                         : IsScan(key, kScanRight) ? kPlaceMove
                                                   : 0;
      double move_top = IsScan(key, kScanUp)     ? -kPlaceMove
                        : IsScan(key, kScanDown) ? kPlaceMove
                                                 : 0;
      if (!plus && !minus && move_left == 0 && move_top == 0) continue;
      fb.PutBlockXor(box.left, box.top, image);  // erases it
      if (plus) box.size = kLargeBox;
      if (minus) box.size = kSmallBox;
      box.left += move_left;
      box.top += move_top;
      break;
    }
  }
}

// The magnified view of the box; moves with the arrow keys, ends on Enter.
void ShowMagnified(Program& program, ZoomBox& box) {
  Framebuffer& fb = program.platform.graphics;
  Keyboard& keyboard = program.platform.keyboard;
  Screen s = ScreenOf(program);
  for (;;) {
    ClampBox(box, s);
    DrawingView view{box.left, box.top, box.left + s.width * box.size / kBoxDivisions,
                     box.top + s.height * box.size / kBoxDivisions};
    fb.SetLogicalWindow(view.left, view.top, view.right, view.bottom);
    DrawProfile(program, view);
    Key key = keyboard.WaitKey();
    if (IsEnter(key)) return;
    if (IsScan(key, kScanUp)) box.top -= kViewMove;
    if (IsScan(key, kScanDown)) box.top += kViewMove;
    if (IsScan(key, kScanLeft)) box.left -= kViewMove;
    if (IsScan(key, kScanRight)) box.left += kViewMove;
  }
}

void ZoomView(Program& program) {
  Screen s = ScreenOf(program);
  ZoomBox box;
  box.left = s.width / 2 - s.width * box.size / (2 * kBoxDivisions);
  box.top = RowOf(CurrentTransform(program), program.header.part_radius) -
            s.height * box.size / kBoxDivisions;
  PlaceZoomBox(program, box);
  ShowMagnified(program, box);
}

}  // namespace

std::vector<double> ArcLineAngles(const ArcGeometry& arc) {
  std::vector<double> angles;
  double sweep = arc.end_angle - arc.start_angle;
  // Equal angles give no step: only the closing line follows the start point.
  if (sweep > 0 || sweep < 0) {
    double step = sweep > 0 ? kArcStep : -kArcStep;
    for (double angle = arc.start_angle;
         step > 0 ? angle <= arc.end_angle : angle >= arc.end_angle; angle += step) {
      angles.push_back(angle);
    }
  }
  angles.push_back(arc.end_angle);
  return angles;
}

void ClampZoomBox(ZoomBox& box, double last_column, double last_row) {
  double box_width = last_column * box.size / kBoxDivisions;
  double box_height = last_row * box.size / kBoxDivisions;
  if (box.top < 0) box.top = 0;
  if (box.top > last_row - box_height) box.top = last_row - box_height;
  if (box.left < 0) box.left = 0;
  if (box.left > last_column - box_width) box.left = last_column - box_width;
}

DrawingTransform CurrentTransform(const Program& program) {
  return DrawingTransform{program.display.drawing_scale,
                          static_cast<double>(program.derived.last_pixel_row),
                          program.derived.aspect_factor};
}

void DisplayProfile(Program& program) {
  Platform& platform = program.platform;
  for (;;) {
    if (program.display.large_cursor.empty()) CaptureCursorImages(program);
    if (program.header.segment_count == 0) {
      platform.screen.Write(kNoSegments);
      EditLine(platform.screen, platform.keyboard);
      return;
    }
    CheckThenDrawResult result = CheckThenDraw(program);
    Key key = platform.keyboard.WaitKey();
    // Without a drawing there is no cursor image to put on the screen and no
    // grid to show: Z and G then just end the display.
    if (result.drawn && UpperKey(key) == 'Z') ZoomView(program);
    if (result.drawn && UpperKey(key) == 'G') {
      program.display.grid_flag = 1 - program.display.grid_flag;
      continue;
    }
    SwitchToTextMode(platform);
    return;
  }
}

CheckThenDrawResult CheckThenDraw(Program& program) {
  Platform& platform = program.platform;
  CheckThenDrawResult result;
  result.errors = CheckDesign(program);
  if (result.errors > 0) {
    platform.screen.WriteLine();
    platform.screen.WriteLine(kDesignHasErrors);
    platform.screen.Write(kDisplayAnyway);
    std::string answer = UpperCase(KeyText(platform.keyboard.WaitKey()));
    platform.screen.Write(answer);
    if (answer != "Y") return result;
  }
  const ProjectHeader& header = program.header;
  Screen s = ScreenOf(program);
  SwitchToGraphicsMode(platform, program.derived.graphics_mode);
  // A part of no length or no radius has no scale: nothing is drawn.
  if (header.part_length == 0 || header.part_radius == 0) return result;
  double by_length = s.width / header.part_length;
  double by_radius = s.height / header.part_radius;
  program.display.drawing_scale = by_radius < by_length ? by_radius : by_length;
  DrawProfile(program, DrawingView{0, 0, s.width, s.height});
  result.drawn = true;
  return result;
}

void DrawProfile(Program& program, const DrawingView& view) {
  Framebuffer& fb = program.platform.graphics;
  const ProjectHeader& header = program.header;
  DrawingTransform t = CurrentTransform(program);
  Screen s = ScreenOf(program);
  ClearGraphicsScreen(program.platform);
  double length_px = ColumnOf(t, header.part_length);
  DrawAxis(fb, length_px, RowOf(t, 0));
  fb.Line(0, RowOf(t, header.part_radius), length_px, RowOf(t, header.part_radius),
          kPartRadiusStyle);
  if (program.display.grid_flag == 1) DrawGrid(fb, t, header, view, s);
  int count = std::min<int>(header.segment_count, kMaxSegments);
  for (int k = 1; k <= count; ++k) {
    const Segment& segment = SegmentAt(program.segments, k);
    if (segment.type >= kVertical && segment.type <= kUpSlant) {
      fb.Line(ColumnOf(t, segment.z0), RowOf(t, segment.x0), ColumnOf(t, segment.z1),
              RowOf(t, segment.x1));
    } else if (segment.type >= kConcaveDown && segment.type <= kConvexEven) {
      DrawArc(fb, t, segment);
    }
  }
}

}  // namespace orvane
