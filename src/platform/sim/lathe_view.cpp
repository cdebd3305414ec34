// The live view of the simulated lathe: the card's readout and the stock's
// outline, put into one record.
#include "platform/sim/lathe_view.h"

#include <cstddef>
#include <utility>

namespace orvane {
namespace {

constexpr auto kXIndex = static_cast<std::size_t>(SimAxis::kX);
constexpr auto kZIndex = static_cast<std::size_t>(SimAxis::kZ);
static_assert(kXIndex < kSimAxisCount && kZIndex < kSimAxisCount);

void ReadCard(const SimulatedCard& card, LatheView& view) {
  const SimCardReadout readout = card.Readout();
  view.present = true;
  view.x_steps = readout.position_steps[kXIndex];
  view.z_steps = readout.position_steps[kZIndex];
  // The card's own scale is always positive; a zero means none was published.
  if (readout.steps_per_inch > 0) {
    view.x_inches = static_cast<double>(view.x_steps) / readout.steps_per_inch;
    view.z_inches = static_cast<double>(view.z_steps) / readout.steps_per_inch;
  }
  view.switches_made = readout.made_switches;
  view.output_lines = readout.output_lines;
  view.rate_steps_per_second = readout.rate_steps_per_second;
  view.tool_x_inches = view.x_inches;
  view.tool_z_inches = view.z_inches;
}

void ReadStock(const StockModel& stock, LatheView& view) {
  StockOutline outline = stock.Outline();
  if (!outline.mounted) return;
  view.stock_mounted = true;
  view.stock_start_z = outline.start_z;
  view.stock_end_z = outline.end_z;
  view.stock_sample_inches = outline.bin_inches;
  view.stock_full_radius = outline.full_radius;
  view.stock_radius = std::move(outline.radius);
}

}  // namespace

LatheView ReadLatheView(const SimulatedMachine& machine) {
  LatheView view;
  machine.ReadParts([&view](const SimulatedCard* card, const StockModel* stock) {
    if (card != nullptr) ReadCard(*card, view);
    if (stock != nullptr) ReadStock(*stock, view);
  });
  return view;
}

}  // namespace orvane
