// The display and machine values derived from the system parameters: the
// graphics adaptor's row, the aspect factor, the speed floor and the step
// delays. The main menu's pass puts them together with the machine's
// initialisation (frame/derive_values.h).
#pragma once

#include <string_view>

#include "model/records.h"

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

// The adaptor's row (no match keeps the earlier one) and the aspect factor.
void DeriveDisplayValues(const SystemParameters& parameters, DerivedValues& derived);

// Raises each of the five speeds to kMinimumSpeed in the parameters
// themselves, then sets its delay.
void DeriveStepDelays(SystemParameters& parameters, DerivedValues& derived);

}  // namespace orvane
