// The line below the screen while the machine moves: where the tool tip is
// (X and Z in inches, from the simulated lathe's motors, or on the real card
// from the steps the driver has made), the rate of the move, the output
// lines, in a run the machine time since it began, and, where real-time
// pacing was asked for, whether the step loop got it. Front-ends build it
// from state the machine and the driver publish, never from the step loop.
#pragma once

#include <string>

#include "platform/clock/clock.h"
#include "platform/keys/raw_keys.h"
#include "platform/ports/driver_readout.h"
#include "platform/process/realtime.h"
#include "platform/sim/simulated_machine.h"

namespace orvane {

// A front-end may refresh the line this often at most.
inline constexpr double kPositionLineEveryMs = 100;

struct MotionSources {
  const SimulatedMachine* lathe = nullptr;  // the simulated lathe; none on the real card
  const DriverReadout* readout = nullptr;
  const RawKeys* raw_keys = nullptr;
  Clock* clock = nullptr;
  const StepLoopPacing* pacing = nullptr;  // none when real time was not asked for
};

inline constexpr const char* kRealtimeMark = "  RT";
inline constexpr const char* kNoRealtimeMark = "  no RT";

// While a move or jog runs (raw capture on), e.g.
//   "X   1.2345 in  Z  -0.5000 in    400 steps/s  lines 3  run 0:01:23  RT"
// ("RT": the step loop runs in real time; "no RT": it was asked for and not
// permitted; nothing: not asked for), and empty otherwise.
std::string PositionLineText(const MotionSources& sources);

// Seconds as h:mm:ss.
std::string ClockText(double seconds);

}  // namespace orvane
