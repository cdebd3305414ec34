// Rendering the graphics screen as a kitty image, sixel or braille.
#include "platform/terminal/graphics_renderer.h"

#include <algorithm>
#include <array>

#include "platform/graphics/pc_palette.h"
#include "platform/terminal/kitty_image.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/text/code_page_437.h"
#include "platform/text/utf8.h"

namespace orvane {
namespace {

constexpr int kDotsAcross = 2;  // braille dots of one terminal cell
constexpr int kDotsDown = 4;
constexpr int kAspectWidth = 4;  // the PC's screen
constexpr int kAspectHeight = 3;
// A braille character's code point is this base plus its dot bits: the top two dots, 0x01 and
// 0x08, give 0x2809.
constexpr char32_t kBrailleBase = 0x2800;
// The bit of each dot, by row (0..3) and column (0..1).
constexpr std::array<std::array<std::uint8_t, kDotsAcross>, kDotsDown> kBrailleBits{{
    {0x01, 0x08},
    {0x02, 0x10},
    {0x04, 0x20},
    {0x40, 0x80},
}};
constexpr std::string_view kEraseAll = "\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kSixelStart = "\x1bPq";
constexpr std::string_view kSixelEnd = "\x1b\\";
// One sixel character carries six pixels, one above the other.
constexpr int kSixelBand = 6;
constexpr char kSixelOffset = 63;  // '?': no pixel of the band set
// A repeat of three, such as "!3?", is as long as the three characters it replaces; longer runs
// save bytes.
constexpr int kSixelRepeatThreshold = 3;
constexpr int kColours = kPcColourCount;
constexpr int kPercentScale = 100;
constexpr int kByteScale = 255;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr std::uint32_t kByteMask = 0xFF;

// Row and column count from 1 here, so callers with zero-based lines add one.
std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The PC's light grey on its black, for the dots and the cells around the
// picture: the terminal's own background may be any colour.
std::string PcColours() { return AttributeSgr(kDefaultAttribute); }

// The largest 4:3 box inside width x height.
void FitFourByThree(int width, int height, int& fit_width, int& fit_height) {
  // Integer division rounds down, so the box never exceeds the space given: 640 x 400 yields a
  // width of 533 and then a height of 399.
  fit_width = std::min(width, height * kAspectWidth / kAspectHeight);
  fit_height = fit_width * kAspectHeight / kAspectWidth;
}

// Character 0 counts as empty just like a blank, so RenderBraille leaves the drawing visible in
// such rows.
bool RowHasText(const ScreenSnapshot& text, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    std::uint8_t c = text.At(row, column).character;
    if (c != kBlank && c != 0) return true;
  }
  return false;
}

// Blanks inside the row are kept so that words stay in their columns. A terminal narrower than the
// PC's screen gets the row cut at its right edge.
std::string RowText(const ScreenSnapshot& text, int row, int columns) {
  std::string line;
  int last = std::min(columns, kScreenColumns);
  for (int column = 1; column <= last; ++column)
    line += Cp437ToUtf8(text.At(row, column).character);
  return line;
}

// Sixel data of one colour within a band of six pixel rows.
void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= kSixelRepeatThreshold) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

void GraphicsRenderer::SetTerminalSize(int rows, int columns) {
  // Returning early on an unchanged size lets a caller repeat it without forcing a full redraw.
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  Invalidate();
}

void GraphicsRenderer::SetPixelSize(int width, int height) {
  if (width == pixel_width_ && height == pixel_height_) return;
  // Negative sizes are stored as 0, which CellWidth and CellHeight take as not known.
  pixel_width_ = std::max(0, width);
  pixel_height_ = std::max(0, height);
  Invalidate();
}

void GraphicsRenderer::SetPictureKind(PictureKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  Invalidate();
}

// image_shown_ is left alone on purpose: the image is still on the terminal, and the next Render
// or Leave needs the flag to delete it. Generation 0 stands for no picture sent.
void GraphicsRenderer::Invalidate() {
  cleared_ = false;
  shown_lines_.clear();
  shown_generation_ = 0;
}

// With sixel or braille there is no image to delete, so the result is empty and clearing the cells
// is left to whatever draws next.
std::string GraphicsRenderer::Leave() {
  Invalidate();
  if (!image_shown_) return {};
  image_shown_ = false;
  return KittyDeleteImage();
}

int GraphicsRenderer::CellWidth() const {
  if (pixel_width_ <= 0 || pixel_height_ <= 0 || columns_ <= 0) return kAssumedCellWidth;
  // At least 1, because the fits divide by this even when the terminal reports fewer pixels than
  // columns.
  return std::max(1, pixel_width_ / columns_);
}

