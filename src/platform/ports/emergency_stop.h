// Stopping the machine from a signal handler: the last resort when the
// program is killed or crashes while a card is driven, the real one or the
// simulated one. The machine registers a function that sets its output lines
// off and ends any step pulse; the machine log registers one that writes what
// the stop did. Both are called with async-signal-safe means only.
#pragma once

#include <cstdint>

namespace orvane {

// What an emergency stop did, as the stop fills it in.
struct EmergencyStopRecord {
  int signal_number = 0;
  std::uint8_t latch_before = 0;  // the output latch before and after the stop
  std::uint8_t latch_after = 0;
  // The simulated lathe knows where its motors stand; a real card cannot tell.
  bool position_known = false;
  std::int64_t x_steps = 0;
  std::int64_t third_steps = 0;
  std::int64_t z_steps = 0;
};

using EmergencyStopFunction = void (*)(EmergencyStopRecord& record);
using EmergencyStopReportFunction = void (*)(const EmergencyStopRecord& record);

// nullptr takes a registration back.
void RegisterEmergencyStop(EmergencyStopFunction stop);
void RegisterEmergencyStopReport(EmergencyStopReportFunction report);
// Stops the machine, then reports the stop.
void EmergencyStopFromSignal(int signal_number);

}  // namespace orvane
