// The tool path tables: the levels the roughing cuts are taken at and, for
// each level, the Z where the profile crosses it. The tool path analysis
// fills them for every run; the roughing cuts read them.
#pragma once

#include <array>

namespace orvane {

inline constexpr int kMaxLevels = 50;
inline constexpr int kMaxCrossings = 50;

// Distances in inches, X as a radius. Index 0 of the level table is never used.
struct ToolPath {
  double level_depth = 0;                       // distance between two levels
  int level_count = 0;                          // levels 1..level_count have crossings
  std::array<double, kMaxLevels + 1> levels{};  // X of level L, 1..50
  // [L][0] = number of crossings at level L; [L][1..n] = their Z in the order
  // of the segments. Pairs (1, 2), (3, 4), ... bound where the profile lies
  // below the level.
  std::array<std::array<double, kMaxCrossings + 1>, kMaxLevels + 1> crossings{};
};

}  // namespace orvane
