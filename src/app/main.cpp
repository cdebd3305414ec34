// The program's entry: options, working folder, front-end, then start-up.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/gcode_run.h"
#include "app/headless_run.h"
#include "app/import_run.h"
#include "app/machine_setup.h"
#include "app/options.h"
#include "app/stale_drafts.h"
#include "app/terminal_run.h"
#include "app/verify_run.h"
#include "app/window_run.h"
#include "platform/graphics/graphics_text.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr int kInternalErrorStatus = 70;

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane;
  std::string program_name = argc > 0 ? argv[0] : "orvane";
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  OptionsResult parsed = ParseOptions(arguments);
  if (!parsed.options) {
    // The usage is long; a slip of the fingers gets the message and where to look.
    std::cerr << "orvane: " << parsed.error << "\n" << TryHelpText(program_name) << "\n";
    return kUsageStatus;
  }
  Options& options = *parsed.options;
  if (options.show_help) {
    std::cout << UsageText(program_name);
    return 0;
  }
  if (options.show_version) {
    std::cout << VersionText() << "\n";
    return 0;
  }
  // Files named on the command line are where the caller sees them, also
  // when the program works in another folder.
  options.start_folder = std::filesystem::current_path().string();
  if (!options.keys_file.empty() && options.keys_file != "-") {
    options.keys_file = std::filesystem::absolute(options.keys_file).string();
  }
  if (!options.screens_file.empty()) {
    options.screens_file = std::filesystem::absolute(options.screens_file).string();
  }
  if (!options.machine_log_file.empty()) {
    options.machine_log_file = std::filesystem::absolute(options.machine_log_file).string();
  }
  if (!options.working_folder.empty() && chdir(options.working_folder.c_str()) != 0) {
    std::cerr << "orvane: cannot work in " << options.working_folder << ": " << std::strerror(errno)
              << "\n";
    return kUsageStatus;
  }
  // verify and gcode always run in virtual time, whatever the front-end
  // would take; import runs no machine at all.
  if (std::optional<std::string> problem = options.verify || options.gcode || options.import
                                               ? std::nullopt
                                               : SimulatedTimeProblem(options)) {
    std::cerr << "orvane: " << *problem << "\n";
    return kUsageStatus;
  }
  try {
    // An import draws nothing.
    if (options.import) return RunImport(options);
  } catch (const std::exception& error) {
    std::cerr << "orvane: internal error: " << error.what() << "\n";
    return kInternalErrorStatus;
  }
  // A save killed halfway leaves its hidden draft; the program's own go.
  if (!options.verify && !options.gcode) {
    for (const std::string& problem : RemoveOwnStaleDrafts()) {
      std::cerr << "orvane: " << problem << "\n";
    }
  }
  try {
    CheckGraphicsFonts();
  } catch (const std::runtime_error& error) {
    std::cerr << "orvane: " << error.what() << "\n";
    return kUsageStatus;
  }
  try {
    if (options.verify) return RunVerify(options);
    if (options.gcode) return RunGcode(options);
    switch (options.front_end) {
      case FrontEndKind::kHeadless:
        return RunHeadless(options);
      case FrontEndKind::kTerminal:
        return RunInTerminal(options);
      case FrontEndKind::kWindow:
        return RunInWindow(options);
    }
  } catch (const std::exception& error) {
    std::cerr << "orvane: internal error: " << error.what() << "\n";
  }
  return kInternalErrorStatus;
}
