// Entering real time: FIFO scheduling, locked memory, one core at a time.
#include "platform/process/realtime.h"

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

// A thread spinning at FIFO owns its core and takes turns with a spare; the
// display and the rest of the system need the others.
constexpr int kLeastCores = 2;

constexpr const char* kNoLockPermission = "cannot lock memory: needs root or CAP_IPC_LOCK";
constexpr const char* kTooFewCores = "needs a second processor core";
constexpr const char* kNoCore = "cannot bind the thread to a core";

constexpr unsigned kCapabilityBitsPerWord = 32;

bool HasCapability(unsigned capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned word = capability / kCapabilityBitsPerWord;
  if (word >= _LINUX_CAPABILITY_U32S_3) return false;
  return (data[word].effective & (1u << (capability % kCapabilityBitsPerWord))) != 0;
}

// Locking all future memory under a finite limit would make later
// allocations fail once the limit is reached, so it is done only where the
// limit does not bind.
bool MayLockAllMemory() {
  if (HasCapability(CAP_IPC_LOCK)) return true;
  rlimit limit{};
  return ::getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

// The highest-numbered core the thread may run on below `below` (core 0
// usually takes most of the system's interrupts), or -1.
int HighestCore(const cpu_set_t& allowed, int below) {
  for (int core = std::min(below, CPU_SETSIZE) - 1; core >= 0; --core) {
    if (CPU_ISSET(core, &allowed)) return core;
  }
  return -1;
}

bool BindTo(int core) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  return ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0;
}

}  // namespace

RealtimeGrant EnterRealtime() {
  RealtimeGrant grant;
  const pthread_t self = ::pthread_self();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::pthread_getaffinity_np(self, sizeof allowed, &allowed) != 0) {
    grant.refusal = kNoCore;
    return grant;
  }
  if (CPU_COUNT(&allowed) < kLeastCores) {
    grant.refusal = kTooFewCores;
    return grant;
  }
  const int core = HighestCore(allowed, CPU_SETSIZE);
  const int spare_core = HighestCore(allowed, core);
  int old_policy = SCHED_OTHER;
  sched_param old_param{};
  ::pthread_getschedparam(self, &old_policy, &old_param);

  sched_param fifo{};
  fifo.sched_priority = std::min(kStepLoopPriority, ::sched_get_priority_max(SCHED_FIFO));
  if (::pthread_setschedparam(self, SCHED_FIFO, &fifo) != 0) {
    grant.refusal = kNoSchedulingPermission;
    return grant;
  }
  if (!MayLockAllMemory() || ::mlockall(MCL_CURRENT | MCL_FUTURE) != 0) {
    ::pthread_setschedparam(self, old_policy, &old_param);
    grant.refusal = kNoLockPermission;
    return grant;
  }
  if (!BindTo(core)) {
    ::munlockall();
    ::pthread_setschedparam(self, old_policy, &old_param);
    grant.refusal = kNoCore;
    return grant;
  }
  grant.memory_locked = true;
  grant.fifo = true;
  grant.priority = fifo.sched_priority;
  grant.core = core;
  grant.spare_core = spare_core;
  return grant;
}

void PaceThisThread(StepLoopPacing& pacing) {
  if (!pacing.wanted) return;
  pacing.grant = EnterRealtime();
  pacing.pacing.store(pacing.grant.granted() ? Pacing::kRealtime : Pacing::kRefused);
}

std::string PacingNotice(const StepLoopPacing& pacing) {
  if (pacing.pacing.load() != Pacing::kRefused) return {};
  return "real-time pacing refused (" + pacing.grant.refusal +
         "): the steps ran at ordinary priority";
}

std::uint8_t CoreSharingPorts::In(std::uint16_t port) {
  const std::uint8_t byte = card_.In(port);
  const bool counting = (byte & kTimerOutputBit) == 0;
  if (counting && !waiting_) ShareCores();
  waiting_ = counting;
  return byte;
}

void CoreSharingPorts::ShareCores() {
  // Written by this same thread before the first move.
  if (pacing_.pacing.load(std::memory_order_relaxed) != Pacing::kRealtime) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - slice_start_ < kCoreSlice) return;
  const RealtimeGrant& grant = pacing_.grant;
  if (slice_start_ != std::chrono::steady_clock::time_point{} &&
      BindTo(on_spare_ ? grant.core : grant.spare_core)) {
    on_spare_ = !on_spare_;
    ++moves_;
  }
  slice_start_ = std::chrono::steady_clock::now();
}

}  // namespace orvane