int GraphicsRenderer::CellHeight() const {
  if (pixel_width_ <= 0 || pixel_height_ <= 0 || rows_ <= 0) return kAssumedCellHeight;
  return std::max(1, pixel_height_ / rows_);
}

// With 80 x 25 cells of the assumed 8 x 16 pixels, the box is 533 x 399 pixels, which rounds to 67
// columns and 25 rows. The clamps keep at least one cell and stay within the terminal.
PictureFit GraphicsRenderer::FitKitty() const {
  const int cell_width = CellWidth();
  const int cell_height = CellHeight();
  PictureFit fit;
  FitFourByThree(columns_ * cell_width, rows_ * cell_height, fit.width, fit.height);
  // The nearest whole cells: the terminal stretches the picture to them.
  fit.columns = std::clamp((fit.width + cell_width / 2) / cell_width, 1, std::max(1, columns_));
  fit.rows = std::clamp((fit.height + cell_height / 2) / cell_height, 1, std::max(1, rows_));
  return fit;
}

PictureFit GraphicsRenderer::FitSixel(const GraphicsSnapshot& graphics) const {
  PictureFit fit;
  if (pixel_width_ <= 0 || pixel_height_ <= 0) {
    // Nothing known of the terminal's pixels: the mode's own size.
    fit.width = graphics.width;
    fit.height = graphics.width * kAspectHeight / kAspectWidth;
  } else {
    // One row of cells is held back at the bottom. For 800 x 600 pixels and 25 rows, a cell is 24
    // high, the space is 800 x 576 and the picture 768 x 576.
    FitFourByThree(pixel_width_, std::max(1, rows_ - 1) * CellHeight(), fit.width, fit.height);
  }
  // Rounded up, since a cell the image covers only in part is still taken.
  fit.columns = (fit.width + CellWidth() - 1) / CellWidth();
  fit.rows = (fit.height + CellHeight() - 1) / CellHeight();
  return fit;
}

std::string GraphicsRenderer::Render(const GraphicsSnapshot& graphics, const ScreenSnapshot& text,
                                     int cell_height) {
  std::string out;
  // A change of kind needs the same fresh start as Invalidate, as the old picture would otherwise
  // show around the new one.
  if (!cleared_ || shown_kind_ != kind_) {
    // A kitty image stays over the cells until deleted, whatever is written.
    if (image_shown_) out += KittyDeleteImage();
    image_shown_ = false;
    out += PcColours();
    out += kEraseAll;
    out += kHideCursor;
    cleared_ = true;
    shown_kind_ = kind_;
    // The erase took these lines and any sixel picture off the screen. Without forgetting them,
    // the renderers below would skip content they believe is still shown.
    shown_lines_.clear();
    shown_generation_ = 0;
  }
  switch (kind_) {
    case PictureKind::kKitty:
      out += RenderKitty(graphics);
      break;
    case PictureKind::kSixel:
      out += RenderSixel(graphics);
      break;
    case PictureKind::kBraille:
      out += RenderBraille(graphics, text, cell_height);
      break;
  }
  return out;
}

