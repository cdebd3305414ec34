// The mechanics test: the dialogue, the slow homing, and the trips of one
// axis out from its home switch and back at rising speeds. The return move
// is an inch longer than the outward one, so it ends on the switch and the
// tool position then holds the steps the motor lost on the way; that drift
// is not reset between speeds. Speeds become delays by an integer division
// that cuts off the fraction, and the factors 0.9, 0.8 and 0.005 are held in
// single precision, as the test has always held them, so its delays and
// verdicts stay what operators know. A move that an end-of-travel switch
// stopped measured nothing: it is reported as such, with no speed and no
// verdict, the axis is homed back off the switch, and its test ends there.
#include "machining/mechanics_test.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "machining/motion_driver.h"
#include "machining/moves.h"
#include "model/derived_values.h"
#include "model/settings_file.h"
#include "platform/failure.h"
#include "platform/input/line_input.h"
#include "platform/input/wait_any_key.h"
#include "platform/numbers/number_reading.h"
#include "platform/numbers/number_text.h"
#include "platform/ports/card_port_map.h"
#include "platform/text/upper_case.h"

namespace orvane {
namespace {

constexpr std::string_view kTitle = "Mechanics test";
constexpr std::string_view kTitleRule = "--------------";
constexpr std::string_view kChangeParameters = "Do you wish to change any testing parameters: ";
constexpr std::string_view kStartSpeedPrompt = "Enter start speed: ";
constexpr std::string_view kRatePrompt = "Enter speed change rate between successive tests: ";
constexpr std::string_view kZDistancePrompt = "Enter Z axis test distance: ";
constexpr std::string_view kXDistancePrompt = "Enter X axis test distance: ";
constexpr std::string_view kClearChuckPrompt = "Clear chuck distance for X axis test: ";
constexpr std::string_view kSavePrompt = "Save the new test parameters to disk: ";
constexpr std::string_view kMachineReady = "Is the machine ready? ";
constexpr std::string_view kTestZPrompt = "Test the Z axis? ";
constexpr std::string_view kTestXPrompt = "Test the X axis? ";
constexpr std::string_view kYes = "Y";
constexpr char kYesLetter = 'Y';

constexpr std::string_view kTestingZ = "*** Testing the Z axis ***";
constexpr std::string_view kTestingX = "*** Testing the X axis ***";
constexpr std::string_view kMovingAway = "Moving tool away from chuck";
constexpr std::string_view kTestingZAt = "Testing Z axis at ";
constexpr std::string_view kTestingXAt = "Testing X axis at ";
constexpr std::string_view kSpeedMask = "####";
constexpr std::string_view kStepsPerSecond = " steps/sec   ";
constexpr std::string_view kExceeded = "Exceeded maximum ";
constexpr std::string_view kActualWas = "Actual was ";
constexpr std::string_view kActualMask = "####.#";
constexpr std::string_view kPassedWithin = "    Passed within ";
constexpr std::string_view kDriftMask = "##.###";
constexpr std::string_view kStoppedAt = "Stopped at ";
constexpr std::string_view kEndOfTravelAfter = " end of travel after ";
constexpr std::string_view kInches = " in";
constexpr std::string_view kTravelMask = "##.###";
constexpr std::string_view kShorten = "Shorten the ";
constexpr std::string_view kZDistanceName = "Z axis test distance";
constexpr std::string_view kXDistanceName = "X axis test distance";
constexpr std::string_view kClearChuckName = "clear chuck distance for X axis test";

constexpr std::uint16_t kSlowHomingDelayTicks = 5000;   // 400 steps per second
constexpr std::int32_t kWholeTicksPerSecond = 2000000;  // the card's 2 MHz timer
// The return move overshoots the outward one by this much, onto the switch.
constexpr double kReturnOvershootInches = 1;
// Held in single precision, widened where they are used.
constexpr double kReturnSpeedFactor = static_cast<double>(0.9f);
constexpr double kClearanceSpeedFactor = static_cast<double>(0.8f);
constexpr double kMaximumDriftInches = static_cast<double>(0.005f);
constexpr float kSecondsPerDayAsTimer = static_cast<float>(kSecondsPerDay);

enum class TestedAxis { kZ, kX };

// Timer ticks per step for a speed, the fraction cut off. The limits keep
// every speed the test asks for at 80 steps per second or more (a delay of
// at most 25000 ticks). A speed below the menu's own floor, whose delay
// would leave the 16-bit range, is refused rather than divided or wrapped.
std::uint16_t DelayTicksOf(std::int32_t steps_per_second) {
  if (steps_per_second < kMinimumSpeed) Fail(kErrOverflow);
  return static_cast<std::uint16_t>(kWholeTicksPerSecond / steps_per_second);
}

double LimitedStartSpeed(double speed) {
  return speed < kLowestStartSpeed ? kLowestStartSpeed : speed;
}

double LimitedRate(double rate) {
  if (rate > kHighestSpeedChangeRate) rate = kHighestSpeedChangeRate;
  if (rate < kLowestSpeedChangeRate) rate = kSpeedChangeRateBelowLowest;
  return rate;
}

bool IsYes(std::string_view answer) { return UpperCase(answer) == kYes; }

std::string Ask(Program& program, std::string_view prompt) {
  return InputText(program.platform.screen, program.platform.keyboard, prompt);
}

double AskValue(Program& program, std::string_view prompt, double value) {
  return InputNumber(program.platform.screen, program.platform.keyboard, prompt,
                     PreTypeKeys(value));
}

void EditTestValues(Program& program) {
  MechanicsTestValues& v = program.mechanics;
  v.start_speed = LimitedStartSpeed(AskValue(program, kStartSpeedPrompt, v.start_speed));
  v.speed_change_rate = LimitedRate(AskValue(program, kRatePrompt, v.speed_change_rate));
  v.z_axis_test_distance = std::fabs(AskValue(program, kZDistancePrompt, v.z_axis_test_distance));
  v.x_axis_test_distance = std::fabs(AskValue(program, kXDistancePrompt, v.x_axis_test_distance));
  v.clear_chuck_distance = std::fabs(AskValue(program, kClearChuckPrompt, v.clear_chuck_distance));
  if (IsYes(Ask(program, kSavePrompt))) {
    SaveSettings(program.platform.screen, program.parameters, program.mechanics);
    program.platform.screen.ClearWindow();
  }
}

// Only the first letter counts here, so "yes" is a yes; an empty line asks again.
bool MachineReady(Program& program) {
  std::string answer;
  while (answer.empty()) answer = Ask(program, kMachineReady);
  return UpperCaseLetter(answer.front()) == kYesLetter;
}

void SetLines(Program& program, int value) {
  MotionDriver driver = DriverOf(program);
  SetOutputLines(driver, value);
}

bool Carried(const Program& program) { return program.machining.last_move_status != kMoveAborted; }

// Statuses 1..63 are the limit inputs that were made when a move stopped.
bool EndedOnLimitInput(const Program& program) {
  const int status = program.machining.last_move_status;
  return status != kMoveDone && status <= kLimitInputsMask;
}

double PositionAlong(const MachiningState& m, TestedAxis axis) {
  return axis == TestedAxis::kZ ? m.tool_z : m.tool_x;
}

// "Z+", "X-": the end-of-travel switch a move along the axis runs onto.
std::string SwitchName(TestedAxis axis, double inches) {
  return std::string(axis == TestedAxis::kZ ? "Z" : "X") + (inches < 0 ? "-" : "+");
}

// Puts the rapid delay back however the homing that borrowed it ends.
class RapidDelayKept {
 public:
  explicit RapidDelayKept(DerivedValues& derived)
      : derived_(derived), saved_delay_(derived.rapid_delay) {}
  ~RapidDelayKept() { derived_.rapid_delay = saved_delay_; }
  RapidDelayKept(const RapidDelayKept&) = delete;
  RapidDelayKept& operator=(const RapidDelayKept&) = delete;

