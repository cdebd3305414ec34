// The graphics screen of the PC model: one of the four adaptor modes as a
// grid of colour indices, with the drawing primitives the profile display
// needs (lines, styled lines, boxes, points and the pen, pixel blocks put
// back by exclusive-or), a logical window that maps a rectangle of logical
// coordinates onto the whole screen, and clipping. Coordinates are reals,
// rounded when plotted. Text written while a graphics mode is on is painted
// into the pixels in the mode's character cell (graphics_text.h).
//
// Like the text screen it is written by the logic thread under a short lock
// and copied by the front-ends, which render from the copy; a change
// listener hears of each change after the lock is released.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane {

struct GraphicsModeInfo {
  int mode;
  int width;                // pixels
  int height;               // pixels
  int cell_height;          // pixels of a character cell; cells are 8 pixels wide
  std::uint8_t foreground;  // the colour drawing uses
};

inline constexpr int kCellWidth = 8;
inline constexpr std::uint16_t kSolidLine = 0xFFFF;

// The modes of the adaptor table: 2 (640 x 200), 3 (720 x 348), 9 (640 x 350)
// and 12 (640 x 480). Any other number has none.
std::optional<GraphicsModeInfo> GraphicsModeInfoOf(int mode);

// A captured rectangle of pixels; empty until something was captured.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  bool empty() const { return pixels.empty(); }
};

struct GraphicsSnapshot {
  int mode = 0;  // 0: no graphics mode is on
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, colour indices 0..15
  std::uint64_t generation = 0;
};

class Framebuffer {
 public:
  // Switches to a graphics mode, cleared, without a logical window; mode 0
  // or a mode without a row in the table fails with code 5.
  void SetMode(int mode);
  // Leaves graphics: drawing then fails with code 5 until the next SetMode.
  void SetTextMode();
  int Mode() const;
  // The mode's values; fails with code 5 in the text mode.
  GraphicsModeInfo Info() const;

  // All of these fail with code 5 while no graphics mode is on.
  void Clear();
  // Logical (x0, y0)..(x1, y1) fills the whole screen; y grows downward, as
  // on the screen. A rectangle of no width or height fails with code 5.
  void SetLogicalWindow(double x0, double y0, double x1, double y1);
  void ResetLogicalWindow();
  // A line between two points, the same pixels from either end. The style
  // pattern's bit 15 gives the first point, bit 14 the next, and so on round.
  void Line(double x0, double y0, double x1, double y1, std::uint16_t style = kSolidLine);
  void Box(double x0, double y0, double x1, double y1);
  // A point; it also puts the pen there.
  void PlotPoint(double x, double y);
  // A line from the pen to the point, where the pen then stays.
  void LineTo(double x, double y);
  // The pixels of the rectangle (corners included), and putting such a block
  // back with its top-left corner at (x, y), combined by exclusive-or; a put
  // twice restores the screen. Parts off the screen are left out.
  PixelBlock GetBlock(double x0, double y0, double x1, double y1) const;
  void PutBlockXor(double x, double y, const PixelBlock& block);

  // Direct pixel access in screen pixels, for text painted into the frame;
  // off the screen nothing happens (and 0 is read).
  void SetPixel(int x, int y, std::uint8_t colour);
  std::uint8_t PixelAt(int x, int y) const;
  // Moves the pixel rows first..last (inclusive) up by `rows` pixel rows and
  // fills the rows left below with the colour.
  void ScrollPixelRowsUp(int first, int last, int rows, std::uint8_t colour);
  void FillRect(int x0, int y0, int x1, int y1, std::uint8_t colour);

  GraphicsSnapshot Snapshot() const;
  std::uint64_t Generation() const;

  // As TextScreen::SetChangeListener: called without the lock after every
  // call that changed the generation; set while no other thread draws.
  void SetChangeListener(std::function<void()> listener);

 private:
  // Made before the lock is taken, ended after it is released.
  class ChangeNotice {
   public:
    explicit ChangeNotice(const Framebuffer& screen)
        : screen_(screen), before_(screen.generation_.load(std::memory_order_relaxed)) {}
    ~ChangeNotice();
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

   private:
    const Framebuffer& screen_;
    std::uint64_t before_;
  };

  struct Window {
    double x0, y0, x1, y1;  // x0 < x1, y0 < y1
    bool operator==(const Window&) const = default;
  };
  struct Point {
    double x, y;
  };

  // The helpers below expect mutex_ to be held.
  const GraphicsModeInfo& RequireGraphics() const;
  int Width() const;
  int Height() const;
  Point ToScreen(double x, double y) const;
  void DrawLine(Point from, Point to, std::uint16_t style);
  void Store(int x, int y, std::uint8_t colour);
  void PublishChanges();

  mutable std::mutex mutex_;
  std::optional<GraphicsModeInfo> info_;  // none in the text mode
  std::uint8_t colour_mask_ = 0;          // the colour bits the mode keeps
  std::vector<std::uint8_t> pixels_;      // row by row, Width() x Height()
  std::optional<Window> window_;
  Point pen_{0, 0};  // logical coordinates
  bool pixels_changed_ = false;
  // Changed under the lock; atomic so a change notice can compare it without.
  std::atomic<std::uint64_t> generation_{0};
  std::function<void()> listener_;
};

}  // namespace orvane
