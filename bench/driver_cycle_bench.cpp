// Cost of one MoveSteps cycle (timer wait, limit test, key test, pulses)
// against a card that answers at once, to set beside the shortest delay the
// program uses: 61 ticks = 30.5 us. The "cycle" counter is the time per cycle.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "machining/motion_driver.h"

namespace orvane {
namespace {

// A card with nothing behind it: the timer has always run out and no limit
// input is made. Kept out of line so the calls cost what a real Ports costs.
class NullCard final : public Ports {
 public:
  static constexpr std::uint8_t kTimerOutAllLimitsOff = 0xBF;
  [[gnu::noinline]] std::uint8_t In(std::uint16_t /*port*/) override {
    return kTimerOutAllLimitsOff;
  }
  [[gnu::noinline]] void Out(std::uint16_t port, std::uint8_t value) override {
    benchmark::DoNotOptimize(port);
    benchmark::DoNotOptimize(value);
  }
};

constexpr std::uint16_t kBaseAddress = 0x300;
constexpr std::uint16_t kShortestDelay = 61;

void MoveCycles(benchmark::State& bench, std::int32_t x, std::int32_t third, std::int32_t z) {
  NullCard card;
  RawKeys keys;
  DriverState state;
  MotionDriver driver{state, card, keys};
  InitController(driver, static_cast<std::int16_t>(kBaseAddress));
  const std::int32_t cycles = x;  // X is the major axis in every case below
  for (auto _ : bench) {
    std::int32_t move_x = x, move_third = third, move_z = z;
    std::uint16_t delay = kShortestDelay;
    MoveSteps(driver, move_x, move_third, move_z, delay);
    benchmark::DoNotOptimize(delay);
  }
  bench.counters["cycle"] = benchmark::Counter(
      cycles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.counters["budget_us"] = kShortestDelay / 2.0;
}

void BM_MoveCycleOneAxis(benchmark::State& bench) { MoveCycles(bench, 1'000'000, 0, 0); }
void BM_MoveCycleThreeAxes(benchmark::State& bench) {
  MoveCycles(bench, 1'000'000, 300'000, -700'000);
}
void BM_MoveCycleThreeAxesEveryCycle(benchmark::State& bench) {
  MoveCycles(bench, 1'000'000, 1'000'000, 1'000'000);
}

BENCHMARK(BM_MoveCycleOneAxis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCycleThreeAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCycleThreeAxesEveryCycle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
