// The lathe panel of the window front-end, beside the PC's display: what a
// person standing at the lathe would see, drawn from a LatheView into a plain
// RGB picture (no window needed). The carriage's position in inches and
// steps, the six limit switches and the two output lines as lamps, the rate
// of the move running, and the bar in side view as it has been cut, with the
// tool tip on it. On the real card only the output lines and the step counts
// are known.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/lathe_view.h"

namespace orvane {

struct PanelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB row by row
};

// Sizes are taken as 0 .. kMaxPanelSide.
inline constexpr int kMaxPanelSide = 8192;

// The panel's colours, 0x00RRGGBB.
inline constexpr std::uint32_t kPanelBackground = 0x101418;
inline constexpr std::uint32_t kPanelText = 0xD0D4D8;
inline constexpr std::uint32_t kPanelLampUnlit = 0x33383D;
inline constexpr std::uint32_t kPanelLampRim = 0x6A7076;
inline constexpr std::uint32_t kPanelSwitchLit = 0xFF4A36;  // a made switch
inline constexpr std::uint32_t kPanelOutputLit = 0x48E05A;  // an output line on
inline constexpr std::uint32_t kPanelBar = 0x8E969E;
inline constexpr std::uint32_t kPanelAxis = 0x4C80C0;
inline constexpr std::uint32_t kPanelTool = 0xFFD23C;

inline constexpr std::size_t kPanelSwitchLamps = 6;
inline constexpr std::size_t kPanelOutputLamps = 2;

struct PanelPoint {
  int x = 0;
  int y = 0;
};

struct PanelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where the panel puts its lamps and its side view of the bar.
struct PanelLayout {
  bool switch_lamps_shown = false;  // on the simulated lathe only
  bool output_lamps_shown = false;  // once there is a machine
  // switch_lamps[k] is the lamp of the limit input in bit k (1 << k) of
  // LatheView::switches_made; output_lamps[k] that of output line bit k.
  std::array<PanelPoint, kPanelSwitchLamps> switch_lamps{};
  std::array<PanelPoint, kPanelOutputLamps> output_lamps{};
  int lamp_radius = 0;
  bool stock_shown = false;  // on the simulated lathe, when the panel is tall enough
  PanelRect stock_area{};
};

PanelLayout LathePanelLayout(const LatheView& view, int width, int height, bool real_card);

// How the side view maps machine inches onto its area: Z grows to the right
// from left_z at the area's left column to right_z at its right one, the
// radius upward from bottom_x at its bottom row to top_x at its top row. The
// frame holds the bar and the tool tip, with room above the tip for its marker.
struct StockFrame {
  PanelRect area;
  double left_z = 0;
  double right_z = 0;
  double bottom_x = 0;
  double top_x = 0;
};

StockFrame StockFrameOf(const LatheView& view, const PanelRect& area);
// The pixel column of a Z and the pixel row of a radius (outside the area
// for values outside the frame).
int StockColumnOf(const StockFrame& frame, double z_inches);
int StockRowOf(const StockFrame& frame, double x_inches);

// The panel at the given size. real_card: the view comes from the real card
// through the ports, which knows its output lines and the steps it sent but
// not where the carriage is. A view without present shows "No machine yet".
// Throws std::runtime_error when the console fonts are not installed.
PanelImage LathePanelImage(const LatheView& view, int width, int height, bool real_card);

}  // namespace orvane
