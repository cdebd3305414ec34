// The lathe panel's picture: its plan (where each line, lamp and the side
// view go at a given size), the drawing primitives, every one clipped to the
// picture, and the side view of the bar with the tool tip.
#include "platform/window/lathe_panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/console_font.h"
#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

// Works out where each part of the panel goes and paints it into a pixel buffer. PlanOf stacks the
// rows from the top down; LathePanelLayout returns the public part of that plan and
// LathePanelImage draws from the same plan, so lamps are reported where they are painted. For the
// side view, StockFrameOf chooses the range of inches, and StockColumnOf and StockRowOf map inches
// to pixels. Nothing is kept between calls. After the background fill, pixels are written through
// Put, which drops those outside the picture, so the drawing code may run over the edges.
constexpr int kCellHeightPixels = 16;  // the 8 x 16 console font
constexpr int kMarginPixels = 6;
constexpr int kGroupGapPixels = 4;  // between groups of lines
constexpr int kLampRadiusPixels = 5;
constexpr int kLampLabelGapPixels = 2;
constexpr int kLampLabelColumns = 2;
constexpr int kLampSpacingPixels = 3;  // after a label, before the next lamp
// Lamp, gap, label and spacing: six fit across the narrowest panel.
constexpr int kLampCellMinPixels = 2 * kLampRadiusPixels + kLampLabelGapPixels +
                                   kLampLabelColumns * kFontWidth + kLampSpacingPixels;
constexpr int kLampCellMaxPixels = 48;
// The outputs' lamps follow their heading and a space.
constexpr std::string_view kOutputsHeading = "Outputs";
constexpr int kOutputLampsColumn = static_cast<int>(kOutputsHeading.size()) + 1;
// A side view lower than this would show nothing useful.
constexpr int kMinStockAreaPixels = 32;
// The tool triangle's height above its tip: a share of the side view's
// height, within bounds.
constexpr int kToolMarkerMinPixels = 10;
constexpr int kToolMarkerMaxPixels = 28;
constexpr int kToolMarkerShare = 24;  // of the area's height
constexpr int kToolRoomPixels = 2;    // above the marker
// The frame's margin beside the bar and the tool, a share of its length.
constexpr double kFramePadShare = 0.04;
constexpr double kMinFrameLengthInches = 0.1;
constexpr double kMinFrameRadiusInches = 0.1;
// Without a bar the frame is this long around the tool.
constexpr double kEmptyFrameLengthInches = 1.0;
// The centre line: a dash, a gap, a dot, a gap.
constexpr int kAxisDashPixels = 12;
constexpr int kAxisDotPixels = 2;
constexpr int kAxisGapPixels = 3;
constexpr int kAxisPatternPixels =
    kAxisDashPixels + kAxisGapPixels + kAxisDotPixels + kAxisGapPixels;
// Wide enough for any line the panel writes.
constexpr std::size_t kLineTextSize = 96;
constexpr std::uint8_t kFontBitLeftmost = 0x80;

// Lamp labels, indexed by bit of the limit inputs.
constexpr std::array<std::string_view, kPanelSwitchLamps> kSwitchLabels = {"X-", "X+", "Z-",
                                                                           "Z+", "3-", "3+"};
// DrawLamps tests bit k for lamp k and takes label k, so a change in the bit order would put the
// wrong names beside the lamps.
static_assert(kXNegativeLimitBit == 1 << 0 && kXPositiveLimitBit == 1 << 1 &&
                  kZNegativeLimitBit == 1 << 2 && kZPositiveLimitBit == 1 << 3 &&
                  kThirdNegativeLimitBit == 1 << 4 && kThirdPositiveLimitBit == 1 << 5,
              "the labels follow the card's bits");
constexpr std::array<std::string_view, kPanelOutputLamps> kOutputLabels = {"1", "2"};
// The lamps' bits must run from bit 0 without a gap: two lamps need the mask (1 << 2) - 1 = 3.
static_assert(kOutputLinesMask == (1 << kPanelOutputLamps) - 1);

