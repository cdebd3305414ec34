// The display and machine values derived from the system parameters each time
// the main menu is shown, so parameter changes take effect there.
#pragma once

#include <string_view>

#include "frame/records.h"

namespace orvane {

inline constexpr std::int16_t kMinimumSpeed = 62;          // keeps every delay within 16 bits
inline constexpr double kTimerTicksPerSecond = 2000000.0;  // the card's timer runs at 2 MHz

// The timer ticks per step for a speed in steps per second, rounded halves to
// even.
std::uint16_t StepDelay(std::int16_t speed);

// Whether the text (in capitals) names one of the graphics adaptors the
// display knows: CGA, HGA, EGA or VGA.
bool IsGraphicsAdaptorName(std::string_view name);

// The settings the machine is built from (the simulated lathe's switches
// and steps per inch, the card's address).
LatheSettings LatheSettingsOf(const SystemParameters& parameters);

// Adaptor row and aspect factor, the controller's initialisation, the speed
// floor and the five step delays, and the jog keys, in that order.
void DeriveValues(Program& program);

}  // namespace orvane
