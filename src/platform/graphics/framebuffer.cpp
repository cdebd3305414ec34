// The graphics screen: the mode table, the mapping from logical to screen
// coordinates, clipped (styled) lines, points and the pen, pixel blocks and
// the direct pixel access of the text painter.
//
// Conventions kept here:
// - SetMode puts the pen at the screen centre (width / 2, height / 2), as the
//   PC does; only SetMode moves it other than PlotPoint and LineTo. The pen is
//   kept in logical coordinates.
// - The logical window's corners may come in either order; the smaller x and
//   the smaller y become the top-left corner of the screen.
// - A coordinate that is not finite, before or after the window's mapping,
//   fails with code 5 like any other invalid argument of a screen operation.
// - The direct pixel calls have nothing to touch in the text mode (the screen
//   has no pixels then), so they do nothing there instead of failing.
// - Colours are cut to the bits of the mode (1 bit in the two-colour modes,
//   4 bits in the others), as the adaptor's planes would.
#include "platform/graphics/framebuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/failure.h"

namespace orvane {
namespace {

constexpr int kNoGraphicsMode = 0;
constexpr std::uint8_t kTwoColourMask = 0x01;
constexpr std::uint8_t kSixteenColourMask = 0x0F;
constexpr std::uint8_t kClearColour = 0;

// A line style repeats every 16 pixels; its top bit is the first pixel.
constexpr int kStyleLength = 16;
constexpr int kStyleFirstBit = kStyleLength - 1;

struct ModeRow {
  GraphicsModeInfo info;
  std::uint8_t colour_mask;
};

constexpr std::array<ModeRow, 4> kModeTable = {{
    {{2, 640, 200, 8, 1}, kTwoColourMask},
    {{3, 720, 348, 14, 1}, kTwoColourMask},
    {{9, 640, 350, 14, 15}, kSixteenColourMask},
    {{12, 640, 480, 16, 15}, kSixteenColourMask},
}};

const ModeRow* FindMode(int mode) {
  for (const ModeRow& row : kModeTable) {
    if (row.info.mode == mode) return &row;
  }
  return nullptr;
}

void RequireFinite(double value) {
  if (!std::isfinite(value)) Fail(kErrIllegalFunctionCall);
}

// True when a rounded coordinate lies in 0..size-1; false for NaN as well.
bool Within(double value, int size) { return value >= 0 && value <= size - 1; }

}  // namespace

std::optional<GraphicsModeInfo> GraphicsModeInfoOf(int mode) {
  const ModeRow* row = FindMode(mode);
  if (row == nullptr) return std::nullopt;
  return row->info;
}

const GraphicsModeInfo& Framebuffer::RequireGraphics() const {
  if (!info_) Fail(kErrIllegalFunctionCall);
  return *info_;
}

int Framebuffer::Width() const { return info_ ? info_->width : 0; }
int Framebuffer::Height() const { return info_ ? info_->height : 0; }

Framebuffer::Point Framebuffer::ToScreen(double x, double y) const {
  RequireFinite(x);
  RequireFinite(y);
  Point screen{x, y};
  if (window_) {
    // Multiplied before dividing, so the window's far corner lands exactly
    // on the last pixel.
    screen.x = (x - window_->x0) * (Width() - 1) / (window_->x1 - window_->x0);
    screen.y = (y - window_->y0) * (Height() - 1) / (window_->y1 - window_->y0);
  }
  RequireFinite(screen.x);
  RequireFinite(screen.y);
  return screen;
}

void Framebuffer::Store(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) return;
  std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * Width() + x];
  colour &= colour_mask_;
  if (pixel == colour) return;
  pixel = colour;
  pixels_changed_ = true;
}

void Framebuffer::PublishChanges() {
  if (!pixels_changed_) return;
  pixels_changed_ = false;
  generation_.fetch_add(1, std::memory_order_relaxed);
}

