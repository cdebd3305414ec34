// Building the kitty graphics sequences and the PNG they carry.
#include "platform/terminal/kitty_image.h"

#include <zlib.h>

#include <algorithm>

#include "platform/terminal/input_decoder.h"

namespace orvane {
namespace {

// Each sequence built here opens with this and closes with kApcEnd; between them stand
// comma-separated keys and, where there is data, a semicolon and its base64 text.
constexpr std::string_view kApcStart = "\x1b_G";
constexpr std::string_view kApcEnd = "\x1b\\";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr int kBitDepth = 8;
constexpr int kColourTypePalette = 3;
constexpr std::uint8_t kFilterNone = 0;
constexpr int kByteBits = 8;
constexpr int kWordBytes = 4;
constexpr std::size_t kIhdrMethodBytes = 3;  // compression, filter, interlace: all 0
constexpr std::uint32_t kByteMask = 0xFF;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr std::size_t kMaxPaletteColours = 256;
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBase64GroupBits = 6;
constexpr std::uint32_t kBase64Mask = 0x3F;
constexpr std::size_t kBase64InBytes = 3;
constexpr std::size_t kBase64OutChars = 4;
constexpr int kPngFormat = 100;
constexpr int kQuietAll = 2;  // no OK and no error replies

// PNG stores its integers most significant byte first, so the shifts run 24, 16, 8, 0: a width of
// 640 (0x280) is appended as 00 02 80 after a leading 00.
void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = (kWordBytes - 1) * kByteBits; shift >= 0; shift -= kByteBits) {
    out += static_cast<char>((value >> shift) & kByteMask);
  }
}

// The length counts the data alone, while the CRC covers type and data, which is why the two are
// joined before crc32 runs over them.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed += data;
  out += typed;
  const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
  AppendBigEndian(out,
                  static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string KittyGraphicsQuery() {
  // The payload AAAA decodes to three zero bytes, exactly the one 24-bit pixel that s=1, v=1 and
  // f=24 announce. Unlike the other sequences this one has no q key, because its reply is wanted.
  return std::string(kApcStart) + "i=" + std::to_string(kGraphicsQueryId) +
         ",s=1,v=1,a=q,t=d,f=24;AAAA" + std::string(kApcEnd);
}

std::string PalettePng(int width, int height, const std::vector<std::uint8_t>& pixels,
                       const std::vector<std::uint32_t>& palette) {
  // The signs are tested before the casts, which would turn a negative size into a huge one;
  // multiplying as size_t keeps large sizes from overflowing int.
  if (width <= 0 || height <= 0 || palette.empty() || palette.size() > kMaxPaletteColours ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  // Every row starts with its filter byte; indices past the palette show its
  // first colour rather than break the picture.
  std::string raw;
  raw.reserve(pixels.size() + static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw += static_cast<char>(kFilterNone);
    for (int x = 0; x < width; ++x) {
      std::uint8_t index = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
      raw += static_cast<char>(index < palette.size() ? index : 0);
    }
  }
  // compress reads packed_size as the room available and overwrites it with the length used, so
  // the buffer starts at the worst case and is cut down afterwards.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
               reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header += static_cast<char>(kBitDepth);
  header += static_cast<char>(kColourTypePalette);
  header.append(kIhdrMethodBytes, '\0');  // deflate, adaptive filters, no interlace
  std::string colours;
  // Three bytes an entry, the top byte dropped: 0x00FF8000 becomes FF 80 00.
  for (std::uint32_t rgb : palette) {
    colours += static_cast<char>((rgb >> kRedShift) & kByteMask);
    colours += static_cast<char>((rgb >> kGreenShift) & kByteMask);
    colours += static_cast<char>(rgb & kByteMask);
  }
  std::string png(kPngSignature);
  // The order is fixed by PNG: IHDR first, the palette before the pixel data that refers to it,
  // IEND last.
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "PLTE", colours);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

std::string Base64(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + kBase64InBytes - 1) / kBase64InBytes * kBase64OutChars);
  for (std::size_t i = 0; i < bytes.size(); i += kBase64InBytes) {
    const std::size_t count = std::min(kBase64InBytes, bytes.size() - i);
    std::uint32_t group = 0;
    // Shifts three times even for a short last group, so its bytes stay at the top and the missing
    // ones count as zero bits.
    for (std::size_t k = 0; k < kBase64InBytes; ++k) {
      group <<= kByteBits;
      if (k < count) group |= static_cast<std::uint8_t>(bytes[i + k]);
    }
    for (std::size_t k = 0; k < kBase64OutChars; ++k) {
      const int shift = static_cast<int>(kBase64OutChars - 1 - k) * kBase64GroupBits;
      // A group of count bytes fills count + 1 characters: the single byte 0x4D gives indices 19
      // and 16, then padding, "TQ==".
      out += k <= count ? kBase64Alphabet[(group >> shift) & kBase64Mask] : '=';
    }
  }
  return out;
}

std::string KittyShowPng(std::string_view png, int columns, int rows) {
  const std::string data = Base64(png);
  std::string out;
  std::size_t offset = 0;
  bool first = true;
  // The body runs once even for empty data, giving one closing sequence without a payload.
  do {
    // 4096 is a multiple of four, so no base64 group is split: 10000 characters go as 4096, 4096
    // and 1808.
    const std::size_t length = std::min(kKittyChunkBytes, data.size() - offset);
    const bool last = offset + length >= data.size();
    out += kApcStart;
    // The first chunk carries the picture's keys; the rest only whether more come.
    if (first) {
      out += "a=T,f=" + std::to_string(kPngFormat) + ",i=" + std::to_string(kKittyImageId) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",C=1,";
    }
    // Quiet on every chunk: some terminals read q from each one.
    out += "q=" + std::to_string(kQuietAll) + ",";
    out += last ? "m=0;" : "m=1;";
    out.append(data, offset, length);
    out += kApcEnd;
    offset += length;
    first = false;
  } while (offset < data.size());
  return out;
}

std::string KittyDeleteImage() {
  return std::string(kApcStart) + "a=d,d=I,i=" + std::to_string(kKittyImageId) +
         ",q=" + std::to_string(kQuietAll) + std::string(kApcEnd);
}

}  // namespace orvane
