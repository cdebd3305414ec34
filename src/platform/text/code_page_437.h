// Code page 437 as Unicode: the glyph the PC's display shows for each byte of
// a text cell, as UTF-8, so text dumps and the terminal show what a PC screen
// would. Control codes show their graphical glyphs; 0x00 and 0xFF (which the
// PC draws empty) show as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

inline constexpr int kCodePageSize = 256;

// The UTF-8 text of one glyph; never empty.
std::string_view Cp437ToUtf8(std::uint8_t code);

// The code that types one UTF-8 character: printable ASCII as itself, any
// other character by its glyph among 0x80..0xFF. The glyphs of the control
// codes (☺ … ▼, ⌂) give nothing: typed text must never become a control key.
std::optional<std::uint8_t> Cp437FromUtf8(std::string_view character);

}  // namespace orvane
