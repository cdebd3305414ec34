// `orvane verify PROJECT`: the whole run sequence on the simulated lathe in
// virtual time, with a stock attached, and the report of how the cut stock
// compares with the design. It is how a design is checked before metal is cut.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "machining/verification.h"
#include "model/records.h"
#include "platform/clock/clock.h"
#include "platform/graphics/framebuffer.h"
#include "platform/headless/headless_keyboard.h"
#include "platform/keys/raw_keys.h"
#include "platform/platform.h"
#include "platform/process/process.h"
#include "platform/sim/simulated_machine.h"
#include "platform/text/text_screen.h"

namespace orvane {

inline constexpr int kVerifyPassed = 0;
inline constexpr int kVerifyFailed = 1;
inline constexpr int kVerifyCannotRun = 2;

// Everything one verify run needs: a headless platform whose only key is
// the Enter that answers the run's closing "Press <RETURN> ", the simulated
// lathe in virtual time, and the program. Fill program's parameters,
// mechanics values, header and segments, then call VerifyProject once.
struct VerifyRig {
  VerifyRig(const LatheOptions& sim, double max_machine_seconds);

  TextScreen screen;
  Framebuffer graphics;
  RawKeys raw_keys;
  VirtualClock clock;
  std::ostringstream screens;  // the run's screens are not part of the report
  HeadlessKeyboard keyboard;
  SystemProcess process;
  StockModel stock;
  SimulatedMachine machine;
  Platform platform;
  Program program;
};

struct VerifyResult {
  bool cut = false;                   // the run ended and the tool moved
  VerificationReport report;          // judged only when cut
  std::vector<SurfacePoint> surface;  // the cut stock over the part, in part Z
  std::int64_t steps = 0;             // motor steps made on X and Z
  double machine_seconds = 0;         // machine time from the run's start to its end
  std::uint64_t moves = 0;            // motion driver moves the run made
  // When nothing was cut: why, as the run would show it (the design rules
  // check's lines, or the "Cannot cut: ..." line); empty when the run
  // stopped on a question instead.
  std::vector<std::string> refusal;
};

// What --report writes: the figures of a run and the status verify ends with.
struct VerifyFigures {
  std::string project;                   // the project's file name
  const VerifyResult* result = nullptr;  // none when the run could not be made
  int status = 0;                        // kVerifyPassed, kVerifyFailed or kVerifyCannotRun
};

// The figures as a JSON object: project, status (number and word),
// tolerances, gouge and material left with their Z (null when nothing was
// cut), coarse arcs, machine time, moves, steps and the refusal's lines.
std::string VerifyReportJson(const VerifyFigures& figures);

// Runs the whole sequence of rig.program with a stock of the project's
// stock radius over the part where the run places it, and judges the cut.
// A Failure of the run propagates; the script running out (the run stopped
// on a question) leaves cut false.
VerifyResult VerifyProject(VerifyRig& rig);

// The files a run on the rig reads, found before the command leaves the
// working folder: the settings (--settings from where the program was
// started, else the working folder's orvn.def) and the project.
struct RigFiles {
  std::filesystem::path settings;
  std::filesystem::path project;
};
RigFiles RigFilesOf(const Options& options);

// Project files are read from the working folder, so a run works in the
// project's own. False, said on standard error, when it cannot.
bool EnterProjectFolder(const RigFiles& files);

// A failure in words for the commands' messages: for reading or writing
// `file`, what went wrong with it ("file not found", "is a directory");
// any other code by the error screen's message, with its number
// ("device timeout (error 24)").
std::string FailureWords(int code, const std::filesystem::path& file = {});

// `file` as the caller sees it: from the folder the program was started in
// when it lies in it, else in full.
std::string NameFromStart(const std::filesystem::path& file, const std::string& start_folder);

// Reads the settings and the project into the rig's program as verify
// does. False, said on standard error, when either cannot be read.
bool LoadRig(const Options& options, const RigFiles& files, VerifyRig& rig);

// Prints the report to standard output, then the run's machine time and
// moves, or when nothing was cut, why; writes the picture and the JSON
// report when asked. The status says whether the cut is within the
// tolerances, outside them, or could not be made.
int RunVerify(const Options& options);

}  // namespace orvane
