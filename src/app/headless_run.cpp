// The headless front-end's set-up: script, screens, clock, then start-up.
#include "app/headless_run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/machine_setup.h"
#include "frame/start_up.h"
#include "machining/motion_driver.h"
#include "machining/profile_picture.h"
#include "machining/verification.h"
#include "model/records.h"
#include "platform/graphics/graphics_text.h"
#include "platform/graphics/png_file.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/key_script.h"
#include "platform/status/position_line.h"
#include "platform/terminal/terminal_modes.h"

namespace orvane {
namespace {

// Covers what goes wrong before the program is built: a key script that cannot be read or parsed,
// a screens file or machine log that cannot be opened. After StartUp begins, the status comes from
// ProgramEnd instead.
constexpr int kUsageStatus = 2;

// A name of "-" takes the script from standard input up to its end. False means the file could not
// be opened; an empty file still gives true, with an empty script.
bool ReadScript(const std::string& name, std::string& script) {
  if (name == "-") {
    script.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  script.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The report and picture of a <stock FILE> item: the stock as the last run
// left it, judged against the project now in memory.
HeadlessKeyboard::StockDump StockDump(const Program& program, const std::filesystem::path& file) {
  // These two checks keep the measuring below from running without a stock: first no stock model
  // at all, then a model on which nothing has been mounted. Both return an empty report with the
  // reason in words.
  const StockModel* stock = program.platform.stock;
  if (stock == nullptr) return {{}, "the real lathe's stock cannot be measured"};
  if (!StockMounted(*stock)) return {{}, "no run has mounted a stock yet"};
  const std::vector<SurfacePoint> surface = CutSurface(program.header, *stock);
  const VerificationReport report = VerifyProfile(program.header, program.segments, surface);
  // The report goes into the dump before the picture is tried, so a PNG that cannot be written
  // still leaves the figures, with the problem beside them.
  HeadlessKeyboard::StockDump dump{ReportText(report), {}};
  try {
    WriteGraphicsPng(ProfilePicture(program.header, program.segments, surface, &report), file);
  } catch (const std::exception& error) {
    dump.problem = error.what();
  }
  return dump;
}

}  // namespace

int RunHeadless(const Options& options) {
  std::string script;
  if (!ReadScript(options.keys_file, script)) {
    std::cerr << "orvane: cannot read the key script " << options.keys_file << "\n";
    return kUsageStatus;
  }
  std::vector<ScriptItem> items;
  try {
    items = ParseKeyScript(script);
  } catch (const KeyScriptError& error) {
    std::cerr << "orvane: " << options.keys_file << ": " << error.what() << "\n";
    return kUsageStatus;
  }
  std::ofstream screens_file;
  if (!options.screens_file.empty()) {
    screens_file.open(options.screens_file, std::ios::binary | std::ios::trunc);
    if (!screens_file) {
      std::cerr << "orvane: cannot write the screens to " << options.screens_file << "\n";
      return kUsageStatus;
    }
  }
  // Bound to one stream for the whole run, so the keyboard and the closing flush need not know
  // which was chosen. The file stream is declared in the function's scope because this reference
  // may point at it until the return.
  std::ostream& screens = options.screens_file.empty() ? std::cout : screens_file;

  TextScreen screen;
  Framebuffer graphics;
  RawKeys raw_keys;
  VirtualClock clock;
  HeadlessKeyboard keyboard(std::move(items), screen, raw_keys, clock, screens,
                            options.max_machine_seconds);
  // An empty string means the picture was written; anything else is the problem in words. The path
  // is taken from the start folder, so with /work as that folder shots/a.png becomes
  // /work/shots/a.png, while an absolute name is used as it stands.
  keyboard.SetGraphicsWriter([&](const std::string& file) -> std::string {
    GraphicsSnapshot snapshot = graphics.Snapshot();
    if (snapshot.mode == 0) return "no graphics mode is on";
    try {
      WriteGraphicsPng(snapshot, std::filesystem::path(options.start_folder) / file);
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  });
  GraphicsTextPainter painter(graphics);
  screen.SetCellPainter(&painter);
  SystemProcess process(SystemProcess::Console::kDetached);
  MachineSetup machine(options, clock, &clock);
  MachineLogFile machine_log;
  // Opened before the program exists, so a log that cannot be opened ends the run with nothing
  // started.
  if (!options.machine_log_file.empty()) {
    if (std::optional<std::string> problem =
            machine_log.Open(options.machine_log_file, clock, machine.PositionsText())) {
      std::cerr << "orvane: " << *problem << "\n";
      return kUsageStatus;
    }
  }
  // The card, real or simulated, is stopped even when a scripted run is killed.
  InstallFatalSignalHandlers();
  PacedPorts paced(options, machine.ports());
  StepLoopPacing& pacing = paced.pacing;
  // The ports come from the paced wrapper, not straight from the machine, so the program's port
  // traffic passes through the pacing object that is also reported on at the end.
  Platform platform{screen,
                    graphics,
                    keyboard,
                    raw_keys,
                    clock,
                    process,
                    paced.ports(),
                    options.argument_text,
                    machine.Configurer(),
                    machine.stock()};
  Program program(platform);
  DriverReadout readout;
  program.driver.readout = &readout;
  // A scripted run on the real card steps on this thread.
  PaceThisThread(pacing);
  // The pacing pointer is null unless pacing is wanted. The status writer below holds this struct
  // by reference, so it must stay in scope while the keyboard can still ask for the position line.
  const MotionSources motion{machine.simulated(), &readout, &raw_keys, &clock,
                             pacing.wanted ? &pacing : nullptr};
  keyboard.SetStatusWriter([&motion] { return PositionLineText(motion); });
  keyboard.SetStockWriter([&](const std::string& file) {
    return StockDump(program, std::filesystem::path(options.start_folder) / file);
  });
  program.driver.log = machine_log.log();
  // A jog waits for key presses that only the script's clock brings.
  program.driver.key_poll = [&keyboard] { keyboard.IdleWhileCapturing(); };
  // Declared after the program, the machine and the ports, so it is destroyed before them: its
  // exit action still finds a live driver, whether the function returns or an exception passes
  // through.
  OutputLinesOffOnExit lines_off(DriverOf(program));
  try {
    StartUp(program);
  } catch (const ProgramEnd& end) {
    // The last screen is written and flushed before the notices go to standard error, so the
    // screens are complete when those appear. The exit status is the one ProgramEnd carries.
    keyboard.WriteFinalDump();
    screens.flush();
    if (machine.refusal()) std::cerr << "orvane: " << *machine.refusal() << "\n";
    const std::string notice = PacingNotice(pacing);
    if (!notice.empty()) std::cerr << "orvane: " << notice << "\n";
    return end.status;
  }
}

}  // namespace orvane
