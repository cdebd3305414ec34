// The line below the screen while the machine moves: where the tool tip is
// (X and Z in inches, from the simulated lathe's motors, or on the real card
// from the steps the driver has made), the rate of the move, the output
// lines, and in a run the machine time since it began. Front-ends build it
// from state the machine and the driver publish, never from the step loop.
#pragma once

#include <string>

#include "platform/clock/clock.h"
#include "platform/keys/raw_keys.h"
#include "platform/ports/driver_readout.h"
#include "platform/sim/simulated_machine.h"

namespace orvane {

// A front-end may refresh the line this often at most.
inline constexpr double kPositionLineEveryMs = 100;

struct MotionSources {
  const SimulatedMachine* lathe = nullptr;  // the simulated lathe; none on the real card
  const DriverReadout* readout = nullptr;
  const RawKeys* raw_keys = nullptr;
  Clock* clock = nullptr;
};

// While a move or jog runs (raw capture on), e.g.
//   "X   1.2345 in  Z  -0.5000 in    400 steps/s  lines 3  run 0:01:23"
// and empty otherwise.
std::string PositionLineText(const MotionSources& sources);

// Seconds as h:mm:ss.
std::string ClockText(double seconds);

}  // namespace orvane
