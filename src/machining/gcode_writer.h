// The G-code of a run: the moves the run sequence made, as the run observed
// them, written as a program for another lathe's controller in part
// coordinates (X the tool tip's radius from the spindle axis, Z from the
// part's start face), inches, absolute. The run is the tool path; nothing
// here plans a cut of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/machining_state.h"
#include "model/records.h"

namespace orvane {

enum class GcodeDialect { kLinuxCnc, kGrbl };

inline constexpr std::string_view kLinuxCncDialect = "linuxcnc";
inline constexpr std::string_view kGrblDialect = "grbl";
// GRBL's line buffer; its senders refuse longer lines.
inline constexpr std::size_t kGrblMaxLineLength = 80;

// One thing the run did, in order: a phase it announced (phase not empty)
// or a move it made.
struct RunEvent {
  std::string phase;
  ObservedMove move;
};

// The program, a line per entry without line ends: the comments that say
// what the part is and how to read the coordinates, the modes, every move
// of the run (G0 for a homing, X first, then Z; G1 at its feed otherwise),
// the phases as comments, and M2.
std::vector<std::string> GcodeLines(const ProjectHeader& header, const SystemParameters& parameters,
                                    const std::vector<RunEvent>& events, GcodeDialect dialect);

// A length as the program writes it: 4 decimals, never an exponent, no
// negative zero.
std::string GcodeNumber(double value);

}  // namespace orvane
