// Screen and attribute dumps.
#include "platform/headless/screen_dump.h"

#include <string_view>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

// Renders a screen snapshot as text, either as glyphs under a header with mode and cursor, or as
// attribute bytes in hex. Both dumps walk the same 1-based rows and columns, so a cell's glyph and
// its hex pair can be matched by position.
constexpr std::string_view kDot = " \u00B7 ";  // between the fields of a header
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

std::string ModeText(int mode) {
  return mode == kTextMode ? std::string("text") : "graphics " + std::to_string(mode);
}

}  // namespace

std::string ScreenDumpText(const ScreenSnapshot& snapshot, int number) {
  std::string text = "=== screen " + std::to_string(number);
  text += kDot;
  text += ModeText(snapshot.mode);
  text += kDot;
  text += "cursor " + std::to_string(snapshot.cursor_row) + "," +
          std::to_string(snapshot.cursor_column) + (snapshot.cursor_visible ? " on" : " off");
  text += '\n';
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // One glyph may take several UTF-8 bytes, so a row's length in bytes varies with its
      // content.
      text += Cp437ToUtf8(snapshot.At(row, column).character);
    }
    text += '\n';
  }
  return text;
}

std::string AttributeDumpText(const ScreenSnapshot& snapshot, int number) {
  std::string text = "=== attributes " + std::to_string(number) + "\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const unsigned attribute = snapshot.At(row, column).attribute;
      // The high nibble goes first, so attribute 0x1F prints as "1F"; the index stays within the
      // 16 digits as long as the attribute fits in eight bits.
      text += kHexDigits[attribute >> kNibbleBits];
      text += kHexDigits[attribute & kNibbleMask];
    }
    text += '\n';
  }
  return text;
}

}  // namespace orvane
