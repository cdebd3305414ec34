// Code page 437 as Unicode: the glyph the PC's display shows for each byte of
// a text cell, as UTF-8, so text dumps and the terminal show what a PC screen
// would. Control codes show their graphical glyphs; 0x00 and 0xFF (which the
// PC draws empty) show as a blank.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

inline constexpr int kCodePageSize = 256;

// The UTF-8 text of one glyph; never empty.
std::string_view Cp437ToUtf8(std::uint8_t code);

}  // namespace orvane
