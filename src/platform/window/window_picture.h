// The PC's display as a picture for the window front-end: the text screen
// drawn from the console font or the graphics screen's pixels, in the PC's
// colours, and where that picture goes in the window. Nothing here needs a
// window, so the front-end only copies the picture to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/text/text_screen.h"

namespace orvane {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// The text mode's picture: 80 x 25 cells of 8 x 16 pixels.
inline constexpr int kTextCellPixelHeight = 16;
inline constexpr int kTextPictureWidth = kScreenColumns * kCellWidth;          // 640
inline constexpr int kTextPictureHeight = kScreenRows * kTextCellPixelHeight;  // 400

// What the PC's monitor shows. In the text mode (either snapshot says so, or
// the graphics snapshot holds no pixels): the cells from the 16-pixel console
// font, foreground attribute & 15 on background attribute >> 4 & 7; a cell
// with the blink bit (128) shows only its background while blink_phase_on is
// false; the cursor, when visible and cursor_phase_on, underlines its cell
// (the cell's two bottom pixel rows) in the cell's foreground colour. In a
// graphics mode: the framebuffer's pixels at its own size, in the PC's
// colours, black and white in modes 2 and 3 (text written then is already in
// the pixels). Pixels a short snapshot lacks are black. Throws
// std::runtime_error when the console fonts are not installed.
RgbImage PcDisplayImage(const ScreenSnapshot& text, const GraphicsSnapshot& graphics,
                        bool blink_phase_on, bool cursor_phase_on);

struct DisplayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const DisplayRect&, const DisplayRect&) = default;
};

// Where a picture of the given size is shown in an area of the window: with
// the 4:3 shape of the PC's monitor whatever the mode's pixel count (so
// 640 x 200 is shown twice as tall as it is wide per pixel), centred, as
// large as fits. The width is the largest whole multiple of the picture's
// width whose 4:3 rectangle fits when that fills at least 85 % of the widest
// 4:3 width that fits; otherwise (and when not even one multiple fits) the
// largest 4:3 rectangle that fits. At least 1 x 1 in an area of at least 1 x 1; 0 x 0 in
// an empty area.
DisplayRect FitDisplay(int image_width, int image_height, int area_width, int area_height);

}  // namespace orvane
