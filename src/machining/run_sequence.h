// Menu choice 8: machining the project in memory. The run refuses a design it
// would cut wrongly before anything moves, then homes, trues the stock down to
// the part radius, roughs the profile away level by level, homes, makes two
// finishing passes along the profile and homes again. An Esc at any move ends
// the run at once.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/arc_geometry.h"
#include "machining/arc_points.h"
#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kPressReturn = "Press <RETURN> ";
inline constexpr std::string_view kLocateZOffset = "locate to z offset";
inline constexpr std::string_view kLocateStockSurface = "locate x to stock surface";
inline constexpr std::string_view kTruingTheStock = "Truing the stock";
inline constexpr std::string_view kLocateAbovePart = "locate x to just above part surface";
inline constexpr std::string_view kFinishPass1 = "finish cut pass #1";
inline constexpr std::string_view kLocatePartSurface = "locate x to part surface";
inline constexpr std::string_view kFinishPass2 = "finish cut pass #2";

enum class PassDirection { kForward, kBackward };

void RunMachine(Program& program);

// The machining of a design the run accepted and analysed: output lines
// on, homing, truing and roughing, homing, both finishing passes, homing.
// Returns false when a move was aborted.
bool CutProfile(Program& program);

// Z offset, stock surface, truing cuts and roughing levels. Returns false
// when a move was aborted; the run must then end at once.
bool TrueAndRough(Program& program);

// One finishing pass over all segments: forward to each end point, backward
// to each start point. Returns false when a move was aborted.
bool FinishPass(Program& program, PassDirection direction);

// Why the run would cut this design wrongly although it passes the design
// rules check, as the line naming the fault; std::nullopt when it can be cut.
std::optional<std::string> ProfileRefusal(const Program& program);

}  // namespace orvane
