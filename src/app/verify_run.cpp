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
#include <stdexcept>
#include <string>

#include "frame/derived_values.h"
#include "frame/records.h"
#include "frame/settings_file.h"
#include "frame/start_up.h"
#include "machining/profile_picture.h"
#include "machining/run_sequence.h"
#include "machining/verification.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/graphics/png_file.h"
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

}  // namespace

VerifyRig::VerifyRig(const LatheOptions& sim, double max_machine_seconds)
    : keyboard(ParseKeyScript(std::string(kRunKeys)), screen, raw_keys, clock, screens,
               max_machine_seconds),
      process(SystemProcess::Console::kDetached),
      machine(clock, sim),
      platform{screen,
               graphics,
               keyboard,
               raw_keys,
               clock,
               process,
               machine,
               "",
               [this](const LatheSettings& settings) { machine.Configure(settings); },
               &stock},
      program(platform) {
  machine.AttachStock(&stock);
}

VerifyResult VerifyProject(VerifyRig& rig) {
  Program& program = rig.program;
  bool ran = false;
  try {
    DeriveValues(program);  // builds the card from the settings
    RunMachine(program);
    ran = true;
  } catch (const ProgramEnd&) {
    // The script ran out before the run ended: it stopped on a question.
  }
  VerifyResult result;
  const SimulatedCard* card = rig.machine.card();
  if (card != nullptr) {
    result.steps = card->StepCounts(SimAxis::kX).made + card->StepCounts(SimAxis::kZ).made;
  }
  if (!ran || result.steps == 0 || !StockMounted(rig.stock)) return result;
  result.cut = true;
  result.surface = CutSurface(program.header, rig.stock);
  result.report = VerifyProfile(program.header, program.segments, result.surface);
  return result;
}

int RunVerify(const Options& options) {
  const std::filesystem::path settings_file = SettingsFile(options);
  const std::filesystem::path picture_file =
      options.picture_file.empty()
          ? std::filesystem::path()
          : std::filesystem::absolute(std::filesystem::path(options.start_folder) /
                                      options.picture_file);
  // Project files are read from the working folder, so the run works in
  // the project's own.
  const std::filesystem::path project = std::filesystem::absolute(options.argument_text);
  const std::filesystem::path project_folder = project.parent_path();
  if (chdir(project_folder.c_str()) != 0) {
    std::cerr << "orvane: cannot work in " << project_folder.string() << ": "
              << std::strerror(errno) << "\n";
    return kVerifyCannotRun;
  }

  VerifyRig rig(options.sim, options.max_machine_seconds);
  rig.platform.argument_text = options.argument_text;
  Program& program = rig.program;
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

  VerifyResult result;
  try {
    result = VerifyProject(rig);
  } catch (const Failure& failure) {
    std::cerr << "orvane: the run failed (error " << failure.code() << ")\n";
    return kVerifyCannotRun;
  }
  if (!result.cut) {
    std::cout << program.current_file_name
              << ": the run cut nothing (it refused the design, or stopped on a question)\n";
    return kVerifyFailed;
  }
  std::cout << program.current_file_name << "\n" << ReportText(result.report);
  if (!picture_file.empty()) {
    try {
      WriteGraphicsPng(
          ProfilePicture(program.header, program.segments, result.surface, &result.report),
          picture_file);
    } catch (const std::runtime_error& error) {
      std::cerr << "orvane: " << error.what() << "\n";
      return kVerifyCannotRun;
    }
  }
  return result.report.within_tolerance ? kVerifyPassed : kVerifyFailed;
}

}  // namespace orvane