// One pixel per step along the major axis, each on the ideal line between the
// rounded end points. The line is always walked from the end with the smaller
// major coordinate, so both directions give the same pixels; the style bit of
// a pixel comes from its distance to the first point given. Only the steps
// whose major coordinate lies on the screen are visited, so a line of any
// length costs at most one screen width or height, and a clipped line keeps
// exactly the pixels (and style phase) it has on the screen when unclipped.
// All of it stays in doubles: the end points may be far beyond any integer.
void Framebuffer::DrawLine(Point from, Point to, std::uint16_t style) {
  const Point first{std::nearbyint(from.x), std::nearbyint(from.y)};
  const Point last{std::nearbyint(to.x), std::nearbyint(to.y)};
  const bool x_major = std::fabs(last.x - first.x) >= std::fabs(last.y - first.y);
  auto major = [x_major](Point p) { return x_major ? p.x : p.y; };
  auto minor = [x_major](Point p) { return x_major ? p.y : p.x; };

  const Point start = major(first) <= major(last) ? first : last;
  const Point end = major(first) <= major(last) ? last : first;
  const double steps = major(end) - major(start);
  const double minor_rise = minor(end) - minor(start);
  RequireFinite(steps);
  RequireFinite(minor_rise);

  const int major_size = x_major ? Width() : Height();
  const int minor_size = x_major ? Height() : Width();
  const double lowest = std::max(major(start), 0.0);
  const double highest = std::min(major(end), static_cast<double>(major_size - 1));
  if (lowest > highest) return;

  // The first point's coordinate may be too large for m - coordinate to be
  // exact; its remainder by the style length is exact and gives the same phase.
  const double first_remainder = std::fmod(major(first), kStyleLength);
  const std::uint8_t colour = info_->foreground;
  for (int m = static_cast<int>(lowest); m <= static_cast<int>(highest); ++m) {
    if (style != kSolidLine) {
      double distance = m - first_remainder;
      if (m < major(first)) distance = -distance;
      int phase = static_cast<int>(std::fmod(distance, kStyleLength));
      if (phase < 0) phase += kStyleLength;
      if (((style >> (kStyleFirstBit - phase)) & 1) == 0) continue;
    }
    double across = minor(start);
    if (steps > 0) across = std::nearbyint(minor(start) + (m - major(start)) * minor_rise / steps);
    if (!Within(across, minor_size)) continue;
    int n = static_cast<int>(across);
    if (x_major) {
      Store(m, n, colour);
    } else {
      Store(n, m, colour);
    }
  }
}

void Framebuffer::SetMode(int mode) {
  const ModeRow* row = FindMode(mode);
  if (row == nullptr) Fail(kErrIllegalFunctionCall);
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  info_ = row->info;
  colour_mask_ = row->colour_mask;
  pixels_.assign(static_cast<std::size_t>(info_->width) * info_->height, kClearColour);
  window_.reset();
  pen_ = Point{static_cast<double>(info_->width / 2), static_cast<double>(info_->height / 2)};
  pixels_changed_ = false;
  generation_.fetch_add(1, std::memory_order_relaxed);
}

void Framebuffer::SetTextMode() {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  if (!info_) return;
  info_.reset();
  colour_mask_ = 0;
  pixels_.clear();
  window_.reset();
  pixels_changed_ = false;
  generation_.fetch_add(1, std::memory_order_relaxed);
}

int Framebuffer::Mode() const {
  std::lock_guard lock(mutex_);
  return info_ ? info_->mode : kNoGraphicsMode;
}

GraphicsModeInfo Framebuffer::Info() const {
  std::lock_guard lock(mutex_);
  return RequireGraphics();
}

void Framebuffer::Clear() {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  if (std::any_of(pixels_.begin(), pixels_.end(), [](auto p) { return p != kClearColour; })) {
    std::fill(pixels_.begin(), pixels_.end(), kClearColour);
    pixels_changed_ = true;
  }
  PublishChanges();
}

void Framebuffer::SetLogicalWindow(double x0, double y0, double x1, double y1) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  for (double value : {x0, y0, x1, y1}) RequireFinite(value);
  Window window{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  const double width = window.x1 - window.x0;
  const double height = window.y1 - window.y0;
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    Fail(kErrIllegalFunctionCall);
  }
  if (window_ == window) return;
  window_ = window;
  generation_.fetch_add(1, std::memory_order_relaxed);
}

void Framebuffer::ResetLogicalWindow() {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  if (!window_) return;
  window_.reset();
  generation_.fetch_add(1, std::memory_order_relaxed);
}

void Framebuffer::Line(double x0, double y0, double x1, double y1, std::uint16_t style) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  DrawLine(ToScreen(x0, y0), ToScreen(x1, y1), style);
  PublishChanges();
}

void Framebuffer::Box(double x0, double y0, double x1, double y1) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  const Point top_left = ToScreen(x0, y0);
  const Point bottom_right = ToScreen(x1, y1);
  const Point top_right{bottom_right.x, top_left.y};
  const Point bottom_left{top_left.x, bottom_right.y};
  DrawLine(top_left, top_right, kSolidLine);
  DrawLine(top_right, bottom_right, kSolidLine);
  DrawLine(bottom_right, bottom_left, kSolidLine);
  DrawLine(bottom_left, top_left, kSolidLine);
  PublishChanges();
}

void Framebuffer::PlotPoint(double x, double y) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  const GraphicsModeInfo& info = RequireGraphics();
  const Point screen = ToScreen(x, y);
  pen_ = Point{x, y};
  const double column = std::nearbyint(screen.x);
  const double row = std::nearbyint(screen.y);
  if (Within(column, info.width) && Within(row, info.height)) {
    Store(static_cast<int>(column), static_cast<int>(row), info.foreground);
  }
  PublishChanges();
}

void Framebuffer::LineTo(double x, double y) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  RequireGraphics();
  const Point from = ToScreen(pen_.x, pen_.y);
  const Point to = ToScreen(x, y);
  pen_ = Point{x, y};
  DrawLine(from, to, kSolidLine);
  PublishChanges();
}

