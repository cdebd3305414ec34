// The mechanics test behind the hidden Ctrl-T of the main menu: drives each
// axis away from its home switch and back at rising speeds and reports the
// drift after each trip, stopping at the first speed that loses steps.
#pragma once

#include "frame/records.h"

namespace orvane {

void MechanicsTest(Program& program);

}  // namespace orvane
