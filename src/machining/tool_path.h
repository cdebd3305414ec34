// The tool path analysis: before a run removes material, the space between
// the part radius and the profile is sliced into levels one cut depth apart,
// and for every level the Z where the profile goes below it and comes back
// above it is found. The roughing cuts sweep each level between those Z.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvane {

struct Program;

inline constexpr int kMaxLevels = 50;
inline constexpr int kMaxCrossings = 50;

// The analysis tables, rebuilt by every run. Distances in inches, X as a
// radius. Index 0 of the level table is never used.
struct ToolPath {
  double level_depth = 0;                       // distance between two levels
  int level_count = 0;                          // levels 1..level_count have crossings
  std::array<double, kMaxLevels + 1> levels{};  // X of level L, 1..50
  // [L][0] = number of crossings at level L; [L][1..n] = their Z in the order
  // of the segments. Pairs (1, 2), (3, 4), ... bound where the profile lies
  // below the level.
  std::array<std::array<double, kMaxCrossings + 1>, kMaxLevels + 1> crossings{};
};

// The whole analysis of the project in memory, with its progress written at
// the cursor: "Analyzing Tool Path ", a dot per level tried and "*" per pass,
// then the line ends. Starts at "Maximum Cut Depth" and takes a second pass at
// a smaller depth when the level count came out odd. Returns std::nullopt when
// the tables were filled, else the line that says why the part cannot be cut;
// the tables are then empty (level count 0). Nothing is ever written outside
// the tables.
std::optional<std::string> AnalyseToolPath(Program& program);

// One pass at the tables' current level depth: fills the level and crossing
// tables, writes its dots and "*", and sets the level count. Returns the
// refusal line when part radius / level depth rounds to more than kMaxLevels
// (nothing is written then) or a level has more than kMaxCrossings crossings.
std::optional<std::string> AnalysisPass(Program& program);

// Part radius / level depth rounded to the nearest integer, halves to even:
// the number of levels a pass tries. A negative ratio tries none; more than
// kMaxLevels (or no number at all) gives std::nullopt.
std::optional<int> LevelsToTry(double part_radius, double level_depth);

}  // namespace orvane
