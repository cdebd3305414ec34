// The system-parameter form behind the hidden Ctrl-P of the main menu: the
// 21 parameters A..U on one screen, each changed by its letter; Esc saves the
// settings file when anything was chosen and goes back to the menu, which
// takes the new values into use. A number out of its parameter's range fails
// with OVERFLOW (6): the values changed before stay in memory, unsaved.
#pragma once

#include "model/records.h"

namespace orvane {

void EditSystemParameters(Program& program);

}  // namespace orvane
