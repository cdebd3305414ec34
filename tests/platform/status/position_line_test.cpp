// The position line: nothing while nothing moves; on the real card the
// position from the steps the driver made, the rate from the delay stepping
// now, the output lines and a run's machine time.
#include "platform/status/position_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

TEST(PositionLineTest, OnlyWhileTheMachineMovesAndFromWhatTheDriverReports) {
  RawKeys raw_keys;
  DriverReadout readout;
  VirtualClock clock;
  const MotionSources sources{nullptr, &readout, &raw_keys, &clock};
  readout.inches_per_step = 0.00025;  // 4000 steps an inch
  readout.x_steps = 4000;
  readout.z_steps = -2000;
  readout.delay_ticks = 5000;
  readout.output_lines = 3;
  EXPECT_EQ(PositionLineText(sources), "");  // capture off: nothing moves

  raw_keys.capture_on = true;
  EXPECT_EQ(PositionLineText(sources), " X    1.0000 in  Z   -0.5000 in     400 steps/s  lines 3");
  readout.run_start_seconds = 10;
  clock.Advance(83.5);
  readout.delay_ticks = 0;
  readout.x_steps = -1;
  EXPECT_EQ(PositionLineText(sources),
            " X   -0.0003 in  Z   -0.5000 in       0 steps/s  lines 3  run 0:01:13");
}

// Real-time pacing shows at the end of the line only where it was asked for.
TEST(PositionLineTest, SaysWhetherTheStepLoopGotTheRealTimeItAskedFor) {
  RawKeys raw_keys;
  raw_keys.capture_on = true;
  DriverReadout readout;
  StepLoopPacing pacing;
  const std::string line = PositionLineText({nullptr, &readout, &raw_keys, nullptr});
  const struct {
    const StepLoopPacing* pacing;
    Pacing mode;
    std::string end;
  } cases[] = {
      {nullptr, Pacing::kOrdinary, ""},
      {&pacing, Pacing::kOrdinary, ""},  // asked for, not yet tried
      {&pacing, Pacing::kRealtime, "  RT"},
      {&pacing, Pacing::kRefused, "  no RT"},
  };
  for (const auto& c : cases) {
    pacing.pacing = c.mode;
    EXPECT_EQ(PositionLineText({nullptr, &readout, &raw_keys, nullptr, c.pacing}), line + c.end)
        << c.end;
  }
  raw_keys.capture_on = false;
  EXPECT_EQ(PositionLineText({nullptr, &readout, &raw_keys, nullptr, &pacing}), "");
}

TEST(PositionLineTest, MachineTimeAsHoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"},         {59.9, "0:00:59"}, {60, "0:01:00"},
               {3725, "1:02:05"},      {-5, "0:00:00"},   {std::nan(""), "0:00:00"},
               {36000 * 3, "30:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace orvane
