// Running the program in the operator's terminal.
#pragma once

#include "app/options.h"

namespace orvane {

// Returns the program's exit status.
int RunInTerminal(const Options& options);

}  // namespace orvane
