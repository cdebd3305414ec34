// The terminal front-end's set-up: the logic on a thread of its own, the
// display and keyboard on the main thread, the terminal restored at the end.
#include "app/terminal_run.h"

#include <unistd.h>

#include <iostream>

#include "app/logic_thread.h"
#include "app/machine_setup.h"
#include "model/records.h"
#include "platform/graphics/graphics_text.h"
#include "platform/keys/key_queue.h"
#include "platform/status/position_line.h"
#include "platform/terminal/terminal_front_end.h"

namespace orvane {
namespace {

constexpr int kUsageStatus = 2;

}  // namespace

int RunInTerminal(const Options& options) {
  // Both ends are tested, since keys come from standard input and the display goes to standard
  // output; a pipe on either one ends the run here with status 2.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::cerr << "orvane: standard input and output must be a terminal.\n"
                 "To run the program scripted, use --front-end headless --keys FILE\n";
    return kUsageStatus;
  }
  TextScreen screen;
  Framebuffer graphics;
  KeyQueue keys;
  RawKeys raw_keys;
  WallClock clock;
  MachineLogFile machine_log;
  SystemProcess process(SystemProcess::Console::kShared);
  GraphicsTextPainter painter(graphics);
  screen.SetCellPainter(&painter);
  TerminalFrontEnd front_end(screen, graphics, keys, raw_keys, STDIN_FILENO, STDOUT_FILENO);
  DriverReadout readout;
  process.SetHandOver([&] { front_end.Release(); }, [&] { front_end.Reclaim(); });
  MachineSetup machine(options, clock, nullptr);
  // This keeps a reference to the machine's ports, so machine must be built first and outlive it.
  // Its constructor also sets pacing.wanted, which the lines below read.
  PacedPorts paced(options, machine.ports());
  StepLoopPacing& pacing = paced.pacing;
  // With the real card simulated() is null, so the position line has no simulated lathe to read.
  const MotionSources motion{machine.simulated(), &readout, &raw_keys, &clock,
                             pacing.wanted ? &pacing : nullptr};
  front_end.SetPositionLine([&motion] { return PositionLineText(motion); });
  // Refused before the terminal is taken over, so the message is seen.
  if (!options.machine_log_file.empty()) {
    if (std::optional<std::string> problem =
            machine_log.Open(options.machine_log_file, clock, machine.PositionsText())) {
      std::cerr << "orvane: " << *problem << "\n";
      return kUsageStatus;
    }
  }
  Platform platform{screen,
                    graphics,
                    keys,
                    raw_keys,
                    clock,
                    process,
                    paced.ports(),
                    options.argument_text,
                    machine.Configurer(),
                    machine.stock()};

  // Run holds this thread until the logic thread ends and calls Stop. The log pointer is null when
  // no log file was named.
  const LogicOutcome outcome = RunLogicBeside(
      platform, machine_log.log(), &readout, [&] { front_end.Run(); }, [&] { front_end.Stop(); },
      &pacing);
  // Finish comes before the messages below, which would otherwise be written while the display
  // still holds the terminal.
  front_end.Finish();
  // A refusal can only be known now, because the card's ports are opened by the configurer during
  // the menu's passes.
  if (machine.refusal()) std::cerr << "orvane: " << *machine.refusal() << "\n";
  const std::string notice = PacingNotice(pacing);
  if (!notice.empty()) std::cerr << "orvane: " << notice << "\n";
  ReportInternalError(outcome.failure);
  return outcome.status;
}

}  // namespace orvane
