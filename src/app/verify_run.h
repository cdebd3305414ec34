// `orvane verify PROJECT`: the whole run sequence on the simulated lathe in
// virtual time, with a stock attached, and the report of how the cut stock
// compares with the design. It is how a design is checked before metal is cut.
#pragma once

#include "app/options.h"

namespace orvane {

inline constexpr int kVerifyPassed = 0;
inline constexpr int kVerifyFailed = 1;
inline constexpr int kVerifyCannotRun = 2;

// Prints the report to standard output; the status says whether the cut is
// within the tolerances, outside them, or could not be made.
int RunVerify(const Options& options);

}  // namespace orvane
