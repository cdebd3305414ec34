// The project file chooser: the search behind the list, the window as drawn
// into the screen cells, the key rules at the edges of the list, and a long
// random walk that must keep the highlight on the selected name.
#include "storage/file_chooser.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "platform/failure.h"
#include "support/temporary_folder.h"
#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::Cells;
using testing::KeysUsedUp;
using testing::ListedKeys;
using testing::RowText;
using testing::TemporaryFolder;

// Each test passes these four to ChooseProjectFile in this order, and HighlightedText finds the
// selection by attribute alone, so kHighlight must stay different from the other three.
constexpr std::uint8_t kText = 0x1F;  // distinct attributes, so a mix-up shows
constexpr std::uint8_t kList = 0x07;
constexpr std::uint8_t kHighlight = 0x70;
constexpr std::uint8_t kFrame = 0x0E;

const Key kDown = ExtendedKey(kScanDown);
const Key kUp = ExtendedKey(kScanUp);
const Key kLeft = ExtendedKey(kScanLeft);
const Key kRight = ExtendedKey(kScanRight);
const Key kEnter = CharacterKey(kKeyEnter);
const Key kEsc = CharacterKey(kKeyEsc);

// The parentheses matter: with braces, std::string would take the two arguments as a list of two
// characters.
std::string Blanks(std::size_t width) { return std::string(width, ' '); }

// Slot 0 the pattern, slot k "PARTkk.PRJ" padded to the list width.
std::vector<std::string> NamedList(int count) {
  // The pattern takes slot 0, so name k sits at index k and the list has count + 1 entries.
  std::vector<std::string> list{std::string(kProjectPattern)};
  for (int k = 1; k <= count; ++k) {
    // The zero keeps names below ten as long as the rest. A name is eight characters plus its
    // digits, so count must stay below 10000: a fifth digit would exceed the 12-cell width, and
    // the unsigned subtraction in the padding would wrap to a huge number.
    std::string name = (k < 10 ? "PART0" : "PART") + std::to_string(k) + ".PRJ";
    list.push_back(name + Blanks(kListNameWidth - name.size()));
  }
  return list;
}

std::vector<Key> Repeat(const Key& key, int times) { return std::vector<Key>(times, key); }

// Joins key runs in the order given, so Join({Repeat(kDown, 9), {kRight}}) is nine Downs and one
// Right.
std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

::testing::AssertionResult AttributesAre(const TextScreen& screen, int row, int from, int to,
                                         std::uint8_t attribute) {
  // Both ends are included, and rows and columns count from 1 as on the screen. The check stops at
  // the first cell that differs and reports only that one.
  for (int column = from; column <= to; ++column) {
    // Held as an int so that a failure message prints a number, where a std::uint8_t would print
    // as a character.
    const int found = screen.ReadCell(row, column).attribute;
    if (found != attribute) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " has attribute " << found;
    }
  }
  return ::testing::AssertionSuccess();
}

// The characters of every highlighted cell, in screen order.
std::string HighlightedText(const TextScreen& screen) {
  // Nothing separates the cells, so one highlighted name gives exactly its 12 padded characters.
  // Two highlighted names, or a partly highlighted one, give text that equals no list entry.
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell cell = screen.ReadCell(row, column);
      if (cell.attribute == kHighlight) text.push_back(static_cast<char>(cell.character));
    }
  }
  return text;
}

// Runs the key loop over a list of count names with the caller's starting
// selection; the keys must end it.
struct Outcome {
  bool chosen = false;
  int selection = 0;
};
// The selection comes in by value: ChooseProjectFile changes this copy, and the caller reads the
// result from the Outcome.
Outcome Choose(TextScreen& screen, const std::vector<std::string>& list,
               const std::vector<Key>& keys, int selection) {
  ListedKeys keyboard;
  for (const Key& key : keys) keyboard.Press(key);
  // Slot 0 is the pattern, not a name, so it is not counted.
  const int count = static_cast<int>(list.size()) - 1;
  Outcome outcome;
  outcome.chosen =
      ChooseProjectFile(screen, keyboard, list, count, selection, kText, kList, kHighlight, kFrame);
  outcome.selection = selection;
  // Keys left over mean an earlier key already ended the loop, which would make the other results
  // meaningless.
  EXPECT_TRUE(keyboard.Empty()) << "the loop ended before the last key";
  return outcome;
}

