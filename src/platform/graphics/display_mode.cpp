// Display mode switching.
#include "platform/graphics/display_mode.h"

namespace orvane {

void SwitchToGraphicsMode(Platform& platform, int mode) {
  try {
    platform.graphics.SetMode(mode);
  } catch (...) {
    // A refused mode leaves the framebuffer in its earlier one, so both screens return to text
    // before the error goes on.
    SwitchToTextMode(platform);
    throw;
  }
  platform.screen.SetMode(mode);
}

void SwitchToTextMode(Platform& platform) {
  platform.graphics.SetTextMode();
  platform.screen.SetMode(kTextMode);
}

void ClearGraphicsScreen(Platform& platform) {
  // Throws in the text mode, so the cells are then left unblanked.
  platform.graphics.Clear();
  platform.screen.BlankAllCells();
}

}  // namespace orvane
