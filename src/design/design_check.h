// The design rules check: whether the project in memory describes a part the
// machine can turn. It lists every fault as a line on the text screen and
// leaves the count for the drawing and the run sequence, which refuses to
// machine a faulty design.
#pragma once

#include "frame/records.h"

namespace orvane {

// Writes one line per fault at the cursor of program.platform.screen (the
// text window scrolls as for any output), then, only when there were faults,
// "Total errors found: " and the count. Reads the header, the segments
// 1..segment count and the parameters J and K; changes nothing else.
// Returns the number of fault lines.
int CheckDesign(Program& program);

}  // namespace orvane
