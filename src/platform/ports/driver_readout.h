// What the motion driver has told the card, for a display on another thread
// (the window's panel, the terminal's position line on the real card, which
// cannot say where the carriage is): the output lines, the steps made on X
// and Z since the start and the inches a step moves, the delay of the move
// or jog running, and when a run began. The driver stores them before and
// after a call, never inside its step loop.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane {

struct DriverReadout {
  std::atomic<std::uint8_t> output_lines{0};
  std::atomic<std::int64_t> x_steps{0};
  std::atomic<std::int64_t> z_steps{0};
  std::atomic<double> inches_per_step{0};
  std::atomic<std::uint16_t> delay_ticks{0};  // of the move or jog stepping now; 0 when none
  // The machine time a run began at, or below 0 when no run is going on.
  std::atomic<double> run_start_seconds{kNoRun};

  static constexpr double kNoRun = -1;
};

}  // namespace orvane
