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

#include "platform/graphics/pc_palette.h"

namespace orvane {
namespace {

// Turns a framebuffer snapshot into a paletted PNG on disk. The snapshot's size is checked first,
// then its pixels are masked to palette indices and a colour map is built for its mode, and libpng
// writes both to a temporary file. PendingFile owns that file and needs the order Open, write,
// Close, RenameTo. A failure at any step throws, and its destructor then deletes the temporary
// file.
constexpr int kBytesPerColour = 3;  // red, green, blue
constexpr int kBitsPerByte = 8;
constexpr std::uint32_t kByteMask = 0xFF;

using Palette = std::array<png_byte, kPcColourCount * kBytesPerColour>;

// The PC's colours as the mode shows them, as libpng's red, green, blue bytes.
Palette PaletteOf(int mode) {
  Palette palette{};
  for (int index = 0; index < kPcColourCount; ++index) {
    const std::uint32_t rgb = PcColourOf(mode, static_cast<std::uint8_t>(index));
    for (int byte = 0; byte < kBytesPerColour; ++byte) {
      // The highest byte goes first: colour 6, 0xAA5500, is shifted by 16, 8 and 0 and puts AA,
      // 55, 00 at bytes 18 to 20.
      const int shift = (kBytesPerColour - 1 - byte) * kBitsPerByte;
      palette[static_cast<std::size_t>(index * kBytesPerColour + byte)] =
          static_cast<png_byte>((rgb >> shift) & kByteMask);
    }
  }
  return palette;
}

[[noreturn]] void Throw(const std::filesystem::path& path, const std::string& why) {
  throw std::runtime_error("cannot write graphics picture " + path.string() + ": " + why);
}

// The temporary file: removed again unless it was renamed into place.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path path) : path_(std::move(path)) {}
  // The stream is closed before the file is removed. Removal uses the error_code overload because
  // this also runs while an exception from Throw unwinds.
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
    // Closing flushes buffered bytes, so a full disk may show only here. The pointer is cleared
    // even on failure, since a second fclose on the stream would be undefined.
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
  // The product is taken in size_t, so it cannot overflow int. libpng reads width bytes for each
  // of height rows, and a shorter buffer would be read past its end.
  if (snapshot.pixels.size() != static_cast<std::size_t>(snapshot.width) * snapshot.height) {
    Throw(path, "the snapshot's pixels do not match its size");
  }
  // Indices past the palette would make libpng refuse the picture.
  std::vector<png_byte> indices(snapshot.pixels.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = snapshot.pixels[i] & kPcColourIndexMask;
  }
  const Palette palette = PaletteOf(snapshot.mode);

  std::filesystem::path temporary = path;
  // The suffix is appended, so a.png becomes a.png.tmp in the same directory, where a rename need
  // not cross file systems.
  temporary += ".tmp";
  PendingFile pending(temporary);
  if (std::string error = pending.Open(); !error.empty()) Throw(path, error);

  png_image image;
  // libpng requires the structure zeroed, with the version set, before the write call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(snapshot.width);
  image.height = static_cast<png_uint_32>(snapshot.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kPcColourCount;
  const int written = png_image_write_to_stdio(&image, pending.file(), 0, indices.data(),
                                               snapshot.width, palette.data());
  const std::string png_message = image.message;
  // Freed before the result is tested, so the throwing path releases libpng's state too.
  png_image_free(&image);
  if (written == 0) Throw(path, png_message);

  // Closing comes before the rename, so a late write error leaves the old target untouched.
  if (std::string error = pending.Close(); !error.empty()) Throw(path, error);
  if (std::string error = pending.RenameTo(path); !error.empty()) Throw(path, error);
}

}  // namespace orvane
