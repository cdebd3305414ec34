// The error screen: where every failure not handled where it occurs ends up.
// It names the failure in words and by number and waits for a key; the main
// menu then resumes at its first step.
#pragma once

#include <string_view>

#include "model/records.h"

namespace orvane {

// The message of an error code, or an empty text for a code not in the table.
std::string_view ErrorMessage(int code);

// Shows the failure in the text mode and waits for a key. Files left open by
// the failed operation were closed as the failure unwound.
void ErrorScreen(Program& program, int code);

}  // namespace orvane
