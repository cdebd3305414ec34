// Tests of the console font reader: the installed fonts of the three cell
// heights, both versions of the format with their Unicode tables, damaged
// files refused without reading past their data, and the choice of font.
#include "platform/graphics/console_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Where Debian's console-setup-linux puts its fonts. The test that reads them is skipped when the
// folder is missing.
const fs::path kInstalledFonts = "/usr/share/consolefonts";
constexpr int kTestHeight = 16;
constexpr std::uint8_t kBoxCorner = 0xC9;     // ╔
constexpr std::uint8_t kSingleLine = 0xC4;    // ─
constexpr std::uint8_t kDoubleLine = 0xCD;    // ═
constexpr std::uint8_t kRightPointer = 0x10;  // ►
constexpr std::uint8_t kFirstBoxCode = 0xB3;  // │
constexpr std::uint8_t kLastBoxCode = 0xDA;   // ┌
// Expected to be drawn blank, like 0 and the space, even by a font that does not list it.
constexpr std::uint8_t kLastCode = 0xFF;

// Looks at the whole array, so rows below the font's height have to be zero as well.
bool Blank(const GlyphRows& rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
}

// Rows from height on stay zero, so comparing with == also checks that a loaded glyph has nothing
// below its last row.
GlyphRows Filled(std::uint8_t pattern, int height = kTestHeight) {
  GlyphRows rows{};
  std::fill_n(rows.begin(), height, pattern);
  return rows;
}

// One glyph of a font built for a test: every row holds `pattern`; the
// characters it draws, and characters only in a sequence (not to be mapped).
struct TestGlyph {
  // Differs between the sample glyphs, so that a comparison with Filled tells which one was
  // chosen.
  std::uint8_t pattern;
  std::u32string characters;
  std::u32string sequence;
};

// Writes one to three bytes, which is enough up to U+FFFF. U+2554, for example, becomes E2 95 94.
void AppendUtf8(Bytes& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<std::uint8_t>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | cp >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xE0 | cp >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  }
}

// The lowest byte goes first: 32 in four bytes is 20 00 00 00.
void AppendLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The version 2 header: eight little-endian 32-bit words, the magic first.
constexpr int kWordBytes = 4;
// These are word indices with the magic as word 0, so the glyph count, field 4, takes bytes 16 to
// 19.
constexpr int kHeaderSizeField = 2;
constexpr int kGlyphCountField = 4;
constexpr int kWidthField = 7;

