// The renderer sends only what changed, in plain ECMA-48 sequences; a small
// terminal emulated here checks the picture its output leaves.
#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

// Feeds snapshots of a TextScreen to a ScreenRenderer and judges the bytes it returns. The first
// tests compare those bytes with literal sequences; the later ones apply them to EmulatedTerminal
// and compare its cells, cursor and status line with the snapshot. The renderer remembers what it
// last sent, so each output is a difference from the one before: a terminal must be given every
// frame, in order, from the first.
TEST(ScreenRendererTest, AttributesBecomeAnsiColours) {
  // The low three bits choose the foreground, bit 3 brightens it, the next three choose the
  // background and bit 7 adds blinking. ANSI numbers red and blue the other way round, so
  // attribute colour 4 becomes 31 and colour 1 becomes 34; 0x1F, bright white on blue, gives 97
  // and 44.
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;97;40m"}, {0x70, "\x1b[0;30;47m"},
      {0x1F, "\x1b[0;97;44m"},   {0x04, "\x1b[0;31;40m"}, {0x61, "\x1b[0;34;43m"},
      {0x8E, "\x1b[0;93;40;5m"}, {0x09, "\x1b[0;94;40m"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << int(c.attribute);
}

TEST(ScreenRendererTest, AChangedCellCostsAFewBytesAndNoChangeNone) {
  TextScreen screen;
  ScreenRenderer renderer;
  // Nothing is known of the terminal before the first frame, so it clears the screen and sends all
  // 2,000 cells, at least one byte each.
  std::string first = renderer.Render(screen.Snapshot());
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(first.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "");

  screen.Locate(20, 35);
  screen.Write("5");
  std::string typed = renderer.Render(screen.Snapshot());
  // No colour is sent either, because the pen left by the first frame still fits.
  EXPECT_EQ(typed, "\x1b[20;35H5");  // the terminal's cursor is then where the screen's is
  screen.WriteCell(3, 3, Cell{0xC9, 0x1F});
  // Position, pen and glyph, then the cursor goes back to column 36, where writing the 5 left it;
  // WriteCell does not move it. Code 0xC9 is a box corner that takes three bytes in UTF-8.
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[3;3H\x1b[0;97;44m\xE2\x95\x94\x1b[20;36H");
}

TEST(ScreenRendererTest, CursorVisibilityAndPosition) {
  TextScreen screen;
  ScreenRenderer renderer;
  renderer.Render(screen.Snapshot());
  screen.SetCursorVisible(false);
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[?25l");
  screen.Locate(5, 7);
  // The position is sent even while the cursor is hidden.
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "\x1b[5;7H");
}

TEST(ScreenRendererTest, ASmallTerminalGetsARequestThenAFullRedrawOnceLargeEnough) {
  TextScreen screen;
  ScreenRenderer renderer;
  // One row short of the 25 the screen needs.
  renderer.SetTerminalSize(24, 80);
  std::string request = renderer.Render(screen.Snapshot());
  EXPECT_NE(request.find("at least 80 x 25 (it is 80 x 24)"), std::string::npos);
  EXPECT_EQ(renderer.Render(screen.Snapshot()), "");  // shown once, the program keeps running
  renderer.SetTerminalSize(30, 100);
  // The snapshot has not changed since the last call, so the redraw comes from the new size alone.
  std::string full = renderer.Render(screen.Snapshot());
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  EXPECT_GT(full.size(), static_cast<std::size_t>(kScreenRows * kScreenColumns));
}

TEST(ScreenRendererTest, TheStatusLineGoesBelowTheScreenWhenThereIsRoom) {
  TextScreen screen;
  ScreenRenderer renderer;
  renderer.SetStatusLine("releases inferred");
  EXPECT_EQ(renderer.Render(screen.Snapshot()).find("releases"), std::string::npos);  // 25 rows
  renderer.SetTerminalSize(26, 80);
  // The pen is reset first so that the line does not take on the colours of the last cell drawn,
  // and the rest of the row is erased so that no older, longer text remains.
  EXPECT_NE(renderer.Render(screen.Snapshot()).find("\x1b[26;1H\x1b[0mreleases inferred\x1b[K"),
            std::string::npos);
}

// A terminal that understands just the sequences the renderer sends, so its
// output can be applied and the picture compared with the snapshot. Cells
// the terminal fills itself when scrolling get a glyph no snapshot has, so a
// renderer that trusts them is caught.
class EmulatedTerminal {
 public:
  static constexpr int kRows = kScreenRows + 1;  // the screen and a status line
  static constexpr int kColumns = kScreenColumns;
  static constexpr std::string_view kFilledByTerminal = "<bg>";

  // Starting with the marker glyph everywhere means that a cell the first frame fails to draw is
  // noticed.
  EmulatedTerminal() { Fill(1, kRows, kFilledByTerminal); }

  // Takes one frame's output and expects it to hold whole sequences; nothing unfinished is carried
  // over to the next call. Bytes that belong to no known sequence are drawn as glyphs.
  void Apply(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      char byte = bytes[at];
      if (byte == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // The first byte that is not a parameter ends the sequence and names it, so it is included
        // in what Control receives: for ESC [20;35H that is the H.
        std::size_t end = bytes.find_first_not_of(kCsiParameters, at + 2);
        ASSERT_NE(end, std::string_view::npos) << "unfinished sequence";
        Control(bytes.substr(at, end + 1 - at));
        at = end + 1;
      } else if (byte == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == 'M') {
        ReverseIndex();
        at += 2;
      } else if (byte == '\n') {
        LineFeed();
        ++at;
      } else {
        // Line feeds and the known escapes are dealt with above, so a byte below the space here is
        // one the renderer should not send.
        ASSERT_GE(static_cast<unsigned char>(byte), ' ') << "unexpected control " << int(byte);
        std::size_t length = Utf8Length(static_cast<unsigned char>(byte));
        Put(bytes.substr(at, length));
        at += length;
      }
    }
  }

  // Every cell's glyph and colours, the cursor and the status line.
  testing::AssertionResult Shows(const ScreenSnapshot& snapshot, std::string_view status) const {
    // Built on the first call and kept, so that checking 2,000 cells a frame does not format each
    // pen again.
    static const std::array<std::string, kCodePageSize> kPens = [] {
      std::array<std::string, kCodePageSize> pens;
      for (int attribute = 0; attribute < kCodePageSize; ++attribute) {
        pens[static_cast<std::size_t>(attribute)] =
            AttributeSgr(static_cast<std::uint8_t>(attribute));
      }
      return pens;
    }();
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell& want = snapshot.At(row, column);
        const Shown& got = At(row, column);
        // Pens are compared as text, so a sequence that means the same colours but is spelt
        // differently from AttributeSgr counts as wrong.
        if (got.glyph != Cp437ToUtf8(want.character) || got.pen != kPens[want.attribute]) {
          return testing::AssertionFailure()
                 << "row " << row << " column " << column << " shows '" << got.glyph
                 << "', wants code " << int(want.character);
        }
      }
    }
    // A pending wrap fails too: the cursor then appears to be in the last column, but the next
    // glyph would go to the following row.
    if (row_ != snapshot.cursor_row || column_ != snapshot.cursor_column || wrap_pending_) {
      return testing::AssertionFailure() << "cursor at " << row_ << "," << column_;
    }
    if (visible_ != snapshot.cursor_visible) return testing::AssertionFailure() << "visibility";
    std::string line;
    for (int column = 1; column <= kColumns; ++column) line += At(kRows, column).glyph;
    // The status is padded with blanks to the full row, so remains of an older one are caught. It
    // must be ASCII and no longer than kColumns, since its byte length is subtracted.
    if (line != std::string(status) + std::string(kColumns - status.size(), ' ')) {
      return testing::AssertionFailure() << "status line '" << line << "'";
    }
    return testing::AssertionSuccess();
  }

 private:
  static constexpr std::string_view kCsiParameters = "0123456789;?";
  static constexpr std::size_t kCells = static_cast<std::size_t>(kRows * kColumns);
  struct Shown {
    std::string glyph;
    std::string pen;
  };

  static std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
  }

  // Rows and columns count from 1, as in the sequences: row 2, column 1 is index 80.
  Shown& At(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  const Shown& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }

  // Cells are filled in the current pen, as a terminal erases with its current background, so
  // erasing under the wrong colours shows up as a mismatch.
  void Fill(int top, int bottom, std::string_view glyph, int from_column = 1) {
    for (int row = top; row <= bottom; ++row) {
      for (int column = from_column; column <= kColumns; ++column) {
        At(row, column) = Shown{std::string(glyph), pen_};
      }
    }
  }

  // The numbers of a CSI sequence; absent ones are 0.
  static std::vector<int> Parameters(std::string_view sequence) {
    // One number is there from the start and each semicolon adds another, so ESC [r gives a single
    // 0 and ESC [7;24r gives 7 and 24. The question mark is skipped.
    std::vector<int> numbers{0};
    for (char c : sequence.substr(2, sequence.size() - 3)) {
      if (c == ';') numbers.push_back(0);
      if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
    }
    return numbers;
  }

  void Control(std::string_view sequence) {
    std::vector<int> numbers = Parameters(sequence);
    // A parameter that is 0 or missing takes its default: ESC [H means row 1, column 1.
    auto number = [&](std::size_t index, int absent) {
      return index < numbers.size() && numbers[index] != 0 ? numbers[index] : absent;
    };
    switch (sequence.back()) {
      case 'H':
        row_ = std::min(number(0, 1), kRows);
        column_ = std::min(number(1, 1), kColumns);
        wrap_pending_ = false;
        break;
      case 'm':
        // The sequence replaces the pen instead of adding to it, which is right only because the
        // renderer's colour sequences begin with a reset.
        pen_ = std::string(sequence);
        break;
      case 'r':
        // Without numbers the region becomes the whole terminal, status row included; that is how
        // the renderer ends a scroll.
        top_ = number(0, 1);
        bottom_ = number(1, kRows);
        if (sequence != "\x1b[r") {
          EXPECT_LT(top_, bottom_);
          EXPECT_LE(bottom_, kScreenRows) << "the status line must stay out of a scroll region";
        }
        // Setting a region also sends the cursor home, so the renderer has to position it again
        // before drawing.
        row_ = 1;
        column_ = 1;
        wrap_pending_ = false;
        break;
      case 'J':
        EXPECT_EQ(sequence, "\x1b[2J");
        Fill(1, kRows, " ");
        break;
      case 'K':
        EXPECT_EQ(sequence, "\x1b[K");
        Fill(row_, row_, " ", column_);
        break;
      case 'h':
      case 'l':
        EXPECT_EQ(sequence.substr(2, 3), "?25");
        visible_ = sequence.back() == 'h';
        break;
      default:
        ADD_FAILURE() << "unexpected sequence " << testing::PrintToString(std::string(sequence));
    }
  }

  void Put(std::string_view glyph) {
    // A glyph in the last column leaves the cursor there, and the wrap happens when the next glyph
    // arrives. Without this delay, drawing the bottom right cell would scroll the screen.
    if (wrap_pending_) {
      column_ = 1;
      LineFeed();
    }
    At(row_, column_) = Shown{std::string(glyph), pen_};
    if (column_ == kColumns) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  void LineFeed() {
    wrap_pending_ = false;
    // Scrolling happens only at the bottom margin. With the region 7 to 24, rows 8 to 24 move onto
    // 7 to 23 and row 24 gets the marker; elsewhere the cursor just goes down. The column stays as
    // it is.
    if (row_ == bottom_) {
      std::move(cells_.begin() + Index(top_ + 1), cells_.begin() + Index(bottom_ + 1),
                cells_.begin() + Index(top_));
      Fill(bottom_, bottom_, kFilledByTerminal);
    } else if (row_ < kRows) {
      ++row_;
    }
  }

  void ReverseIndex() {
    wrap_pending_ = false;
    if (row_ == top_) {
      // The rows move towards the end of the array, so they are copied from the last one
      // backwards; a forward copy would overwrite rows not yet moved.
      std::move_backward(cells_.begin() + Index(top_), cells_.begin() + Index(bottom_),
                         cells_.begin() + Index(bottom_ + 1));
      Fill(top_, top_, kFilledByTerminal);
    } else if (row_ > 1) {
      --row_;
    }
  }

  // Offset of a row's first cell. Index(bottom_ + 1) is one past the region's last cell, which for
  // the last row is the end of the array.
  static std::ptrdiff_t Index(int row) { return static_cast<std::ptrdiff_t>((row - 1) * kColumns); }

  std::array<Shown, kCells> cells_;
  std::string pen_ = "\x1b[0m";
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  bool visible_ = true;
  int top_ = 1;
  int bottom_ = kRows;
};

// Rows of text in one colour, no two rows alike, as an editor's list shows.
void FillWithText(TextScreen& screen) {
  constexpr int kLetters = 26;
  constexpr int kRowStep = 7;  // prime to the alphabet: every row differs
  constexpr int kColumnStep = 3;
  constexpr std::uint8_t kListAttribute = 0x1F;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Row 1, column 1 gets 'A' + 10, a K. The 25 rows start at different letters of the 26, so a
      // row left in the wrong place cannot pass for another.
      auto letter =
          static_cast<std::uint8_t>('A' + (row * kRowStep + column * kColumnStep) % kLetters);
      screen.WriteCell(row, column, Cell{letter, kListAttribute});
    }
  }
}

