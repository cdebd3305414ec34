// Shows the graphics screen in a terminal: as a kitty graphics image where
// the terminal takes them, else as a sixel image where it announces sixel
// graphics, else as Unicode braille (2 x 4 dots a cell) across the whole
// terminal. All keep the 4:3 proportions of the PC's screen, sized to the
// terminal (to its pixels where it told them), and the cells around the
// picture are the PC's black. In the images the text written over the
// drawing is in the pixels, as on the PC; with braille it is shown as text in
// the rows it covers, since glyphs made of dots would not be legible.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/text/text_screen.h"

namespace orvane {

// How the terminal shows pictures, best first.
enum class PictureKind { kKitty, kSixel, kBraille };

// Where a 4:3 picture goes: its size in pixels and the cells it covers.
struct PictureFit {
  int width = 0;
  int height = 0;
  int columns = 0;
  int rows = 0;
};

class GraphicsRenderer {
 public:
  // Cells are taken for 8 x 16 pixels until the terminal tells their size.
  static constexpr int kAssumedCellWidth = 8;
  static constexpr int kAssumedCellHeight = 16;

  void SetTerminalSize(int rows, int columns);
  // The whole text area in pixels; 0 when the terminal did not say.
  void SetPixelSize(int width, int height);
  void SetPictureKind(PictureKind kind);
  PictureKind picture_kind() const { return kind_; }
  // The next frame is drawn whole.
  void Invalidate();

  // The bytes that bring the terminal to the snapshots; empty when nothing
  // changed.
  std::string Render(const GraphicsSnapshot& graphics, const ScreenSnapshot& text, int cell_height);
  // The bytes that take the picture away when the graphics screen is left
  // (an image stays on a terminal's screen until deleted); the next frame is
  // drawn whole.
  std::string Leave();

  // The picture's place for the current terminal: kitty images fill the
  // largest 4:3 box of whole cells; sixel images keep the bottom row free,
  // since an image that reaches it makes the terminal scroll.
  PictureFit FitKitty() const;
  PictureFit FitSixel(const GraphicsSnapshot& graphics) const;

 private:
  std::string RenderBraille(const GraphicsSnapshot& graphics, const ScreenSnapshot& text,
                            int cell_height);
  std::string RenderSixel(const GraphicsSnapshot& graphics);
  std::string RenderKitty(const GraphicsSnapshot& graphics);
  int CellWidth() const;
  int CellHeight() const;

  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
  int pixel_width_ = 0;
  int pixel_height_ = 0;
  PictureKind kind_ = PictureKind::kBraille;
  bool cleared_ = false;
  std::vector<std::string> shown_lines_;
  std::uint64_t shown_generation_ = 0;
  PictureKind shown_kind_ = PictureKind::kBraille;
  bool image_shown_ = false;  // a kitty image is on the terminal's screen
};

// The pixels resampled to width x height: nearest when enlarging; when
// shrinking, a pixel shows the first colour but black it covers, so thin
// lines never vanish.
std::vector<std::uint8_t> ResamplePixels(const GraphicsSnapshot& graphics, int width, int height);

// A sixel image of the pixels at width x height; without a size, at the
// mode's width with the rows resampled to a 4:3 picture.
std::string SixelImage(const GraphicsSnapshot& graphics, int width = 0, int height = 0);

}  // namespace orvane
