// The mechanics test behind the hidden Ctrl-T of the main menu: drives each
// axis away from its home switch and back at rising speeds and reports the
// drift after each trip, stopping at the first speed that loses steps. The
// operator may change the five test values first (each prompt starts with
// the value already typed) and save them in the settings file.
#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"

namespace orvane {

// Steps per second; the limits the test applies to the values it uses.
inline constexpr double kLowestStartSpeed = 600;
inline constexpr double kHighestSpeedChangeRate = 500;
inline constexpr double kLowestSpeedChangeRate = 1;
inline constexpr double kSpeedChangeRateBelowLowest = 100;  // what a rate below 1 becomes
inline constexpr std::int16_t kTopTestSpeed = 10000;
// Until a Z test says better, the chuck clearance move of the X test runs
// from this speed.
inline constexpr std::int16_t kFirstClearanceSpeed = 400;

// What one Ctrl-T keeps beside the program's records.
struct MechanicsTestRun {
  MechanicsTestValues values;                           // as the axis tests use them: limited
  std::int16_t clearance_speed = kFirstClearanceSpeed;  // steps per second
};

// The values with the test's limits applied: a start speed below 600 is
// 600, a rate above 500 is 500 and one below 1 is 100, and the distances
// are taken as absolute values.
MechanicsTestValues LimitedTestValues(const MechanicsTestValues& values);

// The text typed in advance at a value's prompt, for the line input to start
// with: the value as a bare number without its trailing blank (" 600",
// "-2.5"). Enter accepts it; the line editor's keys change it.
std::string PreTypeKeys(double value);

// The whole dialogue, the Z axis test, the X axis test, then a key.
void MechanicsTest(Program& program);

// Homes slowly, then trips Z out from its home switch and back at rising
// speeds; sets the clearance speed from where the speeds stopped, unless it
// was aborted, tested no speed, or a trip out ran onto the Z+ switch (said
// on the screen with how far it got; the axes are homed again).
void TestZAxis(Program& program, MechanicsTestRun& run);
// Homes slowly, moves the tool clear of the chuck at the clearance speed,
// then trips X in from its home switch and back at rising speeds. A move
// out that runs onto an end-of-travel switch (Z+ while clearing the chuck,
// X- on a trip) is said on the screen, homes again, and ends the test.
void TestXAxis(Program& program, const MechanicsTestRun& run);

}  // namespace orvane
