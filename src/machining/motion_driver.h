// The motion driver's entry points used by the program frame. Until the
// controller card is driven, they keep the driver state only.
#pragma once

#include <array>
#include <cstdint>

#include "machining/driver_state.h"

namespace orvane {

void InitController(DriverState& driver, std::int16_t base_address);
void SetJogKeys(DriverState& driver, const std::array<std::uint8_t, kJogKeyCount>& keys);
void SetOutputLines(DriverState& driver, std::uint8_t value);

// Turns the output lines off however the scope that holds it is left, so no
// way out of the program leaves the machine's lines on.
class OutputLinesOffOnExit {
 public:
  explicit OutputLinesOffOnExit(DriverState& driver) : driver_(driver) {}
  ~OutputLinesOffOnExit() { SetOutputLines(driver_, 0); }
  OutputLinesOffOnExit(const OutputLinesOffOnExit&) = delete;
  OutputLinesOffOnExit& operator=(const OutputLinesOffOnExit&) = delete;

 private:
  DriverState& driver_;
};

}  // namespace orvane
