// Real-time pacing: each way it can be refused leaves the thread as it was
// (ordinary scheduling on the same cores) and says why; where the system
// allows it the thread gets FIFO on one core with its memory locked (each of
// these in a child process, as it changes the process for good), and takes
// turns with its spare core while it steps.
#include "platform/process/realtime.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ports/card_port_map.h"

namespace orvane {
namespace {

constexpr int kSkipped = 77;
constexpr uid_t kNobody = 65534;
constexpr unsigned kCapabilityBitsPerWord = 32;

// What a child found, by exit status.
constexpr int kAsExpected = 0, kWrongOutcome = 1, kSchedulingChanged = 2, kCoresChanged = 3;

int RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long LockedKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string word; status >> word;) {
    long kilobytes = 0;
    if (word == "VmLck:" && status >> kilobytes) return kilobytes;
  }
  return 0;
}

bool DropRoot() { return ::geteuid() == 0 && ::setresuid(kNobody, kNobody, kNobody) == 0; }

// Gives up one capability, keeping the others.
bool DropCapability(unsigned capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << (capability % kCapabilityBitsPerWord);
  __user_cap_data_struct& word = data[capability / kCapabilityBitsPerWord];
  if ((word.effective & bit) == 0) return false;
  word.effective &= ~bit;
  word.permitted &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(RealtimeTest, ARefusalSaysWhyAndLeavesTheThreadAsItWas) {
  const struct {
    const char* name;
    std::function<bool()> arrange;  // false: cannot be arranged here
    const char* refusal;
  } cases[] = {
      {"no permission",
       [] {
         const rlimit none{0, 0};
         ::setrlimit(RLIMIT_RTPRIO, &none);
         return DropRoot() || ::geteuid() != 0;
       },
       kNoSchedulingPermission},
      // FIFO allowed, but memory cannot be locked: FIFO is undone.
      {"no memory lock", [] { return DropCapability(CAP_IPC_LOCK); },
       "cannot lock memory: needs root or CAP_IPC_LOCK"},
      {"one core",
       [] {
         cpu_set_t one;
         CPU_ZERO(&one);
         CPU_SET(sched_getcpu(), &one);
         return ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0;
       },
       "needs a second processor core"},
  };
  for (const auto& c : cases) {
    const int result = RunInChild([&c] {
      if (!c.arrange()) return kSkipped;
      cpu_set_t before;
      ::pthread_getaffinity_np(::pthread_self(), sizeof before, &before);
      StepLoopPacing pacing;
      pacing.wanted = true;
      PaceThisThread(pacing);
      if (pacing.pacing.load() != Pacing::kRefused || pacing.grant.refusal != c.refusal) {
        return kWrongOutcome;
      }
      if (::sched_getscheduler(0) != SCHED_OTHER || LockedKilobytes() != 0) {
        return kSchedulingChanged;
      }
      cpu_set_t after;
      ::pthread_getaffinity_np(::pthread_self(), sizeof after, &after);
      return CPU_EQUAL(&before, &after) ? kAsExpected : kCoresChanged;
    });
    if (result == kSkipped) continue;
    EXPECT_EQ(result, kAsExpected) << c.name;
  }
}

// mlockall would try to pin the address sanitizer's vast shadow memory.
#if !defined(__SANITIZE_ADDRESS__)
TEST(RealtimeTest, WhereAllowedTheThreadRunsFifoOnOneCoreWithMemoryLocked) {
  if (::geteuid() != 0 || ::sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "needs root";
  const int result = RunInChild([] {
    const RealtimeGrant grant = EnterRealtime();
    if (!grant.granted() || grant.priority != kStepLoopPriority || grant.spare_core < 0 ||
        grant.spare_core == grant.core) {
      return kWrongOutcome;
    }
    if (::sched_getscheduler(0) != SCHED_FIFO || LockedKilobytes() == 0) {
      return kSchedulingChanged;
    }
    cpu_set_t now;
    ::pthread_getaffinity_np(::pthread_self(), sizeof now, &now);
    return CPU_COUNT(&now) == 1 && CPU_ISSET(grant.core, &now) ? kAsExpected : kCoresChanged;
  });
  EXPECT_EQ(result, kAsExpected);
}
#endif

// A card whose timer output the test sets.
class TimerCard final : public Ports {
 public:
  std::uint8_t In(std::uint16_t /*port*/) override { return timer_out ? kTimerOutputBit : 0; }
  void Out(std::uint16_t /*port*/, std::uint8_t /*value*/) override {}
  bool timer_out = false;
};

std::vector<int> CoresOfThisThread() {
  cpu_set_t set;
  ::pthread_getaffinity_np(::pthread_self(), sizeof set, &set);
  std::vector<int> cores;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &set)) cores.push_back(core);
  }
  return cores;
}

// The step loop's thread moves to its spare core once it has had its slice,
// only when a wait for a fresh count begins, and only in real time.
TEST(RealtimeTest, TheStepLoopMovesToItsSpareCoreAfterASliceWhenAWaitBegins) {
  std::thread([] {
    const std::vector<int> cores = CoresOfThisThread();
    if (cores.size() < 2) return;
    TimerCard card;
    StepLoopPacing realtime, refused;
    realtime.pacing = Pacing::kRealtime;
    refused.pacing = Pacing::kRefused;
    for (StepLoopPacing* pacing : {&realtime, &refused}) {
      pacing->wanted = true;
      pacing->grant.core = cores[0];
      pacing->grant.spare_core = cores[1];
    }
    CoreSharingPorts sharing(card, realtime), ordinary(card, refused);
    const auto read_both = [&](bool timer_out) {
      card.timer_out = timer_out;
      sharing.In(0);
      ordinary.In(0);
    };
    read_both(false);  // the first wait starts the slice
    read_both(true);
    read_both(false);
    EXPECT_EQ(sharing.moves(), 0);
    std::this_thread::sleep_for(kCoreSlice);
    read_both(false);  // the same wait goes on
    read_both(true);   // the count ran out: the driver reloads it
    EXPECT_EQ(sharing.moves(), 0);
    read_both(false);
    read_both(false);
    EXPECT_EQ(sharing.moves(), 1);
    EXPECT_EQ(CoresOfThisThread(), std::vector<int>{cores[1]});
    EXPECT_EQ(ordinary.moves(), 0);
  }).join();
}

}  // namespace
}  // namespace orvane
