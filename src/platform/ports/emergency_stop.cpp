// The emergency stop hook.
#include "platform/ports/emergency_stop.h"

#include <atomic>

namespace orvane {
namespace {

std::atomic<void (*)()> g_stop{nullptr};

}  // namespace

void RegisterEmergencyStop(void (*stop)()) { g_stop.store(stop); }

void EmergencyStopFromSignal() {
  if (void (*stop)() = g_stop.load()) stop();
}

}  // namespace orvane
