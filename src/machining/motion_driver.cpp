// The motion driver against the controller card: timer programming and
// pacing, the step pulses, the axis ordering and accumulators of a move, the
// jog loop, and the raw key capture around both.
#include "machining/motion_driver.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "machining/machine_log.h"
#include "model/records.h"
#include "platform/failure.h"

namespace orvane {
namespace {

// Timer control: counter 0, low-then-high byte access, mode 0, binary count.
constexpr std::uint8_t kTimerModeZeroBinary = 0x30;
// InitController loads this count and waits at most this many reads for it.
constexpr std::uint16_t kInitialCount = 0x7FFF;
constexpr int kInitialWaitReads = 32767;
constexpr unsigned kBitsPerByte = 8;
constexpr std::uint8_t kLowByteMask = 0xFF;

constexpr std::uint8_t kOutputLineBits = 0x03;  // latch bits 0 and 1; the rest stay 0
constexpr int kJogLinesHeld = 3;
constexpr int kJogLinesReleased = 1;

// Width of a step pulse: a fixed busy-wait, as the card only needs the edge.
constexpr int kStepPulseWaitIterations = 50;

// A card whose timer never runs out (missing, or at another address) would
// hang a move. The longest delay is 32,767 ticks = 16.4 ms; the wait gives up
// after several times that. The clock is read only every so many port reads,
// so a card that answers at once never costs a clock read.
constexpr auto kTimerTimeout = std::chrono::milliseconds(100);
constexpr unsigned kReadsPerClockCheck = 4096;

struct AxisLines {
  std::uint8_t direction_bit;  // 1 = negative
  std::uint8_t step_bit;
  std::uint8_t minus_limit_bit;
  std::uint8_t plus_limit_bit;
};

// Indexed by kAxisX, kAxisZ, kAxisThird.
constexpr std::array<AxisLines, kAxisCount> kAxisLines{{
    {0x01, 0x02, 0x01, 0x02},
    {0x04, 0x08, 0x04, 0x08},
    {0x10, 0x20, 0x10, 0x20},
}};

// Where each jog key sits in DriverState::jog_keys.
constexpr std::size_t kJogXPlus = 0, kJogXMinus = 1, kJogThirdMinus = 2, kJogThirdPlus = 3,
                      kJogZMinus = 4, kJogZPlus = 5;

struct JogBinding {
  std::size_t key;
  std::size_t axis;
  bool negative;
};

// The jog keys in the order a pressed key is matched against them.
constexpr std::array<JogBinding, kJogKeyCount> kJogBindings{{
    {kJogXMinus, kAxisX, true},
    {kJogXPlus, kAxisX, false},
    {kJogZMinus, kAxisZ, true},
    {kJogZPlus, kAxisZ, false},
    {kJogThirdMinus, kAxisThird, true},
    {kJogThirdPlus, kAxisThird, false},
}};

std::uint16_t CardPort(const DriverState& state, std::uint16_t offset) {
  return static_cast<std::uint16_t>(state.base_address + offset);
}

std::uint8_t LimitBitOf(std::size_t axis, bool negative) {
  return negative ? kAxisLines[axis].minus_limit_bit : kAxisLines[axis].plus_limit_bit;
}

std::uint8_t ActiveLimits(std::uint8_t step_port_byte) {
  return static_cast<std::uint8_t>(~step_port_byte & kLimitInputsMask);
}

void LoadTimer(MotionDriver& d, std::uint16_t count) {
  const std::uint16_t port = CardPort(d.state, kCounter0PortOffset);
  d.ports.Out(port, static_cast<std::uint8_t>(count & kLowByteMask));
  d.ports.Out(port, static_cast<std::uint8_t>(count >> kBitsPerByte));
}

// The slow path of the timer wait, with the wall-clock bound.
[[gnu::noinline]] std::uint8_t WaitForTimerOutput(MotionDriver& d, std::uint16_t port) {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  unsigned reads_since_check = 0;
  for (;;) {
    const std::uint8_t byte = d.ports.In(port);
    if ((byte & kTimerOutputBit) != 0) return byte;
    if (++reads_since_check < kReadsPerClockCheck) continue;
    reads_since_check = 0;
    const auto now = std::chrono::steady_clock::now();
    if (!deadline) {
      deadline = now + kTimerTimeout;
    } else if (now >= *deadline) {
      Fail(kErrDeviceTimeout);
    }
  }
}

// Waits for the previous delay to run out and starts the next one at once, so
// steps stay one delay apart whatever the cycle's work costs (within the
// delay). Returns the byte that showed the timer out: its limit inputs are
// the ones the cycle judges.
std::uint8_t PaceCycle(MotionDriver& d) {
  const std::uint16_t port = CardPort(d.state, kLinesPortOffset);
  std::uint8_t byte = d.ports.In(port);
  if ((byte & kTimerOutputBit) == 0) byte = WaitForTimerOutput(d, port);
  LoadTimer(d, d.state.delay);
  return byte;
}

void HoldStepLine() {
  volatile int iterations = 0;
  while (iterations < kStepPulseWaitIterations) iterations = iterations + 1;
}

// The direction lines reach the card only here, with the step's rising edge.
void StepPulse(MotionDriver& d, std::size_t axis) {
  const std::uint16_t port = CardPort(d.state, kLinesPortOffset);
  const std::uint8_t pattern = d.state.direction_pattern;
  d.ports.Out(port, static_cast<std::uint8_t>(pattern | kAxisLines[axis].step_bit));
  HoldStepLine();
  d.ports.Out(port, pattern);
}

void RebuildDirectionPattern(DriverState& state) {
  std::uint8_t pattern = 0;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    if (state.axes[axis].negative) pattern |= kAxisLines[axis].direction_bit;
  }
  state.direction_pattern = pattern;
}

std::uint32_t Magnitude(std::int32_t count) {
  const auto bits = static_cast<std::uint32_t>(count);
  return count < 0 ? 0u - bits : bits;  // |INT32_MIN| fits the unsigned range
}

std::int32_t SignedCount(std::uint32_t magnitude, bool negative) {
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Holds capture on for the operation's whole run, whichever way it ends.
class RawCapture {
 public:
  explicit RawCapture(RawKeys& keys) : keys_(keys) { keys_.capture_on.store(true); }
  ~RawCapture() { keys_.capture_on.store(false); }
  RawCapture(const RawCapture&) = delete;
  RawCapture& operator=(const RawCapture&) = delete;

 private:
  RawKeys& keys_;
};

void StartMove(DriverState& state, std::int32_t x, std::int32_t third, std::int32_t z) {
  const std::array<std::int32_t, kAxisCount> counts{x, z, third};
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    AxisMotion& motion = state.axes[axis];
    motion.negative = counts[axis] < 0;
    motion.remaining = Magnitude(counts[axis]);
    motion.accumulator = motion.remaining;
    motion.increment = motion.remaining;
  }
  RebuildDirectionPattern(state);
  // Neighbour exchanges only on a strictly larger magnitude: ties keep X, Z, third.
  state.order = {kAxisX, kAxisZ, kAxisThird};
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < kAxisCount; ++i) {
      if (state.axes[state.order[i + 1]].remaining > state.axes[state.order[i]].remaining) {
        std::swap(state.order[i], state.order[i + 1]);
        exchanged = true;
      }
    }
  }
  state.major_total = state.axes[state.order[0]].remaining;
}

