// The design rules check: whether the project in memory describes a part the
// machine can turn. It lists every fault as a line on the text screen and
// leaves the count for the drawing and the run sequence, which refuses to
// machine a faulty design.
#pragma once

#include "model/records.h"

namespace orvane {

// How much an arc's radius must exceed its half chord: 0.0005 in, held in
// single precision and widened, as the rules have always compared it.
inline constexpr double kRadiusMargin = static_cast<double>(0.0005f);

// Writes one line per fault at the cursor of program.platform.screen (the
// text window scrolls as for any output), then, only when there were faults,
// "Total errors found: " and the count. Reads the header, the segments
// 1..segment count and the parameters J and K; changes nothing else.
// Returns the number of fault lines.
int CheckDesign(Program& program);

}  // namespace orvane
