// Tool movements in inches: relative moves at the rapid, roughing and
// finishing speeds, homing onto the switches, and the pause offered when
// Space is pressed during a move (C continues, Esc aborts). Callers set
// move X and move Z in the machining state, call a move, and test the last
// move status for an abort (64) after every move.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr int kMoveAborted = 64;
inline constexpr int kMoveDone = 0;
inline constexpr std::string_view kPauseLine =
    "Keyboard pause...  press <C> to continue or <esc> to abort!";
inline constexpr std::string_view kResumeLine = "Keyboard resume... Continuing operation!";
inline constexpr std::string_view kHomeSwitchNotFound = "Home switch not found";
inline constexpr std::string_view kNoStepsPerInch =
    "Cannot move: Steps Per Revolution x Screw Pitch must be above 0";
inline constexpr double kHomingTravel = 60.0;  // inches, more than any travel of the machine

// A move at delay ticks per step; the observer sees it as kind.
void MoveTool(Program& program, std::uint16_t delay, MoveKind kind = MoveKind::kOther);
void RapidMove(Program& program);
void RoughingMove(Program& program);
void FinishingMove(Program& program);
void HomeAxes(Program& program);
// One driver move of the step counts in the machining state at its move
// delay, with the pause dialogue.
void DriveWithPause(Program& program);

// The steps of a distance, rounded halves to even; fails with code 6 beyond
// the 32-bit range.
std::int64_t StepsOf(const SystemParameters& parameters, double inches);

}  // namespace orvane
