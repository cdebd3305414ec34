// The verify command: settings and project straight from their files, the
// simulated lathe with a stock over the part where the run places it, the
// one key the run asks for at its end typed by a script, then the report.
#include "app/verify_run.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "design/design_check.h"
#include "frame/derive_values.h"
#include "frame/error_screen.h"
#include "frame/start_up.h"
#include "machining/profile_picture.h"
#include "machining/run_sequence.h"
#include "machining/tool_path.h"
#include "machining/verification.h"
#include "model/records.h"
#include "model/segment_table.h"
#include "model/settings_file.h"
#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/files/os_error.h"
#include "platform/files/text_file.h"
#include "platform/graphics/png_file.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/headless/key_script.h"
#include "platform/process/process.h"
#include "platform/sim/simulated_machine.h"
#include "platform/sim/stock_model.h"
#include "platform/text/text_rows.h"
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

// What a report without a cut gives for the run's figures.
constexpr std::string_view kJsonNull = "null";
constexpr std::size_t kNumberTextSize = 64;  // room for any double in its shortest form
constexpr unsigned char kFirstPrintable = 0x20;
constexpr std::string_view kNoSegments = "No project segments in memory";

// Why the run refused the design, worked out again as the run does it, on a
// screen of its own: the run's screen has been cleared and written over
// since. The design check writes at most a screenful; more faults than the
// screen holds leave only the last of them.
std::vector<std::string> RefusalOf(VerifyRig& rig) {
  const Program& run = rig.program;
  if (run.header.segment_count <= 0) return {std::string(kNoSegments)};
  TextScreen screen;
  Platform platform{screen,    rig.graphics, rig.keyboard, rig.raw_keys,
                    rig.clock, rig.process,  rig.machine,  run.platform.argument_text,
                    {},        nullptr};
  Program check(platform);
  check.header = run.header;
  check.segments = run.segments;
  check.parameters = run.parameters;
  check.mechanics = run.mechanics;
  check.derived = run.derived;
  if (CheckDesign(check) > 0) return TextRows(screen);
  std::optional<std::string> refusal = ProfileRefusal(check);
  if (!refusal) refusal = AnalyseToolPath(check);
  if (refusal) return {*refusal};
  return {};
}

std::string JsonString(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  constexpr int kHighNibbleShift = 4;
  constexpr unsigned kNibbleMask = 0xf;
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < kFirstPrintable) {
      out += "\\u00";
      out += kHexDigits[(byte >> kHighNibbleShift) & kNibbleMask];
      out += kHexDigits[byte & kNibbleMask];
    } else {
      out += c;  // file names on Linux are UTF-8 as a rule; kept as they are
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same double; null when it is
// not a number JSON can hold.
std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return std::string(kJsonNull);
  char text[kNumberTextSize];
  // Plain decimals read best (0.0005, not 5e-04); a number too long for
  // them is written with an exponent.
  std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (written.ec != std::errc()) written = std::to_chars(text, text + sizeof text, value);
  if (written.ec != std::errc()) return std::string(kJsonNull);
  return std::string(text, written.ptr);
}

std::string_view StatusWord(int status) {
  switch (status) {
    case kVerifyPassed:
      return "passed";
    case kVerifyFailed:
      return "failed";
    default:
      return "cannot run";
  }
}

// A fault's depth and Z, or null when nothing was cut.
std::string FaultJson(bool cut, double depth, double z) {
  if (!cut) return std::string(kJsonNull);
  return "{\"in\": " + JsonNumber(depth) + ", \"z_in\": " + JsonNumber(z) + "}";
}

}  // namespace

RigFiles RigFilesOf(const Options& options) {
  return RigFiles{SettingsFile(options), std::filesystem::absolute(options.argument_text)};
}

bool EnterProjectFolder(const RigFiles& files) {
  const std::filesystem::path folder = files.project.parent_path();
  if (chdir(folder.c_str()) == 0) return true;
  std::cerr << "orvane: cannot work in " << folder.string() << ": " << std::strerror(errno) << "\n";
  return false;
}

