// Menu choices 6 and 9: the command shell and the quit dialog, the only way
// out of the program.
#pragma once

#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kShellPrompt = "Type 'exit' when done . . .";
inline constexpr std::string_view kQuitQuestion = "Exit to DOS?(y/n)";

// Clears the screen, tells how to come back and runs the interpreter.
void CommandShell(Program& program);

// Asks whether to quit; Y or y ends the program with the screen as it is.
void QuitDialog(Program& program);

}  // namespace orvane
