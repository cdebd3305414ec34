// Reading PSF console fonts and choosing an installed one per cell height.
// The whole (decompressed) file is read into memory first, then every field
// is checked against what is really there before it is used.
#include "platform/graphics/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// No console font comes near this; the cap keeps a hostile file (or a gzip
// bomb) from taking the memory.
constexpr std::size_t kMaxFontFileBytes = 8 << 20;
constexpr unsigned kReadChunkBytes = 64 << 10;

constexpr std::array<std::uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::size_t kPsf1HeaderBytes = 4;
constexpr std::size_t kPsf1ModeOffset = 2;
constexpr std::size_t kPsf1HeightOffset = 3;
constexpr std::uint8_t kPsf1Has512Glyphs = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint32_t kPsf1SmallGlyphCount = 256;
constexpr std::uint32_t kPsf1LargeGlyphCount = 512;
constexpr char32_t kPsf1Separator = 0xFFFF;
constexpr char32_t kPsf1SequenceStart = 0xFFFE;

constexpr std::array<std::uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf2HeaderBytes = 32;
// The header is eight little-endian 32-bit words, the magic being word 0.
constexpr std::size_t kPsf2HeaderSizeField = 2;
constexpr std::size_t kPsf2FlagsField = 3;
constexpr std::size_t kPsf2GlyphCountField = 4;
constexpr std::size_t kPsf2GlyphBytesField = 5;
constexpr std::size_t kPsf2HeightField = 6;
constexpr std::size_t kPsf2WidthField = 7;
constexpr std::size_t kPsf2FieldBytes = 4;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

constexpr int kBitsPerByte = 8;

// UTF-8 lead bytes: which bits tell the length, and the least value a
// sequence of that length may carry (shorter forms are malformed).
struct Utf8Form {
  std::uint8_t tag_mask;
  std::uint8_t tag;
  std::size_t length;
  char32_t least_value;
};
constexpr std::array<Utf8Form, 4> kUtf8Forms = {{
    {0x80, 0x00, 1, 0x0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
}};
constexpr std::uint8_t kContinuationMask = 0xC0;
constexpr std::uint8_t kContinuationTag = 0x80;
constexpr int kContinuationBits = 6;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// The codes the PC draws empty whatever the font holds.
constexpr std::array<std::uint8_t, 2> kEmptyCodes = {0x00, 0xFF};
constexpr char32_t kQuestionMark = U'?';

// Fonts commonly list the black triangles U+25B6 and U+25C0 where the code
// page names the pointers U+25BA and U+25C4; the shapes are the same.
struct AlternateCodePoint {
  char32_t wanted;
  char32_t alternate;
};
constexpr std::array<AlternateCodePoint, 2> kAlternateCodePoints = {{
    {U'\u25BA', U'\u25B6'},
    {U'\u25C4', U'\u25C0'},
}};

constexpr std::uint8_t kFirstBoxDrawingCode = 0xB3;
constexpr std::uint8_t kLastBoxDrawingCode = 0xDA;

constexpr std::string_view kInstalledFontFolder = "/usr/share/consolefonts";
constexpr std::string_view kFontsMissingMessage =
    "the console fonts are missing: install the Debian package console-setup-linux";
constexpr std::string_view kFontFileEnding = ".psf.gz";

// Preferred fonts per cell height. Only the "Full" sets draw the double box
// lines as double lines; the Uni2 sets share one glyph for single and double.
constexpr std::size_t kPreferredFontsPerHeight = 3;
struct FontChoice {
  int cell_height;
  std::array<std::string_view, kPreferredFontsPerHeight> preferred;
};
constexpr std::array<FontChoice, 3> kFontChoices = {{
    {8, {"FullGreek-VGA8.psf.gz", "FullCyrSlav-VGA8.psf.gz", "Uni2-VGA8.psf.gz"}},
    {14, {"FullGreek-VGA14.psf.gz", "FullCyrSlav-VGA14.psf.gz", "Uni2-VGA14.psf.gz"}},
    {16, {"FullGreek-VGA16.psf.gz", "FullCyrSlav-VGA16.psf.gz", "Uni2-VGA16.psf.gz"}},
}};

[[noreturn]] void Refuse(const fs::path& file, std::string_view reason) {
  throw std::runtime_error("console font " + file.string() + ": " + std::string(reason));
}

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};

