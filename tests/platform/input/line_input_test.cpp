// Line input: what a typed line gives, what is refused, and the echo.
#include "platform/input/line_input.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace orvane {
namespace {

using testing::RowText;
using testing::TestPlatform;

// An empty line gives an empty string, which is a valid item, while nullopt means refused. Blanks
// around an item are dropped but those inside quotes stay, and the closing quote may be missing.
TEST(LineInputTest, TextItems) {
  struct Case {
    const char* line;
    std::optional<std::string> item;
  } cases[] = {
      {"  Bracket  ", "Bracket"},     {"", ""},
      {"\"a, b\"", "a, b"},           {"  \"  padded \"  ", "  padded "},
      {"\"open ended", "open ended"}, {"a, b", std::nullopt},  // a second item
      {"\"a\" b", std::nullopt},                               // text behind the quoted item
      {"6\" bar", std::nullopt},                               // a double quote could not be stored
      {"\"a\"b\"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTextItem(c.line), c.item) << c.line;
}

// An empty line counts as 0 and isn't refused. Unlike a scan for a leading number, the whole line
// must be used up, so "12abc" is refused, and so is a value too large for a double.
TEST(LineInputTest, NumberItems) {
  struct Case {
    const char* line;
    std::optional<double> item;
  } cases[] = {
      {" 12.5 ", 12.5},        {"", 0.0},
      {"-.25", -0.25},         {"1D3", 1000.0},
      {"&H300", 768.0},        {"abc", std::nullopt},
      {"12abc", std::nullopt}, {"1,2", std::nullopt},
      {"1E999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumberItem(c.line), c.item) << c.line;
}

TEST(LineInputTest, RefusedLinesSayRedoFromStartAndAskAgain) {
  TestPlatform t;
  t.screen.Locate(1, 1);
  // All three answers are queued beforehand, so the call never has to wait: "1,2" and "12x" are
  // refused, then " 7 " is taken.
  t.keys.Type("1,2\r12x\r 7 \r");
  double value = InputNumber(t.screen, t.keys, "Speed: ");
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(RowText(t.screen, 1), "Speed: 1,2");
  EXPECT_EQ(RowText(t.screen, 2), "Redo from start");
  EXPECT_EQ(RowText(t.screen, 3), "Speed: 12x");
  EXPECT_EQ(RowText(t.screen, 4), "Redo from start");
  // Two blanks: one belongs to the prompt, the other was typed and is echoed although the number
  // ignores it.
  EXPECT_EQ(RowText(t.screen, 5), "Speed:  7");
  EXPECT_EQ(t.screen.CursorRow(), 6);
  EXPECT_EQ(t.screen.CursorColumn(), 1);
}

// The line goes from "abcd" to "abc" with Backspace, then Home moves to its start, X is inserted
// to give "Xabc", and Delete removes the "a" under the cursor.
TEST(LineInputTest, EditingKeysAndIgnoredControlCharacters) {
  TestPlatform t;
  t.screen.Locate(3, 1);
  t.keys.Type("ab\ncd");  // the line feed is ignored
  t.keys.Press(CharacterKey(kKeyBackspace));
  t.keys.Press(ExtendedKey(kScanHome));
  t.keys.Type("X");
  t.keys.Press(ExtendedKey(kScanDeleteKey));
  t.keys.Type("\t\x01\x7f\r");  // tab, Ctrl-A and DEL are ignored
  EXPECT_EQ(EditLine(t.screen, t.keys), "Xbc");
  EXPECT_EQ(RowText(t.screen, 3), "Xbc");
}

TEST(LineInputTest, PretypedTextCanBeAcceptedOrEdited) {
  TestPlatform t;
  t.keys.Type("\r");
  EXPECT_EQ(InputText(t.screen, t.keys, "Speed? ", "600"), "600");
  // Editing starts at the end of the pretyped text: Backspace takes the last 0 of "600" and the 5
  // makes it "605". It shows on row 2 because the first call ended row 1.
  t.keys.Press(CharacterKey(kKeyBackspace));
  t.keys.Type("5\r");
  EXPECT_EQ(InputText(t.screen, t.keys, "Speed? ", "600"), "605");
  EXPECT_EQ(RowText(t.screen, 2), "Speed? 605");
}

TEST(LineInputTest, EscEmptiesTheLine) {
  TestPlatform t;
  t.keys.Type("wrong");
  t.keys.Press(CharacterKey(kKeyEsc));
  t.keys.Type("right\r");
  EXPECT_EQ(InputText(t.screen, t.keys, ": "), "right");
  // Esc clears only what was typed; the prompt stays and the new text follows it.
  EXPECT_EQ(RowText(t.screen, 1), ": right");
}

TEST(LineInputTest, ALongLineWrapsAndScrollsTheWindowAndStaysEditable) {
  TestPlatform t;
  t.screen.SetTextWindow(1, 24);
  t.screen.Locate(24, 1);
  // Written outside EditLine, so editing starts in column 7 and the first row has room for only 74
  // of the typed characters.
  t.screen.Write("Name: ");
  std::string typed(100, 'n');
  t.keys.Type(typed);
  t.keys.Press(CharacterKey(kKeyBackspace));
  t.keys.Type("\r");
  EXPECT_EQ(EditLine(t.screen, t.keys), std::string(99, 'n'));
  // Two scrolls: one as the text wrapped, one for the line end.
  EXPECT_EQ(RowText(t.screen, 22), "Name: " + std::string(74, 'n'));
  // Of the 100 characters 26 wrapped onto this row, and Backspace removed one of them.
  EXPECT_EQ(RowText(t.screen, 23), std::string(25, 'n'));
  EXPECT_EQ(RowText(t.screen, 24), "");
}

TEST(LineInputTest, TypingStopsAtTheLongestLine) {
  TestPlatform t;
  // The 20 extra characters are dropped, yet the Enter behind them must still get through to end
  // the line.
  t.keys.Type(std::string(kMaxInputLength + 20, 'z') + "\r");
  EXPECT_EQ(EditLine(t.screen, t.keys).size(), kMaxInputLength);
}

}  // namespace
}  // namespace orvane
