// The graphics screen in a terminal: braille dots, text rows over them, sixel.
#include "platform/terminal/graphics_renderer.h"

#include <gtest/gtest.h>

#include "platform/terminal/kitty_image.h"

namespace orvane {
namespace {

// The PC's light grey on black, which the dots and the cells around every
// picture are drawn in.
const std::string kPcGrey = "\x1b[0;37;40m";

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
  EXPECT_NE(out.find("\x1b[1;1H" + kPcGrey + "\xE2\xA0\x81"), std::string::npos);  // U+2801
  // 25 rows of 4 dots hold 100 dots down, so 133 across: 67 cells, the last
  // one holding the 133rd dot column on its left.
  std::string last_row = "\x1b[25;1H" + kPcGrey + std::string(66, ' ') + "\xE2\xA1\x80";  // U+2840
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
  EXPECT_NE(out.find("\x1b[2;1H" + kPcGrey + "Roughing level 3"), std::string::npos);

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
  EXPECT_NE(out.find("\x1b[1;1H" + kPcGrey + "Homing Z"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1H" + kPcGrey + "Press <RETURN>"), std::string::npos);
  EXPECT_NE(out.find("\x1b[3;1H" + kPcGrey + "===="), std::string::npos);
}

TEST(GraphicsRendererTest, SixelImagesAreFramedAndFourByThree) {
  GraphicsSnapshot g = Blank(2);
  g.pixels[0] = 1;
  std::string image = SixelImage(g);
  EXPECT_EQ(image.substr(0, 3), "\x1bPq");
  EXPECT_EQ(image.substr(image.size() - 2), "\x1b\\");
  EXPECT_NE(image.find("\"1;1;640;480"), std::string::npos);  // CGA rows stretched to 4:3
}

TEST(GraphicsRendererTest, EveryPictureStartsOnTheCellsClearedToThePcsBlack) {
  GraphicsSnapshot g = Blank(12);
  TextScreen text;
  for (PictureKind kind : {PictureKind::kKitty, PictureKind::kSixel, PictureKind::kBraille}) {
    GraphicsRenderer renderer;
    renderer.SetPictureKind(kind);
    std::string out = renderer.Render(g, text.Snapshot(), 16);
    EXPECT_EQ(out.substr(0, kPcGrey.size() + 4), kPcGrey + "\x1b[2J") << static_cast<int>(kind);
  }
}

// The size of the picture: sixel in the terminal's pixels (or the mode's own
// size while they are unknown), kitty in whole cells; both 4:3.
TEST(GraphicsRendererTest, PicturesAreSizedToTheTerminal) {
  struct SizeCase {
    const char* name;
    int rows, columns, pixel_width, pixel_height;
    std::string sixel_size;
    int kitty_columns, kitty_rows;
  };
  const SizeCase cases[] = {
      // Unknown pixels: 640 x 480 for sixel; cells taken as 8 x 16, so the
      // 4:3 box of 25 rows is 533 x 400 pixels, 67 x 25 cells.
      {"unknown", 25, 80, 0, 0, "\"1;1;640;480", 67, 25},
      // Cells of 8 x 20: sixel fits 24 rows (480 pixels high), kitty 25.
      {"tall cells", 25, 100, 800, 500, "\"1;1;640;480", 83, 25},
      // A wide window: the height limits; 40 rows of 10 x 20 pixels.
      {"wide", 40, 200, 2000, 800, "\"1;1;1040;780", 107, 40},
      // A narrow one: the width limits.
      {"narrow", 50, 40, 400, 1000, "\"1;1;400;300", 40, 15},
  };
  GraphicsSnapshot g = Blank(12);
  for (const SizeCase& c : cases) {
    GraphicsRenderer renderer;
    renderer.SetTerminalSize(c.rows, c.columns);
    renderer.SetPixelSize(c.pixel_width, c.pixel_height);
    EXPECT_NE(
        SixelImage(g, renderer.FitSixel(g).width, renderer.FitSixel(g).height).find(c.sixel_size),
        std::string::npos)
        << c.name;
    renderer.SetPictureKind(PictureKind::kSixel);
    EXPECT_NE(renderer.Render(g, TextScreen().Snapshot(), 16).find(c.sixel_size), std::string::npos)
        << c.name;
    const PictureFit fit = renderer.FitKitty();
    EXPECT_EQ(fit.columns, c.kitty_columns) << c.name;
    EXPECT_EQ(fit.rows, c.kitty_rows) << c.name;
    EXPECT_NEAR(static_cast<double>(fit.width) / fit.height, 4.0 / 3.0, 0.01) << c.name;
  }
}

TEST(GraphicsRendererTest, ShrinkingKeepsThinLinesAndEnlargingRepeatsPixels) {
  GraphicsSnapshot g = Blank(12);
  for (int x = 0; x < g.width; ++x) g.pixels[static_cast<std::size_t>(241 * g.width + x)] = 14;
  const std::vector<std::uint8_t> small = ResamplePixels(g, 64, 48);
  ASSERT_EQ(small.size(), 64u * 48u);
  int lit_rows = 0;
  for (int y = 0; y < 48; ++y) {
    if (small[static_cast<std::size_t>(y * 64)] == 14) ++lit_rows;
  }
  EXPECT_EQ(lit_rows, 1);
  EXPECT_EQ(small[static_cast<std::size_t>(24 * 64 + 63)], 14);  // pixel row 241 of 480

  GraphicsSnapshot dot = Blank(12);
  dot.pixels[0] = 9;
  const std::vector<std::uint8_t> big = ResamplePixels(dot, 1280, 960);
  EXPECT_EQ(big[0], 9);
  EXPECT_EQ(big[1281], 9);
  EXPECT_EQ(big[2], 0);
}

TEST(GraphicsRendererTest, AKittyImageIsReplacedInPlaceAndDeletedOnLeaving) {
  const std::string kDelete = KittyDeleteImage();
  GraphicsSnapshot g = Blank(12);
  TextScreen text;
  GraphicsRenderer renderer;
  renderer.SetPictureKind(PictureKind::kKitty);
  std::string first = renderer.Render(g, text.Snapshot(), 16);
  EXPECT_EQ(first.find(kDelete), std::string::npos) << "nothing to delete yet";
  EXPECT_NE(first.find("\x1b[1;1H\x1b_Ga=T,f=100,i=1,c=67,r=25,C=1,q=2,"), std::string::npos);
  EXPECT_EQ(renderer.Render(g, text.Snapshot(), 16), "") << "nothing changed";

  g.pixels[0] = 15;
  g.generation = 2;
  std::string second = renderer.Render(g, text.Snapshot(), 16);
  ASSERT_EQ(second.find(kDelete), 0u);
  EXPECT_NE(second.find("a=T,f=100,i=1,"), std::string::npos);
  EXPECT_EQ(second.find("\x1b[2J"), std::string::npos) << "replaced without clearing";

  EXPECT_EQ(renderer.Leave(), kDelete);
  EXPECT_EQ(renderer.Leave(), "") << "deleted once";

  // A resize while the image is up deletes it before the screen is cleared.
  renderer.Render(g, text.Snapshot(), 16);
  renderer.SetTerminalSize(30, 100);
  std::string resized = renderer.Render(g, text.Snapshot(), 16);
  EXPECT_EQ(resized.find(kDelete), 0u);
  EXPECT_LT(resized.find("\x1b[2J"), resized.find("a=T"));
}

}  // namespace
}  // namespace orvane