std::string FailureWords(int code, const std::filesystem::path& file) {
  const std::string_view about_file = FileFailureWords(code, file);
  if (!about_file.empty()) return std::string(about_file);
  std::string words(ErrorMessage(code));
  for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string number = "error " + std::to_string(code);
  return words.empty() ? number : words + " (" + number + ")";
}

std::string NameFromStart(const std::filesystem::path& file, const std::string& start_folder) {
  if (start_folder.empty()) return file.string();
  const std::filesystem::path relative = file.lexically_normal().lexically_relative(
      std::filesystem::path(start_folder).lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return file.string();
  return relative.string();
}

bool LoadRig(const Options& options, const RigFiles& files, VerifyRig& rig) {
  rig.platform.argument_text = options.argument_text;
  Program& program = rig.program;
  const auto cannot_read = [&](const std::filesystem::path& file, const Failure& failure) {
    std::cerr << "orvane: cannot read " << NameFromStart(file, options.start_folder) << ": "
              << FailureWords(failure.code(), file) << "\n";
  };
  try {
    ReadSettingsFrom(files.settings.string(), program.parameters, program.mechanics);
  } catch (const Failure& failure) {
    cannot_read(files.settings, failure);
    return false;
  }
  FillHeaderFromDefaults(program);
  program.current_file_name = files.project.filename().string();
  try {
    LoadProject(program);
  } catch (const Failure& failure) {
    // The name as the load made it: with .PRJ, the file it tried.
    cannot_read(files.project.parent_path() / program.current_file_name, failure);
    return false;
  }
  return true;
}

std::string VerifyReportJson(const VerifyFigures& figures) {
  const VerifyResult empty;
  const VerifyResult& result = figures.result != nullptr ? *figures.result : empty;
  const bool ran = figures.result != nullptr;
  const bool cut = ran && result.cut;
  const VerificationReport& report = result.report;
  std::string json = "{\n";
  json += "  \"project\": " + JsonString(figures.project) + ",\n";
  json += "  \"status\": " + std::to_string(figures.status) + ",\n";
  json += "  \"status_text\": " + JsonString(StatusWord(figures.status)) + ",\n";
  json += "  \"cut\": " + std::string(cut ? "true" : "false") + ",\n";
  json += "  \"tolerances\": {\"gouge_in\": " + JsonNumber(kGougeTolerance) +
          ", \"left_in\": " + JsonNumber(kLeftTolerance) + "},\n";
  json += "  \"gouge\": " + FaultJson(cut, report.gouge, report.gouge_z) + ",\n";
  json += "  \"left\": " + FaultJson(cut, report.left, report.left_z) + ",\n";
  json += "  \"coarse_arcs\": [";
  for (std::size_t i = 0; cut && i < report.coarse_arcs.size(); ++i) {
    const CoarseArc& arc = report.coarse_arcs[i];
    json += std::string(i > 0 ? ", " : "") + "{\"segment\": " + std::to_string(arc.segment) +
            ", \"sagitta_in\": " + JsonNumber(arc.sagitta) + "}";
  }
  json += "],\n";
  json += "  \"points\": " + std::to_string(cut ? report.points : 0) + ",\n";
  json += "  \"machine_seconds\": " +
          (ran ? JsonNumber(result.machine_seconds) : std::string(kJsonNull)) + ",\n";
  json += "  \"machine_time\": " +
          (ran ? JsonString(MachineTimeText(result.machine_seconds)) : std::string(kJsonNull)) +
          ",\n";
  json += "  \"moves\": " + (ran ? std::to_string(result.moves) : std::string(kJsonNull)) + ",\n";
  json += "  \"steps\": " + (ran ? std::to_string(result.steps) : std::string(kJsonNull)) + ",\n";
  json += "  \"refusal\": [";
  for (std::size_t i = 0; i < result.refusal.size(); ++i) {
    json += std::string(i > 0 ? ", " : "") + JsonString(result.refusal[i]);
  }
  json += "]\n}";
  return json;
}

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
  DeriveValues(program);  // builds the card from the settings
  // As every pass of the menu does before a choice: a hand-written count
  // below 1 (or past the profile's end) is trimmed, so the run refuses or
  // cuts exactly what menu choice 8 would.
  TrimSegmentCount(program.header, program.segments);
  const double start_seconds = rig.clock.MachineSeconds();
  const std::uint64_t start_moves = program.driver.moves_made;
  try {
    RunMachine(program);
    ran = true;
  } catch (const ProgramEnd&) {
    // The script ran out before the run ended: it stopped on a question.
  }
  VerifyResult result;
  result.machine_seconds = rig.clock.MachineSeconds() - start_seconds;
  result.moves = program.driver.moves_made - start_moves;
  const SimulatedCard* card = rig.machine.card();
  if (card != nullptr) {
    result.steps = card->StepCounts(SimAxis::kX).made + card->StepCounts(SimAxis::kZ).made;
  }
  if (!ran || result.steps == 0 || !StockMounted(rig.stock)) {
    result.refusal = RefusalOf(rig);
    return result;
  }
  result.cut = true;
  result.surface = CutSurface(program.header, rig.stock);
  result.report = VerifyProfile(program.header, program.segments, result.surface);
  return result;
}

