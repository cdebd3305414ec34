// Running the program headless: keys from a script, screens to a stream, in
// virtual machine time.
#pragma once

#include "app/options.h"

namespace orvane {

// Returns the program's exit status.
int RunHeadless(const Options& options);

}  // namespace orvane
