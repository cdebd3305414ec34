// Motion driver entry points, for now without a card behind them.
#include "machining/motion_driver.h"

namespace orvane {
namespace {
constexpr std::uint8_t kOutputLineBits = 0x03;  // bits 0 and 1 of the latch
}

void InitController(DriverState& driver, std::int16_t base_address) {
  driver.base_address = static_cast<std::uint16_t>(base_address);
}

void SetJogKeys(DriverState& driver, const std::array<std::uint8_t, kJogKeyCount>& keys) {
  driver.jog_keys = keys;
}

void SetOutputLines(DriverState& driver, std::uint8_t value) {
  driver.output_latch = static_cast<std::uint8_t>(value & kOutputLineBits);
}

}  // namespace orvane