int RunVerify(const Options& options) {
  const auto from_start = [&](const std::string& file) {
    return file.empty()
               ? std::filesystem::path()
               : std::filesystem::absolute(std::filesystem::path(options.start_folder) / file);
  };
  const std::filesystem::path picture_file = from_start(options.picture_file);
  const std::filesystem::path report_file = from_start(options.report_file);
  const RigFiles files = RigFilesOf(options);
  const std::filesystem::path& project = files.project;

  // Every way out after this writes the report, when one was asked for; a
  // report that cannot be written makes the status 2.
  VerifyFigures figures{project.filename().string(), nullptr, kVerifyCannotRun};
  const auto finish = [&](int status) {
    if (report_file.empty()) return status;
    figures.status = status;
    try {
      TextFileWriter writer(report_file);
      writer.WriteLine(VerifyReportJson(figures));
      writer.Commit();
    } catch (const Failure& failure) {
      std::cerr << "orvane: cannot write " << NameFromStart(report_file, options.start_folder)
                << ": " << FailureWords(failure.code(), report_file) << "\n";
      return kVerifyCannotRun;
    }
    return status;
  };

  if (!EnterProjectFolder(files)) return finish(kVerifyCannotRun);
  VerifyRig rig(options.sim, options.max_machine_seconds);
  Program& program = rig.program;
  if (!LoadRig(options, files, rig)) return finish(kVerifyCannotRun);

  VerifyResult result;
  try {
    result = VerifyProject(rig);
  } catch (const Failure& failure) {
    std::cerr << "orvane: the run failed: " << FailureWords(failure.code()) << "\n";
    return finish(kVerifyCannotRun);
  }
  figures.result = &result;
  if (!result.cut) {
    std::cout << program.current_file_name
              << ": the run cut nothing (it refused the design, or stopped on a question)\n";
    for (const std::string& line : result.refusal) std::cout << line << "\n";
    return finish(kVerifyFailed);
  }
  std::cout << program.current_file_name << "\n"
            << ReportText(result.report) << RunTimeText(result.machine_seconds, result.moves)
            << "\n";
  if (!picture_file.empty()) {
    try {
      WriteGraphicsPng(CutPlot(program.header, program.segments, result.surface, result.report,
                               ProfileDeviations(program.header, program.segments, result.surface),
                               program.current_file_name, rig.clock.DateText()),
                       picture_file);
    } catch (const std::runtime_error& error) {
      std::cerr << "orvane: " << error.what() << "\n";
      return finish(kVerifyCannotRun);
    }
  }
  return finish(result.report.within_tolerance ? kVerifyPassed : kVerifyFailed);
}

}  // namespace orvane
