// The emergency stop hooks.
#include "platform/ports/emergency_stop.h"

#include <atomic>

namespace orvane {
namespace {

std::atomic<EmergencyStopFunction> g_stop{nullptr};
std::atomic<EmergencyStopReportFunction> g_report{nullptr};
// A signal can interrupt a store on its own thread, where a lock-based atomic could deadlock.
static_assert(std::atomic<EmergencyStopFunction>::is_always_lock_free);

}  // namespace

void RegisterEmergencyStop(EmergencyStopFunction stop) { g_stop.store(stop); }

void RegisterEmergencyStopReport(EmergencyStopReportFunction report) { g_report.store(report); }

void EmergencyStopFromSignal(int signal_number) {
  EmergencyStopRecord record;
  record.signal_number = signal_number;
  // Loaded once, so the pointer tested is the one called even if unregistered meanwhile.
  if (EmergencyStopFunction stop = g_stop.load()) stop(record);
  // Runs even with no stop registered; the record then holds only the signal number and defaults.
  if (EmergencyStopReportFunction report = g_report.load()) report(record);
}

}  // namespace orvane
