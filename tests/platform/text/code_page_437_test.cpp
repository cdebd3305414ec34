// Tests of the code page 437 glyph table: known glyphs, and the table's shape
// (every code one well-formed character, no glyph given twice), which catches
// slips in a hand-written table that spot checks would miss.
#include "platform/text/code_page_437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {
namespace {

constexpr int kMalformed = -1;
constexpr unsigned kTopTwoBits = 0xC0;
constexpr unsigned kContinuationBits = 0x80;

// The number of UTF-8 code points in text, or kMalformed.
int CodePointCount(std::string_view text) {
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF8 ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) return kMalformed;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & kTopTwoBits) != kContinuationBits)
        return kMalformed;
    }
    i += length;
    ++count;
  }
  return count;
}

TEST(CodePage437Test, KnownGlyphs) {
  const std::pair<int, std::string_view> cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x07, "•"}, {0x0D, "♪"}, {0x10, "►"}, {0x18, "↑"},
      {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"},
      {0x9B, "¢"}, {0x9E, "₧"}, {0x9F, "ƒ"}, {0xA8, "¿"}, {0xA9, "⌐"}, {0xB0, "░"}, {0xB3, "│"},
      {0xBA, "║"}, {0xBB, "╗"}, {0xC4, "─"}, {0xC5, "┼"}, {0xC9, "╔"}, {0xCD, "═"}, {0xD8, "╪"},
      {0xDB, "█"}, {0xDF, "▀"}, {0xE0, "α"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xEA, "Ω"}, {0xF8, "°"},
      {0xF9, "∙"}, {0xFA, "·"}, {0xFB, "√"}, {0xFD, "²"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  }
}

TEST(CodePage437Test, PrintableAsciiStandsForItself) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(code)),
              std::string(1, static_cast<char>(code)));
  }
}

TEST(CodePage437Test, EveryCodeIsOneDistinctCharacter) {
  std::map<std::string, int> first_code_of;
  for (int code = 0; code < kCodePageSize; ++code) {
    const std::string_view glyph = Cp437ToUtf8(static_cast<std::uint8_t>(code));
    EXPECT_EQ(CodePointCount(glyph), 1) << "code " << code;
    // Only the codes a PC draws empty share the blank.
    if (glyph == " ") continue;
    const auto [it, inserted] = first_code_of.emplace(glyph, code);
    EXPECT_TRUE(inserted) << "codes " << it->second << " and " << code << " both give " << glyph;
  }
  EXPECT_EQ(first_code_of.size(), static_cast<std::size_t>(kCodePageSize - 3));
}

}  // namespace
}  // namespace orvane
