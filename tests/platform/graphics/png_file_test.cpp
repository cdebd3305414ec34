// The PNG writer of graphics dumps: pictures read back with libpng, the
// black-and-white modes, and failures reported with the file's name.
#include "platform/graphics/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace orvane {
namespace {

using Rgb = std::array<int, 3>;

// The flag tells how the file stores its colours; the bytes here are plain RGB whichever way that
// is.
struct Picture {
  int width = 0;
  int height = 0;
  bool paletted = false;
  std::vector<png_byte> rgb;  // three bytes a pixel, row by row

  Rgb At(int x, int y) const {
    // In a 640-wide picture (5, 5) starts at byte (5 * 640 + 5) * 3 = 9615. The checked at() makes
    // the empty picture of a failed read throw instead of reading past its end.
    std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb.at(at), rgb.at(at + 1), rgb.at(at + 2)};
  }
};

Picture ReadPng(const std::filesystem::path& path) {
  png_image image;
  // libpng's simplified reader needs the structure zeroed and its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << image.message;
    return {};
  }
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // This has to be read before the next line replaces the file's format with the one wanted for
  // the output.
  picture.paletted = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  // The size depends on the format, so it is computed after the change to RGB. The row stride of 0
  // passed below means rows without gaps.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << image.message;
  }
  return picture;
}

TEST(PngFile, SixteenColourModesUseThePcColours) {
  testing::TemporaryFolder folder;
  Framebuffer fb;
  fb.SetMode(12);
  fb.Line(0, 0, 639, 0);
  fb.SetPixel(5, 5, 1);
  fb.SetPixel(6, 5, 6);
  fb.SetPixel(639, 479, 9);
  const auto path = folder.path() / "drawing.png";
  WriteGraphicsPng(fb.Snapshot(), path);
  WriteGraphicsPng(fb.Snapshot(), path);  // replacing an older picture

  Picture picture = ReadPng(path);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_TRUE(picture.paletted);
  EXPECT_EQ(picture.At(0, 0), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(picture.At(5, 5), (Rgb{0x00, 0x00, 0xAA}));
  // Colour 6 is the PC's brown, with its green halved, not the dark yellow AA AA 00.
  EXPECT_EQ(picture.At(6, 5), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(picture.At(639, 479), (Rgb{0x55, 0x55, 0xFF}));
  EXPECT_EQ(picture.At(1, 1), (Rgb{0, 0, 0}));
  // Nothing but the picture is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(PngFile, TwoColourModesAreBlackAndWhite) {
  testing::TemporaryFolder folder;
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    Framebuffer fb;
    fb.SetMode(mode);
    // The point is drawn in colour 1, which the sixteen-colour palette would show as blue; here it
    // must come out white.
    fb.PlotPoint(3, 4);
    const GraphicsModeInfo info = fb.Info();
    const auto path = folder.path() / ("mode" + std::to_string(mode) + ".png");
    WriteGraphicsPng(fb.Snapshot(), path);
    Picture picture = ReadPng(path);
    EXPECT_EQ(picture.width, info.width);
    EXPECT_EQ(picture.height, info.height);
    EXPECT_EQ(picture.At(3, 4), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(picture.At(4, 4), (Rgb{0, 0, 0}));
  }
}

TEST(PngFile, FailuresNameTheFile) {
  testing::TemporaryFolder folder;
  Framebuffer fb;
  fb.SetMode(9);
  // A write that succeeds gives a text without the file's name, so the searches below fail.
  auto message_of = [](const GraphicsSnapshot& snapshot, const std::filesystem::path& path) {
    try {
      WriteGraphicsPng(snapshot, path);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // The parent folder does not exist, and the writer must report that rather than create it.
  const auto missing = folder.path() / "missing" / "drawing.png";
  EXPECT_NE(message_of(fb.Snapshot(), missing).find(missing.string()), std::string::npos);

  const auto path = folder.path() / "drawing.png";
  // A framebuffer without a graphics mode has no pixels to write.
  EXPECT_NE(message_of(Framebuffer().Snapshot(), path).find("drawing.png"), std::string::npos);
  GraphicsSnapshot torn = fb.Snapshot();
  // One byte fewer than width times height: the sizes no longer agree, and the snapshot must be
  // refused.
  torn.pixels.pop_back();
  EXPECT_NE(message_of(torn, path).find("drawing.png"), std::string::npos);
  // Neither refused snapshot may leave a file behind, not even a partial one.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace orvane
