// Tests of the simulated controller card: counter 0 in mode 0, virtual time
// moving on by exactly what the program waits for, steps and directions, steps
// lost above a motor's top rate, limit switches and end stops, the faults a
// lathe can be given and the emergency stop, reconfiguring, and ports the
// card does not answer.
#include "platform/sim/simulated_card.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/sim/lathe_geometry.h"

namespace orvane {
namespace {

constexpr std::uint16_t kBase = 0x300;
constexpr double kStepsPerInch = 4000;
constexpr double kXHome = 1.5;
constexpr double kZHome = -0.5;
constexpr double kZEnd = 2.0;
constexpr std::int64_t kXHomeSteps = 6000;
constexpr std::int64_t kZHomeSteps = -2000;
constexpr std::int64_t kXEndSteps = -1000;  // the default -0.25 in
constexpr std::int64_t kZEndSteps = 8000;
constexpr std::int64_t kOvertravelSteps = 200;   // 0.05 in
constexpr std::uint16_t kSlowDelayTicks = 1000;  // 2000 steps/s, under every top rate

SimulatedLathe TestLathe() {
  LatheSettings settings;
  settings.base_address = kBase;
  settings.steps_per_revolution = 200;
  settings.screw_pitch = 20;
  settings.x_home_inches = kXHome;
  settings.z_home_inches = kZHome;
  settings.maximum_part_length_inches = kZEnd - kZHome - kZTravelBeyondPartInches;
  return MakeSimulatedLathe(settings, LatheOptions{});
}

double TicksToSeconds(double ticks) { return ticks / kTimerHz; }

std::uint8_t Lines(SimulatedCard& card) { return card.In(kBase + kLinesPortOffset); }
bool TimerRanOut(SimulatedCard& card) { return (Lines(card) & kTimerOutputBit) != 0; }

void LoadCount(SimulatedCard& card, std::uint16_t count) {
  constexpr unsigned kBitsPerByte = 8;
  card.Out(kBase + kCounter0PortOffset, static_cast<std::uint8_t>(count));
  card.Out(kBase + kCounter0PortOffset, static_cast<std::uint8_t>(count >> kBitsPerByte));
}

// As the driver paces a cycle in virtual time: one read waits out the last
// delay, then the next delay is loaded.
void Pace(SimulatedCard& card, std::uint16_t delay_ticks) {
  EXPECT_TRUE(TimerRanOut(card));
  LoadCount(card, delay_ticks);
}

void Pulse(SimulatedCard& card, std::uint8_t directions, std::uint8_t step_bit) {
  card.Out(kBase + kLinesPortOffset, directions | step_bit);
  card.Out(kBase + kLinesPortOffset, directions);
}

// Paced pulses of one axis.
void Steps(SimulatedCard& card, int count, std::uint8_t directions, std::uint8_t step_bit,
           std::uint16_t delay_ticks = kSlowDelayTicks) {
  for (int i = 0; i < count; ++i) {
    Pace(card, delay_ticks);
    Pulse(card, directions, step_bit);
  }
}

// Real-time mode on a virtual clock: the test alone moves time on.
struct ManualTimeCard {
  VirtualClock clock;
  SimulatedCard card{TestLathe(), clock, 1.0};
};

TEST(SimulatedCardTimer, CountRunsOutAfterExactlyItsTicks) {
  const struct {
    std::uint16_t count;
    std::int64_t ticks;
  } cases[] = {{1, 1}, {61, 61}, {0x7FFF, 0x7FFF}, {0xFFFF, 0xFFFF}, {0, 65536}};
  for (const auto& c : cases) {
    ManualTimeCard m;
    m.card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
    EXPECT_FALSE(TimerRanOut(m.card)) << "after the control word";
    LoadCount(m.card, c.count);
    EXPECT_FALSE(TimerRanOut(m.card)) << c.count;
    m.clock.Advance(TicksToSeconds(static_cast<double>(c.ticks - 1)));
    EXPECT_FALSE(TimerRanOut(m.card)) << c.count;
    m.clock.Advance(TicksToSeconds(1));
    EXPECT_TRUE(TimerRanOut(m.card)) << c.count;
    EXPECT_DOUBLE_EQ(m.clock.MachineSeconds(), TicksToSeconds(static_cast<double>(c.ticks)));
  }
}

TEST(SimulatedCardTimer, TwoByteCountsAndTheByteToggle) {
  ManualTimeCard m;
  m.card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
  LoadCount(m.card, 10);
  m.clock.Advance(TicksToSeconds(10));
  ASSERT_TRUE(TimerRanOut(m.card));

  // The low byte alone stops the counter with its output low, for good.
  m.card.Out(kBase + kCounter0PortOffset, 0x20);
  EXPECT_FALSE(TimerRanOut(m.card));
  m.clock.Advance(1.0);
  EXPECT_FALSE(TimerRanOut(m.card));

  // A control word starts the next count at its low byte again: 0x0010.
  m.card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
  LoadCount(m.card, 0x0010);
  m.clock.Advance(TicksToSeconds(0x10));
  EXPECT_TRUE(TimerRanOut(m.card));

  // A new count restarts the timer even before the last one ran out.
  LoadCount(m.card, 100);
  m.clock.Advance(TicksToSeconds(50));
  LoadCount(m.card, 100);
  m.clock.Advance(TicksToSeconds(99));
  EXPECT_FALSE(TimerRanOut(m.card));
  m.clock.Advance(TicksToSeconds(1));
  EXPECT_TRUE(TimerRanOut(m.card));
}

TEST(SimulatedCardTimer, ControlWordsForOtherCountersLeaveCounter0Alone) {
  // Counter 1, counter 2, read-back, and a latch command for counter 0.
  for (const std::uint8_t word : {0x70, 0xB0, 0xE2, 0x00}) {
    ManualTimeCard m;
    m.card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
    m.card.Out(kBase + kCounter0PortOffset, 0x08);
    m.card.Out(kBase + kTimerControlPortOffset, word);
    m.card.Out(kBase + kCounter0PortOffset, 0x00);  // still the high byte: count 8
    m.clock.Advance(TicksToSeconds(8));
    EXPECT_TRUE(TimerRanOut(m.card)) << int{word};
  }
}

TEST(SimulatedCardTimer, SingleByteAccessModes) {
  const struct {
    std::uint8_t control;
    std::uint8_t byte;
    std::int64_t ticks;
  } cases[] = {{0x10, 0x40, 0x40}, {0x20, 0x01, 0x100}, {0x10, 0x00, 65536}};
  for (const auto& c : cases) {
    ManualTimeCard m;
    m.card.Out(kBase + kTimerControlPortOffset, c.control);
    m.card.Out(kBase + kCounter0PortOffset, c.byte);
    m.clock.Advance(TicksToSeconds(static_cast<double>(c.ticks - 1)));
    EXPECT_FALSE(TimerRanOut(m.card)) << int{c.control};
    m.clock.Advance(TicksToSeconds(1));
    EXPECT_TRUE(TimerRanOut(m.card)) << int{c.control};
  }
}

TEST(SimulatedCardVirtualTime, WaitingMovesTheClockExactlyToTheRunOut) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
  EXPECT_FALSE(TimerRanOut(card)) << "no count loaded: nothing to wait for";
  EXPECT_EQ(clock.MachineSeconds(), 0.0);

