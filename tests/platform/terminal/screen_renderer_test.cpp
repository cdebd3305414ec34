// The renderer sends only what changed, in plain ECMA-48 sequences.
#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ScreenRendererTest, AttributesBecomeAnsiColours) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;97;40m"}, {0x70, "\x1b[0;30;47m"},
      {0x1F, "\x1b[0;97;44m"},   {0x04, "\x1b[0;31;40m"}, {0x61, "\x1b[0;34;43m"},
      {0x8E, "\x1b[0;93;40;5m"}, {0x09, "\x1b[0;94;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << int(c.attribute);
}

TEST(ScreenRendererTest, AChangedCellCostsAFewBytesAndNoChangeNone) {
  TextScreen screen;
  ScreenRenderer renderer;
  std::string first = renderer.Render(screen.Snapshot());
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(first.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "");

  screen.Locate(20, 35);
  screen.Write("5");
  std::string typed = renderer.Render(screen.Snapshot());
  EXPECT_EQ(typed, "\x1b[20;35H5");  // the terminal's cursor is then where the screen's is
  screen.WriteCell(3, 3, Cell{0xC9, 0x1F});
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[3;3H\x1b[0;97;44m\xE2\x95\x94\x1b[20;36H");
}

TEST(ScreenRendererTest, CursorVisibilityAndPosition) {
  TextScreen screen;
  ScreenRenderer renderer;
  renderer.Render(screen.Snapshot());
  screen.SetCursorVisible(false);
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[?25l");
  screen.Locate(5, 7);
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[5;7H");
}

TEST(ScreenRendererTest, ASmallTerminalGetsARequestThenAFullRedrawOnceLargeEnough) {
  TextScreen screen;
  ScreenRenderer renderer;
  renderer.SetTerminalSize(24, 80);
  std::string request = renderer.Render(screen.Snapshot());
  EXPECT_NE(request.find("at least 80 x 25 (it is 80 x 24)"), std::string::npos);
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "");  // shown once, the program keeps running
  renderer.SetTerminalSize(30, 100);
  std::string full = renderer.Render(screen.Snapshot());
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(full.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
}

TEST(ScreenRendererTest, TheStatusLineGoesBelowTheScreenWhenThereIsRoom) {
  TextScreen screen;
  ScreenRenderer renderer;
  renderer.SetStatusLine("releases inferred");
  EXPECT_EQ(renderer.Render(screen.Snapshot()).find("releases"), std::string::npos);  // 25 rows
  renderer.SetTerminalSize(26, 80);
  EXPECT_NE(renderer.Render(screen.Snapshot()).find("\x1b[26;1H\x1b[0mreleases inferred\x1b[K"),
            std::string::npos);
}

}  // namespace
}  // namespace orvane
