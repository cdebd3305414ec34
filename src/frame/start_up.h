// The program's entry into its logic: read the settings, fill the project
// header from the defaults, load a project named on the command line, then
// the main menu. Returns only by the exception that ends the program.
#pragma once

#include <string>

#include "model/records.h"

namespace orvane {

[[noreturn]] void StartUp(Program& program);

// The project name the command line asks for: its text without leading
// blanks, letters in capitals; empty when shorter than two characters.
std::string StartUpProjectName(std::string_view argument_text);

// Copies the defaults A..G into the header, with the date from the clock.
void FillHeaderFromDefaults(Program& program);

}  // namespace orvane
