// Tests of the text dumps: the exact layout a session's expected files are
// written against.
#include "platform/headless/screen_dump.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// Puts marked cells at both ends of the screen, so that a shifted index or a swapped row and
// column shows up in the dumps. Cells not set here keep the snapshot's defaults.
ScreenSnapshot BoxedSnapshot() {
  ScreenSnapshot snapshot;
  auto put = [&](int row, int column, std::uint8_t character,
                 std::uint8_t attribute = kDefaultAttribute) {
    // Rows and columns count from 1, cells from 0: (1, 1) is cell 0 and (2, 1) is cell
    // kScreenColumns.
    snapshot.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)] = {character,
                                                                                         attribute};
  };
  put(1, 1, 0xC9, 0x1F);
  for (int column = 2; column < kScreenColumns; ++column) put(1, column, 0xCD);
  put(1, kScreenColumns, 0xBB);
  put(2, 1, 0xB3);
  put(2, 2, 0x01);
  // Character 0 must come out as a blank, as must the 0xFF in the last cell. A raw zero byte would
  // break the expected text.
  put(2, 3, 0x00);
  put(2, 4, 'H');
  put(2, 5, 'i');
  put(kScreenRows, kScreenColumns, 0xFF, 0xAB);
  snapshot.cursor_row = 12;
  snapshot.cursor_column = 34;
  return snapshot;
}

// Repeats a whole string because the box glyphs take several bytes in UTF-8, which the std::string
// fill constructor can't repeat.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ScreenDumpTest, ShowsEveryCellAsItsGlyph) {
  const std::string blank_row = std::string(kScreenColumns, ' ') + "\n";
  std::string expected = "=== screen 7 · text · cursor 12,34 on\n";
  expected += "╔" + Repeat("═", kScreenColumns - 2) + "╗\n";
  // The 5 counts screen columns, not bytes: the frame, the face, the blank and "Hi" fill five
  // cells.
  expected += "│☺ Hi" + std::string(kScreenColumns - 5, ' ') + "\n";
  expected += Repeat(blank_row, kScreenRows - 2);
  EXPECT_EQ(ScreenDumpText(BoxedSnapshot(), 7), expected);
}

TEST(ScreenDumpTest, HeaderShowsModeAndCursor) {
  struct Case {
    int mode;
    bool cursor_visible;
    std::string header;
  };
  const Case cases[] = {
      {kTextMode, true, "=== screen 1 · text · cursor 12,34 on"},
      {kTextMode, false, "=== screen 1 · text · cursor 12,34 off"},
      {9, true, "=== screen 1 · graphics 9 · cursor 12,34 on"},
  };
  for (const Case& c : cases) {
    ScreenSnapshot snapshot = BoxedSnapshot();
    snapshot.mode = c.mode;
    snapshot.cursor_visible = c.cursor_visible;
    const std::string dump = ScreenDumpText(snapshot, 1);
    EXPECT_EQ(dump.substr(0, dump.find('\n')), c.header);
  }
}

TEST(ScreenDumpTest, AttributesAsUpperCaseHex) {
  const std::string dump = AttributeDumpText(BoxedSnapshot(), 3);
  // One cell short of a row, so it can stand after the 1F of the first cell or before the AB of
  // the last.
  const std::string grey_cells = Repeat("07", kScreenColumns - 1);
  std::string expected = "=== attributes 3\n";
  expected += "1F" + grey_cells + "\n";
  expected += Repeat("07" + grey_cells + "\n", kScreenRows - 2);
  expected += grey_cells + "AB\n";
  EXPECT_EQ(dump, expected);
}

}  // namespace
}  // namespace orvane