// gzread passes files that are not compressed through unchanged.
std::vector<std::uint8_t> ReadFontFile(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) Refuse(file, "no such file");
  std::unique_ptr<gzFile_s, GzCloser> in(gzopen(file.c_str(), "rb"));
  if (!in) Refuse(file, "cannot be opened");
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> chunk(kReadChunkBytes);
  for (;;) {
    const int count = gzread(in.get(), chunk.data(), kReadChunkBytes);
    if (count < 0) {
      int code = Z_OK;
      Refuse(file, std::string("cannot be read (") + gzerror(in.get(), &code) + ")");
    }
    if (count == 0) break;
    const auto bytes = static_cast<std::size_t>(count);
    if (data.size() + bytes > kMaxFontFileBytes) Refuse(file, "too large for a console font");
    data.insert(data.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(bytes));
  }
  return data;
}

bool StartsWith(std::span<const std::uint8_t> data, std::span<const std::uint8_t> prefix) {
  return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

// The code point starting at bytes[pos], moving pos past it; nothing for a
// malformed or cut-short sequence (pos is then left where it was).
std::optional<char32_t> DecodeUtf8(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  if (pos >= bytes.size()) return std::nullopt;
  const std::uint8_t lead = bytes[pos];
  const auto form = std::find_if(kUtf8Forms.begin(), kUtf8Forms.end(),
                                 [&](const Utf8Form& f) { return (lead & f.tag_mask) == f.tag; });
  if (form == kUtf8Forms.end() || bytes.size() - pos < form->length) return std::nullopt;
  char32_t value = lead & static_cast<std::uint8_t>(~form->tag_mask);
  for (std::size_t i = 1; i < form->length; ++i) {
    const std::uint8_t byte = bytes[pos + i];
    if ((byte & kContinuationMask) != kContinuationTag) return std::nullopt;
    value = (value << kContinuationBits) | (byte & static_cast<std::uint8_t>(~kContinuationMask));
  }
  if (value < form->least_value || value > kLastCodePoint ||
      (value >= kFirstSurrogate && value <= kLastSurrogate)) {
    return std::nullopt;
  }
  pos += form->length;
  return value;
}

std::optional<char32_t> CodePointOf(std::uint8_t cp437_code) {
  const std::string_view text = Cp437ToUtf8(cp437_code);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t pos = 0;
  return DecodeUtf8(std::span(bytes, text.size()), pos);
}

// The glyph numbers of the code points the code page needs. Only those are
// kept, so a table with millions of entries costs no memory.
class GlyphIndex {
 public:
  GlyphIndex() {
    for (int code = 0; code < kCodePageSize; ++code) {
      if (auto cp = CodePointOf(static_cast<std::uint8_t>(code))) glyph_of_.emplace(*cp, kNone);
    }
    for (const AlternateCodePoint& pair : kAlternateCodePoints) {
      glyph_of_.emplace(pair.alternate, kNone);
    }
    glyph_of_.emplace(kQuestionMark, kNone);
  }

  // The first glyph listed for a code point is the one used.
  void Add(char32_t cp, std::uint32_t glyph) {
    if (auto it = glyph_of_.find(cp); it != glyph_of_.end() && it->second == kNone) {
      it->second = glyph;
    }
  }

  std::optional<std::uint32_t> Find(char32_t cp) const {
    auto it = glyph_of_.find(cp);
    if (it == glyph_of_.end() || it->second == kNone) return std::nullopt;
    return it->second;
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::unordered_map<char32_t, std::uint32_t> glyph_of_;
};

// What both versions of the format come down to.
struct FontLayout {
  int height = 0;
  std::uint32_t glyph_count = 0;
  std::size_t glyphs_offset = 0;  // glyph_count * height bytes, known to be inside the data
  GlyphIndex index;
};

std::uint32_t ReadLittleEndian32(std::span<const std::uint8_t> data, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = kPsf2FieldBytes; i-- > 0;) {
    value = (value << kBitsPerByte) | data[offset + i];
  }
  return value;
}

// Checks that the glyphs fit between their offset and the end of the data
// and returns where the Unicode table starts.
std::size_t CheckGlyphsFit(const fs::path& file, std::span<const std::uint8_t> data,
                           const FontLayout& layout) {
  const std::uint64_t glyph_bytes =
      static_cast<std::uint64_t>(layout.glyph_count) * static_cast<std::uint64_t>(layout.height);
  if (layout.glyphs_offset > data.size() || glyph_bytes > data.size() - layout.glyphs_offset) {
    Refuse(file, "the glyphs run past the end of the file");
  }
  return layout.glyphs_offset + static_cast<std::size_t>(glyph_bytes);
}

void CheckHeight(const fs::path& file, std::uint64_t height) {
  if (height == 0 || height > kMaxFontHeight) {
    Refuse(file, "glyphs " + std::to_string(height) + " pixels high are not supported");
  }
}

FontLayout ReadPsf1(const fs::path& file, std::span<const std::uint8_t> data) {
  if (data.size() < kPsf1HeaderBytes) Refuse(file, "the header is cut short");
  const std::uint8_t mode = data[kPsf1ModeOffset];
  FontLayout layout;
  CheckHeight(file, data[kPsf1HeightOffset]);
  layout.height = data[kPsf1HeightOffset];
  layout.glyph_count = (mode & kPsf1Has512Glyphs) ? kPsf1LargeGlyphCount : kPsf1SmallGlyphCount;
  layout.glyphs_offset = kPsf1HeaderBytes;
  std::size_t pos = CheckGlyphsFit(file, data, layout);
  if (!(mode & (kPsf1HasTable | kPsf1HasSequences))) Refuse(file, "it has no Unicode table");

  // Per glyph: 16-bit code points, then sequences each led by 0xFFFE, then 0xFFFF.
  for (std::uint32_t glyph = 0; glyph < layout.glyph_count; ++glyph) {
    bool in_sequences = false;
    for (;;) {
      if (data.size() - pos < 2) Refuse(file, "the Unicode table is cut short");
      const char32_t unit = data[pos] | (char32_t{data[pos + 1]} << kBitsPerByte);
      pos += 2;
      if (unit == kPsf1Separator) break;
      if (unit == kPsf1SequenceStart) in_sequences = true;
      if (!in_sequences) layout.index.Add(unit, glyph);
    }
  }
  return layout;
}

FontLayout ReadPsf2(const fs::path& file, std::span<const std::uint8_t> data) {
  if (data.size() < kPsf2HeaderBytes) Refuse(file, "the header is cut short");
  auto field = [&](std::size_t number) {
    return ReadLittleEndian32(data, number * kPsf2FieldBytes);
  };
  const std::uint32_t header_size = field(kPsf2HeaderSizeField);
  const std::uint32_t flags = field(kPsf2FlagsField);
  const std::uint32_t glyph_count = field(kPsf2GlyphCountField);
  const std::uint32_t glyph_bytes = field(kPsf2GlyphBytesField);
  const std::uint32_t height = field(kPsf2HeightField);
  const std::uint32_t width = field(kPsf2WidthField);
  if (header_size < kPsf2HeaderBytes) Refuse(file, "the header size is too small");
  if (width != kFontWidth) {
    Refuse(file, "glyphs " + std::to_string(width) + " pixels wide are not supported (8 only)");
  }
  CheckHeight(file, height);
  // Eight pixels make one byte a row.
  if (glyph_bytes != height) Refuse(file, "the glyph size does not match its height");
  if (glyph_count == 0) Refuse(file, "it has no glyphs");
  if (!(flags & kPsf2HasTable)) Refuse(file, "it has no Unicode table");

  FontLayout layout;
  layout.height = static_cast<int>(height);
  layout.glyph_count = glyph_count;
  layout.glyphs_offset = header_size;
  std::size_t pos = CheckGlyphsFit(file, data, layout);

  // Per glyph: UTF-8 characters, then sequences each led by 0xFE, then 0xFF.
  // Neither byte occurs in UTF-8, so the ends are found byte by byte.
  for (std::uint32_t glyph = 0; glyph < glyph_count; ++glyph) {
    bool in_sequences = false;
    for (;;) {
      if (pos >= data.size()) Refuse(file, "the Unicode table is cut short");
      const std::uint8_t byte = data[pos];
      if (byte == kPsf2Separator) {
        ++pos;
        break;
      }
      if (byte == kPsf2SequenceStart) in_sequences = true;
      if (in_sequences) {
        ++pos;
        continue;
      }
      const std::optional<char32_t> cp = DecodeUtf8(data, pos);
      if (!cp) Refuse(file, "the Unicode table holds malformed UTF-8");
      layout.index.Add(*cp, glyph);
    }
  }
  return layout;
}

FontLayout ReadLayout(const fs::path& file, std::span<const std::uint8_t> data) {
  if (StartsWith(data, kPsf2Magic)) return ReadPsf2(file, data);
  if (StartsWith(data, kPsf1Magic)) return ReadPsf1(file, data);
  Refuse(file, "not a PSF font");
}

bool CoversBoxDrawing(const ConsoleFont& font) {
  for (int code = kFirstBoxDrawingCode; code <= kLastBoxDrawingCode; ++code) {
    if (!font.Covers(static_cast<std::uint8_t>(code))) return false;
  }
  return true;
}

int CoveredCount(const ConsoleFont& font) {
  int count = 0;
  for (int code = 0; code < kCodePageSize; ++code) {
    if (font.Covers(static_cast<std::uint8_t>(code))) ++count;
  }
  return count;
}

// A font that is there, readable, of the height and with the box lines.
std::optional<ConsoleFont> UsableFont(const fs::path& file, int cell_height) {
  try {
    ConsoleFont font = ConsoleFont::Load(file);
    if (font.height() == cell_height && CoversBoxDrawing(font)) return font;
  } catch (const std::runtime_error&) {
    // A damaged or foreign file is passed over: another one may do.
  }
  return std::nullopt;
}

std::size_t ChoiceFor(int cell_height) {
  for (std::size_t i = 0; i < kFontChoices.size(); ++i) {
    if (kFontChoices[i].cell_height == cell_height) return i;
  }
  throw std::runtime_error("there is no console font for character cells " +
                           std::to_string(cell_height) + " pixels high");
}

}  // namespace

