// Time as the program sees it: the system date, the PC's seconds-since-
// midnight timer, and machine time (monotonic seconds since start). A wall
// clock serves live front-ends; a virtual clock makes scripted runs instant
// and repeatable, advanced by waits and by the simulated card's timer.
#pragma once

#include <functional>
#include <string>

namespace orvane {

// The PC timer ticks 1193182 / 65536 times a second (about 18.2 Hz); the
// seconds-since-midnight timer moves in those steps.
inline constexpr double kTimerTickSeconds = 65536.0 / 1193182.0;
inline constexpr double kSecondsPerDay = 86400.0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date as two-digit month, "-", two-digit day, "-", four-digit year.
  virtual std::string DateText() = 0;
  // Seconds since midnight, in steps of kTimerTickSeconds.
  virtual double SecondsSinceMidnight() = 0;
  // Monotonic machine time in seconds since the program started.
  virtual double MachineSeconds() = 0;
  // Lets machine time pass (a real sleep, or a jump in virtual time).
  virtual void Sleep(double seconds) = 0;
};

class WallClock final : public Clock {
 public:
  WallClock();
  std::string DateText() override;
  double SecondsSinceMidnight() override;
  double MachineSeconds() override;
  void Sleep(double seconds) override;

 private:
  double start_;
};

class VirtualClock final : public Clock {
 public:
  // Virtual runs start at noon so that timer differences never cross midnight.
  static constexpr double kStartSecondsSinceMidnight = 43200.0;

  std::string DateText() override;
  double SecondsSinceMidnight() override;
  double MachineSeconds() override { return now_; }
  void Sleep(double seconds) override { Advance(seconds); }

  // Moves machine time on and tells the listener (the scripted front-end).
  void Advance(double seconds);
  void SetAdvanceListener(std::function<void(double now)> listener) {
    listener_ = std::move(listener);
  }

 private:
  double now_ = 0.0;
  bool notifying_ = false;
  std::function<void(double)> listener_;
};

// Rounds a time of day down to the PC timer's resolution.
double QuantizeToTimerTick(double seconds);

}  // namespace orvane
