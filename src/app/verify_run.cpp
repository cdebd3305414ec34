// The verify command: settings and project straight from their files, the
// simulated lathe with a stock over the part where the run places it, the
// one key the run asks for at its end typed by a script, then the report.
#include "app/verify_run.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "frame/derived_values.h"
#include "frame/records.h"
#include "frame/settings_file.h"
#include "frame/start_up.h"
#include "machining/run_sequence.h"
#include "machining/verification.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/key_script.h"
#include "platform/process/process.h"
#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"
#include "storage/project_file.h"

namespace orvane {
namespace {

// Enter answers the run's closing "Press <RETURN> " (or a refusal's).
constexpr std::string_view kRunKeys = "<Enter>";

// The settings file: the one named, else the working folder's.
std::filesystem::path SettingsFile(const Options& options) {
  if (!options.settings_file.empty()) {
    return std::filesystem::absolute(std::filesystem::path(options.start_folder) /
                                     options.settings_file);
  }
  const std::optional<std::string> existing = FindFileIgnoringCase(kSettingsFileName);
  return std::filesystem::absolute(existing ? *existing : std::string(kSettingsFileName));
}

bool MovedAtAll(const SimulatedCard& card) {
  return card.StepCounts(SimAxis::kX).made > 0 || card.StepCounts(SimAxis::kZ).made > 0;
}

}  // namespace

int RunVerify(const Options& options) {
  const std::filesystem::path settings_file = SettingsFile(options);
  // Project files are read from the working folder, so the run works in
  // the project's own.
  const std::filesystem::path project = std::filesystem::absolute(options.argument_text);
  const std::filesystem::path project_folder = project.parent_path();
  if (chdir(project_folder.c_str()) != 0) {
    std::cerr << "orvane: cannot work in " << project_folder.string() << ": "
              << std::strerror(errno) << "\n";
    return kVerifyCannotRun;
  }

  TextScreen screen;
  Framebuffer graphics;
  RawKeys raw_keys;
  VirtualClock clock;
  std::ostringstream screens;  // the run's screens are not part of the report
  HeadlessKeyboard keyboard(ParseKeyScript(std::string(kRunKeys)), screen, raw_keys, clock, screens,
                            options.max_machine_seconds);
  SystemProcess process(SystemProcess::Console::kDetached);
  SimulatedMachine machine(clock, options.sim);
  Platform platform{screen,
                    graphics,
                    keyboard,
                    raw_keys,
                    clock,
                    process,
                    machine,
                    options.argument_text,
                    [&machine](const LatheSettings& settings) { machine.Configure(settings); }};
  Program program(platform);
  try {
    ReadSettingsFrom(settings_file.string(), program.parameters, program.mechanics);
  } catch (const Failure& failure) {
    std::cerr << "orvane: cannot read the settings " << settings_file.string() << " (error "
              << failure.code() << ")\n";
    return kVerifyCannotRun;
  }
  FillHeaderFromDefaults(program);
  program.current_file_name = project.filename().string();
  try {
    LoadProject(program);
  } catch (const Failure& failure) {
    std::cerr << "orvane: cannot read the project " << project.string() << " (error "
              << failure.code() << ")\n";
    return kVerifyCannotRun;
  }

  StockModel stock;
  const ProjectHeader& header = program.header;
  // The run takes the Z offset's size as the machine Z of the part's start
  // face (locate to z offset) and homing makes tool X the machine's X.
  const double part_start_z = std::fabs(header.z_offset);
  bool ran = false;
  try {
    DeriveValues(program);  // builds the card from the settings
    stock.Reset(part_start_z, part_start_z + header.part_length, header.stock_radius);
    machine.AttachStock(&stock);
    RunMachine(program);
    ran = true;
  } catch (const ProgramEnd&) {
    // The script ran out before the run ended: it stopped on a question.
  } catch (const Failure& failure) {
    std::cerr << "orvane: the run failed (error " << failure.code() << ")\n";
    return kVerifyCannotRun;
  }
  machine.AttachStock(nullptr);
  const SimulatedCard* card = machine.card();
  if (!ran || card == nullptr || !MovedAtAll(*card)) {
    std::cout << program.current_file_name
              << ": the run cut nothing (it refused the design, or stopped on a question)\n";
    return kVerifyFailed;
  }
  const VerificationReport report = VerifyProfile(
      header, program.segments, StockOverPart(stock, part_start_z, header.part_length));
  std::cout << program.current_file_name << "\n" << ReportText(report);
  return report.within_tolerance ? kVerifyPassed : kVerifyFailed;
}

}  // namespace orvane
