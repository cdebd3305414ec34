// The project file chooser: the directory search behind the list, the framed
// window of five columns of seven names, and its key loop. Every cell of the
// window is written with WriteCell, so nothing scrolls and the cursor stays.
#include "storage/file_chooser.h"

#include "platform/failure.h"
#include "platform/files/directory.h"
#include "platform/keys/key.h"

namespace orvane {
namespace {

// Window layout, rows and columns from 1.
constexpr int kCountRow = 7;
constexpr int kCountColumn = 7;
constexpr std::string_view kFoundText = " file(s) found";

constexpr int kFrameTop = 9;
constexpr int kFrameBottom = 17;
constexpr int kFrameLeft = 6;
constexpr int kFrameRight = 77;
constexpr int kListTop = kFrameTop + 1;
constexpr int kListBottom = kFrameBottom - 1;
constexpr int kListLeft = kFrameLeft + 1;
constexpr int kListRight = kFrameRight - 1;

// Matches the seven rows from kListTop (10) to kListBottom (16). A larger value would put names
// over the bottom frame line, because PlaceRow does not check.
constexpr int kNamesPerColumn = 7;
constexpr int kNameColumns = 5;
constexpr int kWindowPlaces = kNamesPerColumn * kNameColumns;
// Position 28, the top of the fifth column. Moving down from position 34 scrolls one column and
// lands here.
constexpr int kLastColumnStart = kWindowPlaces - kNamesPerColumn;
constexpr int kFirstNameColumn = 8;
constexpr int kColumnPitch = 14;  // a name and two blanks
constexpr int kNameWidth = static_cast<int>(kListNameWidth);

constexpr int kFilenameRow = 19;
constexpr int kFilenameLabelColumn = 7;
constexpr std::string_view kFilenameLabel = "Filename :";
constexpr int kSelectedNameColumn = 18;

constexpr int kHelpRow = 24;
constexpr int kHelpColumn = 5;
constexpr std::string_view kHelpText = "Use cursor keys to select file then press <ENTER>";

// Code page 437 single-line box drawing.
constexpr std::uint8_t kBoxTopLeft = 218;
constexpr std::uint8_t kBoxHorizontal = 196;
constexpr std::uint8_t kBoxTopRight = 191;
constexpr std::uint8_t kBoxVertical = 179;
constexpr std::uint8_t kBoxBottomLeft = 192;
constexpr std::uint8_t kBoxBottomRight = 217;

// Names count from 1 because slot 0 of the list holds the search pattern.
constexpr int kFirstSlot = 1;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;
constexpr int kHomeRow = 1;
constexpr int kHomeColumn = 1;

// The chooser reports nothing: a search that fails simply finds nothing, and
// patterns DOS would refuse find nothing either.
std::vector<std::string> SearchNames(std::string_view pattern) {
  if (pattern.empty() || pattern.size() > kMaxPatternLength) return {};
  try {
    return FindFiles(pattern);
  } catch (const Failure&) {
    return {};
  }
}

// Cuts first and pads after, so the result is exactly kListNameWidth characters: a 5-character
// name gains seven blanks. FillFileList accepts only slots of this width.
std::string ListName(const std::string& name) {
  std::string slot = name.substr(0, kListNameWidth);
  slot.resize(kListNameWidth, static_cast<char>(kBlank));
  return slot;
}

// Text from a cell on, as far as the row goes: a count of any size is shown
// in full without ever writing off the screen.
void WriteText(TextScreen& screen, int row, int column, std::string_view text,
               std::uint8_t attribute) {
  for (char c : text) {
    if (column > kScreenColumns) return;
    screen.WriteCell(row, column++, Cell{static_cast<std::uint8_t>(c), attribute});
  }
}

// Exactly one name's width of cells, whatever the slot holds.
void WriteName(TextScreen& screen, int row, int column, std::string_view name,
               std::uint8_t attribute) {
  WriteText(screen, row, column, ListName(std::string(name)), attribute);
}

// Positions run down each column before going right. Position 9 gives row 10 + 2 = 12 and column 8
// + 1 * 14 = 22; the last, 34, gives row 16 and column 64, so its name ends at 75, inside the
// frame.
int PlaceRow(int position) { return kListTop + position % kNamesPerColumn; }
int PlaceColumn(int position) {
  return kFirstNameColumn + position / kNamesPerColumn * kColumnPitch;
}

// Recolours the name at a window position; its characters stay.
void PaintPlace(TextScreen& screen, int position, std::uint8_t attribute) {
  const int row = PlaceRow(position);
  const int left = PlaceColumn(position);
  for (int column = left; column < left + kNameWidth; ++column) {
    // The cell is read back so that only its colour changes; this needs the name to be on screen
    // already, so DrawList has to run first.
    Cell cell = screen.ReadCell(row, column);
    cell.attribute = attribute;
    screen.WriteCell(row, column, cell);
  }
}

void DrawFrameRow(TextScreen& screen, int row, std::uint8_t left, std::uint8_t right,
                  std::uint8_t attribute) {
  screen.WriteCell(row, kFrameLeft, Cell{left, attribute});
  for (int column = kFrameLeft + 1; column < kFrameRight; ++column) {
    screen.WriteCell(row, column, Cell{kBoxHorizontal, attribute});
  }
  screen.WriteCell(row, kFrameRight, Cell{right, attribute});
}

// Drawn once per chooser run: DrawList clears only the cells inside the frame, so scrolling leaves
// these parts standing.
void DrawFixedParts(TextScreen& screen, int count, std::uint8_t text, std::uint8_t frame) {
  WriteText(screen, kCountRow, kCountColumn, std::to_string(count) + std::string(kFoundText), text);
  WriteText(screen, kFilenameRow, kFilenameLabelColumn, kFilenameLabel, text);
  WriteText(screen, kHelpRow, kHelpColumn, kHelpText, text);
  DrawFrameRow(screen, kFrameTop, kBoxTopLeft, kBoxTopRight, frame);
  for (int row = kListTop; row <= kListBottom; ++row) {
    screen.WriteCell(row, kFrameLeft, Cell{kBoxVertical, frame});
    screen.WriteCell(row, kFrameRight, Cell{kBoxVertical, frame});
  }
  DrawFrameRow(screen, kFrameBottom, kBoxBottomLeft, kBoxBottomRight, frame);
}

void DrawList(TextScreen& screen, const std::vector<std::string>& list, int count, int first,
              std::uint8_t attribute) {
  // The whole interior is blanked first, since a scrolled window may hold fewer names than the one
  // before it.
  for (int row = kListTop; row <= kListBottom; ++row) {
    for (int column = kListLeft; column <= kListRight; ++column) {
      screen.WriteCell(row, column, Cell{kBlank, attribute});
    }
  }
  // Slots run from 1 to count, hence the <=. With 40 names and first at 8, positions 0 to 32 are
  // filled and the last two places stay blank.
  for (int position = 0; position < kWindowPlaces && first + position <= count; ++position) {
    WriteName(screen, PlaceRow(position), PlaceColumn(position),
              list[static_cast<std::size_t>(first + position)], attribute);
  }
}

// What the key loop keeps between keys. selection == first + position always.
struct WindowState {
  int first = kFirstSlot;
  int position = 0;
  int selection = kFirstSlot;
};

// Tells the key loop what to repaint: kMoved needs only the highlight changed, while kScrolled
// means first has changed and the names must be drawn again.
enum class Step { kIgnore, kMoved, kScrolled, kChosen, kCancelled };

// Changes only the state and draws nothing. It expects selection to lie in 1..count and keeps it
// there. Because first moves by whole columns, it is always 1 plus a multiple of 7.
Step ApplyKey(const Key& key, int count, WindowState& state) {
  if (!key.extended()) {
    if (key.character == kKeyEnter) return Step::kChosen;
    if (key.character == kKeyEsc) return Step::kCancelled;
    return Step::kIgnore;
  }
  switch (key.scan) {
    case kScanDown:
      if (state.selection == count) return Step::kIgnore;
      ++state.selection;
      // At the bottom of the last column the list shifts by one column. From first 1 and position
      // 34, selection 36 becomes first 8 and position 28, and 8 + 28 is 36 again.
      if (state.position == kWindowPlaces - 1) {
        state.first += kNamesPerColumn;
        state.position = kLastColumnStart;
        return Step::kScrolled;
      }
      ++state.position;
      return Step::kMoved;
    case kScanUp:
      if (state.selection == kFirstSlot) return Step::kIgnore;
      --state.selection;
      // Selection is above 1 here, so position 0 means the list is scrolled and first is at least
      // 8. From first 8, selection 7 becomes first 1 and position 6.
      if (state.position == 0) {
        state.first -= kNamesPerColumn;
        state.position = kNamesPerColumn - 1;
        return Step::kScrolled;
      }
      --state.position;
      return Step::kMoved;
    case kScanLeft:
      if (state.position >= kNamesPerColumn) {
        state.selection -= kNamesPerColumn;
        state.position -= kNamesPerColumn;
        return Step::kMoved;
      }
      // In the first column of a scrolled list the names shift instead of the highlight, so
      // position and its row stay the same.
      if (state.first != kFirstSlot) {
        state.selection -= kNamesPerColumn;
        state.first -= kNamesPerColumn;
        return Step::kScrolled;
      }
      // The first column of an unscrolled list: go to the very first name.
      state.selection = kFirstSlot;
      state.position = 0;
      return Step::kMoved;
    case kScanRight: {
      bool scrolled = false;
      state.selection += kNamesPerColumn;
      // Scrolls only when names remain beyond the window and the highlight is in the last column.
      // With 38 names, first 1 and position 31, first becomes 8 and selection 39, which the step
      // below pulls back to 38 at position 30.
      if (count - state.first + 1 > kWindowPlaces && state.position >= kLastColumnStart) {
        state.first += kNamesPerColumn;
        scrolled = true;
      } else {
        state.position += kNamesPerColumn;
      }
      // Past the last name: back down the columns to it, never to an empty place.
      if (state.selection > count) {
        // Position must be corrected before selection is clamped, because the excess is taken from
        // selection. With 10 names, selection 6 goes to 13 at position 12, then back to 10 at
        // position 9.
        state.position -= state.selection - count;
        state.selection = count;
      }
      return scrolled ? Step::kScrolled : Step::kMoved;
    }
    default:
      return Step::kIgnore;
  }
}

}  // namespace

int CountFiles(std::string_view pattern) { return static_cast<int>(SearchNames(pattern).size()); }

void FillFileList(std::vector<std::string>& list) {
  if (list.empty()) return;
  const std::vector<std::string> names = SearchNames(list.front());
  std::size_t slot = kFirstSlot;
  for (const std::string& name : names) {
    // Only the caller's blank slots may be filled, however many files appeared.
    if (slot >= list.size() || list[slot].size() != kListNameWidth) return;
    list[slot++] = ListName(name);
  }
}

bool ChooseProjectFile(TextScreen& screen, Keyboard& keyboard, const std::vector<std::string>& list,
                       int count, int& selection, std::uint8_t text, std::uint8_t list_attribute,
                       std::uint8_t highlight, std::uint8_t frame) {
  // Slot 0 is not a name, so a list of four slots allows a count of 3 at most. This check keeps
  // every later list index in range.
  if (count < kFirstSlot || static_cast<std::size_t>(count) >= list.size()) {
    Fail(kErrSubscriptOutOfRange);
  }
  WindowState state;
  DrawFixedParts(screen, count, text, frame);
  bool redraw = true;
  for (;;) {
    if (redraw) DrawList(screen, list, count, state.first, list_attribute);
    // Has to follow DrawList, which would paint over the highlight.
    PaintPlace(screen, state.position, highlight);
    WriteName(screen, kFilenameRow, kSelectedNameColumn,
              list[static_cast<std::size_t>(state.selection)], text);

    // Kept because ApplyKey overwrites position, and the old place must get its normal colour
    // back.
    const int old_position = state.position;
    Step step = Step::kIgnore;
    while (step == Step::kIgnore) step = ApplyKey(keyboard.WaitKey(), count, state);
    if (step == Step::kChosen) {
      selection = state.selection;
      return true;
    }
    if (step == Step::kCancelled) return false;
    // After a scroll this repaint is simply covered by the DrawList that follows.
    PaintPlace(screen, old_position, list_attribute);
    redraw = step == Step::kScrolled;
  }
}

ChooserResult RunFileChooser(TextScreen& screen, Keyboard& keyboard, std::string& chosen_name) {
  screen.Locate(kHomeRow, kHomeColumn);
  screen.SetCursorVisible(false);
  screen.ClearWindow();
  const int count = CountFiles(kProjectPattern);
  if (count == 0) return ChooserResult::kNoFiles;

  // One slot more than the count, for the pattern. The blanks give each slot the width
  // FillFileList checks; if its second search finds fewer files, the remaining slots stay blank.
  std::vector<std::string> list(static_cast<std::size_t>(count) + 1,
                                std::string(kListNameWidth, static_cast<char>(kBlank)));
  // Must come before FillFileList, which takes its pattern from slot 0.
  list.front() = std::string(kProjectPattern);
  FillFileList(list);
  const std::uint8_t normal = MakeAttribute(kLightGrey, kBlack);
  const std::uint8_t highlight = MakeAttribute(kBlack, kLightGrey);
  screen.ClearWindow();
  // The window still opens on slot 1. Enter replaces this value, and after Esc it is not used.
  int selection = count;
  const bool chosen = ChooseProjectFile(screen, keyboard, list, count, selection, normal, normal,
                                        highlight, normal);
  if (chosen) chosen_name = list[static_cast<std::size_t>(selection)];
  // Reached after both Enter and Esc, so either way the cursor is visible again.
  screen.Locate(kHomeRow, kHomeColumn);
  screen.SetCursorVisible(true);
  return chosen ? ChooserResult::kChosen : ChooserResult::kCancelled;
}

}  // namespace orvane