std::string GraphicsRenderer::RenderBraille(const GraphicsSnapshot& graphics,
                                            const ScreenSnapshot& text, int cell_height) {
  if (graphics.width <= 0 || graphics.height <= 0 || rows_ <= 0 || columns_ <= 0) return {};
  // The largest 4:3 picture of square dots the terminal holds.
  int dots_wide = columns_ * kDotsAcross;
  int dots_high = rows_ * kDotsDown;
  // Cross-multiplied to compare the shapes without fractions. 80 x 25 cells give 160 x 100 dots;
  // 480 is more than 400, so the width shrinks to 133 dots, or 67 cells.
  if (dots_wide * kAspectHeight > dots_high * kAspectWidth) {
    dots_wide = dots_high * kAspectWidth / kAspectHeight;
  } else {
    dots_high = dots_wide * kAspectHeight / kAspectWidth;
  }
  int cells_wide = (dots_wide + kDotsAcross - 1) / kDotsAcross;
  int cells_high = (dots_high + kDotsDown - 1) / kDotsDown;
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(cells_wide * cells_high), 0);
  // A dot is on when any pixel it covers is, so thin lines never vanish.
  for (int y = 0; y < graphics.height; ++y) {
    // The result stays below dots_high: row 199 of 200 on 100 dots lands on dot 99, which is the
    // last dot row of cell row 24.
    int dot_y = y * dots_high / graphics.height;
    const std::uint8_t* row = graphics.pixels.data() + static_cast<std::size_t>(y) * graphics.width;
    for (int x = 0; x < graphics.width; ++x) {
      if (row[x] == 0) continue;
      int dot_x = x * dots_wide / graphics.width;
      std::size_t cell =
          static_cast<std::size_t>((dot_y / kDotsDown) * cells_wide + dot_x / kDotsAcross);
      // The bits are ORed in because many pixels can share a cell, and several can share one dot.
      cells[cell] |= kBrailleBits[static_cast<std::size_t>(dot_y % kDotsDown)]
                                 [static_cast<std::size_t>(dot_x % kDotsAcross)];
    }
  }
  std::vector<std::string> lines(static_cast<std::size_t>(cells_high));
  for (int r = 0; r < cells_high; ++r) {
    std::string& line = lines[static_cast<std::size_t>(r)];
    for (int c = 0; c < cells_wide; ++c) {
      std::uint8_t bits = cells[static_cast<std::size_t>(r * cells_wide + c)];
      // An empty cell is sent as a plain space, one byte instead of the three of a braille
      // character.
      line += bits == 0 ? std::string(1, ' ') : EncodeUtf8(kBrailleBase + bits);
    }
  }
  // Text rows over the drawing, in the terminal rows their pixels fall in;
  // a row that would fall in the line of the row above takes the next line,
  // so two rows of messages both stay readable.
  int last_line = -1;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!RowHasText(text, row)) continue;
    int pixel_y = (row - 1) * cell_height;
    if (pixel_y >= graphics.height) break;
    int line = std::max(pixel_y * cells_high / graphics.height, last_line + 1);
    if (line >= cells_high) break;
    // The text replaces the whole braille line, not just the cells under its letters, and may run
    // wider than the picture.
    lines[static_cast<std::size_t>(line)] = RowText(text, row, columns_);
    last_line = line;
  }
  std::string out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    // Only lines that differ from the last frame are sent; after a clear shown_lines_ is empty, so
    // every line goes out.
    if (r < shown_lines_.size() && shown_lines_[r] == lines[r]) continue;
    out += MoveTo(static_cast<int>(r) + 1, 1);
    out += PcColours();
    out += lines[r];
    // Removes the tail of a longer line shown here before, such as text wider than the picture.
    out += kEraseToLineEnd;
  }
  // Stored only after the loop, which still compares against the previous frame.
  shown_lines_ = std::move(lines);
  return out;
}

std::string GraphicsRenderer::RenderSixel(const GraphicsSnapshot& graphics) {
  // An unchanged generation means the same pixels, so nothing is sent. The second test makes sure
  // a snapshot numbered 0 is drawn even though 0 also marks nothing shown.
  if (graphics.generation == shown_generation_ && shown_generation_ != 0) return {};
  shown_generation_ = graphics.generation;
  const PictureFit fit = FitSixel(graphics);
  return MoveTo(1, 1) + SixelImage(graphics, fit.width, fit.height);
}

std::string GraphicsRenderer::RenderKitty(const GraphicsSnapshot& graphics) {
  if (graphics.generation == shown_generation_ && shown_generation_ != 0) return {};
  // Checked before the generation is recorded, so an empty snapshot does not count as shown.
  if (graphics.width <= 0 || graphics.height <= 0) return {};
  shown_generation_ = graphics.generation;
  const PictureFit fit = FitKitty();
  // Entry n holds the RGB value of colour n, because the resampled pixels are colour numbers and
  // index this palette directly.
  std::vector<std::uint32_t> palette;
  for (int colour = 0; colour < kColours; ++colour) {
    palette.push_back(PcColourOf(graphics.mode, static_cast<std::uint8_t>(colour)));
  }
  const std::string png =
      PalettePng(fit.width, fit.height, ResamplePixels(graphics, fit.width, fit.height), palette);
  if (png.empty()) return {};
  // The same id again: the old picture goes and the new one takes its place.
  std::string out;
  if (image_shown_) out += KittyDeleteImage();
  // The image is placed at the cursor, so the cursor goes to the top left corner first.
  out += MoveTo(1, 1);
  out += KittyShowPng(png, fit.columns, fit.rows);
  image_shown_ = true;
  return out;
}