ConsoleFont ConsoleFont::Load(const fs::path& file) {
  const std::vector<std::uint8_t> data = ReadFontFile(file);
  const FontLayout layout = ReadLayout(file, data);

  ConsoleFont font;
  font.height_ = layout.height;
  const auto height = static_cast<std::size_t>(layout.height);
  // Glyph numbers in the index are below glyph_count, so their rows lie
  // inside the range CheckGlyphsFit accepted.
  auto rows_of = [&](std::uint32_t glyph) {
    GlyphRows rows{};
    const auto first =
        data.begin() + static_cast<std::ptrdiff_t>(layout.glyphs_offset + glyph * height);
    std::copy_n(first, height, rows.begin());
    return rows;
  };
  const std::optional<std::uint32_t> question = layout.index.Find(kQuestionMark);
  const GlyphRows missing = question ? rows_of(*question) : GlyphRows{};

  for (int code = 0; code < kCodePageSize; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (std::find(kEmptyCodes.begin(), kEmptyCodes.end(), byte) != kEmptyCodes.end()) {
      font.covered_.set(byte);
      continue;
    }
    std::optional<std::uint32_t> glyph;
    if (const std::optional<char32_t> cp = CodePointOf(byte)) {
      glyph = layout.index.Find(*cp);
      for (const AlternateCodePoint& pair : kAlternateCodePoints) {
        if (!glyph && pair.wanted == *cp) glyph = layout.index.Find(pair.alternate);
      }
    }
    font.covered_.set(byte, glyph.has_value());
    font.glyphs_[byte] = glyph ? rows_of(*glyph) : missing;
  }
  return font;
}

