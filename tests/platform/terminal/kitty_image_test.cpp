// The kitty graphics pieces: the PNG is one a decoder reads back pixel for
// pixel, base64 is the standard alphabet and padding, and an image goes out
// in chunks of at most 4096 bytes with only the first carrying its keys.
#include "platform/terminal/kitty_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Takes apart what the encoders return using small readers written here, so a fault in an encoder
// is not hidden by sharing its code. ReadChunks walks a PNG with BigEndian and checks its framing,
// then the test inflates the pixel data with zlib. The chunk test splits the escape sequences at
// their terminators and joins the payloads again; short outputs are compared with literal text.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast to an unsigned byte matters where char is signed: 0x89 would otherwise sign-extend
  // and overwrite the higher bytes. 00 00 01 02 gives 258.
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

struct PngChunk {
  std::string type;
  std::string data;
};

// The chunks after the signature, each CRC checked.
std::vector<PngChunk> ReadChunks(const std::string& png) {
  std::vector<PngChunk> chunks;
  std::size_t at = 8;
  // Twelve bytes is the smallest chunk: length, type and CRC, four each, around empty data.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian(png, at);
    // The CRC covers the type and the data but not the length, so the two are cut out together.
    const std::string typed = png.substr(at + 4, 4 + length);
    const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
    EXPECT_EQ(BigEndian(png, at + 8 + length), crc32(0L, bytes, static_cast<uInt>(typed.size())))
        << typed.substr(0, 4);
    chunks.push_back({typed.substr(0, 4), typed.substr(4)});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

TEST(KittyImageTest, PalettePngDecodesToThePixelsAndColours) {
  const std::vector<std::uint8_t> pixels{0, 1, 2, 1, 0, 2};  // 3 x 2
  const std::vector<std::uint32_t> palette{0x000000, 0xFF5555, 0x123456};
  const std::string png = PalettePng(3, 2, pixels, palette);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const std::vector<PngChunk> chunks = ReadChunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(BigEndian(chunks[0].data, 0), 3u);
  EXPECT_EQ(BigEndian(chunks[0].data, 4), 2u);
  // Eight bits a pixel, colour type 3 for a palette, then three zeros. The explicit length keeps
  // those zeros, at which a plain literal would end.
  EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x03\x00\x00\x00", 5));
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[1].data, std::string("\x00\x00\x00\xFF\x55\x55\x12\x34\x56", 9));
  EXPECT_EQ(chunks[2].type, "IDAT");
  EXPECT_EQ(chunks[3].type, "IEND");
  // Two rows of one filter byte and three pixels make 8 bytes. The 0xFF filling shows a byte that
  // inflating left unwritten.
  std::string rows(8, '\xFF');
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(chunks[2].data.data()),
                       static_cast<uLong>(chunks[2].data.size())),
            Z_OK);
  EXPECT_EQ(rows, std::string("\x00\x00\x01\x02\x00\x01\x00\x02", 8));  // filter byte, 3 pixels

  EXPECT_EQ(PalettePng(3, 3, pixels, palette), "") << "pixels that do not fill the size";
}

TEST(KittyImageTest, Base64PadsTheLastGroup) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("M"), "TQ==");
  EXPECT_EQ(Base64("Ma"), "TWE=");
  EXPECT_EQ(Base64("Man"), "TWFu");
  // The sextets are 63, 63, 59 and 61; sign-extended input bytes would spoil them.
  EXPECT_EQ(Base64("\xFF\xFE\xFD"), "//79");
}

TEST(KittyImageTest, ImagesGoInChunksAndOnlyTheFirstCarriesTheKeys) {
  const std::string png(10000, 'x');  // 13,336 base64 bytes: four chunks
  const std::string out = KittyShowPng(png, 67, 25);
  std::vector<std::string> chunks;
  std::string data;
  for (std::size_t at = 0; at < out.size();) {
    // Each sequence must start exactly where the last one ended, so stray bytes between chunks
    // fail.
    ASSERT_EQ(out.compare(at, 3, "\x1b_G"), 0) << at;
    const std::size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string body = out.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    ASSERT_NE(semicolon, std::string::npos);
    chunks.push_back(body.substr(0, semicolon));
    EXPECT_LE(body.size() - semicolon - 1, kKittyChunkBytes);
    data += body.substr(semicolon + 1);
    at = end + 2;
  }
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0], "a=T,f=100,i=1,c=67,r=25,C=1,q=2,m=1");
  EXPECT_EQ(chunks[1], "q=2,m=1");
  EXPECT_EQ(chunks[2], "q=2,m=1");
  EXPECT_EQ(chunks[3], "q=2,m=0");
  EXPECT_EQ(data, Base64(png));

  EXPECT_EQ(KittyShowPng("ab", 1, 1), "\x1b_Ga=T,f=100,i=1,c=1,r=1,C=1,q=2,m=0;YWI=\x1b\\");
  EXPECT_EQ(KittyDeleteImage(), "\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
  EXPECT_EQ(KittyGraphicsQuery(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\");
}

}  // namespace
}  // namespace orvane
