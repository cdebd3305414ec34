// The machine behind the program's ports: the simulated lathe (the default)
// or the real controller card, and how each learns the settings.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/clock/clock.h"
#include "platform/ports/direct_ports.h"
#include "platform/sim/simulated_machine.h"

namespace orvane {

class MachineSetup {
 public:
  // virtual_clock is the clock of a headless run, else nullptr.
  MachineSetup(const Options& options, Clock& clock, VirtualClock* virtual_clock);

  Ports& ports();
  // Handed to the platform: called with the settings on every pass of the
  // menu. A real card whose ports cannot be opened ends the program.
  std::function<void(const LatheSettings&)> Configurer();
  // Why the real card was refused, once it was.
  const std::optional<std::string>& refusal() const { return refusal_; }

 private:
  std::optional<SimulatedMachine> simulated_;
  DirectPorts direct_;
  std::optional<std::string> refusal_;
};

// Whether the options ask for a time mode the front-end cannot give.
std::optional<std::string> SimulatedTimeProblem(const Options& options);

}  // namespace orvane
