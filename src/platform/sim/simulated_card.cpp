// The simulated controller card: port decoding, counter 0 in mode 0, the
// motors and switches behind the step lines, and the readout of its state
// for another thread.
#include "platform/sim/simulated_card.h"

#include <algorithm>
#include <cmath>
#include <csignal>

#include "platform/failure.h"

namespace orvane {
namespace {

struct AxisBits {
  std::uint8_t direction;
  std::uint8_t step;
  std::uint8_t negative_limit;
  std::uint8_t positive_limit;
};

// Indexed by SimAxis.
constexpr std::array<AxisBits, kSimAxisCount> kAxisBits = {{
    {kXDirectionBit, kXStepBit, kXNegativeLimitBit, kXPositiveLimitBit},
    {kZDirectionBit, kZStepBit, kZNegativeLimitBit, kZPositiveLimitBit},
    {kThirdDirectionBit, kThirdStepBit, kThirdNegativeLimitBit, kThirdPositiveLimitBit},
}};

// A 16-bit count of 0 counts the full 65536 ticks.
constexpr std::int64_t kFullCountTicks = 65536;
constexpr unsigned kBitsPerByte = 8;
// Far beyond any travel; keeps every step position well inside int64.
constexpr double kMaxPositionSteps = 1e15;
// Used until the settings give a scale that makes sense.
constexpr double kFallbackStepsPerInch = 1.0;
constexpr double kRealTimeRateFactor = 1.0;
constexpr std::uint8_t kStepBits = kXStepBit | kZStepBit | kThirdStepBit;

std::int64_t ToSteps(double inches, double steps_per_inch) {
  const double steps = inches * steps_per_inch;
  if (std::isnan(steps)) return 0;
  return std::llround(std::clamp(steps, -kMaxPositionSteps, kMaxPositionSteps));
}

bool IsUsableScale(double steps_per_inch) {
  return std::isfinite(steps_per_inch) && steps_per_inch > 0;
}

// The limit bits one motor's switches make at a position, as 1 = made.
std::uint8_t SwitchesMadeAt(std::size_t axis, std::int64_t position_steps,
                            std::int64_t negative_switch_steps,
                            std::int64_t positive_switch_steps) {
  if (axis >= kSimAxisCount) return 0;
  std::uint8_t made = 0;
  if (position_steps <= negative_switch_steps) made |= kAxisBits[axis].negative_limit;
  if (position_steps >= positive_switch_steps) made |= kAxisBits[axis].positive_limit;
  return made;
}

}  // namespace

SimulatedCard::SimulatedCard(const SimulatedLathe& lathe, VirtualClock& clock)
    : SimulatedCard(lathe, clock, &clock, kRealTimeRateFactor) {}

SimulatedCard::SimulatedCard(const SimulatedLathe& lathe, Clock& clock, double rate_factor)
    : SimulatedCard(lathe, clock, nullptr, rate_factor) {}

SimulatedCard::SimulatedCard(const SimulatedLathe& lathe, Clock& clock, VirtualClock* virtual_clock,
                             double rate_factor)
    : clock_(clock),
      virtual_clock_(virtual_clock),
      rate_factor_(std::isfinite(rate_factor) && rate_factor > 0 ? rate_factor
                                                                 : kRealTimeRateFactor) {
  Configure(lathe);
  const CarriageStart home = {
      lathe.motors[static_cast<std::size_t>(SimAxis::kX)].positive_switch_inches,
      lathe.motors[static_cast<std::size_t>(SimAxis::kZ)].negative_switch_inches};
  const CarriageStart start = lathe.start.value_or(home);
  MotorAt(SimAxis::kX).position_steps = ToSteps(start.x_inches, steps_per_inch_);
  MotorAt(SimAxis::kZ).position_steps = ToSteps(start.z_inches, steps_per_inch_);
  PublishMotors();
  last_now_ticks_ = NowTicks();
}

void SimulatedCard::Configure(const SimulatedLathe& lathe) {
  base_address_ = lathe.base_address;
  // A scale that makes no sense (the settings may hold anything) leaves the
  // motors and screws as they were.
  const double old_scale = steps_per_inch_;
  if (IsUsableScale(lathe.steps_per_inch)) {
    steps_per_inch_ = lathe.steps_per_inch;
  } else if (!IsUsableScale(steps_per_inch_)) {
    steps_per_inch_ = kFallbackStepsPerInch;
  }
  if (IsUsableScale(old_scale) && old_scale != steps_per_inch_) {
    for (Motor& motor : motors_) {
      const double inches = static_cast<double>(motor.position_steps) / old_scale;
      motor.position_steps = ToSteps(inches, steps_per_inch_);
    }
  }
  overtravel_steps_ = std::max<std::int64_t>(0, ToSteps(lathe.overtravel_inches, steps_per_inch_));
  faults_ = lathe.faults;
  published_.open_switches.store(faults_.open_switches & kLimitInputsMask,
                                 std::memory_order_relaxed);
  for (std::size_t i = 0; i < kSimAxisCount; ++i) {
    const SimMotorSetup& setup = lathe.motors[i];
    Motor& motor = motors_[i];
    motor.negative_switch_steps = ToSteps(setup.negative_switch_inches, steps_per_inch_);
    motor.positive_switch_steps = ToSteps(setup.positive_switch_inches, steps_per_inch_);
    motor.top_rate_steps_per_second = setup.top_rate_steps_per_second;
  }
  // Rescaled positions and moved switches are seen at once, not at the next step.
  PublishMotors();
}

SimulatedCard::Motor& SimulatedCard::MotorAt(SimAxis axis) {
  const auto i = static_cast<std::size_t>(axis);
  if (i >= kSimAxisCount) Fail(kErrSubscriptOutOfRange);
  return motors_[i];
}

const SimulatedCard::Motor& SimulatedCard::MotorAt(SimAxis axis) const {
  const auto i = static_cast<std::size_t>(axis);
  if (i >= kSimAxisCount) Fail(kErrSubscriptOutOfRange);
  return motors_[i];
}

std::int64_t SimulatedCard::PositionSteps(SimAxis axis) const {
  return MotorAt(axis).position_steps;
}

double SimulatedCard::PositionInches(SimAxis axis) const {
  return static_cast<double>(MotorAt(axis).position_steps) / steps_per_inch_;
}

const SimStepCounts& SimulatedCard::StepCounts(SimAxis axis) const { return MotorAt(axis).counts; }

std::uint8_t SimulatedCard::MadeSwitches() const {
  std::uint8_t made = 0;
  for (std::size_t i = 0; i < kSimAxisCount; ++i) {
    const Motor& motor = motors_[i];
    made |= SwitchesMadeAt(i, motor.position_steps, motor.negative_switch_steps,
                           motor.positive_switch_steps);
  }
  return static_cast<std::uint8_t>(made & ~faults_.open_switches);
}

std::int64_t SimulatedCard::TicksAt(double machine_seconds) const {
  const double scale = virtual_clock_ != nullptr ? kRealTimeRateFactor : rate_factor_;
  const double ticks = machine_seconds * scale * kTimerHz;
  // Rounding to whole ticks keeps steps paced exactly at a top rate from
  // being lost to the last bit of a double.
  return std::llround(std::clamp(ticks, 0.0, kMaxPositionSteps));
}

std::int64_t SimulatedCard::NowTicks() {
  last_now_ticks_ = std::max(last_now_ticks_, TicksAt(clock_.MachineSeconds()));
  published_.now_ticks.store(last_now_ticks_, std::memory_order_relaxed);
  return last_now_ticks_;
}

void SimulatedCard::PublishMotors() {
  published_.steps_per_inch.store(steps_per_inch_, std::memory_order_relaxed);
  for (std::size_t i = 0; i < kSimAxisCount; ++i) {
    const Motor& motor = motors_[i];
    Published::Axis& axis = published_.axes[i];
    axis.position_steps.store(motor.position_steps, std::memory_order_relaxed);
    axis.negative_switch_steps.store(motor.negative_switch_steps, std::memory_order_relaxed);
    axis.positive_switch_steps.store(motor.positive_switch_steps, std::memory_order_relaxed);
  }
}

SimCardReadout SimulatedCard::Readout() const {
  SimCardReadout readout;
  for (std::size_t i = 0; i < kSimAxisCount; ++i) {
    const Published::Axis& axis = published_.axes[i];
    const std::int64_t position = axis.position_steps.load(std::memory_order_relaxed);
    readout.position_steps[i] = position;
    // From the position read, so the switches always agree with it.
    readout.made_switches |=
        SwitchesMadeAt(i, position, axis.negative_switch_steps.load(std::memory_order_relaxed),
                       axis.positive_switch_steps.load(std::memory_order_relaxed));
  }
  readout.made_switches &=
      static_cast<std::uint8_t>(~published_.open_switches.load(std::memory_order_relaxed));
  readout.steps_per_inch = published_.steps_per_inch.load(std::memory_order_relaxed);
  readout.output_lines = published_.output_lines.load(std::memory_order_relaxed);
  const std::int64_t pulse_ticks = published_.last_pulse_ticks.load(std::memory_order_relaxed);
  const std::int64_t count_ticks = published_.pulse_count_ticks.load(std::memory_order_relaxed);
  if (pulse_ticks == Published::kNoPulse || count_ticks <= 0) return readout;
  std::int64_t now_ticks = published_.now_ticks.load(std::memory_order_relaxed);
  // In real time card time runs on between the card's calls: a move that has
  // ended shows as ended even though nothing calls the card any more.
  if (virtual_clock_ == nullptr) now_ticks = std::max(now_ticks, TicksAt(clock_.MachineSeconds()));
  const double idle_ticks =
      std::max(static_cast<double>(kIdleAfterDelays * count_ticks), kIdleAfterSeconds * kTimerHz);
  if (static_cast<double>(now_ticks - pulse_ticks) <= idle_ticks) {
    readout.rate_steps_per_second = kTimerHz / static_cast<double>(count_ticks);
  }
  return readout;
}

void SimulatedCard::EmergencyStop(EmergencyStopRecord& record) {
  lines_.fetch_and(static_cast<std::uint8_t>(~kStepBits), std::memory_order_relaxed);
  record.latch_before = published_.output_lines.fetch_and(
      static_cast<std::uint8_t>(~kOutputLinesMask), std::memory_order_relaxed);
  record.latch_after = static_cast<std::uint8_t>(record.latch_before & ~kOutputLinesMask);
  record.position_known = true;
  record.x_steps = published_.axes[static_cast<std::size_t>(SimAxis::kX)].position_steps.load(
      std::memory_order_relaxed);
  record.third_steps =
      published_.axes[static_cast<std::size_t>(SimAxis::kThird)].position_steps.load(
          std::memory_order_relaxed);
  record.z_steps = published_.axes[static_cast<std::size_t>(SimAxis::kZ)].position_steps.load(
      std::memory_order_relaxed);
}

bool SimulatedCard::TimerOutput() {
  // A stuck counter keeps its output low, and virtual time stands still:
  // only the driver's wall-clock bound ends the wait.
  if (faults_.timer_stuck && !output_high_) return false;
  if (output_high_ || !counting_) return output_high_;
  const std::int64_t now = NowTicks();
  if (now < run_out_ticks_) {
    if (virtual_clock_ == nullptr) return false;
    // The program polls until the count runs out; virtual time jumps there.
    virtual_clock_->Advance(static_cast<double>(run_out_ticks_ - now) / kTimerHz);
    last_now_ticks_ = std::max(last_now_ticks_, run_out_ticks_);
  }
  counting_ = false;
  output_high_ = true;
  return true;
}

std::uint8_t SimulatedCard::In(std::uint16_t port) {
  if (port != base_address_ + kLinesPortOffset) return kOpenBusByte;
  const std::uint8_t limits = static_cast<std::uint8_t>(~MadeSwitches() & kLimitInputsMask);
  const std::uint8_t timer = TimerOutput() ? kTimerOutputBit : 0;
  return static_cast<std::uint8_t>(limits | kUnusedInputBit | timer);
}

void SimulatedCard::Out(std::uint16_t port, std::uint8_t value) {
  // In int arithmetic, so that a base near 0xFFFF does not wrap onto low ports.
  const int offset = static_cast<int>(port) - static_cast<int>(base_address_);
  if (offset == kLinesPortOffset) {
    WriteLines(value);
  } else if (offset == kOutputLatchPortOffset) {
    published_.output_lines.store(value & kOutputLinesMask, std::memory_order_relaxed);
  } else if (offset == kCounter0PortOffset) {
    WriteCount(value);
  } else if (offset == kTimerControlPortOffset) {
    WriteControl(value);
  }
}

void SimulatedCard::WriteLines(std::uint8_t value) {
  // A load and a store, not an exchange: a step costs no locked instruction.
  const std::uint8_t rising =
      value & static_cast<std::uint8_t>(~lines_.load(std::memory_order_relaxed));
  lines_.store(value, std::memory_order_relaxed);
  if ((rising & kStepBits) != 0 && faults_.crash) std::raise(SIGSEGV);
  bool have_now = false;
  bool cut = false;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < kSimAxisCount; ++i) {
    if ((rising & kAxisBits[i].step) == 0) continue;
    if (!have_now) {
      now = NowTicks();
      have_now = true;
    }
    const bool moved = Step(motors_[i], (value & kAxisBits[i].direction) != 0, now);
    if (!moved) continue;
    published_.axes[i].position_steps.store(motors_[i].position_steps, std::memory_order_relaxed);
    if (i != static_cast<std::size_t>(SimAxis::kThird)) cut = true;
  }
  if (have_now) {
    // Pulses, made or lost, are what the driver runs at.
    published_.pulse_count_ticks.store(loaded_count_ticks_, std::memory_order_relaxed);
    published_.last_pulse_ticks.store(now, std::memory_order_relaxed);
  }
  // Once per write, so a step of X and Z together cuts along its diagonal.
  if (cut && stock_ != nullptr) CutStock();
}

