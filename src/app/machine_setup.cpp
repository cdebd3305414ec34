// Choosing and configuring the machine.
#include "app/machine_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/ports/emergency_stop.h"
#include "platform/process/process.h"

namespace orvane {
namespace {

// Chooses between the simulated lathe and the real card and gives both the same face: ports, a
// settings callback and a source of positions. The simulated lathe is built in the constructor;
// the real card's ports are opened when the callback first brings the settings, and a refusal
// there ends the program. MachineLogFile shares its clock and a second descriptor with a signal
// handler through two atomics.
constexpr int kRefusedStatus = 2;
constexpr std::size_t kEmergencyLineSize = 160;

// What the emergency stop's report needs, set while a machine log is open.
std::atomic<int> g_emergency_log_fd{-1};
std::atomic<Clock*> g_emergency_log_clock{nullptr};

// Called from a signal handler, so it uses a fixed array and a plain write instead of strings or
// streams. A missing descriptor or clock means that no log is open, and nothing is written.
void ReportToMachineLog(const EmergencyStopRecord& record) {
  const int fd = g_emergency_log_fd.load();
  Clock* clock = g_emergency_log_clock.load();
  if (fd < 0 || clock == nullptr) return;
  std::array<char, kEmergencyLineSize> line{};
  const std::size_t length = EmergencyStopLine(clock->MachineSeconds(), record, line);
  // Nothing more can be done in a handler about a log that cannot be written.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), length);
}

}  // namespace

MachineSetup::MachineSetup(const Options& options, Clock& clock, VirtualClock* virtual_clock) {
  if (options.machine != MachineKind::kSimulated) return;
  if (virtual_clock != nullptr) {
    simulated_.emplace(*virtual_clock, options.sim);
  } else {
    simulated_.emplace(clock, options.sim_rate, options.sim);
  }
  simulated_->AttachStock(&stock_);
  simulated_->ArmEmergencyStop();
}

// direct_ is handed out before its ports are open; the Configurer callback opens them.
Ports& MachineSetup::ports() {
  if (simulated_) return *simulated_;
  return direct_;
}

// Both callbacks capture this, so the MachineSetup must outlive whoever holds them.
std::function<void(const LatheSettings&)> MachineSetup::Configurer() {
  if (simulated_) {
    return [this](const LatheSettings& settings) { simulated_->Configure(settings); };
  }
  return [this](const LatheSettings& settings) {
    if (std::optional<std::string> refusal = direct_.Open(settings.base_address)) {
      // Stored before EndProgram, which does not return here, so that the front-end can print the
      // reason once it has caught the end of the program.
      refusal_ = std::move(refusal);
      EndProgram(kRefusedStatus);
    }
  };
}

// The real card gets an empty function, not one that returns an empty text. For the simulated card
// the order is X, third axis, Z, so 1200 steps, 0 and -400 read 1200,0,-400.
std::function<std::string()> MachineSetup::PositionsText() const {
  if (!simulated_) return {};
  const SimulatedMachine* machine = &*simulated_;
  return [machine]() -> std::string {
    const SimulatedCard* card = machine->card();
    if (card == nullptr) return {};  // not built before the settings are read
    return std::to_string(card->PositionSteps(SimAxis::kX)) + "," +
           std::to_string(card->PositionSteps(SimAxis::kThird)) + "," +
           std::to_string(card->PositionSteps(SimAxis::kZ));
  };
}

std::optional<std::string> MachineLogFile::Open(const std::string& file, Clock& clock,
                                                std::function<std::string()> positions) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) return "cannot write the machine log to " + file + ": " + std::strerror(errno);
  log_.emplace(out_, clock);
  log_->positions = std::move(positions);
  // Appending: the stream's own position stays where its last line ended,
  // and a line it has half made is never flushed once the signal came.
  emergency_fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // The log works without this second descriptor and then lacks just the emergency line. The
  // report is registered last, when the clock and descriptor it reads are both in place.
  if (emergency_fd_ >= 0) {
    g_emergency_log_clock.store(&clock);
    g_emergency_log_fd.store(emergency_fd_);
    RegisterEmergencyStopReport(ReportToMachineLog);
  }
  return std::nullopt;
}

MachineLogFile::~MachineLogFile() {
  if (emergency_fd_ < 0) return;
  // The report is unregistered and the descriptor withdrawn before the close, so that a signal
  // does not write to a closed or reused descriptor.
  RegisterEmergencyStopReport(nullptr);
  g_emergency_log_fd.store(-1);
  g_emergency_log_clock.store(nullptr);
  ::close(emergency_fd_);
}

bool RealtimeWanted(const Options& options) {
  return options.machine == MachineKind::kPorts || options.realtime;
}

std::optional<std::string> SimulatedTimeProblem(const Options& options) {
  // An empty sim_virtual_time means that --sim-time was not given, so each front-end keeps its own
  // kind of time. Past this line the option holds a value and may be dereferenced.
  if (!options.sim_virtual_time || options.machine != MachineKind::kSimulated) return std::nullopt;
  bool headless = options.front_end == FrontEndKind::kHeadless;
  if (headless && !*options.sim_virtual_time) {
    return "a scripted run keeps machine time virtual: --sim-time real needs the terminal";
  }
  if (!headless && *options.sim_virtual_time) {
    return "the terminal runs the simulated lathe in real time: --sim-time virtual is for "
           "scripted runs";
  }
  return std::nullopt;
}

}  // namespace orvane