constexpr std::string_view kSimulatedTitle = "Simulated lathe";
constexpr std::string_view kRealCardTitle = "Real card";
constexpr std::string_view kNoMachine = "No machine yet";
constexpr std::string_view kNotMeasured = "Position not measured on the real card";
constexpr std::string_view kNoStock = "No stock mounted";

int ToolMarkerPixels(const PanelRect& area) {
  // An area 480 pixels high gives 480 / 24 = 20; one of 100 gives 4, raised to 10, and one of 1000
  // gives 41, cut to 28.
  return std::clamp(area.height / kToolMarkerShare, kToolMarkerMinPixels, kToolMarkerMaxPixels);
}

// Where everything goes: the public layout and the text lines' rows.
struct Plan {
  PanelLayout layout;
  int inner_x = kMarginPixels;
  int columns = 0;  // whole characters across the inner width
  int title_y = kMarginPixels;
  int position_y = 0;
  bool position_one_line = false;  // inches and steps on one line per axis
  int rate_y = 0;
  int limits_heading_y = 0;
  int outputs_y = 0;
  int message_y = 0;  // "No machine yet" or the real card's note
  int caption_y = 0;
  // Distance from one switch lamp to the next. It stays 0 for a real card, which has no switch
  // lamps in its plan.
  int switch_cell_pixels = 0;
};

// A negative size becomes 0 and gives an empty picture. Both public entry points clamp the same
// way, so a layout and an image asked for with the same size agree.
int ClampSide(int side) { return std::clamp(side, 0, kMaxPanelSide); }

// The variable y is the top of the next free row, and each block adds its own height and gap to
// it. Just the side view depends on the height; the other lines may fall below the picture, where
// Put drops them. On an early return the later fields keep their defaults, so the drawing code
// must follow the same present and real_card cases.
Plan PlanOf(const LatheView& view, int width, int height, bool real_card) {
  Plan plan;
  const int inner_width = std::max(0, width - 2 * kMarginPixels);
  plan.columns = inner_width / kFontWidth;
  PanelLayout& layout = plan.layout;
  layout.lamp_radius = kLampRadiusPixels;
  int y = plan.title_y + kCellHeightPixels + kGroupGapPixels;
  if (!view.present) {
    plan.message_y = y;
    return plan;
  }
  plan.position_y = y;
  // "X  -1.2345 in  -123456789 steps" needs 31 columns.
  constexpr int kOneLineColumns = 31;
  // The inches part takes 14 characters and the steps part 17, which makes the 31. A real card
  // shows steps alone, so one line per axis does at whatever width.
  plan.position_one_line = real_card || plan.columns >= kOneLineColumns;
  const int position_lines = plan.position_one_line ? 2 : 4;
  y += position_lines * kCellHeightPixels + kGroupGapPixels;
  if (!real_card) {
    plan.rate_y = y;
    y += kCellHeightPixels + kGroupGapPixels;
    plan.limits_heading_y = y;
    y += kCellHeightPixels;
    // Six cells share the inner width: 240 pixels give 40 each, 400 give 66, cut to 48 so that the
    // lamps stay together. Below the minimum the cells keep their size and the last ones may run
    // off the right edge.
    plan.switch_cell_pixels = std::clamp(inner_width / static_cast<int>(kPanelSwitchLamps),
                                         kLampCellMinPixels, kLampCellMaxPixels);
    layout.switch_lamps_shown = true;
    for (std::size_t k = 0; k < kPanelSwitchLamps; ++k) {
      // The point is the lamp's centre, so adding the radius puts its left edge on the cell's left
      // edge. With cells of 40 pixels, lamp 2 is centred at 6 + 80 + 5 = 91.
      layout.switch_lamps[k] = {
          plan.inner_x + static_cast<int>(k) * plan.switch_cell_pixels + kLampRadiusPixels,
          y + kCellHeightPixels / 2};
    }
    y += kCellHeightPixels + kGroupGapPixels;
  }
  plan.outputs_y = y;
  layout.output_lamps_shown = true;
  // On a real card the switch pitch is 0, and without this minimum both output lamps would land on
  // the same spot.
  const int cell = std::max(plan.switch_cell_pixels, kLampCellMinPixels);
  for (std::size_t k = 0; k < kPanelOutputLamps; ++k) {
    layout.output_lamps[k] = {plan.inner_x + kOutputLampsColumn * kFontWidth +
                                  static_cast<int>(k) * cell + kLampRadiusPixels,
                              y + kCellHeightPixels / 2};
  }
  y += kCellHeightPixels + kGroupGapPixels;
  if (real_card) {
    plan.message_y = y;
    return plan;
  }
  plan.caption_y = y;
  y += kCellHeightPixels;
  // With one line per axis the rows above end at y = 154, leaving height - 160, so the side view
  // appears from a height of 192. Two lines per axis add 32 and move that to 224.
  const int area_height = height - kMarginPixels - y;
  if (area_height >= kMinStockAreaPixels && inner_width > 0) {
    layout.stock_shown = true;
    layout.stock_area = {plan.inner_x, y, inner_width, area_height};
  }
  return plan;
}

