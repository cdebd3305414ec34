// The machine behind the program's ports: the simulated lathe (the default)
// or the real controller card, and how each learns the settings.
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/options.h"
#include "machining/machine_log.h"
#include "platform/clock/clock.h"
#include "platform/ports/direct_ports.h"
#include "platform/process/realtime.h"
#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"

namespace orvane {

class MachineSetup {
 public:
  // virtual_clock is the clock of a headless run, else nullptr.
  MachineSetup(const Options& options, Clock& clock, VirtualClock* virtual_clock);

  Ports& ports();
  // Handed to the platform: called with the settings on every pass of the
  // menu. A real card whose ports cannot be opened ends the program.
  std::function<void(const LatheSettings&)> Configurer();
  // The simulated lathe, for a live view of it; nullptr for the real card.
  const SimulatedMachine* simulated() const { return simulated_ ? &*simulated_ : nullptr; }
  // The bar the simulated lathe cuts; nullptr for the real card.
  StockModel* stock() { return simulated_ ? &stock_ : nullptr; }
  // Why the real card was refused, once it was.
  const std::optional<std::string>& refusal() const { return refusal_; }
  // The motors' positions for the machine log: the simulated card's, or
  // nothing for the real card, which cannot tell.
  std::function<std::string()> PositionsText() const;

 private:
  std::optional<SimulatedMachine> simulated_;
  StockModel stock_;
  DirectPorts direct_;
  std::optional<std::string> refusal_;
};

// The machine log of a run, when --machine-log names a file. While open it
// also takes the line of a signal's emergency stop, written straight to the
// file's end from the handler.
class MachineLogFile {
 public:
  MachineLogFile() = default;
  ~MachineLogFile();
  MachineLogFile(const MachineLogFile&) = delete;
  MachineLogFile& operator=(const MachineLogFile&) = delete;

  // Opens the file (truncating it); the reason when it cannot be written.
  // The clock stamps the lines; the emergency stop's line reads it from a
  // signal handler, which the wall clock and the virtual clock allow.
  std::optional<std::string> Open(const std::string& file, Clock& clock,
                                  std::function<std::string()> positions);
  // None when no file was opened; for DriverState::log.
  MachineLog* log() { return log_ ? &*log_ : nullptr; }

 private:
  std::ofstream out_;
  std::optional<MachineLog> log_;
  int emergency_fd_ = -1;  // the same file, appended to by the emergency stop
};

// Whether the step loop is to be paced in real time: always on the real
// card, on request for the simulated lathe in real time.
bool RealtimeWanted(const Options& options);

// The ports the logic drives and the step loop's real-time pacing: behind
// CoreSharingPorts when pacing is wanted, the machine's own otherwise.
struct PacedPorts {
  PacedPorts(const Options& options, Ports& machine_ports)
      : card(machine_ports), sharing(machine_ports, pacing) {
    pacing.wanted = RealtimeWanted(options);
  }
  Ports& ports() { return pacing.wanted ? static_cast<Ports&>(sharing) : card; }

  Ports& card;
  StepLoopPacing pacing;
  CoreSharingPorts sharing;
};

// Whether the options ask for a time mode the front-end cannot give.
std::optional<std::string> SimulatedTimeProblem(const Options& options);

}  // namespace orvane
