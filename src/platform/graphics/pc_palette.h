// The colours the PC's adaptor shows: the sixteen colours of its palette and
// the rule of the two-colour modes, shared by everything that turns colour
// indices into pictures (the PNG dumps, the window front-end), so they all
// show a drawing alike.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane {

inline constexpr int kPcColourCount = 16;
inline constexpr std::uint8_t kPcColourIndexMask = kPcColourCount - 1;

// 0x00RRGGBB, colours 0 to 15.
inline constexpr std::array<std::uint32_t, kPcColourCount> kPcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline constexpr std::uint32_t kPcBlack = 0x000000;
inline constexpr std::uint32_t kPcWhite = 0xFFFFFF;

// The black-and-white graphics modes.
inline constexpr std::array<int, 2> kPcTwoColourModes = {2, 3};

constexpr bool IsPcTwoColourMode(int mode) {
  return std::find(kPcTwoColourModes.begin(), kPcTwoColourModes.end(), mode) !=
         kPcTwoColourModes.end();
}

// The colour a pixel of the given index shows in a mode (0 for the text
// mode). The two-colour modes draw in colour 1, which the palette would show
// blue, so there every colour but 0 is white. Indices past 15 keep their low
// four bits, as the adaptor's four colour planes do.
constexpr std::uint32_t PcColourOf(int mode, std::uint8_t index) {
  const std::uint8_t colour = index & kPcColourIndexMask;
  if (IsPcTwoColourMode(mode)) return colour != 0 ? kPcWhite : kPcBlack;
  return kPcColours[static_cast<std::size_t>(colour)];  // four bits index inside the sixteen
}

}  // namespace orvane
