// Menu choice 7: the operator moves the tool by hand with the arrow keys, at
// the fast or slow jog speed, until Enter.
#pragma once

#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kJogPrompt =
    "Use Arrow Keys To Jog <+>=fast <->=slow ... Press <RETURN> When Done...";

// Arrows held move their axis (Up X+, Down X-, Left Z-, Right Z+) while
// they are held; keypad plus and minus choose the fast or slow jog speed
// for the next holds, starting fast; Enter ends the jog.
void JogTool(Program& program);

}  // namespace orvane
