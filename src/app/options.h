// The program's command line: an optional project name, and options that
// choose the working folder, the front-end and the machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machining/gcode_writer.h"
#include "platform/sim/lathe_geometry.h"

namespace orvane {

inline constexpr double kDefaultMaxMachineSeconds = 86400.0;
inline constexpr std::string_view kVerifyCommand = "verify";
inline constexpr std::string_view kGcodeCommand = "gcode";
inline constexpr std::string_view kImportCommand = "import";

enum class FrontEndKind { kTerminal, kWindow, kHeadless };
enum class MachineKind { kSimulated, kPorts };
enum class ImportUnits { kInches, kMillimetres };

struct Options {
  std::string argument_text;  // the project name part, as typed
  std::string working_folder;
  std::string start_folder;  // where the program was started; script files are relative to it
  FrontEndKind front_end = FrontEndKind::kTerminal;
  MachineKind machine = MachineKind::kSimulated;
  std::string keys_file;     // headless: the key script ("-" for standard input)
  std::string screens_file;  // headless: where dumps go (standard output when empty)
  double max_machine_seconds = kDefaultMaxMachineSeconds;
  std::string machine_log_file;  // where the machine log goes; none when empty
  bool show_help = false;
  bool show_version = false;
  // `verify PROJECT`: a headless run on the simulated lathe judged against the design.
  bool verify = false;
  std::string settings_file;  // verify: the settings to use instead of the working folder's
  std::string picture_file;   // verify: where the PNG of the cut beside the design goes
  std::string report_file;    // verify: where the figures go as JSON
  // `gcode PROJECT`: the moves of that run written as G-code.
  bool gcode = false;
  std::string output_file;  // gcode: where the program goes (standard output when empty)
  GcodeDialect gcode_dialect = GcodeDialect::kLinuxCnc;
  bool dialect_given = false;
  // `import DRAWING`: a project made from a drawing; output_file names it.
  bool import = false;
  std::optional<ImportUnits> import_units;
  std::optional<double> import_stock_inches;
  bool import_force = false;
  std::string import_layer;                 // --layer: only this layer's entities
  std::optional<double> import_axis_y;      // --axis-y: the spindle axis's height
  std::optional<double> import_z_offset;    // --z-offset, inches
  std::optional<std::string> import_title;  // --title
  // The simulated lathe.
  LatheOptions sim;
  std::optional<bool> sim_virtual_time;  // default: virtual when headless, else real
  double sim_rate = 1;
  // Real-time pacing of the step loop on the simulated lathe in real time
  // (always tried on the real card).
  bool realtime = false;
};

struct OptionsResult {
  std::optional<Options> options;
  std::string error;  // why the command line was refused
};

OptionsResult ParseOptions(const std::vector<std::string>& arguments);

std::string UsageText(const std::string& program_name);

// "orvane VERSION", the version the build was made from.
std::string VersionText();

// The line under a refused command line's message: where the usage is.
std::string TryHelpText(const std::string& program_name);

}  // namespace orvane