// Scrolls rows top..bottom (columns left..right) by offset rows within
// themselves and blanks the rows uncovered, as the segment editor scrolls
// its list.
void ScrollBand(TextScreen& screen, int top, int bottom, int left, int right, int offset) {
  // A negative offset scrolls up: for 7 to 24 by -1, rows 8 to 24 move up one and row 24 is
  // blanked. The shift must not exceed bottom - top, or no row is left to move.
  if (offset < 0) {
    screen.MoveRectangle(top - offset, left, bottom, right, offset);
    screen.BlankCharacters(bottom + offset + 1, left, bottom, right);
  } else {
    screen.MoveRectangle(top, left, bottom - offset, right, offset);
    screen.BlankCharacters(top, left, top + offset - 1, right);
  }
}

TEST(ScreenRendererTest, AScrolledBandIsSentAsATerminalScroll) {
  // Well below the 1,440 cells of an 18-row band, so a renderer that scrolls and still resends the
  // band fails.
  constexpr std::size_t kMaxScrollBytes = 400;
  struct Case {
    int top, bottom, left, right, offset;
    const char* motion;  // the scroll the terminal is sent; nullptr for none
  } cases[] = {
      {7, 24, 1, 80, -1, "\x1b[7;24r\x1b[24;1H\n\x1b[r"},
      {7, 24, 1, 80, 1, "\x1b[7;24r\x1b[7;1H\x1bM\x1b[r"},
      {7, 24, 1, 80, -3, "\x1b[7;24r\x1b[24;1H\n\n\n\x1b[r"},
      {1, 25, 1, 80, 2, "\x1b[1;25r\x1b[1;1H\x1bM\x1bM\x1b[r"},
      {7, 24, 1, 79, -1, "\x1b[7;24r\x1b[24;1H\n\x1b[r"},  // the last column is sent as cells
      {7, 24, 1, 40, -1, nullptr},                         // half rows: cheaper as cells
      {20, 21, 1, 80, -1, nullptr},                        // too few rows to pay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom << " by " << c.offset);
    TextScreen screen;
    FillWithText(screen);
    ScreenRenderer renderer;
    renderer.SetTerminalSize(EmulatedTerminal::kRows, EmulatedTerminal::kColumns);
    EmulatedTerminal terminal;
    // Puts the original picture on both sides, so that the next output holds nothing but the
    // scroll.
    terminal.Apply(renderer.Render(screen.Snapshot()));
    ScrollBand(screen, c.top, c.bottom, c.left, c.right, c.offset);
    std::string bytes = renderer.Render(screen.Snapshot());
    terminal.Apply(bytes);
    EXPECT_TRUE(terminal.Shows(screen.Snapshot(), ""));
    if (c.motion != nullptr) {
      EXPECT_NE(bytes.find(c.motion), std::string::npos);
      EXPECT_LT(bytes.size(), kMaxScrollBytes);
    } else {
      // Each expected scroll ends with this reset, so its absence shows that none was sent.
      EXPECT_EQ(bytes.find("\x1b[r"), std::string::npos) << "no scroll region";
    }
  }
}

