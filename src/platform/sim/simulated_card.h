// The controller card of the simulated lathe, seen through its I/O ports:
// step and direction inputs of three motors that follow at most at their top
// rate, six active-low limit switches, the output latch, and counter 0 of an
// 8254 timer at 2 MHz in mode 0 that paces the steps. Time is the given
// clock's machine time; in virtual time, waiting for the timer moves that
// clock on to the moment the count runs out. Readout gives the card's state
// to another thread (a live view) without ever holding up a step, and
// EmergencyStop stops it from a signal handler. The lathe's SimFaults make
// switches stay open, the timer stick or motors miss pulses.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/clock/clock.h"
#include "platform/ports/card_port_map.h"
#include "platform/ports/emergency_stop.h"
#include "platform/ports/ports.h"
#include "platform/sim/lathe_geometry.h"
#include "platform/sim/stock_model.h"

namespace orvane {

// Timer control word.
inline constexpr std::uint8_t kControlCounterMask = 0xC0;  // which counter it is for
inline constexpr std::uint8_t kControlCounter0 = 0x00;
inline constexpr std::uint8_t kControlAccessMask = 0x30;  // how the count is written
inline constexpr std::uint8_t kAccessLatch = 0x00;        // a latch command, not a mode
inline constexpr std::uint8_t kAccessLowByte = 0x10;
inline constexpr std::uint8_t kAccessHighByte = 0x20;
inline constexpr std::uint8_t kAccessLowThenHigh = 0x30;
// What the driver writes: counter 0, low then high byte, mode 0, binary.
inline constexpr std::uint8_t kControlCounter0Mode0 = 0x30;

// What one motor was sent and what it did with it.
struct SimStepCounts {
  std::int64_t edges = 0;  // rising edges of its step line
  std::int64_t made = 0;   // steps the motor moved
  std::int64_t lost = 0;   // too soon after the last step made, or against the end stop
};

// The card's state as Readout gives it to another thread.
struct SimCardReadout {
  std::array<std::int64_t, kSimAxisCount> position_steps{};  // indexed by SimAxis
  double steps_per_inch = 0;
  std::uint8_t made_switches = 0;  // as MadeSwitches gives them
  std::uint8_t output_lines = 0;
  // kTimerHz over the count that paced the last step pulse, while pulses
  // keep coming; 0 before the first pulse and once they have stopped.
  double rate_steps_per_second = 0;
};

class SimulatedCard final : public Ports {
 public:
  // Virtual time: reading the lines port while the count runs advances the clock.
  SimulatedCard(const SimulatedLathe& lathe, VirtualClock& clock);
  // Real time: card time is the clock's machine time times rate_factor (a
  // factor that is not positive counts as 1); the clock is only read.
  SimulatedCard(const SimulatedLathe& lathe, Clock& clock, double rate_factor);

  // New base address and geometry; the carriage stays where it physically is.
  void Configure(const SimulatedLathe& lathe);

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  std::int64_t PositionSteps(SimAxis axis) const;
  double PositionInches(SimAxis axis) const;
  const SimStepCounts& StepCounts(SimAxis axis) const;
  std::uint8_t OutputLines() const {
    return published_.output_lines.load(std::memory_order_relaxed);
  }
  // Limit inputs as the lines port reports them in bits 0-5, but 1 = made.
  std::uint8_t MadeSwitches() const;
  double steps_per_inch() const { return steps_per_inch_; }

  // The stock the tool cuts, or nullptr for none; it is told the tool tip's
  // position now and after every step that moves X or Z.
  void AttachStock(StockModel* stock);

  // Safe from any thread while the card is driven on its own: each value is
  // one the card held since the last step, but two values may be a step
  // apart. The rate counts as stopped after no pulse for kIdleAfterDelays
  // delays (at least kIdleAfterSeconds) of card time. In real time that
  // reads the clock, which must then be one any thread may read (the wall
  // clock is); in virtual time card time is the latest the card has seen.
  SimCardReadout Readout() const;
  static constexpr std::int64_t kIdleAfterDelays = 4;
  static constexpr double kIdleAfterSeconds = 0.05;

