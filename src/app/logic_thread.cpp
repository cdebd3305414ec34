// The logic thread and the report of an internal error.
#include "app/logic_thread.h"

#include <iostream>
#include <thread>

#include "frame/start_up.h"
#include "machining/motion_driver.h"

namespace orvane {
namespace {

// Runs the logic on a second thread while the caller's thread keeps the front-end, then hands back
// the exit status or the exception that ended it.
constexpr int kInternalErrorStatus = 70;

}  // namespace

LogicOutcome RunLogicBeside(Platform& platform, MachineLog* log, DriverReadout* readout,
                            const std::function<void()>& run_front_end,
                            const std::function<void()>& stop_front_end, StepLoopPacing* pacing) {
  // Starting from 70 means that a failure without a ProgramEnd still gives a non-zero status.
  LogicOutcome outcome{kInternalErrorStatus, nullptr};
  std::thread logic([&] {
    if (pacing != nullptr) PaceThisThread(*pacing);
    Program program(platform);
    program.driver.log = log;
    program.driver.readout = readout;
    OutputLinesOffOnExit lines_off(DriverOf(program));
    try {
      StartUp(program);
    } catch (const ProgramEnd& end) {
      outcome.status = end.status;
    } catch (...) {
      outcome.failure = std::current_exception();
    }
    // Both catches fall through to here; without this call run_front_end would not return.
    stop_front_end();
  });
  run_front_end();
  // outcome is written by the logic thread, so it may be read only after this join.
  logic.join();
  return outcome;
}

void ReportInternalError(const std::exception_ptr& failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::cerr << "orvane: internal error: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "orvane: internal error\n";
  }
}

}  // namespace orvane