void SimulatedCard::AttachStock(StockModel* stock) {
  stock_ = stock;
  if (stock_ != nullptr) CutStock();
}

void SimulatedCard::CutStock() {
  stock_->Cut(PositionInches(SimAxis::kX), PositionInches(SimAxis::kZ));
}

bool SimulatedCard::Step(Motor& motor, bool negative, std::int64_t now_ticks) {
  ++motor.counts.edges;
  // A stepper pulsed faster than it can follow misses pulses; it keeps its
  // own pace from the last step it made, not from the pulses it missed.
  const bool too_soon =
      motor.has_stepped && motor.top_rate_steps_per_second > 0 &&
      static_cast<double>(now_ticks - motor.last_step_ticks) * motor.top_rate_steps_per_second <
          kTimerHz;
  const bool missed = faults_.lose_steps && motor.counts.edges % kLostStepPeriod == 0;
  const std::int64_t target = motor.position_steps + (negative ? -1 : 1);
  const bool against_stop = negative ? target < motor.negative_switch_steps - overtravel_steps_
                                     : target > motor.positive_switch_steps + overtravel_steps_;
  if (too_soon || against_stop || missed) {
    ++motor.counts.lost;
    return false;
  }
  motor.position_steps = target;
  motor.has_stepped = true;
  motor.last_step_ticks = now_ticks;
  ++motor.counts.made;
  return true;
}

