// What the motion driver has told the card, for a display on another thread
// (the window's panel on the real card, which cannot say where the carriage
// is): the output lines and the steps made on X and Z since the start. The
// driver stores them once a call is done, never inside its step loop.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane {

struct DriverReadout {
  std::atomic<std::uint8_t> output_lines{0};
  std::atomic<std::int64_t> x_steps{0};
  std::atomic<std::int64_t> z_steps{0};
};

}  // namespace orvane
