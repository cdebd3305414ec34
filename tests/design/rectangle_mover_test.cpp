// The rectangle mover on a screen where every cell is told apart by its
// character and attribute, so a cell moved to the wrong place, a vacated
// attribute lost or a row outside the rectangle touched all show.
#include "design/rectangle_mover.h"

#include <gtest/gtest.h>

#include "support/test_helpers.h"

namespace orvane {
namespace {

using testing::FailureCode;

Cell Marked(int row, int column) {
  return Cell{static_cast<std::uint8_t>('A' + (row + column) % 26),
              static_cast<std::uint8_t>(row * 3 + column)};
}

struct MarkedScreen : ::testing::Test {
  MarkedScreen() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        screen.WriteCell(row, column, Marked(row, column));
      }
    }
    screen.SetTextWindow(7, 24);
    screen.Locate(12, 33);
  }
  // Every cell is the marked cell of (source row, column), or a blank with
  // that cell's own attribute, or unchanged outside the rectangle.
  void ExpectCells(int top, int left, int bottom, int right, int offset, bool up) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        Cell want = Marked(row, column);
        if (row >= top && row <= bottom && column >= left && column <= right) {
          const int source = up ? row + offset : row - offset;
          if (source >= top && source <= bottom) {
            want = Marked(source, column);
          } else {
            want.character = kBlank;
          }
        }
        ASSERT_EQ(screen.ReadCell(row, column), want) << row << "," << column;
      }
    }
    EXPECT_EQ(screen.CursorRow(), 12);
    EXPECT_EQ(screen.CursorColumn(), 33);
    EXPECT_EQ(screen.WindowTop(), 7);
    EXPECT_EQ(screen.WindowBottom(), 24);
  }
  TextScreen screen;
};

TEST_F(MarkedScreen, TheEditorsBandMovesUpOneRow) {
  ScrollRectUp(screen, 7, 1, 24, 80, 1, kDisplayedPage);
  ExpectCells(7, 1, 24, 80, 1, true);
}

TEST_F(MarkedScreen, TheEditorsBandMovesDownOneRow) {
  ScrollRectDown(screen, 7, 1, 24, 80, 1, kDisplayedPage);
  ExpectCells(7, 1, 24, 80, 1, false);
}

TEST_F(MarkedScreen, ANarrowRectangleMovesSeveralRowsAndLeavesTheColumnsBesideIt) {
  ScrollRectUp(screen, 3, 10, 20, 20, 5, kDisplayedPage);
  ExpectCells(3, 10, 20, 20, 5, true);
}

TEST_F(MarkedScreen, AMoveAsHighAsTheRectangleAllowsAndOnPageZero) {
  ScrollRectDown(screen, 1, 1, 25, 80, 24, 0);
  ExpectCells(1, 1, 25, 80, 24, false);
}

TEST_F(MarkedScreen, MovesOutsideTheContractMoveNothing) {
  struct Case {
    int top, left, bottom, right, rows;
  } cases[] = {
      {7, 1, 24, 80, 0},   // no rows
      {7, 1, 24, 80, 18},  // as many rows as the rectangle has
      {7, 1, 26, 80, 1},   // below the screen
      {7, 0, 24, 80, 1},   // left of it
      {7, 1, 24, 81, 1},   // right of it
      {9, 1, 7, 80, 1},    // upside down
  };
  for (const Case& c : cases) {
    for (bool up : {true, false}) {
      auto move = up ? ScrollRectUp : ScrollRectDown;
      EXPECT_EQ(FailureCode([&] {
                  move(screen, c.top, c.left, c.bottom, c.right, c.rows, kDisplayedPage);
                }),
                kErrIllegalFunctionCall)
          << c.top << " " << c.bottom << " " << c.rows;
    }
  }
  ExpectCells(1, 1, 0, 0, 0, true);  // an empty rectangle: nothing changed
}

TEST_F(MarkedScreen, OnlyTheLowBytesCountAndAnotherPageIsNotShown) {
  ScrollRectUp(screen, 7 + 256, 1, 24, 80 + 512, 1, 7);  // page 7 is not on display
  ExpectCells(1, 1, 0, 0, 0, true);
  ScrollRectUp(screen, 7 + 256, 1, 24, 80 + 512, 1 + 256, kDisplayedPage + 256 * 4);
  ExpectCells(7, 1, 24, 80, 1, true);
}

}  // namespace
}  // namespace orvane