void SimulatedCard::WriteCount(std::uint8_t value) {
  switch (access_) {
    case CountAccess::kLowByteOnly:
      StartCount(value);
      return;
    case CountAccess::kHighByteOnly:
      StartCount(static_cast<std::uint16_t>(value << kBitsPerByte));
      return;
    case CountAccess::kLowThenHigh:
      if (high_byte_next_) {
        high_byte_next_ = false;
        StartCount(static_cast<std::uint16_t>(low_byte_ | (value << kBitsPerByte)));
      } else {
        // In mode 0 the first byte of a new count stops the counter and
        // drops the output until the count is complete.
        low_byte_ = value;
        high_byte_next_ = true;
        counting_ = false;
        output_high_ = false;
      }
      return;
  }
}

void SimulatedCard::StartCount(std::uint16_t count) {
  // The count is taken to run out after exactly count ticks, the delay the
  // driver's formula assumes (the chip's extra load tick is left out).
  const std::int64_t ticks = count == 0 ? kFullCountTicks : count;
  run_out_ticks_ = NowTicks() + ticks;
  loaded_count_ticks_ = ticks;
  counting_ = true;
  output_high_ = false;
}

void SimulatedCard::WriteControl(std::uint8_t value) {
  // Counters 1 and 2 and the read-back command are not wired to anything.
  if ((value & kControlCounterMask) != kControlCounter0) return;
  const std::uint8_t access = value & kControlAccessMask;
  // Latching the count for a read changes nothing here: the count is not readable.
  if (access == kAccessLatch) return;
  if (access == kAccessLowByte) {
    access_ = CountAccess::kLowByteOnly;
  } else if (access == kAccessHighByte) {
    access_ = CountAccess::kHighByteOnly;
  } else {
    access_ = CountAccess::kLowThenHigh;
  }
  // Every mode is run as mode 0 and every count as binary: the driver uses
  // nothing else. A control word stops the counter with its output low.
  high_byte_next_ = false;
  counting_ = false;
  output_high_ = false;
}

}  // namespace orvane
