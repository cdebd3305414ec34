// The graphics screen in a terminal: braille dots, text rows over them, sixel.
#include "platform/terminal/graphics_renderer.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

GraphicsSnapshot Blank(int mode) {
  GraphicsModeInfo info = *GraphicsModeInfoOf(mode);
  GraphicsSnapshot g;
  g.mode = mode;
  g.width = info.width;
  g.height = info.height;
  g.pixels.assign(static_cast<std::size_t>(info.width * info.height), 0);
  g.generation = 1;
  return g;
}

TEST(GraphicsRendererTest, PixelsBecomeBrailleDotsKeepingTheProportions) {
  GraphicsSnapshot g = Blank(12);
  g.pixels[0] = 15;                                          // top-left: dot 1
  g.pixels[static_cast<std::size_t>(479 * 640 + 639)] = 15;  // bottom-right: dot 7 of cell 67
  TextScreen text;
  GraphicsRenderer renderer;
  renderer.SetTerminalSize(25, 80);
  std::string out = renderer.Render(g, text.Snapshot(), 16);
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0m\xE2\xA0\x81"), std::string::npos);  // U+2801
  // 25 rows of 4 dots hold 100 dots down, so 133 across: 67 cells, the last
  // one holding the 133rd dot column on its left.
  std::string last_row = "\x1b[25;1H\x1b[0m" + std::string(66, ' ') + "\xE2\xA1\x80";  // U+2840
  EXPECT_NE(out.find(last_row), std::string::npos);
  EXPECT_EQ(renderer.Render(g, text.Snapshot(), 16), "");  // nothing changed
}

TEST(GraphicsRendererTest, TextOverTheDrawingIsShownAsText) {
  GraphicsSnapshot g = Blank(12);
  TextScreen text;
  text.Locate(2, 1);
  text.Write("Roughing level 3");
  GraphicsRenderer renderer;
  renderer.SetTerminalSize(30, 100);
  std::string out = renderer.Render(g, text.Snapshot(), 16);
  // Text row 2 starts at pixel row 16: terminal row 1 + 16 * 30 / 480.
  EXPECT_NE(out.find("\x1b[2;1H\x1b[0mRoughing level 3"), std::string::npos);

  // On 26 rows, text rows 1 to 3 all start in terminal rows 1 and 2: each
  // still gets a row of its own, in order, as a run's two rows of messages
  // and its rule need.
  TextScreen run;
  run.Locate(1, 1);
  run.Write("Homing Z");
  run.Locate(2, 1);
  run.Write("Press <RETURN> ");
  run.Locate(3, 1);
  run.Write("====");
  GraphicsRenderer small;
  small.SetTerminalSize(26, 80);
  out = small.Render(g, run.Snapshot(), 16);
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0mHoming Z"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1H\x1b[0mPress <RETURN>"), std::string::npos);
  EXPECT_NE(out.find("\x1b[3;1H\x1b[0m===="), std::string::npos);
}

TEST(GraphicsRendererTest, SixelImagesAreFramedAndFourByThree) {
  GraphicsSnapshot g = Blank(2);
  g.pixels[0] = 1;
  std::string image = SixelImage(g);
  EXPECT_EQ(image.substr(0, 3), "\x1bPq");
  EXPECT_EQ(image.substr(image.size() - 2), "\x1b\\");
  EXPECT_NE(image.find("\"1;1;640;480"), std::string::npos);  // CGA rows stretched to 4:3
}

}  // namespace
}  // namespace orvane
