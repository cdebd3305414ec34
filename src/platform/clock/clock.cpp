// Wall and virtual clocks.
#include "platform/clock/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace orvane {
namespace {

// Wall machine time is steady time since construction; virtual machine time is a sum that grows
// only through Advance. Both clocks take the date from the system's local time and round times of
// day down to ticks.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string FormatDate(const std::tm& local) {
  char text[48];  // room for any int the fields could hold
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

}  // namespace

double QuantizeToTimerTick(double seconds) {
  // With ticks of about 0.0549 s, 0.1 s holds one whole tick and becomes 0.0549.
  return std::floor(seconds / kTimerTickSeconds) * kTimerTickSeconds;
}

WallClock::WallClock() : start_(SteadySeconds()) {}

std::string WallClock::DateText() { return FormatDate(LocalNow()); }

double WallClock::SecondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  // The tm fields hold whole seconds only, so the remainder is added back before rounding.
  double fraction = duration<double>(now - system_clock::from_time_t(whole)).count();
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  return QuantizeToTimerTick(seconds);
}

double WallClock::MachineSeconds() { return SteadySeconds() - start_; }

void WallClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string VirtualClock::DateText() { return FormatDate(LocalNow()); }

double VirtualClock::SecondsSinceMidnight() {
  // Wraps at midnight: 50000 s after the noon start makes 93200, which becomes about 6800.
  return QuantizeToTimerTick(std::fmod(kStartSecondsSinceMidnight + now_, kSecondsPerDay));
}

void VirtualClock::Advance(double seconds) {
  // A zero or negative step leaves the time alone, yet the listener is still called.
  if (seconds > 0) now_ += seconds;
  // The listener may itself let time pass (a scripted wait); it is told once.
  if (listener_ && !notifying_) {
    notifying_ = true;
    try {
      listener_(now_);
    } catch (...) {
      // Left set, the flag would silence the listener on later advances.
      notifying_ = false;
      throw;
    }
    notifying_ = false;
  }
}

}  // namespace orvane
