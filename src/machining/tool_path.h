// The tool path analysis: before a run removes material, the space between
// the part radius and the profile is sliced into levels one cut depth apart,
// and for every level the Z where the profile goes below it and comes back
// above it is found. The roughing cuts sweep each level between those Z.
#pragma once

#include <optional>
#include <string>

#include "model/tool_path_tables.h"

namespace orvane {

struct Program;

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