// Far beyond any lathe, near enough that sums and differences stay finite.
constexpr double kMaxViewInches = 1e6;

// A value the frame can use: a view may hold anything.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }
double SaneInches(double inches) {
  // Finite has to come first: NaN compares false with both bounds, so the clamp alone would let it
  // through.
  return std::clamp(Finite(inches), -kMaxViewInches, kMaxViewInches);
}

// Drawing, every pixel checked against the picture.
void Put(PanelImage& image, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x);
  // Guards against a pixel vector shorter than width times height; the check above knows just the
  // two sides.
  if (index < image.pixels.size()) image.pixels[index] = colour;
}

void FillColumn(PanelImage& image, int x, int top, int bottom, std::uint32_t colour) {
  if (x < 0 || x >= image.width) return;
  // Both ends are inclusive. Clipping before the loop bounds its length by the picture's height,
  // however far off the ends are, and a top below the bottom paints nothing.
  const int from = std::max(top, 0);
  const int to = std::min(bottom, image.height - 1);
  for (int y = from; y <= to; ++y) Put(image, x, y, colour);
}

// Paints the set bits and leaves the other pixels alone, so text can lie over the side view. It
// does not wrap: glyphs beyond the right edge end the call, and those wholly left of the picture
// are skipped.
void DrawText(PanelImage& image, int x, int y, std::string_view text, std::uint32_t colour) {
  const ConsoleFont& font = ConsoleFontForCellHeight(kCellHeightPixels);
  // Keeps the row index within the glyph's array should the font report a greater height.
  const int rows = std::min(font.height(), kMaxFontHeight);
  for (const char c : text) {
    if (x >= image.width) return;
    if (x + kFontWidth > 0) {
      const GlyphRows& glyph = font.Glyph(static_cast<std::uint8_t>(c));
      for (int row = 0; row < rows; ++row) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
        for (int column = 0; column < kFontWidth; ++column) {
          // Bit 0x80 is column 0 and bit 0x01 is column 7.
          if ((bits & (kFontBitLeftmost >> column)) != 0) Put(image, x + column, y + row, colour);
        }
      }
    }
    x += kFontWidth;
  }
}

