// Building the position line.
#include "platform/status/position_line.h"

#include <cmath>
#include <cstdio>

#include "platform/sim/lathe_view.h"

namespace orvane {
namespace {

constexpr double kTimerTicksPerSecond = 2000000.0;  // the card's 2 MHz timer
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr std::size_t kLineCapacity = 128;
constexpr int kOutputLineMask = 0x03;  // the two output lines

struct Motion {
  double x_inches = 0;
  double z_inches = 0;
  double rate_steps_per_second = 0;
  int output_lines = 0;
};

// The lathe wins when both sources are set, and with neither the zeros of Motion stand. The
// readout's values are loaded one by one, so X and Z may come from slightly different moments.
Motion MotionOf(const MotionSources& sources) {
  Motion motion;
  if (sources.lathe != nullptr) {
    const LatheView view = ReadLatheView(*sources.lathe);
    motion.x_inches = view.x_inches;
    motion.z_inches = view.z_inches;
    motion.rate_steps_per_second = view.rate_steps_per_second;
    motion.output_lines = view.output_lines;
  } else if (sources.readout != nullptr) {
    const DriverReadout& r = *sources.readout;
    const double inches_per_step = r.inches_per_step.load();
    motion.x_inches = static_cast<double>(r.x_steps.load()) * inches_per_step;
    motion.z_inches = static_cast<double>(r.z_steps.load()) * inches_per_step;
    // Loaded once, so the value tested is the value divided by. A delay of 5000 ticks gives 400
    // steps/s, and 0 gives a rate of 0 instead of a division by zero.
    const std::uint16_t delay = r.delay_ticks.load();
    motion.rate_steps_per_second = delay > 0 ? kTimerTicksPerSecond / delay : 0;
    motion.output_lines = r.output_lines.load();
  }
  return motion;
}

}  // namespace

std::string ClockText(double seconds) {
  // Negative, infinite and NaN times show as 0:00:00. Fractions are dropped, not rounded: 83.7
  // becomes 83 and prints 0:01:23.
  const long whole = std::isfinite(seconds) && seconds > 0 ? std::lround(std::floor(seconds)) : 0;
  char text[kLineCapacity];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kSecondsPerHour,
                whole % kSecondsPerHour / kSecondsPerMinute, whole % kSecondsPerMinute);
  return text;
}

std::string PositionLineText(const MotionSources& sources) {
  if (sources.raw_keys == nullptr || !sources.raw_keys->capture_on.load()) return {};
  const Motion motion = MotionOf(sources);
  char text[kLineCapacity];
  std::snprintf(text, sizeof text, " X %9.4f in  Z %9.4f in  %6.0f steps/s  lines %d",
                motion.x_inches, motion.z_inches, motion.rate_steps_per_second,
                motion.output_lines & kOutputLineMask);
  std::string line = text;
  if (sources.readout != nullptr && sources.clock != nullptr) {
    const double start = sources.readout->run_start_seconds.load();
    // A negative start leaves the run time out; a start of exactly 0 counts as a run.
    if (start >= 0) line += "  run " + ClockText(sources.clock->MachineSeconds() - start);
  }
  if (sources.pacing != nullptr) {
    // One load serves both tests, so the line cannot get both marks; other values add none.
    const Pacing pacing = sources.pacing->pacing.load();
    if (pacing == Pacing::kRealtime) line += kRealtimeMark;
    if (pacing == Pacing::kRefused) line += kNoRealtimeMark;
  }
  return line;
}

}  // namespace orvane