PixelBlock Framebuffer::GetBlock(double x0, double y0, double x1, double y1) const {
  std::lock_guard lock(mutex_);
  const GraphicsModeInfo& info = RequireGraphics();
  const Point a = ToScreen(x0, y0);
  const Point b = ToScreen(x1, y1);
  const double left = std::max(std::nearbyint(std::min(a.x, b.x)), 0.0);
  const double right = std::min(std::nearbyint(std::max(a.x, b.x)), info.width - 1.0);
  const double top = std::max(std::nearbyint(std::min(a.y, b.y)), 0.0);
  const double bottom = std::min(std::nearbyint(std::max(a.y, b.y)), info.height - 1.0);
  PixelBlock block;
  if (left > right || top > bottom) return block;

  const int column0 = static_cast<int>(left);
  const int row0 = static_cast<int>(top);
  block.width = static_cast<int>(right) - column0 + 1;
  block.height = static_cast<int>(bottom) - row0 + 1;
  block.pixels.reserve(static_cast<std::size_t>(block.width) * block.height);
  for (int row = row0; row < row0 + block.height; ++row) {
    auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(row) * info.width + column0;
    block.pixels.insert(block.pixels.end(), begin, begin + block.width);
  }
  return block;
}

void Framebuffer::PutBlockXor(double x, double y, const PixelBlock& block) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  const GraphicsModeInfo& info = RequireGraphics();
  const Point at = ToScreen(x, y);
  if (block.width < 0 || block.height < 0 ||
      block.pixels.size() != static_cast<std::size_t>(block.width) * block.height) {
    Fail(kErrIllegalFunctionCall);
  }
  if (block.empty()) return;

  const double left = std::nearbyint(at.x);
  const double top = std::nearbyint(at.y);
  const double first_column = std::max(left, 0.0);
  const double last_column = std::min(left + block.width - 1, info.width - 1.0);
  const double first_row = std::max(top, 0.0);
  const double last_row = std::min(top + block.height - 1, info.height - 1.0);
  if (first_column > last_column || first_row > last_row) return;

  // Inside this range the offsets into the block are small whole numbers.
  for (int row = static_cast<int>(first_row); row <= static_cast<int>(last_row); ++row) {
    const int block_row = static_cast<int>(row - top);
    for (int column = static_cast<int>(first_column); column <= static_cast<int>(last_column);
         ++column) {
      const int block_column = static_cast<int>(column - left);
      const std::uint8_t source =
          block.pixels[static_cast<std::size_t>(block_row) * block.width + block_column];
      const std::uint8_t target = pixels_[static_cast<std::size_t>(row) * info.width + column];
      Store(column, row, static_cast<std::uint8_t>(target ^ source));
    }
  }
  PublishChanges();
}

void Framebuffer::SetPixel(int x, int y, std::uint8_t colour) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  Store(x, y, colour);
  PublishChanges();
}

std::uint8_t Framebuffer::PixelAt(int x, int y) const {
  std::lock_guard lock(mutex_);
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) return kClearColour;
  return pixels_[static_cast<std::size_t>(y) * Width() + x];
}

void Framebuffer::ScrollPixelRowsUp(int first, int last, int rows, std::uint8_t colour) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  first = std::max(first, 0);
  last = std::min(last, Height() - 1);
  if (first > last || rows <= 0) return;
  const int span = last - first + 1;
  const int moved = std::max(span - rows, 0);
  const std::size_t row_length = static_cast<std::size_t>(Width());
  auto row_begin = [&](int row) {
    return pixels_.begin() + static_cast<std::ptrdiff_t>(row * row_length);
  };
  std::copy(row_begin(first + span - moved), row_begin(last + 1), row_begin(first));
  std::fill(row_begin(first + moved), row_begin(last + 1),
            static_cast<std::uint8_t>(colour & colour_mask_));
  pixels_changed_ = true;
  PublishChanges();
}

void Framebuffer::FillRect(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  ChangeNotice notice(*this);
  std::lock_guard lock(mutex_);
  const int left = std::max(std::min(x0, x1), 0);
  const int right = std::min(std::max(x0, x1), Width() - 1);
  const int top = std::max(std::min(y0, y1), 0);
  const int bottom = std::min(std::max(y0, y1), Height() - 1);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) Store(column, row, colour);
  }
  PublishChanges();
}

GraphicsSnapshot Framebuffer::Snapshot() const {
  std::lock_guard lock(mutex_);
  GraphicsSnapshot snapshot;
  snapshot.mode = info_ ? info_->mode : kNoGraphicsMode;
  snapshot.width = Width();
  snapshot.height = Height();
  snapshot.pixels = pixels_;
  snapshot.generation = generation_.load(std::memory_order_relaxed);
  return snapshot;
}

std::uint64_t Framebuffer::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_.load(std::memory_order_relaxed);
}

void Framebuffer::SetChangeListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

Framebuffer::ChangeNotice::~ChangeNotice() {
  // Only the drawing thread changes the generation: a difference is this
  // call's own change.
  if (screen_.generation_.load(std::memory_order_relaxed) != before_ && screen_.listener_) {
    screen_.listener_();
  }
}

}  // namespace orvane
