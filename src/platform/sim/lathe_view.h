// A live view of the simulated lathe for a front-end that shows it beside the
// PC's display: one call copies what a person at the lathe would see (the
// carriage, the switches, the output lines, the rate of the move running, the
// bar as cut so far). It may be called from any thread at display rate while
// the logic thread steps the card: it reads only what the card and the stock
// publish for it, so it never holds up a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"

namespace orvane {

// The most entries stock_radius holds.
inline constexpr std::size_t kLatheViewStockBins = kStockOutlineBins;

struct LatheView {
  bool present = false;  // a card exists (the settings have been given)
  // The carriage from machine zero as the card knows it (PositionInches,
  // PositionSteps); X is the tool's radius, Z runs along the spindle.
  double x_inches = 0, z_inches = 0;
  std::int64_t x_steps = 0, z_steps = 0;
  std::uint8_t switches_made = 0;  // the six limit inputs, bit per input as MadeSwitches() gives
  std::uint8_t output_lines = 0;   // the two output lines, bits 0 and 1
  // Of the move running now (kTimerHz over the count the driver loaded), 0
  // before any and once no pulse has come for a few delays.
  double rate_steps_per_second = 0;
  bool stock_mounted = false;
  // The bar from stock_start_z to stock_end_z, laid out at stock_full_radius;
  // stock_radius[k] is its smallest radius from stock_start_z + k *
  // stock_sample_inches over the next stock_sample_inches (the last entry
  // may reach past the end), at most kLatheViewStockBins entries.
  double stock_start_z = 0, stock_sample_inches = 0, stock_full_radius = 0;
  double stock_end_z = 0;
  std::vector<float> stock_radius;
  // The tool tip in the stock's (machine) coordinates, where the stock is
  // cut: the card hands the stock its own position, so this is the carriage.
  double tool_x_inches = 0, tool_z_inches = 0;
};

// From any thread. The parts may be a step apart from each other (X from one
// step, Z from the next), never older than the latest step before the call.
LatheView ReadLatheView(const SimulatedMachine& machine);

}  // namespace orvane
