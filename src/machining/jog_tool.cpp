// The jog tool.
#include "machining/jog_tool.h"

namespace orvane {

void JogTool(Program&) {}

}  // namespace orvane
