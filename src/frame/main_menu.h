// The main menu loop, the program's spine: every pass re-derives the machine
// and display values, redraws the menu from a cleared text screen, trims the
// segment count, turns the output lines off and runs the chosen function.
// It is the one place that catches failures: they show the error screen and
// the loop resumes at its first step.
#pragma once

#include <functional>

#include "model/records.h"

namespace orvane {

inline constexpr int kChoiceRow = 20;
inline constexpr int kChoiceColumn = 20;
inline constexpr std::string_view kChooseOption = "Choose Option: ";

// Runs `first` (the rest of start-up) under the error screen, then the menu
// loop. Returns only by the exception that ends the program.
[[noreturn]] void ShowMainMenu(Program& program, const std::function<void(Program&)>& first = {});

// Steps 1 to 5 of a pass: derive, draw, trim, output lines off.
void DrawMainMenu(Program& program);

}  // namespace orvane