TEST(FileChooserWindow, DrawsFrameListAndTextsInTheirAttributes) {
  TextScreen screen;
  // Leftovers in the list area must be cleared, not shown between names.
  for (int row = 10; row <= 16; ++row) {
    // The attribute 0x4F is none of the four in use, so a cell that is blanked but keeps its old
    // colour fails the attribute checks too.
    for (int column = 7; column <= 76; ++column) screen.WriteCell(row, column, Cell{'X', 0x4F});
  }
  const std::vector<std::string> list = NamedList(9);
  // The incoming selection is 9, but the loop starts at slot 1, and Right moves one column of
  // seven names: 1 + 7 = 8.
  Outcome outcome = Choose(screen, list, {kRight, kEnter}, 9);
  ASSERT_TRUE(outcome.chosen);
  EXPECT_EQ(outcome.selection, 8);

  EXPECT_EQ(RowText(screen, 7), Blanks(6) + "9 file(s) found");
  // The text "9 file(s) found" is 15 characters long, hence columns 7 to 21.
  EXPECT_TRUE(AttributesAre(screen, 7, 7, 21, kText));

  // The 70 cells between the corners are columns 7 to 76; the corners stand in columns 6 and 77.
  const std::string horizontal(70, '\xC4');
  EXPECT_EQ(RowText(screen, 9), Blanks(5) + "\xDA" + horizontal + "\xBF");
  EXPECT_EQ(RowText(screen, 17), Blanks(5) + "\xC0" + horizontal + "\xD9");
  for (int row : {9, 17}) EXPECT_TRUE(AttributesAre(screen, row, 6, 77, kFrame));

  // Builds a whole expected row for the first two list columns. After the frame at column 6 and
  // one blank, the first name fills columns 8 to 19, and two blanks later the second fills 22 to
  // 33. The rest of the 70 inner cells must be blank.
  auto list_row = [&](const std::string& first, const std::string& second) {
    std::string inside = " " + first + "  " + second;
    return Blanks(5) + "\xB3" + inside + Blanks(70 - inside.size()) + "\xB3";
  };
  EXPECT_EQ(RowText(screen, 10), list_row(list[1], list[8]));
  EXPECT_EQ(RowText(screen, 11), list_row(list[2], list[9]));
  for (int row = 12; row <= 16; ++row) {
    // Nine names fill the first column with slots 1 to 7 and leave 8 and 9 for the second, so from
    // row 12 on the second column is blank. Row 12 shows slot 3, hence row - 9.
    EXPECT_EQ(RowText(screen, row), list_row(list[row - 9], Blanks(kListNameWidth)));
  }
  for (int row = 10; row <= 16; ++row) {
    EXPECT_TRUE(AttributesAre(screen, row, 6, 6, kFrame));
    EXPECT_TRUE(AttributesAre(screen, row, 77, 77, kFrame));
    // Row 10 holds the highlighted name, so it is checked in three pieces below.
    if (row != 10) {
      EXPECT_TRUE(AttributesAre(screen, row, 7, 76, kList));
    }
  }
  EXPECT_TRUE(AttributesAre(screen, 10, 7, 21, kList));
  EXPECT_TRUE(AttributesAre(screen, 10, 22, 33, kHighlight));
  EXPECT_TRUE(AttributesAre(screen, 10, 34, 76, kList));
  EXPECT_EQ(HighlightedText(screen), list[8]);

  // The name line shows the highlighted name. Its padding to 12 cells does not appear in the
  // expected row text, but the attribute check of columns 18 to 29 covers it.
  EXPECT_EQ(RowText(screen, 19), Blanks(6) + "Filename : PART08.PRJ");
  EXPECT_TRUE(AttributesAre(screen, 19, 7, 16, kText));
  EXPECT_TRUE(AttributesAre(screen, 19, 18, 29, kText));
  EXPECT_EQ(RowText(screen, 24), Blanks(4) + "Use cursor keys to select file then press <ENTER>");
  EXPECT_TRUE(AttributesAre(screen, 24, 5, 53, kText));

  // Only the window's own cells are written.
  for (int row : {1, 6, 8, 18, 20, 23, 25}) EXPECT_EQ(RowText(screen, row), "");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(FileChooserWindow, ShowsLargeCountsInFull) {
  TextScreen screen;
  // 10000 blank names after slot 0. Only the count line matters here, and NamedList cannot pad
  // names with five-digit numbers.
  std::vector<std::string> list(10001, Blanks(kListNameWidth));
  Choose(screen, list, {kEsc}, 10000);
  EXPECT_EQ(RowText(screen, 7), Blanks(6) + "10000 file(s) found");
}

TEST(FileChooserKeys, EdgesOfTheList) {
  // The first_visible field is the slot expected at the top left of the window, which tells
  // whether and how far the list has scrolled.
  struct Case {
    const char* what;
    int count;
    std::vector<Key> keys;  // Enter follows
    int selection;
    int first_visible;
  };
  // The window shows five columns of seven names, slots 1 to 35 at first, and scrolls by a whole
  // column, so first_visible goes from 1 to 8. Right adds 7 to the slot and stops at the last
  // name: from slot 10 of 12 it would reach 17, so it ends on 12. Left subtracts 7 and stops at
  // slot 1, so from 6 it goes to 1. Five Rights from slot 1 pass 8, 15, 22 and 29 and reach 36,
  // which needs the scroll.
  const Case cases[] = {
      {"one file is selected at once", 1, {}, 1, 1},
      {"one file stays selected", 1, {kRight, kLeft, kDown, kUp}, 1, 1},
      {"Up at the first name", 12, {kUp}, 1, 1},
      {"Down at the last name", 12, Repeat(kDown, 15), 12, 1},
      {"other keys", 12, {CharacterKey('x'), ExtendedKey(kScanPageDown), CharacterKey(' ')}, 1, 1},
      {"Down from a column's bottom to the next top", 12, Repeat(kDown, 7), 8, 1},
      {"Right and Left keep the row", 12, {kDown, kDown, kRight, kLeft, kRight}, 10, 1},
      {"Right past the last name goes to it", 12, Join({Repeat(kDown, 9), {kRight}}), 12, 1},
      {"Right twice from the first name", 12, {kRight, kRight}, 12, 1},
      {"Left in the first column goes to slot 1", 12, Join({Repeat(kDown, 5), {kLeft}}), 1, 1},
      {"the window holds 35 names", 40, Repeat(kDown, 34), 35, 1},
      {"Down from slot 35 scrolls", 40, Repeat(kDown, 35), 36, 8},
      {"Up to slot 8 at the top left", 40, Join({Repeat(kDown, 35), Repeat(kUp, 28)}), 8, 8},
      {"Up from slot 8 at the top left scrolls back", 40,
       Join({Repeat(kDown, 35), Repeat(kUp, 29)}), 7, 1},
      {"Down at the last name after scrolling", 40, Repeat(kDown, 45), 40, 8},
      {"Right across the last column scrolls", 40, Repeat(kRight, 5), 36, 8},
      {"Right with nothing more to scroll ends on the last name", 40, Repeat(kRight, 7), 40, 8},
      {"Right from a full window with one more name", 36, Repeat(kRight, 5), 36, 8},
      {"Right from a full window with no more names", 35, Repeat(kRight, 5), 35, 1},
      {"Left scrolls back when the window starts later", 40,
       Join({Repeat(kRight, 5), Repeat(kLeft, 4)}), 8, 8},
      {"Left from the top left of a scrolled window", 40,
       Join({Repeat(kRight, 5), Repeat(kLeft, 4), {kDown, kDown, kLeft}}), 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextScreen screen;
    const std::vector<std::string> list = NamedList(c.count);
    // The incoming selection is the last slot, so a loop that started from it instead of slot 1
    // would fail most cases.
    Outcome outcome = Choose(screen, list, Join({c.keys, {kEnter}}), c.count);
    EXPECT_TRUE(outcome.chosen);
    EXPECT_EQ(outcome.selection, c.selection);
    // The highlight, the name line and the returned slot must agree, and the top left cell, read
    // last, shows the scroll position.
    EXPECT_EQ(HighlightedText(screen), list[c.selection]);
    EXPECT_EQ(Cells(screen, 19, 18, 29), list[c.selection]);
    EXPECT_EQ(Cells(screen, 10, 8, 19), list[c.first_visible]);
  }
}

TEST(FileChooserKeys, EscKeepsTheSelectionPassedIn) {
  TextScreen screen;
  const std::vector<std::string> list = NamedList(12);
  // Two Downs move the highlight to slot 3 before Esc, so a 12 coming back shows that the moves
  // were not written to the caller's selection.
  Outcome outcome = Choose(screen, list, {kDown, kDown, kEsc}, 12);
  EXPECT_FALSE(outcome.chosen);
  EXPECT_EQ(outcome.selection, 12);
  // A new use starts at slot 1 again, whatever selection comes in.
  outcome = Choose(screen, list, {kDown, kDown, kEnter}, 12);
  EXPECT_EQ(outcome.selection, 3);
}

TEST(FileChooserKeys, RefusesACountTheListDoesNotHold) {
  const std::vector<std::string> list = NamedList(3);
  // One count on either side of what the list allows: 0 has no name to select, and 4 would read
  // past slot 3.
  for (int count : {0, 4}) {
    TextScreen screen;
    ListedKeys keyboard;
    // With Enter waiting, a count wrongly accepted would end the loop normally and reach
    // ADD_FAILURE.
    keyboard.Press(kEnter);
    int selection = count;
    try {
      ChooseProjectFile(screen, keyboard, list, count, selection, kText, kList, kHighlight, kFrame);
      ADD_FAILURE() << "count " << count << " was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), kErrSubscriptOutOfRange);
    }
    // Row 9 is the top of the frame. It must still be empty, because the count has to be refused
    // before the drawing starts.
    EXPECT_EQ(RowText(screen, 9), "") << "nothing is drawn";
  }
}

// Hands out keys like ListedKeys, but looks at the screen before each one.
class WatchedKeys final : public Keyboard {
 public:
  WatchedKeys(std::deque<Key> keys, std::function<void()> watch)
      : keys_(std::move(keys)), watch_(std::move(watch)) {}
  std::optional<Key> TakeKey() override {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  Key WaitKey() override {
    // The watch runs before the key is taken, so it sees the screen as the previous key left it,
    // and the first call sees the window as first drawn.
    watch_();
    // Throws when the keys run out, so a loop that misses its Enter ends the test instead of
    // waiting forever. The check also guarantees that the TakeKey result below holds a key.
    if (keys_.empty()) throw KeysUsedUp{};
    return *TakeKey();
  }

 private:
  std::deque<Key> keys_;
  std::function<void()> watch_;
};

TEST(FileChooserKeys, RandomWalkKeepsTheHighlightOnTheSelectedName) {
  // More than the 35 names the window holds, so the walk can scroll.
  constexpr int kCount = 40;
  const std::vector<std::string> list = NamedList(kCount);
  // Maps each padded name back to its slot. The names must be distinct, or the text on the screen
  // could not tell which slot is shown.
  std::map<std::string, int> slot_of;
  for (int k = 1; k <= kCount; ++k) slot_of[list[k]] = k;

  // The fixed seed repeats the same walk on each run with the same standard library.
  std::mt19937 random(20240611);
  // Each arrow stands twice and the q once, so about one key in nine is one the loop must ignore.
  const Key choices[] = {kDown, kUp, kLeft, kRight, kDown, kUp, kLeft, kRight, CharacterKey('q')};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(choices) - 1);
  std::deque<Key> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back(choices[pick(random)]);
  keys.push_back(kEnter);

  TextScreen screen;
  int scrolled_views = 0;
  int views = 0;
  // Every view: the highlight is one whole name at its place in the window,
  // the window shows consecutive slots from its top left, and the name line
  // repeats the highlighted name.
  auto check = [&] {
    ++views;
    const std::string highlighted = HighlightedText(screen);
    // The count is checked first because operator[] would add an unknown name as slot 0. A failed
    // ASSERT here returns from the lambda only, so the walk goes on.
    ASSERT_EQ(slot_of.count(highlighted), 1u) << "view " << views << ": '" << highlighted << "'";
    const int selected = slot_of[highlighted];
    ASSERT_EQ(slot_of.count(Cells(screen, 10, 8, 19)), 1u) << "view " << views;
    const int first = slot_of[Cells(screen, 10, 8, 19)];
    if (first != 1) ++scrolled_views;
    // Places run down the columns, seven to a column, 14 cells from one column to the next. Place
    // 9 is row 10 + 2 = 12 and column 8 + 14 = 22.
    for (int place = 0; place < 35; ++place) {
      const int row = 10 + place % 7;
      const int column = 8 + place / 7 * 14;
      const int slot = first + place;
      const std::string shown = Cells(screen, row, column, column + 11);
      // Once scrolled to slot 8, place 34 would be slot 42 of 40, so places past the last name
      // must be blank.
      ASSERT_EQ(shown, slot <= kCount ? list[slot] : Blanks(kListNameWidth))
          << "view " << views << " place " << place;
      if (slot == selected) {
        // The lookup above proved which name is highlighted; this proves that the highlight lies
        // where that slot belongs.
        ASSERT_TRUE(AttributesAre(screen, row, column, column + 11, kHighlight));
      }
    }
    ASSERT_EQ(Cells(screen, 19, 18, 29), highlighted) << "view " << views;
  };
  WatchedKeys keyboard(std::move(keys), check);
  int selection = kCount;
  ASSERT_TRUE(ChooseProjectFile(screen, keyboard, list, kCount, selection, kText, kList, kHighlight,
                                kFrame));
  ASSERT_GE(selection, 1);
  ASSERT_LE(selection, kCount);
  // The watch runs before each key, so nothing has checked the screen since Enter. This compares
  // the returned slot with what is still highlighted.
  EXPECT_EQ(HighlightedText(screen), list[selection]);
  // Without a scrolled view the checks above would have covered only the easy case.
  EXPECT_GT(scrolled_views, 0) << "the walk never scrolled";
}

// a.PRJ, B.prj, c.Prj and a long name match; notes.txt and the folder d.prj do not.
class FileChooserFiles : public ::testing::Test {
 protected:
  FileChooserFiles() {
    // The files are made out of alphabetical order, so the sorted lists expected below cannot come
    // from the order of creation.
    for (const char* name : {"c.Prj", "notes.txt", "a.PRJ", "projectnumber7.prj", "B.prj"}) {
      folder_.Write(name, "x");
    }
    // Its name fits the pattern, so only a test for regular files keeps it out of the counts.
    std::filesystem::create_directory(folder_.path() / "d.prj");
  }
  TemporaryFolder folder_;
};

TEST_F(FileChooserFiles, CountsMatchingFilesOnly) {
  EXPECT_EQ(CountFiles(kProjectPattern), 4);
  // Same result as the project pattern: letter case in the extension does not matter.
  EXPECT_EQ(CountFiles("*.PRJ"), 4);
  EXPECT_EQ(CountFiles("*.txt"), 1);
  EXPECT_EQ(CountFiles(""), 0);
  // A pattern of the greatest length still works and matches all five files but not the folder.
  // One character more gives 0 rather than a match on a shortened pattern.
  EXPECT_EQ(CountFiles(std::string(kMaxPatternLength, '*')), 5);
  EXPECT_EQ(CountFiles(std::string(kMaxPatternLength + 1, '*')), 0);
}

TEST_F(FileChooserFiles, FillsOnlyTheBlankSlotsThereAre) {
  const std::string blank = Blanks(kListNameWidth);
  const std::string pattern(kProjectPattern);

  // Four names go into five slots, sorted without regard to case (a before B), and the fifth slot
  // stays blank. Names are cut or padded to 12 characters, so projectnumber7.prj becomes
  // "projectnumbe".
  std::vector<std::string> room_for_more{pattern, blank, blank, blank, blank, blank};
  FillFileList(room_for_more);
  EXPECT_EQ(room_for_more, (std::vector<std::string>{pattern, "a.PRJ       ", "B.prj       ",
                                                     "c.Prj       ", "projectnumbe", blank}));

  // With two slots the first two names in sorted order are kept; the vector does not grow.
  std::vector<std::string> too_few{pattern, blank, blank};
  FillFileList(too_few);
  EXPECT_EQ(too_few, (std::vector<std::string>{pattern, "a.PRJ       ", "B.prj       "}));

  // Filling stops at slot 2, so slot 3 stays blank although B.prj has not been placed yet.
  std::vector<std::string> not_a_slot{pattern, blank, "", blank};
  FillFileList(not_a_slot);
  EXPECT_EQ(not_a_slot, (std::vector<std::string>{pattern, "a.PRJ       ", "", blank}));

  std::vector<std::string> bad_pattern{"", blank};
  FillFileList(bad_pattern);
  EXPECT_EQ(bad_pattern[1], blank);

  // There is not even a slot 0 to take the pattern from, and the call must cope with that.
  std::vector<std::string> empty;
  FillFileList(empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(FileChooserFiles, RunChoosesFromTheListedNames) {
  testing::TestPlatform platform;
  TextScreen& screen = platform.screen;
  // Old text on a row outside the window shows whether the whole screen is cleared before the
  // chooser draws.
  screen.Locate(5, 5);
  screen.Write("old menu text");
  platform.keys.Press(kDown);
  platform.keys.Press(kEnter);
  std::string chosen = "before";
  EXPECT_EQ(RunFileChooser(screen, platform.keys, chosen), ChooserResult::kChosen);
  // The chosen name comes back padded to the list width, so a caller must drop the blanks before
  // using it as a file name.
  EXPECT_EQ(chosen, "B.prj       ");
  EXPECT_EQ(RowText(screen, 5), "");
  EXPECT_EQ(RowText(screen, 7), Blanks(6) + "4 file(s) found");
  EXPECT_EQ(RowText(screen, 19), Blanks(6) + "Filename : B.prj");
  // The caller passes no attributes here, so these are the ones RunFileChooser picks itself: 112
  // for the highlight, on slot 2 in row 11, and 7 for everything else.
  EXPECT_TRUE(AttributesAre(screen, 11, 8, 19, 112));
  EXPECT_TRUE(AttributesAre(screen, 10, 6, 19, 7));
  EXPECT_TRUE(AttributesAre(screen, 9, 6, 77, 7));
  EXPECT_TRUE(AttributesAre(screen, 19, 7, 29, 7));
  EXPECT_EQ(Cells(screen, 13, 8, 19), "projectnumbe");
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST_F(FileChooserFiles, RunLeftWithEscChoosesNothing) {
  testing::TestPlatform platform;
  // Moves off the first name, so Esc is tested with a highlight that differs from the starting
  // one.
  platform.keys.Press(kDown);
  platform.keys.Press(kEsc);
  std::string chosen = "before";
  EXPECT_EQ(RunFileChooser(platform.screen, platform.keys, chosen), ChooserResult::kCancelled);
  EXPECT_EQ(chosen, "before");
  EXPECT_TRUE(platform.screen.CursorVisible());
}

TEST(FileChooserRun, NoProjectFilesReturnsAtOnce) {
  // A folder of its own, because the fixture's folder always has matching files. The folder d.prj
  // must not count as one.
  TemporaryFolder folder;
  folder.Write("notes.txt", "x");
  std::filesystem::create_directory(folder.path() / "d.prj");
  testing::TestPlatform platform;
  platform.screen.Locate(5, 5);
  platform.screen.Write("old menu text");
  platform.keys.Press(kEnter);
  std::string chosen = "before";
  EXPECT_EQ(RunFileChooser(platform.screen, platform.keys, chosen), ChooserResult::kNoFiles);
  EXPECT_EQ(chosen, "before");
  // The waiting Enter must stay unread, or it would be lost to whatever reads keys next.
  EXPECT_FALSE(platform.keys.Empty()) << "no key is read";
  // The old text is gone although no window is drawn: the screen is cleared even when there is
  // nothing to choose.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(RowText(platform.screen, row), "");
  EXPECT_EQ(platform.screen.CursorRow(), 1);
  EXPECT_EQ(platform.screen.CursorColumn(), 1);
}

}  // namespace
}  // namespace orvane