bool LimitStopsMove(const DriverState& state, std::uint8_t active) {
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const AxisMotion& motion = state.axes[axis];
    if (motion.remaining != 0 && (active & LimitBitOf(axis, motion.negative)) != 0) return true;
  }
  return false;
}

// For a display on another thread: set before and after stepping, never in
// the step loop.
void PublishDelay(DriverState& state, std::uint16_t delay_ticks) {
  if (state.readout != nullptr) state.readout->delay_ticks.store(delay_ticks);
}

// The step loop. Each cycle (limit test, key test, up to three pulses) must
// finish within one delay, the shortest 61 ticks = 30.5 us, or the steps lose
// their spacing: so nothing here allocates, locks or calls the system, and
// the key byte costs one atomic load.
std::uint16_t RunMoveCycles(MotionDriver& d) {
  DriverState& state = d.state;
  const std::size_t major_axis = state.order[0];
  AxisMotion& major = state.axes[major_axis];
  const std::uint32_t total = state.major_total;
  for (;;) {
    const std::uint8_t active = ActiveLimits(PaceCycle(d));
    if (active != 0 && LimitStopsMove(state, active)) return active;

    const std::uint8_t code = d.raw_keys.last_scan_code.load(std::memory_order_relaxed);
    if ((code & kReleaseBit) == 0) {
      // A press arriving between the load and this store is lost, as on the PC.
      d.raw_keys.last_scan_code.store(kNoScanCode, std::memory_order_relaxed);
      if (code == kSet1Space) return kStatusSpace;
      if (code == kSet1Esc) return kStatusEsc;
    }

    --major.remaining;
    StepPulse(d, major_axis);
    for (std::size_t rank = 1; rank < kAxisCount; ++rank) {
      const std::size_t axis = state.order[rank];
      AxisMotion& motion = state.axes[axis];
      // Both terms are at most 2^31, so the sum needs the wider type only then.
      std::uint64_t sum = std::uint64_t{motion.accumulator} + motion.increment;
      if (sum >= total) {
        sum -= total;
        --motion.remaining;
        StepPulse(d, axis);
      }
      motion.accumulator = static_cast<std::uint32_t>(sum);
    }
    if (major.remaining == 0) return kStatusDone;
  }
}

std::uint8_t WaitForKeyDown(MotionDriver& d) {
  for (;;) {
    if (d.state.key_poll) {
      d.state.key_poll();
    } else {
      std::this_thread::yield();
    }
    const std::uint8_t code = d.raw_keys.last_scan_code.load(std::memory_order_relaxed);
    if ((code & kReleaseBit) == 0) return code;
  }
}

// Steps one axis while its key is held; a limit input stops the steps only.
// The step loop's timing rule holds here too.
void JogStepLoop(MotionDriver& d, std::size_t axis, std::int32_t& count) {
  DriverState& state = d.state;
  RebuildDirectionPattern(state);
  SetOutputLines(d, kJogLinesHeld);
  PublishDelay(state, state.delay);
  const bool negative = state.axes[axis].negative;
  const std::uint8_t limit_bit = LimitBitOf(axis, negative);
  do {
    const std::uint8_t active = ActiveLimits(PaceCycle(d));
    if ((active & limit_bit) == 0) {
      StepPulse(d, axis);
      count += negative ? -1 : 1;
    }
  } while ((d.raw_keys.last_scan_code.load(std::memory_order_relaxed) & kReleaseBit) == 0);
  PublishDelay(state, 0);
  SetOutputLines(d, kJogLinesReleased);
}

// The jog speed keys: the keypad's plus and minus, or the main keyboard's
// for a keyboard without a keypad.
bool PicksFastJog(std::uint8_t code) { return code == kSet1KeypadPlus || code == kSet1Equals; }
bool PicksSlowJog(std::uint8_t code) { return code == kSet1KeypadMinus || code == kSet1Minus; }

void JogUntilEnter(MotionDriver& d, std::array<std::int32_t, kAxisCount>& counts,
                   std::uint16_t fast_delay, std::uint16_t slow_delay) {
  DriverState& state = d.state;
  for (;;) {
    // Not consumed: a key still held is seen again on the next pass.
    const std::uint8_t code = WaitForKeyDown(d);
    if (PicksFastJog(code)) state.delay = fast_delay;
    if (PicksSlowJog(code)) state.delay = slow_delay;
    for (const JogBinding& binding : kJogBindings) {
      if (code != state.jog_keys[binding.key]) continue;
      state.axes[binding.axis].negative = binding.negative;
      JogStepLoop(d, binding.axis, counts[binding.axis]);
      break;
    }
    if (code == kSet1Enter) return;
  }
}

void CountStepsMade(DriverState& state, std::int64_t x_steps, std::int64_t z_steps) {
  if (state.readout == nullptr) return;
  state.readout->x_steps.fetch_add(x_steps, std::memory_order_relaxed);
  state.readout->z_steps.fetch_add(z_steps, std::memory_order_relaxed);
}

}  // namespace

MotionDriver DriverOf(Program& program) {
  return MotionDriver{program.driver, program.platform.ports, program.platform.raw_keys};
}

