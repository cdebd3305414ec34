// How late the motion driver's steps come on a busy machine, with and
// without real-time pacing. A stand-in card runs its count out on the steady
// clock, as a real card does on its own, and notes how long each expired
// count waited for the driver's reload: that wait is the step's lateness.
// The driver makes one long move at the shortest delay (61 ticks, 30.5 us),
// once at ordinary priority and once paced in real time as the program
// paces it (PaceThisThread, CoreSharingPorts), each time under a load this
// program starts itself: one process per core spinning through
// memory it gives back and faults in again on every pass.
//
//   realtime_bench [STEPS]    (or ORVANE_RT_STEPS; default 1,000,000 per mode)
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "machining/motion_driver.h"
#include "platform/ports/card_port_map.h"
#include "platform/process/realtime.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kBaseAddress = 0x300;
constexpr std::uint16_t kShortestDelay = 61;
constexpr std::int32_t kDefaultSteps = 1'000'000;
constexpr const char* kStepsVariable = "ORVANE_RT_STEPS";
constexpr double kNanosecondsPerTick = 1e9 / kTimerHz;
constexpr double kNanosecondsPerMicrosecond = 1e3;
constexpr double kPerMille = 0.999;
constexpr std::size_t kLoadBytes = std::size_t{32} << 20;  // per load process
constexpr std::size_t kCacheLine = 64;
constexpr unsigned kBitsPerByte = 8;

// Runs its count out on the steady clock and records, at every reload, how
// long the expired count waited. Limit inputs are never made.
class CountdownCard final : public Ports {
 public:
  explicit CountdownCard(std::size_t capacity) { waits_ns.reserve(capacity); }

  std::uint8_t In(std::uint16_t port) override {
    if (port != kBaseAddress + kLinesPortOffset) return kOpenBusByte;
    const bool out = Clock::now() >= expiry_;
    return static_cast<std::uint8_t>(kUnusedInputBit | kLimitInputsMask |
                                     (out ? kTimerOutputBit : 0));
  }

  void Out(std::uint16_t port, std::uint8_t value) override {
    if (port != kBaseAddress + kCounter0PortOffset) return;
    if (!high_byte_next_) {
      low_byte_ = value;
      high_byte_next_ = true;
      return;
    }
    high_byte_next_ = false;
    const Clock::time_point now = Clock::now();
    if (armed_ && now >= expiry_ && waits_ns.size() < waits_ns.capacity()) {
      waits_ns.push_back(
          std::chrono::duration_cast<std::chrono::nanoseconds>(now - expiry_).count());
    }
    const unsigned count = low_byte_ | unsigned{value} << kBitsPerByte;
    expiry_ =
        now + std::chrono::nanoseconds(static_cast<std::int64_t>(count * kNanosecondsPerTick));
    armed_ = true;
  }

  void Clear() {
    waits_ns.clear();
    armed_ = false;
  }

  std::vector<std::int64_t> waits_ns;

 private:
  Clock::time_point expiry_{};
  bool armed_ = false;
  bool high_byte_next_ = false;
  std::uint8_t low_byte_ = 0;
};

// One of the load's processes: writes a byte of every cache line of its
// buffer, then hands the pages back so the next pass faults them in again.
// Left free to move between cores, as ordinary programs are: a task bound to
// the step loop's core would be owed a share of it by the kernel.
[[noreturn]] void LoadProcess() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  void* memory =
      ::mmap(nullptr, kLoadBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) ::_exit(EXIT_FAILURE);
  volatile unsigned char* bytes = static_cast<unsigned char*>(memory);
  for (;;) {
    for (std::size_t i = 0; i < kLoadBytes; i += kCacheLine) bytes[i] = bytes[i] + 1;
    ::madvise(memory, kLoadBytes, MADV_DONTNEED);
  }
}

std::vector<pid_t> StartLoad() {
  std::vector<pid_t> children;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  for (long i = 0; i < cores; ++i) {
    const pid_t child = ::fork();
    if (child == 0) LoadProcess();
    if (child > 0) children.push_back(child);
  }
  return children;
}

void StopLoad(const std::vector<pid_t>& children) {
  for (pid_t child : children) ::kill(child, SIGKILL);
  for (pid_t child : children) ::waitpid(child, nullptr, 0);
}

struct Figures {
  std::size_t steps = 0;
  std::size_t late = 0;  // later than one period
  double p999_us = 0;
  double worst_us = 0;
};

