// The gcode command: the verify rig's run, observed move by move.
#include "app/gcode_run.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machining/moves.h"
#include "platform/failure.h"
#include "platform/files/text_file.h"
#include "platform/text/text_rows.h"

namespace orvane {
namespace {

constexpr std::string_view kNotWritten =
    ": no G-code written (the run refused the design, or stopped on a question)";
constexpr std::string_view kAborted = "The run was aborted";

// Collects the lines the run writes between two moves: the screen tells
// after every write, and a line just ended stands above the cursor, which
// is back at column 1. The run's message window is two rows, one of them
// the cursor's, so the screen alone keeps only the last line.
struct MessageLog {
  const TextScreen& screen;
  std::vector<std::string> lines;  // since the last move
  std::string last;                // the line last ended, for a refusal

  void OnChange() {
    if (screen.CursorColumn() != 1 || screen.CursorRow() <= screen.WindowTop()) return;
    std::string line = TextRow(screen, screen.CursorRow() - 1);
    // Clearing or redrawing tells too; the same line again is not news.
    if (line.empty() || (!lines.empty() && lines.back() == line)) return;
    last = line;
    lines.push_back(std::move(line));
  }
};

}  // namespace

GcodeExport ExportGcode(VerifyRig& rig, GcodeDialect dialect) {
  Program& program = rig.program;
  std::vector<RunEvent> events;
  MessageLog messages{rig.screen, {}, {}};
  rig.screen.SetChangeListener([&messages] { messages.OnChange(); });
  program.machining.observe_move = [&](const ObservedMove& move) {
    // A homing announces each axis; the writer names the homing itself.
    if (move.kind != MoveKind::kHoming) {
      for (std::string& line : messages.lines) events.push_back(RunEvent{std::move(line), {}});
    }
    messages.lines.clear();
    events.push_back(RunEvent{{}, move});
  };
  const auto stop_observing = [&] {
    program.machining.observe_move = nullptr;
    rig.screen.SetChangeListener(nullptr);
  };
  GcodeExport out;
  try {
    out.result = VerifyProject(rig);
  } catch (...) {
    stop_observing();
    throw;
  }
  stop_observing();
  if (!out.result.cut) {
    out.refusal = out.result.refusal;
    return out;
  }
  // A run that ended on an aborted move (a switch not found) did not make
  // the part; its moves are no program.
  if (program.machining.last_move_status == kMoveAborted) {
    out.refusal = {std::string(kAborted)};
    if (!messages.last.empty()) out.refusal.push_back(messages.last);
    return out;
  }
  out.written = true;
  out.lines = GcodeLines(program.header, program.parameters, events, dialect);
  return out;
}

int RunGcode(const Options& options) {
  const std::filesystem::path output =
      options.output_file.empty()
          ? std::filesystem::path()
          : std::filesystem::absolute(std::filesystem::path(options.start_folder) /
                                      options.output_file);
  const RigFiles files = RigFilesOf(options);
  if (!EnterProjectFolder(files)) return kGcodeCannotRun;
  VerifyRig rig(options.sim, options.max_machine_seconds);
  if (!LoadRig(options, files, rig)) return kGcodeCannotRun;
  GcodeExport exported;
  try {
    exported = ExportGcode(rig, options.gcode_dialect);
  } catch (const Failure& failure) {
    std::cerr << "orvane: the run failed: " << FailureWords(failure.code()) << "\n";
    return kGcodeCannotRun;
  }
  if (!exported.written) {
    std::cerr << rig.program.current_file_name << kNotWritten << "\n";
    for (const std::string& line : exported.refusal) std::cerr << line << "\n";
    return kGcodeRefused;
  }
  if (output.empty()) {
    for (const std::string& line : exported.lines) std::cout << line << "\n";
    return kGcodeWritten;
  }
  try {
    // LF, as on standard output: every controller reads it, and the same
    // program byte for byte whichever way it was written.
    TextFileWriter writer(output, LineEnd::kLf);
    for (const std::string& line : exported.lines) writer.WriteLine(line);
    writer.Commit();
  } catch (const Failure& failure) {
    std::cerr << "orvane: cannot write " << NameFromStart(output, options.start_folder) << ": "
              << FailureWords(failure.code(), output) << "\n";
    return kGcodeCannotRun;
  }
  return kGcodeWritten;
}

}  // namespace orvane
