// `orvane gcode PROJECT`: the run sequence on the simulated lathe exactly as
// verify runs it, with every move it commands recorded and written as
// G-code, so another lathe's controller can cut the part the way this
// program would.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "app/verify_run.h"
#include "machining/gcode_writer.h"

namespace orvane {

inline constexpr int kGcodeWritten = 0;
inline constexpr int kGcodeRefused = 1;
inline constexpr int kGcodeCannotRun = 2;

struct GcodeExport {
  bool written = false;              // the run ended, and these lines are its moves
  std::vector<std::string> lines;    // the program, when written
  std::vector<std::string> refusal;  // when not: why, in the run's own words
  VerifyResult result;               // the run as verify judged it
};

// Runs rig.program (parameters, mechanics, header and segments filled) as
// VerifyProject does, recording the moves and the phases the run announces.
// A Failure of the run propagates.
GcodeExport ExportGcode(VerifyRig& rig, GcodeDialect dialect);

// Writes the G-code to standard output, or to --output in one rename once
// it is complete; a refused design writes nothing and leaves --output as it
// was, and says why on standard error.
int RunGcode(const Options& options);

}  // namespace orvane