  LoadCount(card, 1000);
  clock.Advance(TicksToSeconds(400));  // time the program spent elsewhere counts
  EXPECT_TRUE(TimerRanOut(card));
  EXPECT_DOUBLE_EQ(clock.MachineSeconds(), TicksToSeconds(1000));
  EXPECT_TRUE(TimerRanOut(card));
  EXPECT_DOUBLE_EQ(clock.MachineSeconds(), TicksToSeconds(1000)) << "a second read waits nothing";

  // A long run of paced cycles adds up to exactly its delays.
  const double start = clock.MachineSeconds();
  constexpr int kCycles = 100'000;
  for (int i = 0; i < kCycles; ++i) Pace(card, 61);  // the first waits nothing
  EXPECT_TRUE(TimerRanOut(card));                    // waits for the last delay
  EXPECT_NEAR(clock.MachineSeconds() - start, TicksToSeconds(61.0 * kCycles), 1e-9);
}

TEST(SimulatedCardMotors, StepsOnRisingEdgesInTheirDirection) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  Steps(card, 10, kXDirectionBit, kXStepBit);
  Steps(card, 4, 0, kZStepBit);
  Steps(card, 3, kThirdDirectionBit, kThirdStepBit);
  Steps(card, 2, kXDirectionBit | kZDirectionBit, kXStepBit | kZStepBit);
  EXPECT_EQ(card.PositionSteps(SimAxis::kX), kXHomeSteps - 12);
  EXPECT_EQ(card.PositionSteps(SimAxis::kZ), kZHomeSteps + 4 - 2);
  EXPECT_EQ(card.PositionSteps(SimAxis::kThird), -3);
  EXPECT_DOUBLE_EQ(card.PositionInches(SimAxis::kX), kXHome - 12 / kStepsPerInch);