TEST(ScreenRendererTest, RandomEditsAndScrollsLeaveTheTerminalShowingTheSnapshot) {
  // A fixed seed lets a failing frame be repeated, though the distributions may draw differently
  // in another standard library.
  constexpr unsigned kSeed = 20240612;
  constexpr int kFrames = 2000;
  constexpr int kMaxChangesPerFrame = 3;
  constexpr int kMaxCellsPerEdit = 12;
  constexpr int kMaxShift = 3;
  constexpr int kMinScrollFrames = 100;  // the scroll path must be taken often
  // The distribution returns an index that is used directly as one of these values, so a new
  // change needs a weight at the same place.
  enum Change { kCells, kUniformRow, kScroll, kPartialScroll, kCursor, kStatus, kInvalidate };
  // Weights of the changes, in the order above: mostly scrolls and edits.
  std::discrete_distribution<int> change({10, 3, 12, 3, 3, 1, 1});
  std::mt19937 random(kSeed);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution(low, high)(random);
  };
  // A few colours and glyphs, so that rows often come out alike.
  constexpr std::array<std::uint8_t, 3> kAttributes{0x07, 0x1F, 0x70};
  // The last two codes lie outside ASCII and take three bytes each in UTF-8, so glyphs of
  // different lengths mix in a row.
  constexpr std::string_view kGlyphs = " ab\xC4\xDB";
  auto any_cell = [&] {
    int glyph = uniform(0, static_cast<int>(kGlyphs.size()) - 1);
    int attribute = uniform(0, static_cast<int>(kAttributes.size()) - 1);
    return Cell{static_cast<std::uint8_t>(kGlyphs[static_cast<std::size_t>(glyph)]),
                kAttributes[static_cast<std::size_t>(attribute)]};
  };

  TextScreen screen;
  FillWithText(screen);
  ScreenRenderer renderer;
  renderer.SetTerminalSize(EmulatedTerminal::kRows, EmulatedTerminal::kColumns);
  EmulatedTerminal terminal;
  std::string status;
  int scroll_frames = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Up to three changes share a frame, so the renderer also meets scrolls mixed with edits, and
    // several scrolls at once.
    for (int changes = uniform(1, kMaxChangesPerFrame); changes > 0; --changes) {
      int kind = change(random);
      switch (kind) {
        case kCells:
          for (int cells = uniform(1, kMaxCellsPerEdit); cells > 0; --cells) {
            screen.WriteCell(uniform(1, kScreenRows), uniform(1, kScreenColumns), any_cell());
          }
          break;
        case kUniformRow: {
          int row = uniform(1, kScreenRows);
          Cell cell = any_cell();
          for (int column = 1; column <= kScreenColumns; ++column) {
            screen.WriteCell(row, column, cell);
          }
          break;
        }
        case kScroll:
        case kPartialScroll: {
          // Leaves room for a second row below top, and the shift is limited so that at least one
          // row moves: a band of 24 to 25 can only shift by 1.
          int top = uniform(1, kScreenRows - 1);
          int bottom = uniform(top + 1, kScreenRows);
          int shift = uniform(1, std::min(kMaxShift, bottom - top));
          bool partial = kind == kPartialScroll;
          int left = partial ? uniform(1, kScreenColumns) : 1;
          int right = partial ? uniform(left, kScreenColumns) : kScreenColumns;
          ScrollBand(screen, top, bottom, left, right, random() % 2 == 0 ? shift : -shift);
          break;
        }
        case kCursor:
          screen.Locate(uniform(1, kScreenRows), uniform(1, kScreenColumns));
          screen.SetCursorVisible(random() % 2 == 0);
          break;
        case kStatus:
          status = "frame " + std::to_string(frame);
          renderer.SetStatusLine(status);
          break;
        case kInvalidate:
          // The terminal keeps its picture while the renderer discards its record of it, so the
          // next output must still lead to the right result.
          renderer.Invalidate();
          break;
      }
    }
    // The same snapshot is rendered and then compared.
    ScreenSnapshot snapshot = screen.Snapshot();
    std::string bytes = renderer.Render(snapshot);
    if (bytes.find("\x1b[r") != std::string::npos) ++scroll_frames;
    terminal.Apply(bytes);
    // Stops at the first bad frame, since later ones build on the same terminal and would fail as
    // a consequence.
    ASSERT_TRUE(terminal.Shows(snapshot, status)) << "frame " << frame;
  }
  // Guards the test itself: if the renderer sent plain cells throughout, the pictures would match
  // without any scroll having been tried.
  EXPECT_GE(scroll_frames, kMinScrollFrames);
}

}  // namespace
}  // namespace orvane