  // What a real card's emergency stop does, safe in a signal handler on any
  // thread: the step lines low (no edge, so no step) and the output lines
  // off. Fills in the latch before and after and the motors' positions.
  void EmergencyStop(EmergencyStopRecord& record);

 private:
  struct Motor {
    std::int64_t position_steps = 0;
    std::int64_t negative_switch_steps = 0;
    std::int64_t positive_switch_steps = 0;
    double top_rate_steps_per_second = 0;
    bool has_stepped = false;
    std::int64_t last_step_ticks = 0;  // of the last step made
    SimStepCounts counts;
  };
  enum class CountAccess { kLowByteOnly, kHighByteOnly, kLowThenHigh };

  // What Readout reads: relaxed atomics stored where the state changes (a
  // step, a latch write, a pulse, card time read, a new configuration), so a
  // step costs a few plain stores more and never waits for a reader. The
  // switches are worked out by the reader from the positions.
  struct Published {
    static constexpr std::int64_t kNoPulse = -1;
    struct Axis {
      std::atomic<std::int64_t> position_steps{0};
      std::atomic<std::int64_t> negative_switch_steps{0};
      std::atomic<std::int64_t> positive_switch_steps{0};
    };
    std::array<Axis, kSimAxisCount> axes{};
    std::atomic<std::uint8_t> open_switches{0};  // SimFaults::open_switches
    std::atomic<double> steps_per_inch{0};
    // The card's own latch, not a copy: the emergency stop writes it too.
    std::atomic<std::uint8_t> output_lines{0};
    std::atomic<std::int64_t> now_ticks{0};
    std::atomic<std::int64_t> last_pulse_ticks{kNoPulse};
    std::atomic<std::int64_t> pulse_count_ticks{0};  // the count loaded before that pulse
  };
  static_assert(std::atomic<double>::is_always_lock_free &&
                std::atomic<std::int64_t>::is_always_lock_free);

  SimulatedCard(const SimulatedLathe& lathe, Clock& clock, VirtualClock* virtual_clock,
                double rate_factor);
  Motor& MotorAt(SimAxis axis);
  const Motor& MotorAt(SimAxis axis) const;
  std::int64_t TicksAt(double machine_seconds) const;
  std::int64_t NowTicks();
  // Positions, switches and scale, after the carriage or the settings changed.
  void PublishMotors();
  bool TimerOutput();
  void WriteLines(std::uint8_t value);
  // True when the motor moved.
  bool Step(Motor& motor, bool negative, std::int64_t now_ticks);
  void CutStock();
  void WriteCount(std::uint8_t value);
  void StartCount(std::uint16_t count);
  void WriteControl(std::uint8_t value);

  Clock& clock_;
  VirtualClock* virtual_clock_;  // set in virtual time only
  double rate_factor_;
  std::int64_t last_now_ticks_ = 0;  // card time never runs backwards

  std::uint16_t base_address_ = 0;
  double steps_per_inch_ = 0;
  std::int64_t overtravel_steps_ = 0;
  std::array<Motor, kSimAxisCount> motors_{};
  // Last byte written to the lines port; atomic for the emergency stop.
  std::atomic<std::uint8_t> lines_{0};
  SimFaults faults_;
  StockModel* stock_ = nullptr;

  // Counter 0. Until a count is first loaded the output is high.
  CountAccess access_ = CountAccess::kLowThenHigh;
  bool high_byte_next_ = false;
  std::uint8_t low_byte_ = 0;
  bool counting_ = false;
  bool output_high_ = true;
  std::int64_t run_out_ticks_ = 0;
  std::int64_t loaded_count_ticks_ = 0;  // of the count started last; 0 before any

  Published published_;
};

}  // namespace orvane
