// Shows the graphics screen in a terminal: as a sixel image where the
// terminal announces sixel graphics, else as Unicode braille (2 x 4 dots a
// cell) across the whole terminal. Both keep the 4:3 proportions of the
// PC's screen. With braille, the text written over the drawing is shown as
// text in the rows it covers, since glyphs made of dots would not be legible.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/text/text_screen.h"

namespace orvane {

class GraphicsRenderer {
 public:
  void SetTerminalSize(int rows, int columns);
  void SetSixel(bool sixel) { sixel_ = sixel; }
  // The next frame is drawn whole.
  void Invalidate();

  // The bytes that bring the terminal to the snapshots; empty when nothing
  // changed.
  std::string Render(const GraphicsSnapshot& graphics, const ScreenSnapshot& text, int cell_height);

 private:
  std::string RenderBraille(const GraphicsSnapshot& graphics, const ScreenSnapshot& text,
                            int cell_height);
  std::string RenderSixel(const GraphicsSnapshot& graphics);

  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  bool sixel_ = false;
  bool cleared_ = false;
  std::vector<std::string> shown_lines_;
  std::uint64_t shown_generation_ = 0;
  bool shown_sixel_ = false;
};

// A sixel image of the pixels, rows resampled to a 4:3 picture.
std::string SixelImage(const GraphicsSnapshot& graphics);

}  // namespace orvane
