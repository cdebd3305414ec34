// Tests of the live view of the simulated lathe: it follows a card driven
// through its ports (positions, switches, output lines, a rescale), shows the
// rate of the move running and drops it when the pulses stop, bins the bar
// as the stock model cuts it, and can be read from another thread while a
// long move runs without ever seeing the carriage or the bar go back.
#include "platform/sim/lathe_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"

namespace orvane {
namespace {

constexpr std::uint16_t kBase = 0x300;
constexpr double kStepsPerInch = 4000;
constexpr double kXHome = 1.5;
constexpr double kZHome = -0.5;
constexpr std::int64_t kXHomeSteps = 6000;
constexpr std::int64_t kZHomeSteps = -2000;
constexpr std::uint16_t kSlowDelayTicks = 1000;  // 2000 steps/s, under every top rate
constexpr unsigned kBitsPerByte = 8;

LatheSettings TestSettings() {
  LatheSettings settings;
  settings.base_address = kBase;
  settings.steps_per_revolution = 200;
  settings.screw_pitch = 20;
  settings.x_home_inches = kXHome;
  settings.z_home_inches = kZHome;
  settings.maximum_part_length_inches = 100;  // room for long moves
  return settings;
}

double TicksToSeconds(double ticks) { return ticks / kTimerHz; }

bool TimerRanOut(SimulatedMachine& machine) {
  return (machine.In(kBase + kLinesPortOffset) & kTimerOutputBit) != 0;
}

void LoadCount(SimulatedMachine& machine, std::uint16_t count) {
  machine.Out(kBase + kCounter0PortOffset, static_cast<std::uint8_t>(count));
  machine.Out(kBase + kCounter0PortOffset, static_cast<std::uint8_t>(count >> kBitsPerByte));
}

void Pulse(SimulatedMachine& machine, std::uint8_t directions, std::uint8_t step_bit) {
  machine.Out(kBase + kLinesPortOffset, directions | step_bit);
  machine.Out(kBase + kLinesPortOffset, directions);
}

// As the driver paces its cycles: wait out the last delay (in virtual time
// one read; in real time, reads until it has run out), load the next, step.
void Steps(SimulatedMachine& machine, int count, std::uint8_t directions, std::uint8_t step_bit,
           std::uint16_t delay_ticks = kSlowDelayTicks) {
  for (int i = 0; i < count; ++i) {
    while (!TimerRanOut(machine)) {
    }
    LoadCount(machine, delay_ticks);
    Pulse(machine, directions, step_bit);
  }
}

struct VirtualRig {
  explicit VirtualRig(LatheOptions options = {}) : machine(clock, options) {
    machine.Configure(TestSettings());
  }
  VirtualClock clock;
  SimulatedMachine machine;
};

TEST(LatheViewCard, NothingBeforeTheSettings) {
  VirtualClock clock;
  SimulatedMachine machine(clock, LatheOptions{});
  const LatheView view = ReadLatheView(machine);
  EXPECT_FALSE(view.present);
  EXPECT_FALSE(view.stock_mounted);
  EXPECT_EQ(view.rate_steps_per_second, 0);
}

TEST(LatheViewCard, FollowsTheCardDrivenThroughItsPorts) {
  VirtualRig rig;
  LatheView view = ReadLatheView(rig.machine);
  ASSERT_TRUE(view.present);
  EXPECT_EQ(view.x_steps, kXHomeSteps);
  EXPECT_EQ(view.z_steps, kZHomeSteps);
  EXPECT_DOUBLE_EQ(view.x_inches, kXHome);
  EXPECT_DOUBLE_EQ(view.z_inches, kZHome);
  EXPECT_EQ(view.switches_made, kXPositiveLimitBit | kZNegativeLimitBit) << "home";
  EXPECT_EQ(view.output_lines, 0);

  Steps(rig.machine, 10, kXDirectionBit, kXStepBit);
  Steps(rig.machine, 4, 0, kZStepBit);
  Steps(rig.machine, 3, kThirdDirectionBit, kThirdStepBit);
  view = ReadLatheView(rig.machine);
  const SimulatedCard& card = *rig.machine.card();
  EXPECT_EQ(view.x_steps, kXHomeSteps - 10);
  EXPECT_EQ(view.z_steps, kZHomeSteps + 4);
  EXPECT_EQ(view.x_steps, card.PositionSteps(SimAxis::kX));
  EXPECT_EQ(view.z_steps, card.PositionSteps(SimAxis::kZ));
  EXPECT_DOUBLE_EQ(view.x_inches, card.PositionInches(SimAxis::kX));
  EXPECT_DOUBLE_EQ(view.z_inches, card.PositionInches(SimAxis::kZ));
  EXPECT_DOUBLE_EQ(view.tool_x_inches, view.x_inches);
  EXPECT_DOUBLE_EQ(view.tool_z_inches, view.z_inches);
  EXPECT_EQ(view.switches_made, 0) << "off both home switches";
  EXPECT_EQ(view.switches_made, card.MadeSwitches());

  // The output latch keeps only its two lines.
  for (const std::uint8_t latch : {0x01, 0x03, 0xFE, 0x00}) {
    rig.machine.Out(kBase + kOutputLatchPortOffset, latch);
    EXPECT_EQ(ReadLatheView(rig.machine).output_lines, latch & kOutputLinesMask) << int{latch};
  }

  // A new scale shows at once, the carriage where it was.
  LatheSettings finer = TestSettings();
  finer.steps_per_revolution *= 2;
  rig.machine.Configure(finer);
  view = ReadLatheView(rig.machine);
  EXPECT_EQ(view.x_steps, 2 * (kXHomeSteps - 10));
  EXPECT_DOUBLE_EQ(view.x_inches, kXHome - 10 / kStepsPerInch);
}

TEST(LatheViewCard, SwitchesAsTheCardReportsThem) {
  // Started beside each switch, one step makes it.
  const struct {
    const char* name;
    CarriageStart start;
    std::uint8_t step_bit;
    std::uint8_t directions;
    std::uint8_t made;
  } cases[] = {
      {"X+", {kXHome - 1 / kStepsPerInch, 0.5}, kXStepBit, 0, kXPositiveLimitBit},
      {"X-",
       {kDefaultXTravelEndInches + 1 / kStepsPerInch, 0.5},
       kXStepBit,
       kXDirectionBit,
       kXNegativeLimitBit},
      {"Z-", {0.5, kZHome + 1 / kStepsPerInch}, kZStepBit, kZDirectionBit, kZNegativeLimitBit},
  };
  for (const auto& c : cases) {
    LatheOptions options;
    options.start = c.start;
    VirtualRig rig(options);
    EXPECT_EQ(ReadLatheView(rig.machine).switches_made, 0) << c.name;
    Steps(rig.machine, 1, c.directions, c.step_bit);
    const LatheView view = ReadLatheView(rig.machine);
    EXPECT_EQ(view.switches_made, c.made) << c.name;
    EXPECT_EQ(view.switches_made, rig.machine.card()->MadeSwitches()) << c.name;
  }
}

// Real time on a clock only the test moves: the reads see the clock run on
// between the card's calls, as a front-end does after a move has ended.
TEST(LatheViewRate, OfTheMoveRunningUntilThePulsesStop) {
  const struct {
    std::uint16_t count;
    double ticks;  // the count 0 counts the full 65536
  } cases[] = {{kSlowDelayTicks, kSlowDelayTicks}, {61, 61}, {0, 65536}};
  for (const auto& c : cases) {
    VirtualClock clock;
    SimulatedMachine machine(clock, 1.0, LatheOptions{});
    machine.Configure(TestSettings());
    EXPECT_EQ(ReadLatheView(machine).rate_steps_per_second, 0) << "before any pulse";
    // A count loaded without a pulse (as at start-up) is not a move.
    LoadCount(machine, c.count);
    EXPECT_EQ(ReadLatheView(machine).rate_steps_per_second, 0) << c.count;

    constexpr int kPulses = 5;
    for (int i = 0; i < kPulses; ++i) {
      LoadCount(machine, c.count);
      clock.Advance(TicksToSeconds(c.ticks));
      Pulse(machine, 0, kZStepBit);
      EXPECT_DOUBLE_EQ(ReadLatheView(machine).rate_steps_per_second, kTimerHz / c.ticks) << c.count;
    }
    const double idle_seconds = std::max(TicksToSeconds(SimulatedCard::kIdleAfterDelays * c.ticks),
                                         SimulatedCard::kIdleAfterSeconds);
    constexpr double kBit = 1e-4;
    clock.Advance(idle_seconds * (1 - kBit));
    EXPECT_DOUBLE_EQ(ReadLatheView(machine).rate_steps_per_second, kTimerHz / c.ticks)
        << c.count << " just before it counts as stopped";
    clock.Advance(idle_seconds * 2 * kBit);
    EXPECT_EQ(ReadLatheView(machine).rate_steps_per_second, 0) << c.count << " stopped";
  }
}

TEST(LatheViewStock, BinsTheBarAsTheToolCutsIt) {
  // A bar from Z 0 under the tool: X plunges 0.1 in at Z 0.1, then Z runs
  // to 0.3. Long bars bin a power of two of samples, short ones one each.
  constexpr double kRadius = 0.5;
  constexpr double kCutRadius = 0.4;
  constexpr double kCutFromZ = 0.1;
  constexpr double kCutToZ = 0.3;
  constexpr int kPlungeSteps = 600;  // 0.55 -> 0.4
  constexpr int kFeedSteps = 800;    // 0.2 in
  const struct {
    double length;
    std::size_t entries;
    std::size_t samples_per_entry;
  } cases[] = {{3.0, 751, 8}, {2.0, 1001, 4}, {0.8, 801, 2}, {0.4, 801, 1}};
  for (const auto& c : cases) {
    LatheOptions options;
    options.start = CarriageStart{0.55, kCutFromZ};
    VirtualRig rig(options);
    StockModel stock;
    stock.Reset(0, c.length, kRadius);
    rig.machine.AttachStock(&stock);
    LatheView view = ReadLatheView(rig.machine);
    ASSERT_TRUE(view.stock_mounted);
    EXPECT_EQ(view.stock_start_z, 0);
    EXPECT_NEAR(view.stock_end_z, c.length, 1e-12);
    EXPECT_EQ(view.stock_full_radius, kRadius);
    ASSERT_EQ(view.stock_radius.size(), c.entries) << c.length;
    ASSERT_LE(view.stock_radius.size(), kLatheViewStockBins);
    EXPECT_DOUBLE_EQ(view.stock_sample_inches, c.samples_per_entry * kStockSampleInches);
    for (const float r : view.stock_radius) ASSERT_EQ(r, static_cast<float>(kRadius));

    Steps(rig.machine, kPlungeSteps, kXDirectionBit, kXStepBit);
    Steps(rig.machine, kFeedSteps, 0, kZStepBit);
    view = ReadLatheView(rig.machine);
    EXPECT_DOUBLE_EQ(view.tool_x_inches, kCutRadius);
    EXPECT_DOUBLE_EQ(view.tool_z_inches, kCutToZ);
    // Every entry is the smallest of the model's own samples in it.
    std::size_t cut_entries = 0;
    for (std::size_t k = 0; k < view.stock_radius.size(); ++k) {
      const std::size_t first = k * c.samples_per_entry;
      const std::size_t end = std::min(first + c.samples_per_entry, stock.SampleCount());
      double smallest = kRadius;
      for (std::size_t i = first; i < end; ++i)
        smallest = std::min(smallest, stock.SampleRadius(i));
      ASSERT_EQ(view.stock_radius[k], static_cast<float>(smallest)) << c.length << " entry " << k;
      const double z = view.stock_start_z + static_cast<double>(k) * view.stock_sample_inches;
      if (z > kCutFromZ + view.stock_sample_inches && z < kCutToZ - view.stock_sample_inches) {
        EXPECT_EQ(view.stock_radius[k], static_cast<float>(kCutRadius)) << "z " << z;
      }
      if (view.stock_radius[k] < kRadius) ++cut_entries;
    }
    EXPECT_GT(cut_entries, 0u);

    // A fresh bar shows whole again.
    stock.Reset(0, c.length, kRadius);
    view = ReadLatheView(rig.machine);
    for (const float r : view.stock_radius) ASSERT_EQ(r, static_cast<float>(kRadius));
  }
}

TEST(LatheViewStock, NoBarWhenTheResetLaidOutNothing) {
  VirtualRig rig;
  StockModel stock;
  rig.machine.AttachStock(&stock);
  EXPECT_FALSE(ReadLatheView(rig.machine).stock_mounted) << "never reset";
  stock.Reset(0, std::numeric_limits<double>::infinity(), 0.5);
  EXPECT_FALSE(ReadLatheView(rig.machine).stock_mounted);
  stock.Reset(1, 1, 0.5);  // a bar of one sample
  const LatheView view = ReadLatheView(rig.machine);
  EXPECT_TRUE(view.stock_mounted);
  EXPECT_EQ(view.stock_radius.size(), 1u);
}

// A front-end's thread reads the view all through a long cutting move, in
// virtual time and in (sped-up) wall time: the carriage and every bin of the
// bar only ever go one way, and the rate is the move's or 0.
TEST(LatheViewThreads, AReaderDuringALongMoveSeesItOnlyGoForward) {
  struct Case {
    const char* name;
    bool real_time;
    int steps;
  };
  const Case cases[] = {{"virtual time", false, 100'000}, {"wall time", true, 20'000}};
  for (const Case& c : cases) {
    VirtualClock virtual_clock;
    WallClock wall_clock;
    constexpr double kRateFactor = 50;  // 0.5 ms delays in 10 us
    LatheOptions options;
    options.start = CarriageStart{0.45, 0.0};
    // A busy test machine may hold the pulse of a cycle back; without a top
    // rate no step is lost for it, so the move's end is known.
    options.z_top_rate_steps_per_second = 0;
    SimulatedMachine machine = c.real_time ? SimulatedMachine(wall_clock, kRateFactor, options)
                                           : SimulatedMachine(virtual_clock, options);
    machine.Configure(TestSettings());
    StockModel stock;
    const double length = c.steps / kStepsPerInch;
    stock.Reset(0, length, 0.5);
    machine.AttachStock(&stock);

    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    int reads = 0;
    bool forward = true;
    bool rate_known = true;
    std::thread reader([&] {
      LatheView last = ReadLatheView(machine);
      started.store(true);
      while (!done.load()) {
        const LatheView view = ReadLatheView(machine);
        ++reads;
        forward = forward && view.present && view.z_steps >= last.z_steps &&
                  view.x_steps == last.x_steps &&
                  view.stock_radius.size() == last.stock_radius.size();
        for (std::size_t k = 0; forward && k < view.stock_radius.size(); ++k) {
          forward = view.stock_radius[k] <= last.stock_radius[k];
        }
        rate_known = rate_known && (view.rate_steps_per_second == 0 ||
                                    view.rate_steps_per_second == kTimerHz / kSlowDelayTicks);
        last = view;
      }
    });
    while (!started.load()) std::this_thread::yield();
    Steps(machine, c.steps, 0, kZStepBit);
    done.store(true);
    reader.join();

    EXPECT_TRUE(forward) << c.name;
    EXPECT_TRUE(rate_known) << c.name;
    EXPECT_GT(reads, 0) << c.name;
    const LatheView view = ReadLatheView(machine);
    EXPECT_EQ(view.z_steps, c.steps) << c.name;
    ASSERT_FALSE(view.stock_radius.empty()) << c.name;
    EXPECT_EQ(view.stock_radius.front(), 0.45f) << c.name;
    EXPECT_EQ(view.stock_radius.back(), 0.45f) << c.name;
  }
}

}  // namespace
}  // namespace orvane
