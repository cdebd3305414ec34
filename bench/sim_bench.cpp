// The simulated lathe under the motion driver. Throughput: how many motor
// steps a long three-axis move makes per wall-clock second in virtual time,
// which bounds how fast scripted runs and tests can go. Pacing: in real time
// at the fastest rate (delay 61, 32,767 steps/s), how late each step comes
// after the timer count before it ran out, seen from the card's side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machining/motion_driver.h"
#include "platform/clock/clock.h"
#include "platform/sim/simulated_card.h"

namespace orvane {
namespace {

constexpr std::uint16_t kBaseAddress = 0x300;
constexpr std::uint16_t kShortestDelay = 61;
constexpr double kStepsPerInch = 4000;
constexpr double kMicrosecondsPerSecond = 1e6;

// Switches far beyond the moves below and no top rate, so every step is made.
SimulatedLathe OpenLathe() {
  SimulatedLathe lathe;
  lathe.base_address = kBaseAddress;
  lathe.steps_per_inch = kStepsPerInch;
  for (SimMotorSetup& motor : lathe.motors) motor.top_rate_steps_per_second = 0;
  lathe.start = CarriageStart{0, 0};
  return lathe;
}

void BM_SimulatedThroughput(benchmark::State& bench) {
  constexpr std::int32_t kMajor = 1'000'000, kThird = 300'000, kMinor = -700'000;
  VirtualClock clock;
  SimulatedCard card(OpenLathe(), clock);
  RawKeys keys;
  DriverState state;
  MotionDriver driver{state, card, keys};
  InitController(driver, static_cast<std::int16_t>(kBaseAddress));
  const double virtual_start = clock.MachineSeconds();
  std::int32_t sign = 1;  // back and forth, so the carriage stays in its travel
  for (auto _ : bench) {
    std::int32_t x = sign * kMajor, third = sign * kThird, z = sign * kMinor;
    std::uint16_t delay = kShortestDelay;
    MoveSteps(driver, x, third, z, delay);
    benchmark::DoNotOptimize(delay);
    sign = -sign;
  }
  const std::int64_t pulses = std::int64_t{kMajor} + kThird - kMinor;
  bench.SetItemsProcessed(bench.iterations() * pulses);
  // Seconds of machine time per second of wall time.
  bench.counters["virtual_s"] =
      benchmark::Counter(clock.MachineSeconds() - virtual_start, benchmark::Counter::kIsRate);
}

// Passes everything to the card and notes, with the steady clock, when each
// timer count was loaded (its high byte) and when each X step edge came.
class TimestampingPorts final : public Ports {
 public:
  using Time = std::chrono::steady_clock::time_point;
  TimestampingPorts(Ports& card, std::size_t capacity) : card_(card) {
    loads.reserve(capacity);
    steps.reserve(capacity);
  }
  std::uint8_t In(std::uint16_t port) override { return card_.In(port); }
  void Out(std::uint16_t port, std::uint8_t value) override {
    card_.Out(port, value);
    const Time now = std::chrono::steady_clock::now();
    if (port == kBaseAddress + kCounter0PortOffset) {
      high_byte_next_ = !high_byte_next_;
      if (!high_byte_next_ && loads.size() < loads.capacity()) loads.push_back(now);
    } else if (port == kBaseAddress + kLinesPortOffset) {
      const bool rising = (value & kXStepBit) != 0 && (lines_ & kXStepBit) == 0;
      if (rising && steps.size() < steps.capacity()) steps.push_back(now);
      lines_ = value;
    }
  }
  // Only the moves' loads: the initial count goes before these are cleared.
  void Clear() {
    loads.clear();
    steps.clear();
  }
  std::vector<Time> loads;
  std::vector<Time> steps;

 private:
  Ports& card_;
  bool high_byte_next_ = false;
  std::uint8_t lines_ = 0;
};

void BM_RealTimePacing(benchmark::State& bench) {
  constexpr std::int32_t kSteps = 120'000;
  const double delay_us = kShortestDelay / kTimerHz * kMicrosecondsPerSecond;
  WallClock clock;
  SimulatedCard card(OpenLathe(), clock, 1.0);
  TimestampingPorts ports(card, kSteps);
  RawKeys keys;
  DriverState state;
  MotionDriver driver{state, ports, keys};
  InitController(driver, static_cast<std::int16_t>(kBaseAddress));
  double worst_us = 0, drift_us = 0, total_us = 0;
  std::int64_t late = 0, measured = 0;
  for (auto _ : bench) {
    ports.Clear();
    std::int32_t x = kSteps, third = 0, z = 0;
    std::uint16_t delay = kShortestDelay;
    MoveSteps(driver, x, third, z, delay);
    // Step k comes in the cycle after load k-1: it is due when that count
    // runs out. The first step follows InitController's count and is skipped.
    const std::size_t n = std::min(ports.steps.size(), ports.loads.size());
    for (std::size_t k = 1; k < n; ++k) {
      const double due_us =
          std::chrono::duration<double, std::micro>(ports.loads[k - 1].time_since_epoch()).count() +
          delay_us;
      const double at_us =
          std::chrono::duration<double, std::micro>(ports.steps[k].time_since_epoch()).count();
      const double lateness = at_us - due_us;
      worst_us = std::max(worst_us, lateness);
      total_us += lateness;
      if (lateness > delay_us) ++late;
      ++measured;
    }
    if (n > 1) {
      const double span_us =
          std::chrono::duration<double, std::micro>(ports.steps[n - 1] - ports.steps[0]).count();
      drift_us = std::max(drift_us, span_us - static_cast<double>(n - 1) * delay_us);
    }
    // Back to the start for the next round.
    x = -kSteps;
    delay = kShortestDelay;
    MoveSteps(driver, x, third, z, delay);
  }
  bench.counters["steps"] = static_cast<double>(measured);
  bench.counters["max_late_us"] = worst_us;
  bench.counters["mean_late_us"] = measured > 0 ? total_us / static_cast<double>(measured) : 0;
  bench.counters["late_steps"] = static_cast<double>(late);
  bench.counters["drift_us"] = drift_us;
  bench.counters["delay_us"] = delay_us;
}

BENCHMARK(BM_SimulatedThroughput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealTimePacing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
