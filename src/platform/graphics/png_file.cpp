// The PNG writer of graphics dumps, through libpng's simplified interface,
// which reports errors as return values rather than by long jumps.
#include "platform/graphics/png_file.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orvane {
namespace {

constexpr int kPaletteColours = 16;
constexpr int kBytesPerColour = 3;  // red, green, blue
constexpr std::uint8_t kColourIndexMask = kPaletteColours - 1;
constexpr int kTwoColourModes[] = {2, 3};

using Palette = std::array<png_byte, kPaletteColours * kBytesPerColour>;

// The sixteen colours of the PC adaptor, 0 to 15.
constexpr Palette kPcColours = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,  // 0-3
    0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,  // 4-7
    0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,  // 8-11
    0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF,  // 12-15
};

constexpr png_byte kFull = 0xFF;

Palette PaletteOf(int mode) {
  for (int two_colour : kTwoColourModes) {
    if (mode != two_colour) continue;
    // Black and white only: the foreground of these modes is colour 1,
    // which the PC's palette would show blue.
    Palette palette{};
    for (std::size_t i = kBytesPerColour; i < palette.size(); ++i) palette[i] = kFull;
    return palette;
  }
  return kPcColours;
}

[[noreturn]] void Throw(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("cannot write graphics picture " + path.string() + ": " + why);
}

// The temporary file: removed again unless it was renamed into place.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~PendingFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Returns an error text, empty on success.
  std::string Open() {
    file_ = std::fopen(path_.c_str(), "wb");
    return file_ == nullptr ? std::strerror(errno) : "";
  }
  FILE* file() const { return file_; }
  std::string Close() {
    int result = std::fclose(file_);
    file_ = nullptr;
    return result != 0 ? std::strerror(errno) : "";
  }
  std::string RenameTo(const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    if (error) return error.message();
    kept_ = true;
    return "";
  }

 private:
  std::filesystem::path path_;
  FILE* file_ = nullptr;
  bool kept_ = false;
};

}  // namespace

void WriteGraphicsPng(const GraphicsSnapshot& snapshot, const std::filesystem::path& path) {
  if (snapshot.width <= 0 || snapshot.height <= 0) Throw(path, "no graphics mode is on");
  if (snapshot.pixels.size() != static_cast<std::size_t>(snapshot.width) * snapshot.height) {
    Throw(path, "the snapshot's pixels do not match its size");
  }
  // Indices past the palette would make libpng refuse the picture.
  std::vector<png_byte> indices(snapshot.pixels.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = snapshot.pixels[i] & kColourIndexMask;
  }
  const Palette palette = PaletteOf(snapshot.mode);

  std::filesystem::path temporary = path;
  temporary += ".tmp";
  PendingFile pending(temporary);
  if (std::string error = pending.Open(); !error.empty()) Throw(path, error);

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(snapshot.width);
  image.height = static_cast<png_uint_32>(snapshot.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kPaletteColours;
  const int written = png_image_write_to_stdio(&image, pending.file(), 0, indices.data(),
                                               snapshot.width, palette.data());
  const std::string png_message = image.message;
  png_image_free(&image);
  if (written == 0) Throw(path, png_message);

  if (std::string error = pending.Close(); !error.empty()) Throw(path, error);
  if (std::string error = pending.RenameTo(path); !error.empty()) Throw(path, error);
}

}  // namespace orvane
