// The values every pass of the main menu derives from the system parameters,
// and the machine brought in line with them, so a change made in the
// parameter form takes effect as soon as the menu returns.
#pragma once

#include "model/derived_values.h"
#include "model/records.h"

namespace orvane {

// Adaptor row and aspect factor, the controller's initialisation, the speed
// floor and the five step delays, and the jog keys, in that order.
void DeriveValues(Program& program);

}  // namespace orvane