  // A held step line is one step; a direction changed while it is held is not a step.
  Pace(card, kSlowDelayTicks);
  card.Out(kBase + kLinesPortOffset, kZStepBit);
  card.Out(kBase + kLinesPortOffset, kZStepBit);
  card.Out(kBase + kLinesPortOffset, kZStepBit | kZDirectionBit);
  card.Out(kBase + kLinesPortOffset, kZDirectionBit);
  // The direction counts only as it stands at the edge.
  Pace(card, kSlowDelayTicks);
  card.Out(kBase + kLinesPortOffset, kZStepBit);
  card.Out(kBase + kLinesPortOffset, kZDirectionBit);
  EXPECT_EQ(card.PositionSteps(SimAxis::kZ), kZHomeSteps + 4);
  EXPECT_EQ(card.StepCounts(SimAxis::kZ).edges, 8);
  EXPECT_EQ(card.StepCounts(SimAxis::kZ).lost, 0);
}

TEST(SimulatedCardMotors, StepsFasterThanTheTopRateAreLost) {
  const struct {
    double top_rate;
    std::uint16_t delay_ticks;
    std::int64_t made;  // of 1000
  } cases[] = {
      {4000, 1000, 1000},  // 2000 steps/s
      {4000, 500, 1000},   // exactly the top rate
      {4000, 499, 500},    // just above it: every second step
      {4000, 250, 500},    // 8000 steps/s
      {4000, 166, 250},    // 12048 steps/s: 4 delays make the 500 ticks
      {0, 61, 1000},       // no top rate
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    SimulatedLathe lathe = TestLathe();
    lathe.motors[static_cast<std::size_t>(SimAxis::kZ)].top_rate_steps_per_second = c.top_rate;
    SimulatedCard card(lathe, clock);
    Steps(card, 1000, 0, kZStepBit, c.delay_ticks);
    const SimStepCounts& counts = card.StepCounts(SimAxis::kZ);
    EXPECT_EQ(counts.edges, 1000) << c.delay_ticks;
    EXPECT_EQ(counts.made, c.made) << c.delay_ticks;
    EXPECT_EQ(counts.lost, 1000 - c.made) << c.delay_ticks;
    EXPECT_EQ(card.PositionSteps(SimAxis::kZ), kZHomeSteps + c.made) << c.delay_ticks;
    EXPECT_EQ(card.StepCounts(SimAxis::kX).edges, 0);
  }
}

TEST(SimulatedCardSwitches, StartOnTheHomeSwitches) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  EXPECT_EQ(card.PositionSteps(SimAxis::kX), kXHomeSteps);
  EXPECT_EQ(card.PositionSteps(SimAxis::kZ), kZHomeSteps);
  const std::uint8_t made = kXPositiveLimitBit | kZNegativeLimitBit;
  EXPECT_EQ(Lines(card) & kLimitInputsMask, kLimitInputsMask & ~made);
  EXPECT_EQ(Lines(card) & kUnusedInputBit, kUnusedInputBit);
}