// Overwrites a word in place, and at() throws if the font is too short to hold it.
void SetField(Bytes& font, int field, std::uint32_t value) {
  for (int i = 0; i < kWordBytes; ++i) {
    font.at(field * kWordBytes + i) = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Lays out a 32-byte header, the bitmaps, then one table entry for each glyph. An entry holds its
// characters in UTF-8, after 0xFE an optional sequence, and ends with 0xFF. Neither marker byte
// can occur in UTF-8, so a reader can tell them from characters.
Bytes Psf2(const std::vector<TestGlyph>& glyphs, int height = kTestHeight) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  const auto count = static_cast<std::uint32_t>(glyphs.size());
  const auto rows = static_cast<std::uint32_t>(height);
  // version, header size, flags (a Unicode table), glyphs, bytes a glyph, height, width
  for (std::uint32_t value : {0u, 32u, 1u, count, rows, rows, 8u}) {
    AppendLittleEndian(out, value, kWordBytes);
  }
  // At a width of 8 a row is one byte, so a glyph takes as many bytes as it has rows.
  for (const TestGlyph& glyph : glyphs) out.insert(out.end(), height, glyph.pattern);
  for (const TestGlyph& glyph : glyphs) {
    for (char32_t cp : glyph.characters) AppendUtf8(out, cp);
    if (!glyph.sequence.empty()) {
      out.push_back(0xFE);
      for (char32_t cp : glyph.sequence) AppendUtf8(out, cp);
    }
    out.push_back(0xFF);
  }
  return out;
}

// Version 1 always has 256 (or 512) glyphs; those not listed are empty.
Bytes Psf1(const std::vector<TestGlyph>& glyphs, int height = kTestHeight) {
  constexpr int kGlyphs = 256;
  // The header is four bytes with the glyph height last, so the bitmaps begin at offset 4.
  Bytes out = {0x36, 0x04, 0x02, static_cast<std::uint8_t>(height)};
  for (int i = 0; i < kGlyphs; ++i) {
    out.insert(out.end(), height, i < static_cast<int>(glyphs.size()) ? glyphs[i].pattern : 0);
  }
  // The table uses 16-bit units, with 0xFFFE before a sequence and 0xFFFF at the end of an entry.
  // Unlisted glyphs still get their end mark, because an entry belongs to a glyph by position
  // alone.
  for (int i = 0; i < kGlyphs; ++i) {
    if (i < static_cast<int>(glyphs.size())) {
      for (char32_t cp : glyphs[i].characters) AppendLittleEndian(out, cp, 2);
      if (!glyphs[i].sequence.empty()) {
        AppendLittleEndian(out, 0xFFFE, 2);
        for (char32_t cp : glyphs[i].sequence) AppendLittleEndian(out, cp, 2);
      }
    }
    AppendLittleEndian(out, 0xFFFF, 2);
  }
  return out;
}

// A failed ASSERT leaves just this helper; the calling test goes on.
void WriteFile(const fs::path& file, const Bytes& bytes, bool compressed) {
  gzFile out = gzopen(file.c_str(), compressed ? "wb" : "wbT");  // T: written as it is
  ASSERT_NE(out, nullptr);
  // For the empty font both sides are 0, so that case passes too.
  ASSERT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  // zlib may hold data back until the close, so a failed write can first show here.
  ASSERT_EQ(gzclose(out), Z_OK);
}

// '?', one glyph for 'A' and the corner, the black triangle, a glyph named
// only in a sequence, and the box lines (for the choice of font).
std::vector<TestGlyph> SampleGlyphs() {
  // The corner U+2554 is listed twice, with 'A' and among the box lines, and the tests expect the
  // earlier glyph. The triangle is U+25B6, not the U+25BA of the code page, so drawing that code
  // needs a substitute character.
  return {
      {0x3C, U"?", U""},
      {0x81, U"A\u2554", U""},
      {0x7E, U"\u25B6", U""},
      {0x18, U"", U"B\u0301"},
      {0xFF, U"│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌", U""},
  };
}

TEST(ConsoleFontTest, InstalledFontsDrawTheCodePage) {
  if (!fs::is_directory(kInstalledFonts)) {
    GTEST_SKIP() << "no console fonts: install the Debian package console-setup-linux";
  }
  for (int height : {8, 14, 16}) {
    SCOPED_TRACE(height);
    const ConsoleFont& font = ConsoleFontForCellHeight(height);
    EXPECT_EQ(font.height(), height);
    const GlyphRows& letter = font.Glyph('A');
    const GlyphRows& corner = font.Glyph(kBoxCorner);
    const GlyphRows& line = font.Glyph(kSingleLine);
    for (const GlyphRows* glyph : {&letter, &corner, &line}) EXPECT_FALSE(Blank(*glyph));
    // The three must differ from one another, or a font that drew them all with its replacement
    // glyph would pass.
    EXPECT_NE(letter, corner);
    EXPECT_NE(letter, line);
    EXPECT_NE(corner, line);
    EXPECT_NE(font.Glyph(kDoubleLine), line);  // double lines are not drawn single
    // Runs over 0xB3 to 0xDA, 40 codes. The counter is a single byte, so the last code must stay
    // below 0xFF for the loop to end.
    for (std::uint8_t code = kFirstBoxCode; code <= kLastBoxCode; ++code) {
      // Covers is asked because Glyph also returns something for a character that the font lacks.
      EXPECT_TRUE(font.Covers(code)) << int{code};
    }
    for (std::uint8_t empty : {std::uint8_t{0}, std::uint8_t{' '}, kLastCode}) {
      EXPECT_TRUE(Blank(font.Glyph(empty))) << int{empty};
    }
  }
}

TEST(ConsoleFontTest, BothVersionsMapTheCodePageThroughTheUnicodeTable) {
  testing::TemporaryFolder folder;
  struct Case {
    const char* name;
    Bytes bytes;
    bool compressed;
  };
  const Case cases[] = {
      {"version2.psf.gz", Psf2(SampleGlyphs()), true},
      {"version1.psf", Psf1(SampleGlyphs()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One file is compressed and the other plain, so Load has to accept both.
    WriteFile(folder.path() / c.name, c.bytes, c.compressed);
    const ConsoleFont font = ConsoleFont::Load(folder.path() / c.name);
    EXPECT_EQ(font.height(), kTestHeight);
    EXPECT_EQ(font.Glyph('A'), Filled(0x81));
    EXPECT_EQ(font.Glyph(kBoxCorner), Filled(0x81));  // a second character of the same glyph
    // The font holds the look-alike U+25B6, which counts as covering this code.
    EXPECT_EQ(font.Glyph(kRightPointer), Filled(0x7E));
    EXPECT_TRUE(font.Covers(kRightPointer));
    // Characters of sequences only, and ones the font lacks, are drawn as '?'.
    for (std::uint8_t lacking : {std::uint8_t{'B'}, std::uint8_t{'z'}}) {
      // 'B' occurs just at the start of a sequence and 'z' nowhere, so both fall back to the glyph
      // of '?'.
      EXPECT_EQ(font.Glyph(lacking), Filled(0x3C)) << lacking;
      EXPECT_FALSE(font.Covers(lacking));
    }
    // The sample lists no glyph for 0 or 0xFF, yet they are blank and not drawn as '?'.
    EXPECT_TRUE(Blank(font.Glyph(0)));
    EXPECT_TRUE(Blank(font.Glyph(kLastCode)));
  }
}

TEST(ConsoleFontTest, WithoutAQuestionMarkLackingCharactersAreBlank) {
  testing::TemporaryFolder folder;
  WriteFile(folder.path() / "font.psf", Psf2({{0x81, U"A", U""}}), false);
  // With no '?' to fall back on, a lacking character gives empty rows, not an error.
  EXPECT_TRUE(Blank(ConsoleFont::Load(folder.path() / "font.psf").Glyph('B')));
}

TEST(ConsoleFontTest, DamagedFilesAreRefused) {
  testing::TemporaryFolder folder;
  const Bytes good = Psf2(SampleGlyphs());
  // Works on a copy, so each case differs from the valid font by its one change, and the refusal
  // can be put down to that.
  auto changed = [&](auto change) {
    Bytes bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // The header is 32 bytes, so 20 bytes end inside it and 51 inside the second glyph. The huge
  // values test the arithmetic: five glyphs take 80 bytes, and 0xFFFFFFF0 + 80 wraps to 64 in 32
  // bits, which would seem to fit. The malformed case replaces the last byte of E2 94 8C, so a
  // three-byte character lacks its final continuation byte.
  const Case cases[] = {
      {"empty", {}, "not a PSF font"},
      {"bad magic", changed([](Bytes& b) { b[1] = 0; }), "not a PSF font"},
      {"header cut short", changed([](Bytes& b) { b.resize(20); }), "header is cut short"},
      {"glyphs cut short", changed([](Bytes& b) { b.resize(32 + kTestHeight + 3); }),
       "glyphs run past"},
      {"a billion glyphs", changed([](Bytes& b) { SetField(b, kGlyphCountField, 1'000'000'000); }),
       "glyphs run past"},
      {"header past the end", changed([](Bytes& b) { SetField(b, kHeaderSizeField, 0xFFFFFFF0); }),
       "glyphs run past"},
      {"table runs off the end", changed([](Bytes& b) { b.pop_back(); }), "table is cut short"},
      {"malformed UTF-8", changed([](Bytes& b) { b[b.size() - 2] = 0xC3; }), "malformed UTF-8"},
      {"nine pixels wide", changed([](Bytes& b) { SetField(b, kWidthField, 9); }), "9 pixels wide"},
      {"version 1 table runs off the end",
       [] {
         Bytes b = Psf1(SampleGlyphs());
         // Removes half of the last 16-bit end mark.
         b.pop_back();
         return b;
       }(),
       "table is cut short"},
      {"version 1 glyphs cut short",
       [] {
         Bytes b = Psf1(SampleGlyphs());
         // After the header, 100 bytes hold six glyphs of 16 rows and part of a seventh, far short
         // of 256.
         b.resize(4 + 100);
         return b;
       }(),
       "glyphs run past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / "damaged.psf.gz";
    WriteFile(file, c.bytes, true);
    try {
      ConsoleFont::Load(file);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      // The message has to name the file as well as the reason, so that a user can tell which font
      // is damaged.
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(ConsoleFont::Load(folder.path() / "absent.psf.gz"), std::runtime_error);
}

TEST(ConsoleFontTest, ChoosesAFontWithTheBoxLines) {
  testing::TemporaryFolder folder;
  // A preferred name without box lines is passed over; of the others the one
  // covering most of the code page is taken, whatever its name.
  std::vector<TestGlyph> fewer = SampleGlyphs();
  // Leaves this font one character short of the full sample, so coverage has to outweigh its
  // earlier name.
  fewer.erase(fewer.begin());  // no '?'
  // After the erase the front glyph is the one for 'A', which now differs from the full sample's.
  fewer.front().pattern = 0x42;
  // Lists nothing but 'A', so it has no box lines.
  WriteFile(folder.path() / "FullGreek-VGA16.psf.gz", Psf2({{0x81, U"A", U""}}), true);
  WriteFile(folder.path() / "Aaa-VGA16.psf.gz", Psf2(fewer), true);
  WriteFile(folder.path() / "Zzz-VGA16.psf.gz", Psf2(SampleGlyphs()), true);
  WriteFile(folder.path() / "Other-VGA16.psf.gz", Psf2(SampleGlyphs(), 8), true);  // wrong height
  // Just the full sample at 16 rows gives this result: the first two fonts have no '?' and would
  // be blank, and the 8-row font would fill half the rows.
  EXPECT_EQ(FindConsoleFont(folder.path(), kTestHeight).Glyph('?'), Filled(0x3C));
}

TEST(ConsoleFontTest, NoFontsNameThePackage) {
  testing::TemporaryFolder folder;
  try {
    // An empty folder has to end in an exception whose message names the package to install.
    FindConsoleFont(folder.path(), kTestHeight);
    ADD_FAILURE() << "found a font in an empty folder";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("console-setup-linux"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvane
