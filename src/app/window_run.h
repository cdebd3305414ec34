// Running the program in a window of its own.
#pragma once

#include "app/options.h"

namespace orvane {

// Returns the program's exit status; 2 when there is no display.
int RunInWindow(const Options& options);

}  // namespace orvane
