// The one-key pause of the error screen and the mechanics test: a line that
// says so, then any key.
#pragma once

#include "platform/keys/keyboard.h"
#include "platform/text/text_screen.h"

namespace orvane {

// Writes "Press any key to continue..." and waits for one key.
void WaitAnyKey(TextScreen& screen, Keyboard& keyboard);

}  // namespace orvane
