// The window front-end's set-up: the logic on a thread of its own, the
// window on the main thread, as in the terminal. Menu choice 6 runs the
// command interpreter in the terminal the program was started from, with a
// line in the window saying so, or else in a terminal emulator of its own.
#include "app/window_run.h"

#include <unistd.h>

#include <iostream>

#include "app/logic_thread.h"
#include "app/machine_setup.h"
#include "model/records.h"
#include "platform/graphics/graphics_text.h"
#include "platform/keys/key_queue.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/window/window_front_end.h"

namespace orvane {
namespace {

constexpr int kUsageStatus = 2;
constexpr const char* kShellNotice =
    " The command interpreter runs in the terminal orvane was started from: exit it to return.";

}  // namespace

int RunInWindow(const Options& options) {
  TextScreen screen;
  Framebuffer graphics;
  KeyQueue keys;
  RawKeys raw_keys;
  WallClock clock;
  MachineLogFile machine_log;
  const bool from_terminal = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  SystemProcess process(from_terminal ? SystemProcess::Console::kShared
                                      : SystemProcess::Console::kTerminalEmulator);
  GraphicsTextPainter painter(graphics);
  screen.SetCellPainter(&painter);
  MachineSetup machine(options, clock, nullptr);
  DriverReadout readout;
  WindowFrontEnd front_end(screen, graphics, keys, raw_keys, machine.simulated(), &readout);
  if (std::optional<std::string> problem = front_end.Open()) {
    std::cerr << "orvane: " << *problem << ".\n"
              << "Use the terminal (the default) or --front-end headless --keys FILE\n";
    return kUsageStatus;
  }
  if (from_terminal) {
    process.SetHandOver([&] { front_end.SetNotice(kShellNotice); },
                        [&] { front_end.SetNotice(""); });
  }
  if (!options.machine_log_file.empty()) {
    if (std::optional<std::string> problem =
            machine_log.Open(options.machine_log_file, clock, machine.PositionsText())) {
      std::cerr << "orvane: " << *problem << "\n";
      return kUsageStatus;
    }
  }
  // SDL has made SIGINT and SIGTERM quit requests; a hang-up or a crash
  // still stops the card, real or simulated, before the program ends.
  InstallFatalSignalHandlers(QuitRequests::kLeftAlone);
  PacedPorts paced(options, machine.ports());
  StepLoopPacing& pacing = paced.pacing;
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

  const LogicOutcome outcome = RunLogicBeside(
      platform, machine_log.log(), &readout, [&] { front_end.Run(); }, [&] { front_end.Stop(); },
      &pacing);
  if (machine.refusal()) std::cerr << "orvane: " << *machine.refusal() << "\n";
  const std::string notice = PacingNotice(pacing);
  if (!notice.empty()) std::cerr << "orvane: " << notice << "\n";
  ReportInternalError(outcome.failure);
  return outcome.status;
}

}  // namespace orvane