ConsoleFont FindConsoleFont(const fs::path& folder, int cell_height) {
  const FontChoice& choice = kFontChoices[ChoiceFor(cell_height)];
  for (std::string_view name : choice.preferred) {
    if (std::optional<ConsoleFont> font = UsableFont(folder / name, cell_height)) {
      return std::move(*font);
    }
  }

  // Other installations may name their fonts differently: any "*VGA<h>"
  // font with the box lines does, the one with most of the code page first.
  const std::string ending = "VGA" + std::to_string(cell_height) + std::string(kFontFileEnding);
  std::vector<fs::path> candidates;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().ends_with(ending)) candidates.push_back(it->path());
  }
  std::sort(candidates.begin(), candidates.end());
  std::optional<ConsoleFont> best;
  int best_count = -1;
  for (const fs::path& file : candidates) {
    std::optional<ConsoleFont> font = UsableFont(file, cell_height);
    if (font && CoveredCount(*font) > best_count) {
      best_count = CoveredCount(*font);
      best = std::move(font);
    }
  }
  if (!best) throw std::runtime_error(std::string(kFontsMissingMessage));
  return std::move(*best);
}

const ConsoleFont& ConsoleFontForCellHeight(int cell_height) {
  const std::size_t choice = ChoiceFor(cell_height);
  // A failed load leaves its flag unset, so a later call tries again.
  static std::array<std::once_flag, kFontChoices.size()> loaded;
  static std::array<std::optional<ConsoleFont>, kFontChoices.size()> fonts;
  std::call_once(loaded[choice], [&] {
    fonts[choice] = FindConsoleFont(fs::path(kInstalledFontFolder), cell_height);
  });
  return *fonts[choice];
}

}  // namespace orvane