void InitController(MotionDriver& d, std::int16_t base_address) {
  d.state.base_address = static_cast<std::uint16_t>(base_address);
  d.ports.Out(CardPort(d.state, kTimerControlPortOffset), kTimerModeZeroBinary);
  LoadTimer(d, kInitialCount);
  const std::uint16_t port = CardPort(d.state, kLinesPortOffset);
  bool ran_out = false;
  for (int reads = 0; reads < kInitialWaitReads && !ran_out; ++reads) {
    ran_out = (d.ports.In(port) & kTimerOutputBit) != 0;
  }
  if (d.state.log != nullptr) d.state.log->Init(d.state.base_address, ran_out);
}

void SetJogKeys(MotionDriver& d, std::uint8_t x_plus, std::uint8_t x_minus,
                std::uint8_t third_minus, std::uint8_t third_plus, std::uint8_t z_minus,
                std::uint8_t z_plus) {
  std::array<std::uint8_t, kJogKeyCount>& keys = d.state.jog_keys;
  keys[kJogXPlus] = x_plus;
  keys[kJogXMinus] = x_minus;
  keys[kJogThirdMinus] = third_minus;
  keys[kJogThirdPlus] = third_plus;
  keys[kJogZMinus] = z_minus;
  keys[kJogZPlus] = z_plus;
  if (d.state.log != nullptr) d.state.log->JogKeys(keys);
}

void SetOutputLines(MotionDriver& d, int value) {
  DriverState& state = d.state;
  const std::uint8_t before = state.output_latch;
  state.output_latch = static_cast<std::uint8_t>((state.output_latch & ~kOutputLineBits) |
                                                 (value & kOutputLineBits));
  d.ports.Out(CardPort(state, kOutputLatchPortOffset), state.output_latch);
  if (state.readout != nullptr) state.readout->output_lines.store(state.output_latch);
  if (state.log != nullptr) state.log->OutputLines(value, before, state.output_latch);
}

void MoveSteps(MotionDriver& d, std::int32_t& x, std::int32_t& third, std::int32_t& z,
               std::uint16_t& delay) {
  RawCapture capture(d.raw_keys);
  DriverState& state = d.state;
  ++state.moves_made;
  state.delay = delay;
  const StepTriple requested{x, third, z};
  StartMove(state, x, third, z);
  const auto write_back = [&](std::optional<std::uint16_t> log_status) {
    x = SignedCount(state.axes[kAxisX].remaining, state.axes[kAxisX].negative);
    z = SignedCount(state.axes[kAxisZ].remaining, state.axes[kAxisZ].negative);
    third = SignedCount(state.axes[kAxisThird].remaining, state.axes[kAxisThird].negative);
    CountStepsMade(state, requested.x - x, requested.z - z);
    if (state.log != nullptr) state.log->Move(requested, state.delay, log_status, {x, third, z});
  };
  state.status = kStatusDone;
  PublishDelay(state, state.delay);
  try {
    if (state.major_total != 0) state.status = RunMoveCycles(d);
  } catch (...) {
    write_back(std::nullopt);  // the caller still learns which steps were made
    PublishDelay(state, 0);
    throw;
  }
  write_back(state.status);
  PublishDelay(state, 0);
  delay = state.status;
}

void JogAxes(MotionDriver& d, std::int32_t& x, std::int32_t& third, std::int32_t& z,
             std::uint16_t fast_delay, std::uint16_t slow_delay) {
  RawCapture capture(d.raw_keys);
  d.state.delay = fast_delay;
  d.raw_keys.last_scan_code.store(kNoScanCode);
  const StepTriple before{x, third, z};
  std::array<std::int32_t, kAxisCount> counts{x, z, third};
  const auto write_back = [&](bool ended_by_enter) {
    x = counts[kAxisX];
    z = counts[kAxisZ];
    third = counts[kAxisThird];
    CountStepsMade(d.state, x - before.x, z - before.z);
    if (d.state.log != nullptr) {
      d.state.log->Jog(before, fast_delay, slow_delay, ended_by_enter, {x, third, z});
    }
  };
  try {
    JogUntilEnter(d, counts, fast_delay, slow_delay);
  } catch (...) {
    write_back(false);
    throw;
  }
  write_back(true);
}

OutputLinesOffOnExit::~OutputLinesOffOnExit() {
  try {
    SetOutputLines(driver_, 0);
  } catch (...) {
    // Leaving anyway; a card that cannot be written cannot be helped here.
  }
}

}  // namespace orvane
