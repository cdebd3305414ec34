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

#include "frame/records.h"
#include "geometry/arc_geometry.h"

namespace orvane {

inline constexpr std::string_view kPressReturn = "Press <RETURN> ";
inline constexpr std::string_view kLocateZOffset = "locate to z offset";
inline constexpr std::string_view kLocateStockSurface = "locate x to stock surface";
inline constexpr std::string_view kTruingTheStock = "Truing the stock";
inline constexpr std::string_view kLocateAbovePart = "locate x to just above part surface";
inline constexpr std::string_view kFinishPass1 = "finish cut pass #1";
inline constexpr std::string_view kLocatePartSurface = "locate x to part surface";
inline constexpr std::string_view kFinishPass2 = "finish cut pass #2";

inline constexpr int kMaxArcPoints = 200;

struct ArcPoint {
  double z = 0;
  double x = 0;
};

// The points of one arc, in the order the tool visits them.
struct ArcPointTable {
  std::array<ArcPoint, kMaxArcPoints> points{};  // 0..count-1
  int count = 0;
  bool complete = true;  // false when the arc needed more points than the table holds
};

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

// The points of the arc at whole degrees from `from` toward `to` (radians),
// `from` included. Equal angles give the one point at `from`; the table never
// takes more than kMaxArcPoints points.
void ArcPoints(const ArcGeometry& arc, double radius, double from, double to, ArcPointTable& table);

// Why the run would cut this design wrongly although it passes the design
// rules check, as the line naming the fault; std::nullopt when it can be cut.
std::optional<std::string> ProfileRefusal(const Program& program);

}  // namespace orvane