TEST(SimulatedCardSwitches, MadeAtTheirPositionsAndStoppingAfterOvertravel) {
  const struct {
    const char* name;
    SimAxis axis;
    std::uint8_t step_bit;
    std::uint8_t toward;  // direction bits that drive onto the switch
    std::uint8_t away;
    std::uint8_t limit_bit;
    std::int64_t switch_steps;
  } cases[] = {
      {"X+", SimAxis::kX, kXStepBit, 0, kXDirectionBit, kXPositiveLimitBit, kXHomeSteps},
      {"X-", SimAxis::kX, kXStepBit, kXDirectionBit, 0, kXNegativeLimitBit, kXEndSteps},
      {"Z-", SimAxis::kZ, kZStepBit, kZDirectionBit, 0, kZNegativeLimitBit, kZHomeSteps},
      {"Z+", SimAxis::kZ, kZStepBit, 0, kZDirectionBit, kZPositiveLimitBit, kZEndSteps},
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    SimulatedLathe lathe = TestLathe();
    lathe.start = CarriageStart{0.25, 0.75};
    SimulatedCard card(lathe, clock);
    const std::int64_t start = card.PositionSteps(c.axis);
    const std::int64_t to_switch =
        c.switch_steps > start ? c.switch_steps - start : start - c.switch_steps;
    Steps(card, static_cast<int>(to_switch) - 1, c.toward, c.step_bit);
    EXPECT_NE(Lines(card) & c.limit_bit, 0) << c.name << " one step before";
    Steps(card, 1, c.toward, c.step_bit);
    EXPECT_EQ(Lines(card) & c.limit_bit, 0) << c.name << " on the switch";
    EXPECT_EQ(card.MadeSwitches(), c.limit_bit) << c.name;

    // Driven on, the carriage stops a little past the switch.
    Steps(card, 1000, c.toward, c.step_bit);
    EXPECT_EQ(card.StepCounts(c.axis).lost, 1000 - kOvertravelSteps) << c.name;
    EXPECT_EQ(Lines(card) & c.limit_bit, 0) << c.name;
    Steps(card, static_cast<int>(kOvertravelSteps) + 1, c.away, c.step_bit);
    EXPECT_NE(Lines(card) & c.limit_bit, 0) << c.name << " backed off";
    EXPECT_EQ(card.PositionSteps(c.axis), c.switch_steps + (c.toward ? 1 : -1)) << c.name;
  }
}

// The faults a lathe can be given, each seen where the driver would see it.
TEST(SimulatedCardFaults, OpenSwitchesStayOpenAtTheirPositions) {
  VirtualClock clock;
  SimulatedLathe lathe = TestLathe();  // the carriage starts on both home switches
  lathe.faults.open_switches = kXPositiveLimitBit;
  SimulatedCard card(lathe, clock);
  EXPECT_EQ(card.MadeSwitches(), kZNegativeLimitBit);
  EXPECT_EQ(card.Readout().made_switches, kZNegativeLimitBit);
  EXPECT_NE(Lines(card) & kXPositiveLimitBit, 0) << "reads open";
  // The end stop still holds the carriage past the switch.
  Steps(card, 1000, 0, kXStepBit);
  EXPECT_EQ(card.PositionSteps(SimAxis::kX), kXHomeSteps + kOvertravelSteps);
}

TEST(SimulatedCardFaults, AStuckTimerNeverRunsOutAndTimeStandsStill) {
  VirtualClock clock;
  SimulatedLathe lathe = TestLathe();
  lathe.faults.timer_stuck = true;
  SimulatedCard card(lathe, clock);
  card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
  LoadCount(card, kSlowDelayTicks);
  for (int read = 0; read < 100; ++read) ASSERT_FALSE(TimerRanOut(card));
  EXPECT_EQ(clock.MachineSeconds(), 0.0);
}

