// The change listeners the terminal front-end wakes on: the text screen and
// the framebuffer call theirs once for each call that changed them, after
// their lock is released (the listener may take a snapshot at once and find
// the change in it), and never for a call that changed nothing.
#include <gtest/gtest.h>

#include "platform/graphics/framebuffer.h"
#include "platform/text/text_screen.h"

namespace orvane {
namespace {

TEST(ScreenChangeListenerTest, TheTextScreenTellsOfEachChangeOnceItIsVisible) {
  TextScreen screen;
  int calls = 0;
  std::uint8_t seen = 0;
  screen.SetChangeListener([&] {
    ++calls;
    seen = screen.Snapshot().At(1, 1).character;  // would deadlock under the lock
  });
  screen.Write("A");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 'A');
  screen.SetColour(4, 1);  // colours alone change no cell
  screen.Write("");
  (void)screen.ReadCell(1, 1);
  (void)screen.Snapshot();
  EXPECT_EQ(calls, 1);
  screen.WriteCell(1, 1, Cell{'B', kDefaultAttribute});
  screen.Locate(3, 3);
  screen.MoveRectangle(1, 1, 2, 2, 1);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(seen, 'B');
  screen.SetChangeListener(nullptr);
  screen.Write("C");
  EXPECT_EQ(calls, 4);
}

TEST(ScreenChangeListenerTest, TheFramebufferTellsOfChangedPixelsOnly) {
  Framebuffer graphics;
  int calls = 0;
  std::uint8_t seen = 0;
  graphics.SetChangeListener([&] {
    ++calls;
    const GraphicsSnapshot snapshot = graphics.Snapshot();
    seen = snapshot.pixels.empty() ? 0 : snapshot.pixels[0];
  });
  graphics.SetMode(12);
  const int after_mode = calls;
  EXPECT_GE(after_mode, 1);
  graphics.SetPixel(0, 0, 15);
  EXPECT_EQ(calls, after_mode + 1);
  EXPECT_EQ(seen, 15);
  graphics.SetPixel(0, 0, 15);  // the same colour again: nothing changed
  graphics.SetPixel(-5, 0, 3);  // off the screen
  EXPECT_EQ(calls, after_mode + 1);
  graphics.Line(0, 0, 10, 10);
  EXPECT_EQ(calls, after_mode + 2);
}

}  // namespace
}  // namespace orvane
