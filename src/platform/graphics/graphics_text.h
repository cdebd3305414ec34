// Text written while a graphics mode is on: the text screen keeps its cells
// and hands each change to this painter, which draws the character into the
// framebuffer in the mode's character cell (8 pixels wide, 8, 14 or 16 high)
// from the console font of that height.
#pragma once

#include <cstdint>

#include "platform/graphics/framebuffer.h"
#include "platform/text/text_screen.h"

namespace orvane {

// Paints into the framebuffer while it is in a graphics mode; in the text
// mode every call does nothing. Text rows below the bottom of the screen are
// not painted. The foreground is attribute & 15 and the background
// attribute >> 4 & 7; in the two-colour modes 2 and 3 any foreground is
// colour 1 and the background 0. A missing font throws std::runtime_error.
class GraphicsTextPainter final : public CellPainter {
 public:
  explicit GraphicsTextPainter(Framebuffer& framebuffer) : framebuffer_(framebuffer) {}

  void PaintCell(int row, int column, Cell cell) override;
  void ScrollRowsUp(int top, int bottom, std::uint8_t attribute) override;
  void ClearRows(int top, int bottom, std::uint8_t attribute) override;

 private:
  Framebuffer& framebuffer_;
};

// Loads the fonts of every cell height, so a missing font package is told at
// start-up rather than at the first graphics screen. Throws std::runtime_error
// with a message naming the package.
void CheckGraphicsFonts();

}  // namespace orvane