TEST(SimulatedCardFaults, LosingStepsMissesOnePulseInEveryPeriod) {
  VirtualClock clock;
  SimulatedLathe lathe = TestLathe();
  lathe.faults.lose_steps = true;
  SimulatedCard card(lathe, clock);
  constexpr int kPulses = 1000;  // slow enough for every top rate
  Steps(card, kPulses, 0, kZStepBit);
  const SimStepCounts& counts = card.StepCounts(SimAxis::kZ);
  EXPECT_EQ(counts.lost, kPulses / kLostStepPeriod);
  EXPECT_EQ(card.PositionSteps(SimAxis::kZ), kZHomeSteps + counts.made);
}

TEST(SimulatedCardFaults, TheEmergencyStopTurnsTheOutputLinesOffAndTellsWhereTheMotorsAre) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  card.Out(kBase + kOutputLatchPortOffset, kOutputLinesMask);
  EmergencyStopRecord record;
  card.EmergencyStop(record);
  EXPECT_EQ(card.OutputLines(), 0);
  EXPECT_EQ(card.Readout().output_lines, 0);
  EXPECT_EQ(record.latch_before, kOutputLinesMask);
  EXPECT_EQ(record.latch_after, 0);
  EXPECT_TRUE(record.position_known);
  EXPECT_EQ(record.x_steps, kXHomeSteps);
  EXPECT_EQ(record.z_steps, kZHomeSteps);
}

TEST(SimulatedCardConfigure, KeepsTheCarriageWhereItIs) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  Steps(card, 2000, kXDirectionBit, kXStepBit);  // X at 1.0 in
  SimulatedLathe moved = TestLathe();
  moved.base_address = 0x280;
  moved.steps_per_inch = 2 * kStepsPerInch;
  moved.motors[static_cast<std::size_t>(SimAxis::kX)].positive_switch_inches = 0.5;
  card.Configure(moved);

  EXPECT_EQ(card.PositionSteps(SimAxis::kX), 8000);
  EXPECT_DOUBLE_EQ(card.PositionInches(SimAxis::kX), 1.0);
  EXPECT_DOUBLE_EQ(card.PositionInches(SimAxis::kZ), kZHome);
  EXPECT_EQ(Lines(card), kOpenBusByte) << "the old base no longer answers";
  const std::uint8_t inputs = card.In(0x280 + kLinesPortOffset);
  EXPECT_EQ(inputs & kXPositiveLimitBit, 0) << "now beyond the moved X+ switch";

  // Beyond the stop: only steps back toward the switch are made.
  card.Out(0x280 + kLinesPortOffset, kXStepBit);
  card.Out(0x280 + kLinesPortOffset, 0);
  EXPECT_EQ(card.PositionSteps(SimAxis::kX), 8000);

  // Settings that make no scale keep the one the card has.
  SimulatedLathe broken = moved;
  broken.steps_per_inch = 0;
  card.Configure(broken);
  EXPECT_EQ(card.PositionSteps(SimAxis::kX), 8000);
}

TEST(SimulatedCardPorts, OnlyItsFourPortsAnswer) {
  ManualTimeCard m;
  m.card.Out(kBase + kTimerControlPortOffset, kControlCounter0Mode0);
  LoadCount(m.card, 100);
  const std::uint16_t silent[] = {kBase - 1,  kBase + 1,  kBase + 3, kBase + 7, kBase + 9,
                                  kBase + 10, kBase + 12, 0x0000,    0xFFFF};
  for (const std::uint16_t port : silent) {
    EXPECT_EQ(m.card.In(port), kOpenBusByte) << port;
    m.card.Out(port, 0xFF);
  }
  // Its write-only registers read as the open bus too.
  for (const std::uint16_t offset :
       {kOutputLatchPortOffset, kCounter0PortOffset, kTimerControlPortOffset}) {
    EXPECT_EQ(m.card.In(kBase + offset), kOpenBusByte) << offset;
  }
  EXPECT_EQ(m.card.OutputLines(), 0);
  for (const SimAxis axis : {SimAxis::kX, SimAxis::kZ, SimAxis::kThird}) {
    EXPECT_EQ(m.card.StepCounts(axis).edges, 0);
  }
  m.clock.Advance(TicksToSeconds(100));
  EXPECT_TRUE(TimerRanOut(m.card)) << "the count was not touched";

  m.card.Out(kBase + kOutputLatchPortOffset, 0xFE);
  EXPECT_EQ(m.card.OutputLines(), 0x02);
}

