// Menu choice 7: the operator moves the tool by hand with the arrow keys, at
// the fast or slow jog speed, until Enter.
#pragma once

#include "frame/records.h"

namespace orvane {

void JogTool(Program& program);

}  // namespace orvane
