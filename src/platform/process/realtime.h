// Real-time pacing for the thread that runs the step loop. On a real card a
// step is late whenever the process is not running when the card's count
// runs out, so, where the system allows it, the process locks its memory
// (no page faults in the loop) and the thread runs at SCHED_FIFO on one core
// (no ordinary task takes the processor from it). It is all or nothing:
// what cannot be had is undone, and the thread runs as before.
//
// The kernel lets real-time threads hold a core for only part of each
// period (kernel.sched_rt_runtime_us, 950 ms of every 1000 by default) and
// then stops them for the rest, which in a long move would be a 50 ms hole.
// So the thread keeps a second core and moves to it after kCoreSlice on
// one, at the moment the driver starts waiting for a fresh count: neither
// core's budget runs out, and the move costs the wait, not a step.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/ports/ports.h"

namespace orvane {

// The FIFO priority of the step loop: above ordinary real-time services,
// below the kernel's own watchdog and migration threads.
inline constexpr int kStepLoopPriority = 80;
// Well inside the kernel's default budget of 950 ms a second.
inline constexpr std::chrono::milliseconds kCoreSlice{400};

inline constexpr const char* kNoSchedulingPermission = "needs root or CAP_SYS_NICE";

struct RealtimeGrant {
  bool memory_locked = false;
  bool fifo = false;
  int priority = 0;     // the FIFO priority when fifo
  int core = -1;        // the processor the thread is bound to, -1 when not bound
  int spare_core = -1;  // the one it moves to and back from
  std::string refusal;  // why not, when not granted
  bool granted() const { return memory_locked && fifo && core >= 0; }
};

// Tries it for the calling thread and says what it got.
RealtimeGrant EnterRealtime();

// What the step loop's thread runs at, for a status line on another thread.
enum class Pacing : std::uint8_t {
  kOrdinary,  // not asked for
  kRealtime,
  kRefused,  // asked for and not permitted: runs as ordinary
};

struct StepLoopPacing {
  bool wanted = false;
  std::atomic<Pacing> pacing{Pacing::kOrdinary};
  RealtimeGrant grant;  // written by the step loop's thread before pacing changes
};

// Called on the thread that will run the step loop: when wanted, enters
// real time and publishes the outcome.
void PaceThisThread(StepLoopPacing& pacing);

// For the operator once the terminal is theirs again: why a wanted real-time
// pacing was refused, or empty.
std::string PacingNotice(const StepLoopPacing& pacing);

// Stands between the driver and the card on the step loop's thread. Once
// that thread runs in real time, the first read of a cycle that finds the
// count still running (the driver has reloaded it and now only waits) moves
// the thread to its other core when it has had kCoreSlice on this one.
class CoreSharingPorts final : public Ports {
 public:
  CoreSharingPorts(Ports& card, StepLoopPacing& pacing) : card_(card), pacing_(pacing) {}
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override { card_.Out(port, value); }
  int moves() const { return moves_; }

 private:
  void ShareCores();

  Ports& card_;
  StepLoopPacing& pacing_;
  bool waiting_ = false;
  bool on_spare_ = false;
  std::chrono::steady_clock::time_point slice_start_{};
  int moves_ = 0;
};

}  // namespace orvane
