// Switching the display between the text mode and a graphics mode. The text
// screen and the framebuffer switch together, and while a graphics mode is
// on, text written to the text screen is painted into the drawing.
#pragma once

#include "platform/platform.h"

namespace orvane {

// Fails with code 5 (the adaptor setting does not fit) for mode 0 or a mode
// the display cannot show; the screen is then left in the text mode.
void SwitchToGraphicsMode(Platform& platform, int mode);
void SwitchToTextMode(Platform& platform);

// Clears the graphics screen, the text written on it included.
void ClearGraphicsScreen(Platform& platform);

}  // namespace orvane