// Words onto as many lines as they need within the columns; returns the
// rows used.
int DrawWrapped(PanelImage& image, int x, int y, int columns, std::string_view text,
                std::uint32_t colour) {
  // At least one character per line, so the loop below makes progress even when the panel has no
  // whole column.
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  int lines = 0;
  while (!text.empty()) {
    std::size_t take = text.size();
    if (take > width) {
      // The search includes position width itself, so a word that ends exactly at the edge stays
      // on its line. With 20 columns, "Position not measured on the real card" breaks into
      // "Position not", "measured on the real" (exactly 20) and "card". A word longer than the
      // line is cut at the width, and so is text whose one space is at position 0, where a break
      // would take nothing.
      const std::size_t space = text.rfind(' ', width);
      take = space != std::string_view::npos && space > 0 ? space : width;
    }
    DrawText(image, x, y + lines * kCellHeightPixels, text.substr(0, take), colour);
    ++lines;
    text.remove_prefix(take);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

void DrawLamp(PanelImage& image, PanelPoint centre, int radius, bool lit,
              std::uint32_t lit_colour) {
  const std::uint32_t fill = lit ? lit_colour : kPanelLampUnlit;
  const int outer = radius * radius;
  const int inner = (radius - 1) * (radius - 1);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int d = dx * dx + dy * dy;
      if (d > outer) continue;
      // Squared distances avoid a root. With radius 5, distances 17 to 25 form the rim of an unlit
      // lamp, while a lit one takes its colour right to the edge.
      Put(image, centre.x + dx, centre.y + dy, d > inner && !lit ? kPanelLampRim : fill);
    }
  }
}

void DrawLampLabel(PanelImage& image, PanelPoint centre, int radius, std::string_view label) {
  // Undoes the half cell that PlanOf added, so the label's top is again the top of the lamp's row.
  DrawText(image, centre.x + radius + kLampLabelGapPixels, centre.y - kCellHeightPixels / 2, label,
           kPanelText);
}

// The text snprintf wrote into a buffer of kLineTextSize.
std::string TextOf(const char* text, int length) {
  if (length < 0) return {};
  // snprintf returns the length it wanted, not what fitted. A finite value such as 1e300 prints
  // with about 300 digits, so the length is cut to the 95 characters the buffer holds beside its
  // terminator.
  return std::string(text, std::min(static_cast<std::size_t>(length), kLineTextSize - 1));
}

std::string StepsText(const char* lead, std::int64_t steps) {
  char text[kLineTextSize];
  // The fixed width of 10 keeps the digits of the X and Z lines under each other.
  return TextOf(text, std::snprintf(text, sizeof text, "%s%10lld steps", lead,
                                    static_cast<long long>(steps)));
}

std::string InchesText(char axis, double inches) {
  char text[kLineTextSize];
  return TextOf(text, std::snprintf(text, sizeof text, "%c %9.4f in", axis, Finite(inches)));
}

std::string RateText(double steps_per_second) {
  char text[kLineTextSize];
  return TextOf(text,
                std::snprintf(text, sizeof text, "Rate %7.0f steps/s", Finite(steps_per_second)));
}

std::string StockCaption(const LatheView& view, int columns) {
  char text[kLineTextSize];
  std::string caption = "Stock";
  if (!view.stock_mounted) return caption;
  caption += TextOf(
      text, std::snprintf(text, sizeof text, " radius %.4f in", Finite(view.stock_full_radius)));
  const std::string range =
      TextOf(text, std::snprintf(text, sizeof text, ", Z %.4f to %.4f", Finite(view.stock_start_z),
                                 Finite(view.stock_end_z)));
  // The range is added whole or left out, so that no coordinate is cut short and misread. "Stock
  // radius 0.5000 in" takes 22 columns and ", Z -3.0000 to 0.0000" another 21, so both show from
  // 43 columns on.
  if (static_cast<int>(caption.size() + range.size()) <= columns) caption += range;
  return caption;
}

// The rows used here must match what PlanOf reserved: one per axis, or two when inches and steps
// are stacked. Otherwise the lines below would be painted over.
void DrawPositions(PanelImage& image, const Plan& plan, const LatheView& view, bool real_card) {
  const struct {
    char name;
    const char* lead;  // before the steps when they stand alone
    double inches;
    std::int64_t steps;
  } axes[] = {{'X', "X ", view.x_inches, view.x_steps}, {'Z', "Z ", view.z_inches, view.z_steps}};
  int y = plan.position_y;
  for (const auto& axis : axes) {
    if (real_card) {
      DrawText(image, plan.inner_x, y, StepsText(axis.lead, axis.steps), kPanelText);
    } else if (plan.position_one_line) {
      DrawText(image, plan.inner_x, y,
               InchesText(axis.name, axis.inches) + StepsText(" ", axis.steps), kPanelText);
    } else {
      DrawText(image, plan.inner_x, y, InchesText(axis.name, axis.inches), kPanelText);
      y += kCellHeightPixels;
      DrawText(image, plan.inner_x, y, StepsText("  ", axis.steps), kPanelText);
    }
    y += kCellHeightPixels;
  }
}

