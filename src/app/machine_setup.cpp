// Choosing and configuring the machine.
#include "app/machine_setup.h"

#include <cerrno>
#include <cstring>

#include "platform/process/process.h"

namespace orvane {
namespace {

constexpr int kRefusedStatus = 2;

}  // namespace

MachineSetup::MachineSetup(const Options& options, Clock& clock, VirtualClock* virtual_clock) {
  if (options.machine != MachineKind::kSimulated) return;
  if (virtual_clock != nullptr) {
    simulated_.emplace(*virtual_clock, options.sim);
  } else {
    simulated_.emplace(clock, options.sim_rate, options.sim);
  }
  simulated_->AttachStock(&stock_);
}

Ports& MachineSetup::ports() {
  if (simulated_) return *simulated_;
  return direct_;
}

std::function<void(const LatheSettings&)> MachineSetup::Configurer() {
  if (simulated_) {
    return [this](const LatheSettings& settings) { simulated_->Configure(settings); };
  }
  return [this](const LatheSettings& settings) {
    if (std::optional<std::string> refusal = direct_.Open(settings.base_address)) {
      refusal_ = std::move(refusal);
      EndProgram(kRefusedStatus);
    }
  };
}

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
  return std::nullopt;
}

std::optional<std::string> SimulatedTimeProblem(const Options& options) {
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
