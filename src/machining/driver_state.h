// What the motion driver keeps between calls: the card's base address, the
// image of its output latch and the jog keys. The step loop's working set
// joins it with the driver itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane {

inline constexpr std::size_t kJogKeyCount = 6;

struct DriverState {
  std::uint16_t base_address = 0;
  std::uint8_t output_latch = 0;
  std::array<std::uint8_t, kJogKeyCount> jog_keys{};
};

}  // namespace orvane
