// A stand-in card for runs without a machine behind them: its timer has
// always run out and none of its limit inputs is made, so moves and jogs run
// through at once. Writes go nowhere.
#pragma once

#include <cstdint>

#include "platform/ports/ports.h"

namespace orvane {

class IdlePorts final : public Ports {
 public:
  // Timer output (bit 7) high, limit inputs (bits 0..5) high = inactive.
  static constexpr std::uint8_t kIdleStepPortByte = 0xBF;

  std::uint8_t In(std::uint16_t /*port*/) override { return kIdleStepPortByte; }
  void Out(std::uint16_t /*port*/, std::uint8_t /*value*/) override {}
};

}  // namespace orvane
