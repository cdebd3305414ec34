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

}  // namespace orvane