 private:
  DerivedValues& derived_;
  std::uint16_t saved_delay_;
};

// HomeAxes at 400 steps per second, which any motor follows: the rapid
// speed may be set above what the machine can do, which is what the test
// may be about to show. False when it was aborted.
bool HomeSlowly(Program& program) {
  {
    RapidDelayKept kept(program.derived);
    program.derived.rapid_delay = kSlowHomingDelayTicks;
    HomeAxes(program);
  }
  return Carried(program);
}

bool MoveAxis(Program& program, TestedAxis axis, double inches, std::uint16_t delay_ticks) {
  MachiningState& m = program.machining;
  m.move_x = axis == TestedAxis::kX ? inches : 0;
  m.move_z = axis == TestedAxis::kZ ? inches : 0;
  MoveTool(program, delay_ticks);
  return Carried(program);
}

// How a move away from a home switch ended.
enum class MoveEnd { kMade, kAborted, kAtEndOfTravel };

// A move away from a home switch. One that an end-of-travel switch stopped
// says which switch and after how far, asks for a shorter distance (named
// as its prompt names it), and homes back off the switch.
MoveEnd MoveOut(Program& program, TestedAxis axis, double inches, std::uint16_t delay_ticks,
                std::string_view distance_name) {
  TextScreen& screen = program.platform.screen;
  const double from = PositionAlong(program.machining, axis);
  if (!MoveAxis(program, axis, inches, delay_ticks)) return MoveEnd::kAborted;
  if (!EndedOnLimitInput(program)) return MoveEnd::kMade;
  const double travelled = std::fabs(PositionAlong(program.machining, axis) - from);
  screen.WriteLine(std::string(kStoppedAt) + SwitchName(axis, inches) +
                   std::string(kEndOfTravelAfter) + MaskedNumberText(travelled, kTravelMask) +
                   std::string(kInches));
  screen.WriteLine(std::string(kShorten) + std::string(distance_name));
  HomeSlowly(program);
  return MoveEnd::kAtEndOfTravel;
}

// The seconds timer as the single-precision figure the rate is worked from.
float TimerSeconds(Program& program) {
  return static_cast<float>(program.platform.clock.SecondsSinceMidnight());
}

// Writes the end of a result line; false when the drift exceeded the maximum.
bool ReportTrip(Program& program, double drift_inches, float start_seconds, float end_seconds,
                double distance_inches) {
  TextScreen& screen = program.platform.screen;
  const SystemParameters& p = program.parameters;
  if (drift_inches > kMaximumDriftInches) {
    screen.WriteLine(std::string(kExceeded) + MaskedNumberText(drift_inches, kDriftMask));
    return false;
  }
  if (end_seconds != start_seconds) {
    float elapsed = end_seconds - start_seconds;
    // The timer starts again from 0 at midnight.
    if (elapsed < 0) elapsed += kSecondsPerDayAsTimer;
    const double actual = static_cast<double>(p.steps_per_revolution) /
                          static_cast<double>(elapsed) * distance_inches * p.screw_pitch;
    screen.Write(std::string(kActualWas) + MaskedNumberText(actual, kActualMask));
  }
  screen.WriteLine(std::string(kPassedWithin) + MaskedNumberText(drift_inches, kDriftMask));
  return true;
}

// Ends the result line an abort left unfinished, so the next question gets
// a row of its own.
std::nullopt_t Aborted(TextScreen& screen) {
  if (screen.CursorColumn() != 1) screen.WriteLine();
  return std::nullopt;
}

// The trips at rising speeds. Gives the speed the loop stopped at (the one
// that exceeded the maximum, or the first above the top speed), or nothing
// when it was aborted, ran onto an end-of-travel switch or tested no speed.
std::optional<int> TripsAtRisingSpeeds(Program& program, const MechanicsTestValues& v,
                                       TestedAxis axis) {
  TextScreen& screen = program.platform.screen;
  const MachiningState& m = program.machining;
  const bool z_axis = axis == TestedAxis::kZ;
  const double distance = z_axis ? v.z_axis_test_distance : v.x_axis_test_distance;
  // Z leaves its switch towards +, X towards the spindle axis.
  const double outward = z_axis ? distance : -distance;
  const double homeward =
      z_axis ? -(distance + kReturnOvershootInches) : distance + kReturnOvershootInches;
  const std::string label(z_axis ? kTestingZAt : kTestingXAt);
  const std::string_view distance_name = z_axis ? kZDistanceName : kXDistanceName;
  // A start beyond even the 16-bit range is above the top speed too.
  const std::optional<std::int16_t> start = RoundedInteger(v.start_speed);
  if (!start || *start > kTopTestSpeed) return std::nullopt;
  const int speed_step = ToInteger(v.speed_change_rate);
  int speed = *start;
  for (; speed <= kTopTestSpeed; speed += speed_step) {
    screen.Write(label + MaskedNumberText(speed, kSpeedMask) + std::string(kStepsPerSecond));
    const float start_seconds = TimerSeconds(program);
    const MoveEnd out = MoveOut(program, axis, outward, DelayTicksOf(speed), distance_name);
    const float end_seconds = TimerSeconds(program);
    if (out == MoveEnd::kAborted) return Aborted(screen);
    // Nothing was measured: no speed is known, as after an abort.
    if (out == MoveEnd::kAtEndOfTravel) return std::nullopt;
    const int return_speed = ToInteger((speed - v.speed_change_rate) * kReturnSpeedFactor);
    if (!MoveAxis(program, axis, homeward, DelayTicksOf(return_speed))) return Aborted(screen);
    const double drift = std::fabs(z_axis ? m.tool_z : m.tool_x);
    if (!ReportTrip(program, drift, start_seconds, end_seconds, distance)) break;
  }
  return speed;
}

}  // namespace

MechanicsTestValues LimitedTestValues(const MechanicsTestValues& values) {
  MechanicsTestValues v = values;
  v.start_speed = LimitedStartSpeed(v.start_speed);
  v.speed_change_rate = LimitedRate(v.speed_change_rate);
  v.z_axis_test_distance = std::fabs(v.z_axis_test_distance);
  v.x_axis_test_distance = std::fabs(v.x_axis_test_distance);
  v.clear_chuck_distance = std::fabs(v.clear_chuck_distance);
  return v;
}

std::string PreTypeKeys(double value) {
  std::string text = BareNumberText(value);
  text.pop_back();  // the blank a bare number ends with
  return text;
}

void MechanicsTest(Program& program) {
  TextScreen& screen = program.platform.screen;
  screen.ClearWindow();
  screen.WriteLine(kTitle);
  screen.WriteLine(kTitleRule);
  screen.WriteLine();
  if (IsYes(Ask(program, kChangeParameters))) EditTestValues(program);
  if (!MachineReady(program)) return;
  // The values from the file are held to the same limits as typed ones.
  MechanicsTestRun run{LimitedTestValues(program.mechanics), kFirstClearanceSpeed};
  if (IsYes(Ask(program, kTestZPrompt))) TestZAxis(program, run);
  // Asked even after an aborted Z test.
  if (IsYes(Ask(program, kTestXPrompt))) TestXAxis(program, run);
  SetLines(program, kOutputLinesMenu);
  WaitAnyKey(program.platform.screen, program.platform.keyboard);
}

void TestZAxis(Program& program, MechanicsTestRun& run) {
  SetLines(program, kOutputLinesRunning);
  if (!HomeSlowly(program)) return;
  SetToolZ(program.machining, 0);  // tool Z counts from the Z home switch
  program.platform.screen.WriteLine(kTestingZ);
  const std::optional<int> stopped_at = TripsAtRisingSpeeds(program, run.values, TestedAxis::kZ);
  if (!stopped_at) return;
  // The last speed that passed, or the start less one step when none did.
  run.clearance_speed = ToInteger(*stopped_at - run.values.speed_change_rate);
}

void TestXAxis(Program& program, const MechanicsTestRun& run) {
  TextScreen& screen = program.platform.screen;
  MachiningState& m = program.machining;
  SetLines(program, kOutputLinesRunning);
  screen.WriteLine();
  if (!HomeSlowly(program)) return;
  screen.WriteLine(kMovingAway);
  const int clearance_speed = ToInteger(run.clearance_speed * kClearanceSpeedFactor);
  // Short of the distance asked for, the tool is not known to be clear of
  // the chuck: X must not move in towards it.
  if (MoveOut(program, TestedAxis::kZ, run.values.clear_chuck_distance,
              DelayTicksOf(clearance_speed), kClearChuckName) != MoveEnd::kMade) {
    return;
  }
  SetToolZ(m, 0);
  SetToolX(m, 0);  // tool X counts from the X home switch
  screen.WriteLine(kTestingX);
  TripsAtRisingSpeeds(program, run.values, TestedAxis::kX);
}

}  // namespace orvane
