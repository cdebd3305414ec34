// The pieces of the kitty graphics protocol the terminal front-end uses: a
// drawing packed as a small paletted PNG, and the escape sequences that put
// it on the screen (sent in base64 chunks, as the protocol requires), ask
// whether the terminal can show it and delete it again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The one image the program shows; sending it again replaces it.
inline constexpr int kKittyImageId = 1;
// The protocol's largest chunk of base64 data in one escape sequence.
inline constexpr std::size_t kKittyChunkBytes = 4096;

// Asks whether the terminal takes images (a 1 x 1 RGB test image it need not
// keep); the answer comes before the device attributes asked after it.
std::string KittyGraphicsQuery();

// An 8-bit paletted PNG of width x height colour indices (row by row) in
// the given 0x00RRGGBB palette. Fails (empty) on a size the pixels do not
// fill.
std::string PalettePng(int width, int height, const std::vector<std::uint8_t>& pixels,
                       const std::vector<std::uint32_t>& palette);

std::string Base64(std::string_view bytes);

// Transmits the PNG and shows it at the cursor, scaled to columns x rows
// cells, the cursor left where it is, with no replies from the terminal.
std::string KittyShowPng(std::string_view png, int columns, int rows);
// Removes the image and frees its data.
std::string KittyDeleteImage();

}  // namespace orvane
