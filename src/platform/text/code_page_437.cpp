// The 256 glyphs of code page 437 in UTF-8, eight to a line, in code order.
#include "platform/text/code_page_437.h"

#include <array>

namespace orvane {
namespace {

constexpr std::uint8_t kFirstPrintableAscii = 0x20;
constexpr std::uint8_t kLastPrintableAscii = 0x7E;
constexpr int kFirstUpperCode = 0x80;  // the codes beyond ASCII

constexpr std::array<std::string_view, kCodePageSize> kGlyphs = {
    " ", "☺", "☻",  "♥", "♦",  "♣", "♠", "•",  // 0x00
    "◘", "○", "◙",  "♂", "♀",  "♪", "♫", "☼",  // 0x08
    "►", "◄", "↕",  "‼", "¶",  "§", "▬", "↨",  // 0x10
    "↑", "↓", "→",  "←", "∟",  "↔", "▲", "▼",  // 0x18
    " ", "!", "\"", "#", "$",  "%", "&", "'",  // 0x20
    "(", ")", "*",  "+", ",",  "-", ".", "/",  // 0x28
    "0", "1", "2",  "3", "4",  "5", "6", "7",  // 0x30
    "8", "9", ":",  ";", "<",  "=", ">", "?",  // 0x38
    "@", "A", "B",  "C", "D",  "E", "F", "G",  // 0x40
    "H", "I", "J",  "K", "L",  "M", "N", "O",  // 0x48
    "P", "Q", "R",  "S", "T",  "U", "V", "W",  // 0x50
    "X", "Y", "Z",  "[", "\\", "]", "^", "_",  // 0x58
    "`", "a", "b",  "c", "d",  "e", "f", "g",  // 0x60
    "h", "i", "j",  "k", "l",  "m", "n", "o",  // 0x68
    "p", "q", "r",  "s", "t",  "u", "v", "w",  // 0x70
    "x", "y", "z",  "{", "|",  "}", "~", "⌂",  // 0x78
    "Ç", "ü", "é",  "â", "ä",  "à", "å", "ç",  // 0x80
    "ê", "ë", "è",  "ï", "î",  "ì", "Ä", "Å",  // 0x88
    "É", "æ", "Æ",  "ô", "ö",  "ò", "û", "ù",  // 0x90
    "ÿ", "Ö", "Ü",  "¢", "£",  "¥", "₧", "ƒ",  // 0x98
    "á", "í", "ó",  "ú", "ñ",  "Ñ", "ª", "º",  // 0xA0
    "¿", "⌐", "¬",  "½", "¼",  "¡", "«", "»",  // 0xA8
    "░", "▒", "▓",  "│", "┤",  "╡", "╢", "╖",  // 0xB0
    "╕", "╣", "║",  "╗", "╝",  "╜", "╛", "┐",  // 0xB8
    "└", "┴", "┬",  "├", "─",  "┼", "╞", "╟",  // 0xC0
    "╚", "╔", "╩",  "╦", "╠",  "═", "╬", "╧",  // 0xC8
    "╨", "╤", "╥",  "╙", "╘",  "╒", "╓", "╫",  // 0xD0
    "╪", "┘", "┌",  "█", "▄",  "▌", "▐", "▀",  // 0xD8
    "α", "ß", "Γ",  "π", "Σ",  "σ", "µ", "τ",  // 0xE0
    "Φ", "Θ", "Ω",  "δ", "∞",  "φ", "ε", "∩",  // 0xE8
    "≡", "±", "≥",  "≤", "⌠",  "⌡", "÷", "≈",  // 0xF0
    "°", "∙", "·",  "√", "ⁿ",  "²", "■", " ",  // 0xF8
};

}  // namespace

// An std::uint8_t always indexes inside the 256 entries.
std::string_view Cp437ToUtf8(std::uint8_t code) { return kGlyphs[code]; }

std::optional<std::uint8_t> Cp437FromUtf8(std::string_view character) {
  if (character.size() == 1) {
    const auto byte = static_cast<std::uint8_t>(character.front());
    if (byte >= kFirstPrintableAscii && byte <= kLastPrintableAscii) return byte;
    return std::nullopt;
  }
  for (int code = kFirstUpperCode; code < kCodePageSize; ++code) {
    if (kGlyphs[static_cast<std::size_t>(code)] == character)
      return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace orvane