std::vector<std::uint8_t> ResamplePixels(const GraphicsSnapshot& graphics, int width, int height) {
  std::vector<std::uint8_t> out;
  const int source_width = graphics.width;
  const int source_height = graphics.height;
  // The pixel count must match the stated size exactly, as the loops below index by width and
  // height without further checks. Callers get an empty result for a mismatch.
  if (width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0 ||
      graphics.pixels.size() !=
          static_cast<std::size_t>(source_width) * static_cast<std::size_t>(source_height)) {
    return out;
  }
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const int top = y * source_height / height;
    // At least one source row is read for each output row. Enlarging 200 rows to 400, output row 3
    // reads source row 1; shrinking 200 to 100, it reads rows 6 and 7.
    const int bottom = std::max(top + 1, (y + 1) * source_height / height);
    for (int x = 0; x < width; ++x) {
      const int left = x * source_width / width;
      const int right = std::max(left + 1, (x + 1) * source_width / width);
      std::uint8_t colour = 0;
      // The search goes row by row from the top left and stops at the first colour other than 0,
      // so 0 remains only when the whole block is 0.
      for (int sy = top; sy < bottom && colour == 0; ++sy) {
        for (int sx = left; sx < right && colour == 0; ++sx) {
          colour = graphics.pixels[static_cast<std::size_t>(sy) * source_width + sx];
        }
      }
      out[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  return out;
}

std::string SixelImage(const GraphicsSnapshot& graphics, int width, int height) {
  // If either measure is missing both are replaced: a mode 640 wide becomes 640 x 480.
  if (width <= 0 || height <= 0) {
    width = graphics.width;
    height = width * kAspectHeight / kAspectWidth;
  }
  const std::vector<std::uint8_t> pixels = ResamplePixels(graphics, width, height);
  if (pixels.empty()) return {};
  // Colour numbers as the adaptor shows them (the two-colour modes in white).
  std::array<int, kColours> shown{};
  for (int colour = 0; colour < kColours; ++colour) {
    const std::uint32_t rgb = PcColourOf(graphics.mode, static_cast<std::uint8_t>(colour));
    shown[static_cast<std::size_t>(colour)] = colour;
    // Colours with the same RGB value share the lowest number among them: if 3 and 7 match, both
    // become 3. Each band then needs one pass for them instead of two.
    for (int other = 0; other < colour; ++other) {
      if (PcColourOf(graphics.mode, static_cast<std::uint8_t>(other)) == rgb) {
        shown[static_cast<std::size_t>(colour)] = other;
        break;
      }
    }
  }
  auto colour_at = [&](int x, int y) {
    const std::uint8_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
    return shown[static_cast<std::size_t>(pixel & kPcColourIndexMask)];
  };
  std::string out(kSixelStart);
  // The raster attributes: square pixels (1;1), then the width and height of the image.
  out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int colour = 0; colour < kColours; ++colour) {
    const std::uint32_t rgb = PcColourOf(graphics.mode, static_cast<std::uint8_t>(colour));
    out += "#" + std::to_string(colour) + ";2";
    for (int shift : {kRedShift, kGreenShift, 0}) {
      const int part = static_cast<int>((rgb >> shift) & kByteMask);
      // Sixel colours are given in percent, so a part of 170 out of 255 becomes 66.
      out += ";" + std::to_string(part * kPercentScale / kByteScale);
    }
  }
  for (int band = 0; band < height; band += kSixelBand) {
    // Colours missing from the band are skipped, which saves a full-width pass for each.
    std::array<bool, kColours> used{};
    for (int y = band; y < std::min(band + kSixelBand, height); ++y) {
      for (int x = 0; x < width; ++x) used[static_cast<std::size_t>(colour_at(x, y))] = true;
    }
    bool first = true;
    for (int colour = 0; colour < kColours; ++colour) {
      if (!used[static_cast<std::size_t>(colour)]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += "#" + std::to_string(colour);
      char run_char = 0;
      int run = 0;
      for (int x = 0; x < width; ++x) {
        int bits = 0;
        // The last band may have fewer than six rows; the rows past the picture leave their bits
        // clear.
        for (int i = 0; i < kSixelBand && band + i < height; ++i) {
          if (colour_at(x, band + i) == colour) bits |= 1 << i;
        }
        // The top pixel is bit 0: rows 0 and 2 set give 5, so character 68, 'D'. All six set give
        // 126, '~'.
        char sixel = static_cast<char>(kSixelOffset + bits);
        // A run is written only once the character changes, so three '?' and two '~' come out as
        // "!3?~~".
        if (run > 0 && sixel != run_char) {
          AppendSixelRun(out, run_char, run);
          run = 0;
        }
        run_char = sixel;
        ++run;
      }
      // The last run has no following change to flush it. The width is above zero here, so there
      // is always one pending.
      AppendSixelRun(out, run_char, run);
    }
    // Moves down to the start of the next band, where '$' would stay in this one.
    out += '-';
  }
  out += kSixelEnd;
  return out;
}

}  // namespace orvane
