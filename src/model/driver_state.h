// What the motion driver keeps between calls: the card's base address, the
// image of its output latch, the jog keys, and the working set of a move or
// jog. The working set lives here, made once with the program, so the step
// loop never allocates; the direction flags persist, because a jog rebuilds
// the direction lines from all three of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/keys/raw_keys.h"
#include "platform/ports/driver_readout.h"

namespace orvane {

class MachineLog;

// Axes in the order that settles ties when a move picks its major axis.
inline constexpr std::size_t kAxisX = 0;
inline constexpr std::size_t kAxisZ = 1;
inline constexpr std::size_t kAxisThird = 2;
inline constexpr std::size_t kAxisCount = 3;

inline constexpr std::size_t kJogKeyCount = 6;

struct AxisMotion {
  std::uint32_t remaining = 0;  // steps still to make
  bool negative = false;        // direction of travel
  std::uint32_t accumulator = 0;
  std::uint32_t increment = 0;
};

struct DriverState {
  std::uint16_t base_address = 0;
  std::uint8_t output_latch = 0;
  // Jog keys as SetJogKeys takes them: X+, X-, third-, third+, Z-, Z+.
  // kNoScanCode never matches a press.
  std::array<std::uint8_t, kJogKeyCount> jog_keys{kNoScanCode, kNoScanCode, kNoScanCode,
                                                  kNoScanCode, kNoScanCode, kNoScanCode};

  // Working set of the move or jog in progress.
  std::array<AxisMotion, kAxisCount> axes{};
  std::array<std::size_t, kAxisCount> order{kAxisX, kAxisZ, kAxisThird};  // major, middle, minor
  std::uint32_t major_total = 0;
  std::uint16_t delay = 0;
  std::uint16_t status = 0;
  std::uint8_t direction_pattern = 0;  // direction bits of the step port, no step bits
  // MoveSteps calls since the program began: verify reports a run's moves.
  std::uint64_t moves_made = 0;

  // Called each time a jog looks for a pressed key (never inside the step
  // loop). A front-end that runs on the logic thread, as the scripted one
  // does, delivers its keys from here; when empty, the driver yields the
  // processor to the front-end's thread instead.
  std::function<void()> key_poll;

  // Told of every driver call once it is done; none when no log was asked for.
  MachineLog* log = nullptr;
  // Kept up to date for a display on another thread; none when none shows it.
  DriverReadout* readout = nullptr;
};

}  // namespace orvane