TEST(SimulatedCardPorts, ABaseNearTheTopDoesNotWrapOntoLowPorts) {
  VirtualClock clock;
  SimulatedLathe lathe = TestLathe();
  lathe.base_address = 0xFFF8;
  SimulatedCard card(lathe, clock);
  card.Out(0x0000, kXStepBit);  // where base+8 would wrap to
  card.Out(0x0003, kControlCounter0Mode0);
  EXPECT_EQ(card.StepCounts(SimAxis::kX).edges, 0);
  EXPECT_EQ(card.In(0xFFF8) & kTimerOutputBit, kTimerOutputBit);
}

TEST(SimulatedCardGeometry, FromTheSettings) {
  LatheSettings settings;
  settings.steps_per_revolution = 200;
  settings.screw_pitch = 20;
  settings.x_home_inches = 1.5;
  settings.z_home_inches = -0.5;
  settings.maximum_part_length_inches = 6;
  const SimulatedLathe lathe = MakeSimulatedLathe(settings, {});
  EXPECT_EQ(lathe.steps_per_inch, 4000);
  const SimMotorSetup& x = lathe.motors[static_cast<std::size_t>(SimAxis::kX)];
  const SimMotorSetup& z = lathe.motors[static_cast<std::size_t>(SimAxis::kZ)];
  EXPECT_EQ(x.negative_switch_inches, kDefaultXTravelEndInches);
  EXPECT_EQ(x.positive_switch_inches, 1.5);
  EXPECT_EQ(z.negative_switch_inches, -0.5);
  EXPECT_EQ(z.positive_switch_inches, 6.5);
  EXPECT_EQ(x.top_rate_steps_per_second, kDefaultTopRateStepsPerSecond);

  LatheOptions options;
  options.x_travel_end_inches = -1;
  options.z_travel_end_inches = 3;
  options.z_top_rate_steps_per_second = 1500;
  const SimulatedLathe set = MakeSimulatedLathe(settings, options);
  EXPECT_EQ(set.motors[static_cast<std::size_t>(SimAxis::kX)].negative_switch_inches, -1);
  EXPECT_EQ(set.motors[static_cast<std::size_t>(SimAxis::kZ)].positive_switch_inches, 3);
  EXPECT_EQ(set.motors[static_cast<std::size_t>(SimAxis::kZ)].top_rate_steps_per_second, 1500);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(SimulatedCardStock, EveryStepCutsTheAttachedStock) {
  VirtualClock clock;
  SimulatedCard card(TestLathe(), clock);
  StockModel stock;
  // A bar under the X home, so that X steps down into it.
  constexpr double kStockRadius = kXHome - 0.001;
  constexpr int kXSteps = 8;     // 0.002 in
  constexpr int kZSteps = 2000;  // 0.5 in
  stock.Reset(kZHome, kZHome + 1.0, kStockRadius);
  card.AttachStock(&stock);
  Steps(card, kXSteps, kXDirectionBit, kXStepBit);
  Steps(card, kZSteps, 0, kZStepBit);
  const double cut_radius = kXHome - kXSteps / kStepsPerInch;
  EXPECT_DOUBLE_EQ(card.PositionInches(SimAxis::kX), cut_radius);
  const double spacing = stock.sample_inches();
  for (std::size_t i = 0; i < stock.SampleCount(); ++i) {
    const double z = stock.SampleZ(i) - kZHome;
    const double want = z <= kZSteps / kStepsPerInch + spacing / 2 ? cut_radius : kStockRadius;
    ASSERT_DOUBLE_EQ(stock.SampleRadius(i), want) << "z " << z;
  }
  // Detached, the card cuts nothing more.
  card.AttachStock(nullptr);
  Steps(card, kZSteps, 0, kZStepBit);
  EXPECT_EQ(stock.SampleRadius(stock.SampleCount() - 1), kStockRadius);
}

}  // namespace
}  // namespace orvane
