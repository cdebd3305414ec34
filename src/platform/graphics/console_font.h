// Bitmap console fonts in PSF form (version 1 and 2, gzip-compressed or not),
// as the Linux console uses them, for drawing code page 437 text into a
// graphics screen. A font is matched to the code page through its Unicode
// table, so any installed console font with the right glyphs will do. Font
// files are treated as untrusted: every count and offset is checked.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/text/code_page_437.h"

namespace orvane {

inline constexpr int kFontWidth = 8;
inline constexpr int kMaxFontHeight = 32;

// The pixel rows of a glyph from the top, one byte a row, the leftmost pixel
// in bit 7; rows below the font's height are 0.
using GlyphRows = std::array<std::uint8_t, kMaxFontHeight>;

class ConsoleFont {
 public:
  // Reads a PSF file. Throws std::runtime_error naming the file when it is
  // missing or unreadable, is not a PSF font, is cut short, has no Unicode
  // table, or is not 8 pixels wide (or taller than kMaxFontHeight).
  static ConsoleFont Load(const std::filesystem::path& file);

  int height() const { return height_; }

  // The glyph of a code page 437 character. 0x00 and 0xFF are blank; a
  // character the font lacks is drawn as its '?' (blank without one).
  const GlyphRows& Glyph(std::uint8_t cp437_code) const {
    return glyphs_[cp437_code];  // a byte always indexes inside the 256
  }
  // Whether the font has a glyph of its own for the character.
  bool Covers(std::uint8_t cp437_code) const { return covered_[cp437_code]; }

 private:
  ConsoleFont() = default;

  int height_ = 0;
  std::array<GlyphRows, kCodePageSize> glyphs_{};
  std::bitset<kCodePageSize> covered_;
};

// The font of the given cell height (8, 14 or 16) from the console fonts
// installed under /usr/share/consolefonts, loaded once. Throws
// std::runtime_error when none is installed, naming the Debian package.
const ConsoleFont& ConsoleFontForCellHeight(int cell_height);

// The choice behind ConsoleFontForCellHeight, in any folder: the first of a
// fixed list of preferred fonts that is there and covers the code page's
// box-drawing characters, else among the other "*VGA<height>.psf.gz" files
// that do, the one covering most of the code page.
ConsoleFont FindConsoleFont(const std::filesystem::path& folder, int cell_height);

}  // namespace orvane