Figures FiguresOf(std::vector<std::int64_t>& waits_ns, double period_ns) {
  Figures figures;
  figures.steps = waits_ns.size();
  if (waits_ns.empty()) return figures;
  figures.late = static_cast<std::size_t>(std::count_if(
      waits_ns.begin(), waits_ns.end(),
      [period_ns](std::int64_t wait) { return static_cast<double>(wait) > period_ns; }));
  const auto rank = static_cast<std::size_t>(kPerMille * static_cast<double>(waits_ns.size() - 1));
  std::nth_element(waits_ns.begin(), waits_ns.begin() + static_cast<std::ptrdiff_t>(rank),
                   waits_ns.end());
  figures.p999_us = static_cast<double>(waits_ns[rank]) / kNanosecondsPerMicrosecond;
  figures.worst_us = static_cast<double>(*std::max_element(waits_ns.begin(), waits_ns.end())) /
                     kNanosecondsPerMicrosecond;
  return figures;
}

// One long move under load on a thread of its own, the card behind the
// same core sharing the program puts there; pacing says what the thread got.
Figures MeasureMove(std::int32_t steps, StepLoopPacing& pacing) {
  CountdownCard card(static_cast<std::size_t>(steps) + 1);
  CoreSharingPorts sharing(card, pacing);
  const std::vector<pid_t> load = StartLoad();
  std::thread mover([&] {
    PaceThisThread(pacing);
    if (pacing.pacing.load() == Pacing::kRefused) return;
    RawKeys keys;
    DriverState state;
    MotionDriver driver{state, sharing, keys};
    InitController(driver, static_cast<std::int16_t>(kBaseAddress));
    card.Clear();
    std::int32_t x = steps, third = 0, z = 0;
    std::uint16_t delay = kShortestDelay;
    MoveSteps(driver, x, third, z, delay);
  });
  mover.join();
  StopLoad(load);
  return FiguresOf(card.waits_ns, kShortestDelay * kNanosecondsPerTick);
}

std::string CpuModel() {
  std::ifstream info("/proc/cpuinfo");
  const std::string key = "model name";
  for (std::string line; std::getline(info, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "unknown processor";
}

std::int32_t StepsWanted(int argc, char** argv) {
  const char* text = argc > 1 ? argv[1] : std::getenv(kStepsVariable);
  if (text == nullptr) return kDefaultSteps;
  const long steps = std::strtol(text, nullptr, 10);
  return steps > 0 && steps < INT32_MAX ? static_cast<std::int32_t>(steps) : kDefaultSteps;
}

void PrintRow(const char* mode, const Figures& f, const std::string& note) {
  std::printf("%-10s %9zu %12zu %10.1f %10.1f  %s\n", mode, f.steps, f.late, f.p999_us, f.worst_us,
              note.c_str());
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  using namespace orvane;
  const std::int32_t steps = StepsWanted(argc, argv);
  utsname system{};
  ::uname(&system);
  const double period_us = kShortestDelay * kNanosecondsPerTick / kNanosecondsPerMicrosecond;
  std::printf("realtime_bench: %d steps a mode at delay %u (%.1f us), %s, kernel %s\n", steps,
              unsigned{kShortestDelay}, period_us, CpuModel().c_str(), system.release);
  std::printf("load: one process a core (%ld), each writing and refaulting %zu MiB\n",
              ::sysconf(_SC_NPROCESSORS_ONLN), kLoadBytes >> 20);
  std::printf("%-10s %9s %12s %10s %10s\n", "mode", "steps", "late>period", "p99.9 us", "worst us");
  std::fflush(stdout);
  StepLoopPacing ordinary;
  PrintRow("ordinary", MeasureMove(steps, ordinary), "SCHED_OTHER, any core");
  std::fflush(stdout);
  StepLoopPacing pacing;
  pacing.wanted = true;
  const Figures realtime = MeasureMove(steps, pacing);
  const RealtimeGrant& grant = pacing.grant;
  if (!grant.granted()) {
    std::printf("%-10s not permitted: %s\n", "realtime", grant.refusal.c_str());
  } else {
    PrintRow("realtime", realtime,
             "SCHED_FIFO " + std::to_string(grant.priority) + ", cores " +
                 std::to_string(grant.core) + " and " + std::to_string(grant.spare_core) +
                 " in turn, memory locked");
  }
  return 0;
}
