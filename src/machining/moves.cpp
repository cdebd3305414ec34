// Moves, homing and the keyboard pause.
#include "machining/moves.h"

#include <cmath>
#include <limits>

#include "geometry/transforms.h"
#include "machining/motion_driver.h"
#include "model/derived_values.h"
#include "platform/failure.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

constexpr double kLargestStepPosition = 9007199254740992.0;  // 2^53: exact in a double

bool CanConvert(const SystemParameters& p) {
  return static_cast<double>(p.steps_per_revolution) * p.screw_pitch > 0;
}

// Refuses a move the settings cannot turn into steps, before anything moves:
// a product of 0 has no steps, a negative one would drive the wrong way.
bool RefusedForSettings(Program& program) {
  if (CanConvert(program.parameters)) return false;
  program.platform.screen.WriteLine(kNoStepsPerInch);
  program.machining.last_move_status = kMoveAborted;
  return true;
}

std::int32_t ToStepCount(std::int64_t steps) {
  if (steps < std::numeric_limits<std::int32_t>::min() ||
      steps > std::numeric_limits<std::int32_t>::max()) {
    Fail(kErrOverflow);
  }
  return static_cast<std::int32_t>(steps);
}

std::int32_t StepsTowards(const SystemParameters& p, double machine_inches,
                          std::int64_t position_steps) {
  return ToStepCount(StepsOf(p, machine_inches) - position_steps);
}

void HomeAxis(Program& program, std::string_view line, std::int32_t x_steps, std::int32_t z_steps) {
  MachiningState& m = program.machining;
  m.x_steps = x_steps;
  m.third_steps = 0;
  m.z_steps = z_steps;
  program.platform.screen.WriteLine(line);
  m.move_delay = program.derived.rapid_delay;
  DriveWithPause(program);
  // The machine moved, whatever the outcome: an aborted homing leaves the
  // position where the steps took it.
  m.x_position_steps += static_cast<std::int64_t>(x_steps) - m.x_steps;
  m.z_position_steps += static_cast<std::int64_t>(z_steps) - m.z_steps;
  // All steps made means the travel ran out without meeting the switch: the
  // home position would be wrong, so the homing counts as aborted.
  if (m.last_move_status == kMoveDone) {
    program.platform.screen.WriteLine(kHomeSwitchNotFound);
    m.last_move_status = kMoveAborted;
  }
}

// Tells the observer of a move carried out; an aborted one is not the run's.
void Observe(const Program& program, MoveKind kind, double tool_x, double tool_z,
             std::uint16_t delay) {
  const MachiningState& m = program.machining;
  if (!m.observe_move || m.last_move_status == kMoveAborted || delay == 0) return;
  m.observe_move(ObservedMove{kind, tool_x, tool_z, tool_x + m.x_offset, tool_z + m.z_offset,
                              kTimerTicksPerSecond / delay});
}

}  // namespace

std::int64_t StepsOf(const SystemParameters& parameters, double inches) {
  double steps = std::nearbyint(InchesToSteps(parameters, inches));
  // Positions beyond any travel are refused before they could overflow.
  if (!(std::fabs(steps) <= kLargestStepPosition)) Fail(kErrOverflow);
  return static_cast<std::int64_t>(steps);
}

void MoveTool(Program& program, std::uint16_t delay, MoveKind kind) {
  MachiningState& m = program.machining;
  const SystemParameters& p = program.parameters;
  if (RefusedForSettings(program)) {
    m.move_x = m.move_z = 0;
    return;
  }
  // Steps to the absolute target, so the rounding stays within half a step.
  std::int32_t x_request = StepsTowards(p, m.tool_x + m.move_x + m.x_offset, m.x_position_steps);
  std::int32_t z_request = StepsTowards(p, m.tool_z + m.move_z + m.z_offset, m.z_position_steps);
  m.x_steps = x_request;
  m.third_steps = 0;
  m.z_steps = z_request;
  m.tool_x += m.move_x;
  m.tool_z += m.move_z;
  const double target_x = m.tool_x;
  const double target_z = m.tool_z;
  m.move_delay = delay;
  DriveWithPause(program);
  Observe(program, kind, target_x, target_z, delay);
  m.x_position_steps += static_cast<std::int64_t>(x_request) - m.x_steps;
  m.z_position_steps += static_cast<std::int64_t>(z_request) - m.z_steps;
  m.tool_x -= StepsToInches(p, m.x_steps);
  m.tool_z -= StepsToInches(p, m.z_steps);
  m.move_x = 0;
  m.move_z = 0;
}

void RapidMove(Program& program) {
  MoveTool(program, program.derived.rapid_delay, MoveKind::kRapid);
}
void RoughingMove(Program& program) {
  MoveTool(program, program.derived.roughing_delay, MoveKind::kRoughing);
}
void FinishingMove(Program& program) {
  MoveTool(program, program.derived.finishing_delay, MoveKind::kFinishing);
}

void DriveWithPause(Program& program) {
  MachiningState& m = program.machining;
  MotionDriver driver = DriverOf(program);
  Clock& clock = program.platform.clock;
  m.saved_delay = m.move_delay;
  for (;;) {
    MoveSteps(driver, m.x_steps, m.third_steps, m.z_steps, m.move_delay);
    m.last_move_status = m.move_delay;
    if (m.last_move_status != kStatusSpace) return;
    const double paused_at = clock.MachineSeconds();
    // The operator's time in the dialogue is no machine time: it goes to the
    // pause's own total, and a run's clock on display skips it too.
    const auto end_pause = [&] {
      const double paused = clock.MachineSeconds() - paused_at;
      m.paused_seconds += paused;
      DriverReadout* readout = program.driver.readout;
      if (readout == nullptr) return;
      const double run_start = readout->run_start_seconds.load();
      if (run_start >= 0) readout->run_start_seconds.store(run_start + paused);
    };
    program.platform.screen.WriteLine(kPauseLine);
    SetOutputLines(driver, kOutputLinesPause);
    for (;;) {
      Key key = program.platform.keyboard.WaitKey();
      if (!key.extended() && UpperCaseLetter(static_cast<char>(key.character)) == 'C') break;
      if (!key.extended() && key.character == kKeyEsc) {
        end_pause();
        m.last_move_status = kMoveAborted;
        return;
      }
    }
    SetOutputLines(driver, kOutputLinesRunning);
    program.platform.screen.WriteLine(kResumeLine);
    end_pause();
    ++m.resumed_moves;
    m.move_delay = m.saved_delay;
  }
}

void HomeAxes(Program& program) {
  MachiningState& m = program.machining;
  const SystemParameters& p = program.parameters;
  if (RefusedForSettings(program)) return;
  std::int32_t travel = ToStepCount(StepsOf(p, kHomingTravel));
  HomeAxis(program, "Homing X", travel, 0);
  if (m.last_move_status == kMoveAborted) return;
  HomeAxis(program, "Homing Z", 0, -travel);
  if (m.last_move_status == kMoveAborted) return;
  m.tool_z = p.z_axis_home_position;
  m.tool_x = p.x_axis_home_position;
  // The switches tell where the machine is; the reference is home again.
  m.x_position_steps = StepsOf(p, p.x_axis_home_position);
  m.z_position_steps = StepsOf(p, p.z_axis_home_position);
  m.x_offset = 0;
  m.z_offset = 0;
  Observe(program, MoveKind::kHoming, m.tool_x, m.tool_z, program.derived.rapid_delay);
}

}  // namespace orvane
