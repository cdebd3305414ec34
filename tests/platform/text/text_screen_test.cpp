// The text screen: wrapping, scrolling confined to the text window, colours.
#include "platform/text/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;

TEST(TextScreenTest, WritesWrapAtColumn80AndScrollOnlyTheWindow) {
  TextScreen screen;
  // Row 25 is filled before the window is set, so it lies outside rows 1 to 24 and would show a
  // scroll that moved the whole screen.
  screen.Locate(25, 1);
  screen.Write("status");
  screen.SetTextWindow(1, 24);
  screen.Locate(24, 75);
  screen.Write("abcdefgh");  // six cells on row 24, then wraps: scrolls rows 1..24
  EXPECT_EQ(RowText(screen, 23).substr(74), "abcdef");
  EXPECT_EQ(RowText(screen, 24), "gh");
  EXPECT_EQ(RowText(screen, 25), "status");
  // The wrap keeps the cursor on the window's last row and moves the text up instead; g and h take
  // columns 1 and 2, which leaves column 3.
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

// The wrap after column 80 has to wait for the next output. If it came at once, the line end would
// scroll a second time and leave the x's on row 22.
TEST(TextScreenTest, ALineThatFillsItsRowExactlyTakesOneRow) {
  TextScreen screen;
  screen.SetTextWindow(1, 24);
  screen.Locate(24, 1);
  screen.Write(std::string(kScreenColumns, 'x'));
  EXPECT_EQ(RowText(screen, 24), std::string(kScreenColumns, 'x'));  // no scroll yet
  screen.WriteLine();
  EXPECT_EQ(RowText(screen, 23), std::string(kScreenColumns, 'x'));  // one scroll, no empty row
  EXPECT_EQ(RowText(screen, 24), "");
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreenTest, LineEndsBelowTheWindowDoNotScroll) {
  TextScreen screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.SetTextWindow(1, 24);
  screen.Locate(25, 1);
  screen.WriteLine("bottom");
  EXPECT_EQ(RowText(screen, 1), "top");
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST(TextScreenTest, ClearWindowBlanksOnlyTheWindowInTheCurrentColours) {
  TextScreen screen;
  screen.Locate(25, 1);
  screen.Write("kept");
  screen.SetTextWindow(2, 24);
  screen.SetColour(15, 1);
  screen.ClearWindow();
  EXPECT_EQ(RowText(screen, 25), "kept");
  // Foreground 15 on background 1 is 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(screen.ReadCell(2, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.ReadCell(1, 1), (Cell{' ', kDefaultAttribute}));
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST(TextScreenTest, CellsOffTheScreenAndBadWindowsFailWithCode5) {
  TextScreen screen;
  // Returns 0 when the action throws no Failure, so a call that is wrongly accepted fails the
  // comparison too.
  auto code_of = [](auto action) {
    try {
      action();
    } catch (const Failure& failure) {
      return failure.code();
    }
    return 0;
  };
  // Each bad value is just past a limit: rows run from 1 to 25, columns from 1 to 80, and a window
  // may not end above its first row.
  EXPECT_EQ(code_of([&] { screen.Locate(26, 1); }), kErrIllegalFunctionCall);
  EXPECT_EQ(code_of([&] { screen.Locate(1, 81); }), kErrIllegalFunctionCall);
  EXPECT_EQ(code_of([&] { screen.ReadCell(0, 1); }), kErrIllegalFunctionCall);
  EXPECT_EQ(code_of([&] { screen.SetTextWindow(10, 9); }), kErrIllegalFunctionCall);
  EXPECT_EQ(code_of([&] { screen.SetTextWindow(1, 26); }), kErrIllegalFunctionCall);
}

TEST(TextScreenTest, MovingARectangleKeepsEverythingOutsideItAndTheCursor) {
  TextScreen screen;
  // The character and the colours both encode the row, so a cell read later tells which row it
  // came from.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      screen.WriteCell(row, column,
                       Cell{static_cast<std::uint8_t>('A' + row), static_cast<std::uint8_t>(row)});
    }
  }
  screen.Locate(3, 4);
  screen.MoveRectangle(7, 10, 24, 20, -1);  // up by one row
  screen.BlankCharacters(24, 10, 24, 20);
  EXPECT_EQ(screen.ReadCell(7, 10), (Cell{'A' + 8, 8}));
  EXPECT_EQ(screen.ReadCell(23, 20), (Cell{'A' + 24, 24}));
  EXPECT_EQ(screen.ReadCell(24, 15), (Cell{' ', 24}));  // blanked, colours kept
  EXPECT_EQ(screen.ReadCell(7, 9), (Cell{'A' + 7, 7}));
  EXPECT_EQ(screen.ReadCell(25, 15), (Cell{'A' + 25, 25}));
  // Row 7 now holds what began on row 8, so moving down puts it back there, and row 23 returns the
  // old row 24 over the blanks.
  screen.MoveRectangle(7, 10, 24, 20, 1);  // and back down
  EXPECT_EQ(screen.ReadCell(8, 10), (Cell{'A' + 8, 8}));
  EXPECT_EQ(screen.ReadCell(24, 10), (Cell{'A' + 24, 24}));
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 4);
}

TEST(TextScreenTest, MakeAttributeWrapsColoursAndSetsBlink) {
  // A foreground of 16 or more sets the blink bit, 128, and colours wrap to 0..15 and backgrounds
  // to 0..7. So 23 on 1 gives 128 + 16 + 7, and background 9 counts as 1.
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  } cases[] = {{7, 0, 7},     {0, 7, 112},         {15, 0, 15},
               {15, 9, 0x1F}, {23, 1, 128 + 0x17}, {31, 7, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeAttribute(c.foreground, c.background), c.attribute)
        << c.foreground << "," << c.background;
  }
}

}  // namespace
}  // namespace orvane
