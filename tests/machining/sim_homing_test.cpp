// Homing and moves on the simulated lathe in virtual time: the carriage ends
// on its switches, the clock moves by the move's duration, a motor driven
// above its top rate loses steps the program never hears of, a homing that
// meets no switch fails, and a card whose timer never runs out fails the
// move with DEVICE TIMEOUT.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "frame/derive_values.h"
#include "machining/moves.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_card.h"
#include "support/test_helpers.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::FailureCode;
using testing::RowText;
using testing::TestPlatform;

constexpr std::int16_t kBase = 768;
constexpr std::int16_t kStepsPerRevolution = 200;
constexpr double kThreadsPerInch = 20;
constexpr double kStepsPerInch = kStepsPerRevolution * kThreadsPerInch;
constexpr double kXHome = 1.5;
constexpr double kZHome = -0.5;
constexpr double kMaximumPartLength = 12;
constexpr std::int16_t kRapidSpeed = 2000;  // steps per second
constexpr double kOvertravelSteps = kDefaultOvertravelInches * kStepsPerInch;
// The driver's first timer count and a cycle of slack are all the clock
// may add beyond the steps themselves.
constexpr double kClockSlackSeconds = 0.02;

// A program whose ports are the simulated lathe's card, built where the
// options put the carriage, with the controller initialised through the
// settings as the menu does.
struct SimRig {
  explicit SimRig(const LatheOptions& options) : program(t.platform) {
    SystemParameters& p = program.parameters;
    p.controller_base_address = kBase;
    p.steps_per_revolution = kStepsPerRevolution;
    p.screw_pitch = kThreadsPerInch;
    p.rapid_traverse_speed = kRapidSpeed;
    p.x_axis_home_position = kXHome;
    p.z_axis_home_position = kZHome;
    p.maximum_part_length = kMaximumPartLength;
    const LatheSettings settings = LatheSettingsOf(p);
    card = std::make_unique<SimulatedCard>(MakeSimulatedLathe(settings, options), t.clock);
    t.UsePorts(*card);
    DeriveValues(program);
  }

  double SecondsPerStep() const { return program.derived.rapid_delay / kTimerTicksPerSecond; }

  TestPlatform t;
  Program program;
  std::unique_ptr<SimulatedCard> card;
};

TEST(SimHomingTest, HomingStopsBothMotorsOnTheirSwitches) {
  LatheOptions options;
  options.start = CarriageStart{0.5, 3.0};
  SimRig rig(options);
  const Program& program = rig.program;
  const std::unique_ptr<SimulatedCard>& card = rig.card;
  const double started = rig.t.clock.MachineSeconds();
  HomeAxes(rig.program);

  const MachiningState& m = program.machining;
  // Z's homing ended on its switch, with X's still made.
  EXPECT_EQ(m.last_move_status, kXPositiveLimitBit | kZNegativeLimitBit);
  const double x_home_steps = kXHome * kStepsPerInch;
  const double z_home_steps = kZHome * kStepsPerInch;
  const auto x = static_cast<double>(card->PositionSteps(SimAxis::kX));
  const auto z = static_cast<double>(card->PositionSteps(SimAxis::kZ));
  EXPECT_GE(x, x_home_steps);
  EXPECT_LE(x, x_home_steps + kOvertravelSteps);
  EXPECT_LE(z, z_home_steps);
  EXPECT_GE(z, z_home_steps - kOvertravelSteps);
  EXPECT_EQ(card->MadeSwitches() & (kXPositiveLimitBit | kZNegativeLimitBit),
            kXPositiveLimitBit | kZNegativeLimitBit);
  EXPECT_DOUBLE_EQ(m.tool_x, kXHome);
  EXPECT_DOUBLE_EQ(m.tool_z, kZHome);
  EXPECT_EQ(m.x_position_steps, StepsOf(program.parameters, kXHome));
  EXPECT_EQ(m.z_position_steps, StepsOf(program.parameters, kZHome));

  // 1 inch of X and 3.5 inches of Z, one delay a step, nothing lost.
  const double steps = (kXHome - 0.5 + 3.0 - kZHome) * kStepsPerInch;
  const double elapsed = rig.t.clock.MachineSeconds() - started;
  EXPECT_GE(elapsed, steps * rig.SecondsPerStep());
  EXPECT_LE(elapsed, steps * rig.SecondsPerStep() + kClockSlackSeconds);
  EXPECT_EQ(card->StepCounts(SimAxis::kX).lost, 0);
  EXPECT_EQ(card->StepCounts(SimAxis::kZ).lost, 0);
}