void DrawLamps(PanelImage& image, const Plan& plan, const LatheView& view) {
  const PanelLayout& layout = plan.layout;
  if (layout.switch_lamps_shown) {
    DrawText(image, plan.inner_x, plan.limits_heading_y, "Limit switches", kPanelText);
    for (std::size_t k = 0; k < kPanelSwitchLamps; ++k) {
      const bool made = (view.switches_made & (1u << k)) != 0;
      DrawLamp(image, layout.switch_lamps[k], layout.lamp_radius, made, kPanelSwitchLit);
      DrawLampLabel(image, layout.switch_lamps[k], layout.lamp_radius, kSwitchLabels[k]);
    }
  }
  if (layout.output_lamps_shown) {
    DrawText(image, plan.inner_x, plan.outputs_y, kOutputsHeading, kPanelText);
    for (std::size_t k = 0; k < kPanelOutputLamps; ++k) {
      const bool on = (view.output_lines & (1u << k)) != 0;
      DrawLamp(image, layout.output_lamps[k], layout.lamp_radius, on, kPanelOutputLit);
      DrawLampLabel(image, layout.output_lamps[k], layout.lamp_radius, kOutputLabels[k]);
    }
  }
}

// The smallest radius of the bar over [z_from, z_to]; none off the bar.
std::optional<double> BarRadiusOver(const LatheView& view, double z_from, double z_to) {
  const double start = SaneInches(view.stock_start_z);
  const double end = SaneInches(view.stock_end_z);
  const double bin = view.stock_sample_inches;
  // Written as !(bin > 0) so that NaN is refused along with zero and negative widths, before
  // anything is divided by it.
  if (view.stock_radius.empty() || !(bin > 0) || !std::isfinite(bin)) return std::nullopt;
  if (!std::isfinite(z_from) || !std::isfinite(z_to) || z_to < start || z_from > end) {
    return std::nullopt;
  }
  const double last = static_cast<double>(view.stock_radius.size() - 1);
  // With the bar starting at 0 and bins of 0.25 inches, the range 0.3 to 0.8 covers bins 1 to 3.
  // The bar's far end can come out one past the last sample and is clamped back. Clamping also has
  // to precede the conversion to an index, which is undefined for a negative or too large double.
  const double first_bin =
      std::clamp(std::floor((std::max(z_from, start) - start) / bin), 0.0, last);
  const double last_bin = std::clamp(std::floor((std::min(z_to, end) - start) / bin), 0.0, last);
  double radius = SaneInches(view.stock_full_radius);
  for (auto k = static_cast<std::size_t>(first_bin); k <= static_cast<std::size_t>(last_bin); ++k) {
    if (k >= view.stock_radius.size()) break;
    // Taking the smallest sample keeps a groove narrower than a pixel column visible. A NaN sample
    // loses the comparison and leaves the radius as it was.
    radius = std::min(radius, static_cast<double>(view.stock_radius[k]));
  }
  return radius;
}

// The inverse of StockColumnOf, but for fractional columns too: the area's first column is left_z
// and its last is right_z, hence the width minus one.
double ZAtColumn(const StockFrame& frame, double column) {
  const double span = std::max(frame.area.width - 1, 1);
  return frame.left_z + (column - frame.area.x) / span * (frame.right_z - frame.left_z);
}

void DrawBar(PanelImage& image, const StockFrame& frame, const LatheView& view) {
  const PanelRect& area = frame.area;
  const int axis_row = StockRowOf(frame, 0);
  constexpr double kHalfColumn = 0.5;
  for (int column = area.x; column < area.x + area.width; ++column) {
    // Half a column to either side makes neighbouring ranges meet, so no sample between two column
    // centres is missed.
    const std::optional<double> radius = BarRadiusOver(view, ZAtColumn(frame, column - kHalfColumn),
                                                       ZAtColumn(frame, column + kHalfColumn));
    if (!radius || *radius <= 0) continue;
    // Just the half of the bar above the axis is painted, from its surface down to the centre
    // line.
    const int top = std::max(StockRowOf(frame, *radius), area.y);
    FillColumn(image, column, top, std::min(axis_row, area.y + area.height - 1), kPanelBar);
  }
}

