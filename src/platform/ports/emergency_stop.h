// Stopping the machine from a signal handler: the last resort when the
// program is killed or crashes while a real card is driven. The card
// registers a function that sets its output lines off and ends any step
// pulse; handlers call it with async-signal-safe means only.
#pragma once

namespace orvane {

void RegisterEmergencyStop(void (*stop)());
void EmergencyStopFromSignal();

}  // namespace orvane