TEST(SimHomingTest, AMoveAboveTheTopRateLosesStepsTheProgramDoesNotSee) {
  constexpr double kTopRate = 1000;  // half the rapid speed
  LatheOptions options;
  options.x_top_rate_steps_per_second = kTopRate;
  options.start = CarriageStart{0, 0};
  SimRig rig(options);
  const std::unique_ptr<SimulatedCard>& card = rig.card;
  MachiningState& m = rig.program.machining;
  m.move_x = 1;
  RapidMove(rig.program);

  EXPECT_EQ(m.last_move_status, kMoveDone);
  EXPECT_DOUBLE_EQ(m.tool_x, 1.0);  // the program believes it moved the whole inch
  const SimStepCounts& counts = card->StepCounts(SimAxis::kX);
  EXPECT_EQ(counts.edges, static_cast<std::int64_t>(kStepsPerInch));
  const double half = kStepsPerInch / 2;
  EXPECT_NEAR(static_cast<double>(counts.made), half, 1);
  EXPECT_NEAR(static_cast<double>(counts.lost), half, 1);
  EXPECT_EQ(card->PositionSteps(SimAxis::kX), counts.made);
}

TEST(SimHomingTest, HomingWithoutASwitchWithinItsTravelFails) {
  constexpr double kFarAway = 70;  // inches, beyond the homing travel
  struct Case {
    const char* axis;
    CarriageStart start;
    int failure_row;  // below the homing lines already written
  } cases[] = {
      {"X", {kXHome - kFarAway, 0}, 2},
      {"Z", {kXHome, kZHome + kFarAway}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    LatheOptions options;
    options.start = c.start;
    SimRig rig(options);
    MachiningState& m = rig.program.machining;
    m.tool_x = m.tool_z = -1;  // a failed homing leaves them alone
    HomeAxes(rig.program);

    EXPECT_EQ(m.last_move_status, kMoveAborted);
    EXPECT_EQ(RowText(rig.t.screen, c.failure_row), kHomeSwitchNotFound);
    EXPECT_EQ(m.tool_x, -1);
    EXPECT_EQ(m.tool_z, -1);
  }
}

TEST(SimHomingTest, AHomeSwitchThatNeverClosesFailsTheHomingAtTheEndStop) {
  const struct {
    const char* axis;
    std::uint8_t switch_bit;
    SimAxis sim_axis;
    double switch_inches;
    int direction;  // of the homing
    int failure_row;
  } cases[] = {
      {"X", kXPositiveLimitBit, SimAxis::kX, kXHome, 1, 2},
      {"Z", kZNegativeLimitBit, SimAxis::kZ, kZHome, -1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    LatheOptions options;
    options.start = CarriageStart{kXHome - 1, kZHome + 1};
    options.faults.open_switches = c.switch_bit;
    SimRig rig(options);
    MachiningState& m = rig.program.machining;
    m.tool_x = m.tool_z = -1;
    HomeAxes(rig.program);

    EXPECT_EQ(m.last_move_status, kMoveAborted);
    EXPECT_EQ(RowText(rig.t.screen, c.failure_row), kHomeSwitchNotFound);
    EXPECT_EQ(m.tool_x, -1);
    // The carriage ran through the switch to the stop behind it, losing the rest.
    const double stop_steps = (c.switch_inches * kStepsPerInch) + c.direction * kOvertravelSteps;
    EXPECT_NEAR(static_cast<double>(rig.card->PositionSteps(c.sim_axis)), stop_steps, 1);
    EXPECT_GT(rig.card->StepCounts(c.sim_axis).lost, 0);
  }
}

TEST(SimHomingTest, ACardWhoseTimerNeverRunsOutFailsTheMoveWithDeviceTimeout) {
  LatheOptions options;
  options.start = CarriageStart{0, 0};
  options.faults.timer_stuck = true;
  SimRig rig(options);
  MachiningState& m = rig.program.machining;
  m.move_x = 1;
  const double machine_start = rig.t.clock.MachineSeconds();
  const auto wall_start = std::chrono::steady_clock::now();
  EXPECT_EQ(FailureCode([&] { RapidMove(rig.program); }), kErrDeviceTimeout);
  // Bounded in wall time, however still virtual time stands.
  EXPECT_LT(std::chrono::steady_clock::now() - wall_start, std::chrono::seconds(2));
  EXPECT_EQ(rig.t.clock.MachineSeconds(), machine_start);
  EXPECT_EQ(rig.card->StepCounts(SimAxis::kX).edges, 0);
}

}  // namespace
}  // namespace orvane