void DrawAxis(PanelImage& image, const StockFrame& frame) {
  const PanelRect& area = frame.area;
  const int row = StockRowOf(frame, 0);
  if (row < area.y || row >= area.y + area.height) return;
  for (int i = 0; i < area.width; ++i) {
    // The pattern repeats after 12 + 3 + 2 + 3 = 20 pixels: phases 0 to 11 are the dash, and 15
    // and 16 the dot.
    const int phase = i % kAxisPatternPixels;
    const bool dash = phase < kAxisDashPixels;
    const int dot_from = kAxisDashPixels + kAxisGapPixels;
    const bool dot = phase >= dot_from && phase < dot_from + kAxisDotPixels;
    if (dash || dot) Put(image, area.x + i, row, kPanelAxis);
  }
}

// A triangle with its tip on the tool's point, widening upward: the tool
// cuts from above the axis.
void DrawTool(PanelImage& image, const StockFrame& frame, const LatheView& view) {
  const int tip_x = StockColumnOf(frame, SaneInches(view.tool_z_inches));
  const int tip_y = StockRowOf(frame, SaneInches(view.tool_x_inches));
  const int height = ToolMarkerPixels(frame.area);
  for (int rise = 0; rise <= height; ++rise) {
    // Integer halving makes rises 0 and 1 one pixel wide and 2 and 3 three wide; a marker 20 high
    // is 21 wide at its top.
    const int half = rise / 2;
    for (int dx = -half; dx <= half; ++dx) Put(image, tip_x + dx, tip_y - rise, kPanelTool);
  }
}

void DrawStock(PanelImage& image, const Plan& plan, const LatheView& view) {
  const bool bar = view.stock_mounted && !view.stock_radius.empty();
  DrawText(image, plan.inner_x, plan.caption_y, StockCaption(view, plan.columns), kPanelText);
  // The caption is written even when the panel is too low for the side view, whose area is then
  // empty and must not be used.
  if (!plan.layout.stock_shown) return;
  const StockFrame frame = StockFrameOf(view, plan.layout.stock_area);
  // The order matters: the axis has to show over the bar, and the tool over both.
  if (bar) DrawBar(image, frame, view);
  DrawAxis(image, frame);
  DrawTool(image, frame, view);
  if (!bar) {
    const PanelRect& area = frame.area;
    DrawText(image, area.x, area.y + area.height / 2 - kCellHeightPixels, kNoStock, kPanelText);
  }
}

}  // namespace

PanelLayout LathePanelLayout(const LatheView& view, int width, int height, bool real_card) {
  return PlanOf(view, ClampSide(width), ClampSide(height), real_card).layout;
}

