// The program's logic on a thread of its own beside a front-end that keeps
// the calling thread (the terminal's and the window's loops): start-up and
// the menu on the platform, the output lines turned off on every way out,
// and the front-end told to stop when the logic ends.
#pragma once

#include <exception>
#include <functional>

#include "model/records.h"
#include "platform/process/realtime.h"

namespace orvane {

struct LogicOutcome {
  int status = 0;              // the program's exit status
  std::exception_ptr failure;  // an internal error, when there was one
};

// Runs run_front_end on the calling thread until stop_front_end (called
// from the logic thread once it ends) makes it return. The logic thread runs
// the step loop, so it is the one paced in real time when pacing wants it.
LogicOutcome RunLogicBeside(Platform& platform, MachineLog* log, DriverReadout* readout,
                            const std::function<void()>& run_front_end,
                            const std::function<void()>& stop_front_end,
                            StepLoopPacing* pacing = nullptr);

// Says what went wrong, once the terminal is the operator's again.
void ReportInternalError(const std::exception_ptr& failure);

}  // namespace orvane