StockFrame StockFrameOf(const LatheView& view, const PanelRect& area) {
  StockFrame frame;
  frame.area = area;
  const double tool_z = SaneInches(view.tool_z_inches);
  const double tool_x = SaneInches(view.tool_x_inches);
  double low_z = tool_z - kEmptyFrameLengthInches / 2;
  double high_z = tool_z + kEmptyFrameLengthInches / 2;
  double high_x = std::max(tool_x, kMinFrameRadiusInches);
  if (view.stock_mounted) {
    // The range takes in the tool as well as the bar, so the tip stays in view when it stands
    // clear of the stock.
    low_z = std::min(SaneInches(view.stock_start_z), tool_z);
    high_z = std::max(SaneInches(view.stock_end_z), tool_z);
    high_x = std::max(high_x, SaneInches(view.stock_full_radius));
  }
  // The minimum keeps right_z above left_z, which the column mapping divides by.
  const double length = std::max(high_z - low_z, kMinFrameLengthInches);
  const double middle = (low_z + high_z) / 2;
  // The padding applies on both sides. A bar from -3 to 0 with the tool at 0.5 has length 3.5 and
  // middle -1.25, so half is 1.75 * 1.08 = 1.89 and the frame runs from -3.14 to 0.64.
  const double half = length / 2 * (1 + 2 * kFramePadShare);
  frame.left_z = middle - half;
  frame.right_z = middle + half;
  // Below the axis only when the tool is there.
  frame.bottom_x = std::min(0.0, tool_x);
  // high_x sits low enough below the top row for the marker to fit above it.
  const int rows = std::max(area.height - 1, 1);
  // An area 241 pixels high has 240 steps between rows; a marker of 10 and room of 2 leave 228.
  // With high_x at 1.14 and the bottom at 0, a row is 0.005 inches and the frame's top becomes
  // 1.2.
  const int below_room = std::max(rows - ToolMarkerPixels(area) - kToolRoomPixels, 1);
  const double inches_per_row = (high_x - frame.bottom_x) / below_room;
  frame.top_x = frame.bottom_x + inches_per_row * rows;
  return frame;
}

// Positions outside the frame give columns outside the area, which the drawing code clips. The
// clamp is there to keep the rounding within what an int can hold. An unusable frame or position
// falls back to the left edge.
int StockColumnOf(const StockFrame& frame, double z_inches) {
  const double span = frame.right_z - frame.left_z;
  if (!(span > 0) || !std::isfinite(z_inches)) return frame.area.x;
  const double share = (z_inches - frame.left_z) / span;
  // A finite position can still overflow when it is huge and the span is small.
  if (!std::isfinite(share)) return frame.area.x;
  const double column = frame.area.x + share * std::max(frame.area.width - 1, 0);
  return static_cast<int>(
      std::lround(std::clamp(column, -1.0 * kMaxPanelSide, 2.0 * kMaxPanelSide)));
}

int StockRowOf(const StockFrame& frame, double x_inches) {
  const double span = frame.top_x - frame.bottom_x;
  const int bottom = frame.area.y + std::max(frame.area.height - 1, 0);
  if (!(span > 0) || !std::isfinite(x_inches)) return bottom;
  const double share = (x_inches - frame.bottom_x) / span;
  if (!std::isfinite(share)) return bottom;
  // Rows count downward while the radius grows upward, so the share is taken off the bottom row:
  // with bottom_x 0, top_x 1.2 and rows 0 to 240, a radius of 0.6 gives row 120.
  const double row = bottom - share * std::max(frame.area.height - 1, 0);
  return static_cast<int>(std::lround(std::clamp(row, -1.0 * kMaxPanelSide, 2.0 * kMaxPanelSide)));
}

PanelImage LathePanelImage(const LatheView& view, int width, int height, bool real_card) {
  PanelImage image;
  image.width = ClampSide(width);
  image.height = ClampSide(height);
  image.pixels.assign(
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
      kPanelBackground);
  // Planned from the clamped sides, the same ones the pixel buffer was sized by.
  const Plan plan = PlanOf(view, image.width, image.height, real_card);
  DrawText(image, plan.inner_x, plan.title_y, real_card ? kRealCardTitle : kSimulatedTitle,
           kPanelText);
  if (!view.present) {
    DrawWrapped(image, plan.inner_x, plan.message_y, plan.columns, kNoMachine, kPanelText);
    return image;
  }
  DrawPositions(image, plan, view, real_card);
  if (!real_card) {
    DrawText(image, plan.inner_x, plan.rate_y, RateText(view.rate_steps_per_second), kPanelText);
  }
  DrawLamps(image, plan, view);
  // For a real card PlanOf stops after placing this note, so it has no caption row or side view
  // for DrawStock to use.
  if (real_card) {
    DrawWrapped(image, plan.inner_x, plan.message_y, plan.columns, kNotMeasured, kPanelText);
  } else {
    DrawStock(image, plan, view);
  }
  return image;
}

}  // namespace orvane
