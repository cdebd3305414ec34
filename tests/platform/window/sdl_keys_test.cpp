// Tests of SDL key events as PC keys: the key typed and the set-1 code of
// the physical key for presses and releases, Shift, Caps Lock, Ctrl and Alt,
// the keypad with and without Num Lock, lone modifiers, other layouts, and
// the same keys as the terminal's decoder gives for the same key.
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace orvane {
namespace {

// Feeds hand-written SDL scancodes, keycodes, modifier bits and release flags to PcKeyOf and
// checks the three parts of the event it returns: the key typed, the set-1 code and the release
// flag. Most tests are tables of Case rows run through ExpectCases, where the expected key is
// written out with the helpers Char, Code, Ext and kNothing. The last test writes out no keys: it
// runs terminal bytes through an InputDecoder and requires PcKeyOf to agree with the result. No
// SDL window or event queue takes part, and the rows share no state, so their order does not
// matter.
constexpr Uint16 kNone = KMOD_NONE;
// The short names for Shift, Ctrl and Alt hold the left-hand bit alone; rows that test the
// right-hand key spell out KMOD_RSHIFT, KMOD_RCTRL or KMOD_RALT. They must stay constexpr: kCtrl |
// kShift has type int, and a braced row accepts it as a Uint16 because it is a constant that fits.
constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kCtrl = KMOD_LCTRL;
constexpr Uint16 kAlt = KMOD_LALT;
constexpr Uint16 kCaps = KMOD_CAPS;
constexpr Uint16 kNum = KMOD_NUM;

// These name the released argument, so false means the key went down.
constexpr bool kPress = false;
constexpr bool kRelease = true;

// An empty optional is the expected key wherever an event types nothing; the row still states a
// set-1 code.
const std::optional<Key> kNothing;
// Char is for printable characters and goes through uint8_t, since plain char may be signed. Code
// takes the number itself, for control characters such as 13 for Enter. Ext takes the scan number
// of an extended key, such as 72 for Up.
std::optional<Key> Char(char c) { return CharacterKey(static_cast<std::uint8_t>(c)); }
std::optional<Key> Code(std::uint8_t character) { return CharacterKey(character); }
std::optional<Key> Ext(std::uint8_t scan) { return ExtendedKey(scan); }

// Prints the key as a number because control characters would be unreadable in a failure message:
// Ctrl A shows as "character 1". The extended() test has to come first, as it decides whether scan
// or character is the field to print.
std::string Describe(const std::optional<Key>& key) {
  if (!key) return "no key";
  if (key->extended()) return "extended " + std::to_string(key->scan);
  return "character " + std::to_string(key->character);
}

struct Case {
  const char* what;
  // The physical position, named after the US key there. It can differ from keycode, which is what
  // the layout puts on that key.
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 modifiers;
  bool released;
  std::optional<Key> key;
  // The code without the release bit: A is 0x1E both pressed and released, and the direction is
  // checked separately through released. Zero is expected for keys that have no code here, such as
  // Print Screen.
  std::uint8_t set1_code;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the results of those after it.
// The trace adds the row's what text to each failure, which is the way to find the row, since all
// of them fail at the same source lines.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PcKeyEvent event = PcKeyOf(c.scancode, c.keycode, c.modifiers, c.released);
    EXPECT_EQ(event.key, c.key) << Describe(event.key) << ", expected " << Describe(c.key);
    // Widened to int because gtest would print a uint8_t as a character as well as a number, which
    // is confusing for codes.
    EXPECT_EQ(int{event.set1_code}, int{c.set1_code});
    EXPECT_EQ(event.release, c.released);
  }
}

// The keycode stays unshifted in these rows, so the case must come from the modifiers. For letters
// Caps Lock reverses Shift: Q with either gives 'Q', with both 'q'. It leaves digits alone, so
// Caps Lock 1 is still '1' while Shift 1 is '!'. The set-1 code ignores modifiers throughout.
TEST(SdlKeysTest, CharacterKeysTypeWithShiftAndCapsLockAsOnAUsKeyboard) {
  ExpectCases({
      {"a", SDL_SCANCODE_A, SDLK_a, kNone, kPress, Char('a'), 0x1E},
      {"Shift a", SDL_SCANCODE_A, SDLK_a, kShift, kPress, Char('A'), 0x1E},
      {"right Shift z", SDL_SCANCODE_Z, SDLK_z, KMOD_RSHIFT, kPress, Char('Z'), 0x2C},
      {"Caps Lock q", SDL_SCANCODE_Q, SDLK_q, kCaps, kPress, Char('Q'), 0x10},
      {"Caps Lock Shift q", SDL_SCANCODE_Q, SDLK_q, kCaps | kShift, kPress, Char('q'), 0x10},
      {"1", SDL_SCANCODE_1, SDLK_1, kNone, kPress, Char('1'), 0x02},
      {"Shift 1", SDL_SCANCODE_1, SDLK_1, kShift, kPress, Char('!'), 0x02},
      {"Caps Lock 1", SDL_SCANCODE_1, SDLK_1, kCaps, kPress, Char('1'), 0x02},
      {"Shift 0", SDL_SCANCODE_0, SDLK_0, kShift, kPress, Char(')'), 0x0B},
      {"main minus", SDL_SCANCODE_MINUS, SDLK_MINUS, kNone, kPress, Char('-'), 0x0C},
      {"main equals", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kNone, kPress, Char('='), 0x0D},
      {"main plus", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kShift, kPress, Char('+'), 0x0D},
      {"Shift slash", SDL_SCANCODE_SLASH, SDLK_SLASH, kShift, kPress, Char('?'), 0x35},
      {"Shift quote", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, kShift, kPress, Char('"'), 0x28},
      {"back quote", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, kNone, kPress, Char('`'), 0x29},
      {"Shift backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, kShift, kPress, Char('|'), 0x2B},
      {"Shift ]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, kShift, kPress, Char('}'), 0x1B},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, kPress, Char(' '), 0x39},
      {"Shift Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kShift, kPress, Char(' '), 0x39},
      {"Num Lock does not touch letters", SDL_SCANCODE_B, SDLK_b, kNum, kPress, Char('b'), 0x30},
  });
}

// Ctrl turns a letter into its place in the alphabet, 1 for A up to 26 for Z, whatever Shift or
// Caps Lock say. Alt gives an extended key numbered like the letter's set-1 code, 0x2D for X.
// Combinations outside these rules, such as Ctrl 1 or Ctrl Alt A, type nothing but still carry the
// code of the key.
TEST(SdlKeysTest, CtrlAndAltWithLettersGiveThePcsKeys) {
  ExpectCases({
      {"Ctrl a", SDL_SCANCODE_A, SDLK_a, kCtrl, kPress, Code(1), 0x1E},
      {"right Ctrl z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, kPress, Code(26), 0x2C},
      {"Ctrl P", SDL_SCANCODE_P, SDLK_p, kCtrl | kShift, kPress, Code(kKeyCtrlP), 0x19},
      {"Ctrl T with Caps Lock", SDL_SCANCODE_T, SDLK_t, kCtrl | kCaps, kPress, Code(kKeyCtrlT),
       0x14},
      {"Alt x", SDL_SCANCODE_X, SDLK_x, kAlt, kPress, Ext(0x2D), 0x2D},
      {"Ctrl 1 types nothing", SDL_SCANCODE_1, SDLK_1, kCtrl, kPress, kNothing, 0x02},
      {"Alt minus types nothing", SDL_SCANCODE_MINUS, SDLK_MINUS, kAlt, kPress, kNothing, 0x0C},
      {"Ctrl Alt a types nothing", SDL_SCANCODE_A, SDLK_a, kCtrl | kAlt, kPress, kNothing, 0x1E},
      {"Ctrl Space types nothing", SDL_SCANCODE_SPACE, SDLK_SPACE, kCtrl, kPress, kNothing, 0x39},
  });
}

// Separates the two inputs: the keycode picks the character and the scancode picks the set-1 code.
// The order of lookup matters for Ctrl. French Ctrl A sits at the Q position and must give 1, from
// the keycode, not 17 from the position; the position's letter is used when the keycode is no
// Latin letter, as with 0x444 at the A position, which also gives 1.
TEST(SdlKeysTest, TheKeyFollowsTheLayoutAndTheCodeThePosition) {
  ExpectCases({
      // A French keyboard's A is where the US Q is.
      {"French a", SDL_SCANCODE_Q, SDLK_a, kNone, kPress, Char('a'), 0x10},
      {"French Ctrl a", SDL_SCANCODE_Q, SDLK_a, kCtrl, kPress, Code(1), 0x10},
      // A Cyrillic letter types nothing here, but Ctrl still finds the position's letter.
      {"Cyrillic ef", SDL_SCANCODE_A, 0x444, kNone, kPress, kNothing, 0x1E},
      {"Cyrillic Ctrl ef", SDL_SCANCODE_A, 0x444, kCtrl, kPress, Code(1), 0x1E},
      // The ISO keyboards' extra keys: beside Enter, and left of Z.
      {"ISO hash", SDL_SCANCODE_NONUSHASH, SDLK_HASH, kNone, kPress, Char('#'), 0x2B},
      {"German less", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, kNone, kPress, Char('<'), 0x56},
  });
}

// For the plain arrows, the editing keys and F1 to F10 the extended number equals the set-1 code:
// Up is 72, which is 0x48. F11 and F12 break that rule, with 133 and 134 against codes 0x57 and
// 0x58. Ctrl changes the number for some keys but not the code, so Ctrl Left is 115 with 0x4B,
// while Ctrl Up, Ctrl F10 and Ctrl Enter keep their plain keys.
TEST(SdlKeysTest, FunctionalKeysGiveThePcsKeysAndTheirCtrlVariants) {
  ExpectCases({
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, kPress, Code(13), 0x1C},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, kPress, Code(13), 0x1C},
      {"Ctrl Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl, kPress, Code(13), 0x1C},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, kPress, Code(27), 0x01},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, kPress, Code(8), 0x0E},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, kPress, Code(9), 0x0F},
      {"Shift Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, kPress, Code(9), 0x0F},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, kPress, Ext(72), 0x48},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, kPress, Ext(80), 0x50},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, kPress, Ext(75), 0x4B},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, kPress, Ext(77), 0x4D},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, kPress, Ext(71), 0x47},
      {"End", SDL_SCANCODE_END, SDLK_END, kNone, kPress, Ext(79), 0x4F},
      {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, kPress, Ext(73), 0x49},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, kPress, Ext(81), 0x51},
      {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, kPress, Ext(82), 0x52},
      {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, kPress, Ext(83), 0x53},
      {"Ctrl Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, kPress, Ext(115), 0x4B},
      {"Ctrl Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL, kPress, Ext(116), 0x4D},
      {"Ctrl Home", SDL_SCANCODE_HOME, SDLK_HOME, kCtrl, kPress, Ext(119), 0x47},
      {"Ctrl End", SDL_SCANCODE_END, SDLK_END, kCtrl, kPress, Ext(117), 0x4F},
      {"Ctrl PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl, kPress, Ext(132), 0x49},
      {"Ctrl PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kCtrl, kPress, Ext(118), 0x51},
      {"Ctrl Up has no variant", SDL_SCANCODE_UP, SDLK_UP, kCtrl, kPress, Ext(72), 0x48},
      {"Shift Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kShift, kPress, Ext(75), 0x4B},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, kPress, Ext(59), 0x3B},
      {"F5", SDL_SCANCODE_F5, SDLK_F5, kNone, kPress, Ext(63), 0x3F},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, kPress, Ext(68), 0x44},
      {"Shift F1", SDL_SCANCODE_F1, SDLK_F1, kShift, kPress, Ext(59), 0x3B},
      {"Ctrl F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, kPress, Ext(68), 0x44},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, kNone, kPress, Ext(133), 0x57},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, kNone, kPress, Ext(134), 0x58},
  });
}

// Num Lock chooses between two keys at one position: keypad 7 types '7' with it and gives Home,
// 71, without, and both carry 0x47. The operator keys do not depend on it. Keypad plus types the
// same '+' as the main key, so only the code, 0x4E against 0x0D, tells them apart. Keypad 5 has no
// movement, so without Num Lock it types nothing and keeps 0x4C.
TEST(SdlKeysTest, TheKeypadTypesDigitsWithNumLockAndMovesWithout) {
  ExpectCases({
      {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNone, kPress, Char('+'), 0x4E},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum, kPress, Char('-'), 0x4A},
      {"keypad star", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kNone, kPress, Char('*'), 0x37},
      {"keypad slash", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNone, kPress, Char('/'), 0x35},
      {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, kPress, Char('7'), 0x47},
      {"keypad Home", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, kPress, Ext(71), 0x47},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, kPress, Char('8'), 0x48},
      {"keypad Up", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, kPress, Ext(72), 0x48},
      {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, kNum, kPress, Char('9'), 0x49},
      {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, kNum, kPress, Char('4'), 0x4B},
      {"keypad Ctrl Left", SDL_SCANCODE_KP_4, SDLK_KP_4, kCtrl, kPress, Ext(115), 0x4B},
      {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, kNum, kPress, Char('5'), 0x4C},
      {"keypad 5 moves nowhere", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, kPress, kNothing, 0x4C},
      {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, kNum, kPress, Char('6'), 0x4D},
      {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, kNum, kPress, Char('1'), 0x4F},
      {"keypad End", SDL_SCANCODE_KP_1, SDLK_KP_1, kNone, kPress, Ext(79), 0x4F},
      {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, kNum, kPress, Char('2'), 0x50},
      {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, kNum, kPress, Char('3'), 0x51},
      {"keypad PgDn", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, kPress, Ext(81), 0x51},
      {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, kPress, Char('0'), 0x52},
      {"keypad Ins", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, kPress, Ext(82), 0x52},
      {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, kPress, Char('.'), 0x53},
      {"keypad Del", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, kPress, Ext(83), 0x53},
  });
}

// A release must have an empty key even where the press would type, or each stroke would type
// twice. Left and right Ctrl share 0x1D and both Alts share 0x38, but the Shifts differ, 0x2A and
// 0x36. A released A expects 0x1E, not 0x9E, because the release flag carries the direction.
TEST(SdlKeysTest, ModifiersAndReleasesTypeNothingButKeepTheirCodes) {
  ExpectCases({
      {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, kPress, kNothing, 0x2A},
      {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, kPress, kNothing, 0x36},
      {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, kCtrl, kPress, kNothing, 0x1D},
      {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, kPress, kNothing, 0x1D},
      {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, kAlt, kPress, kNothing, 0x38},
      {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, kPress, kNothing, 0x38},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, kNone, kPress, kNothing, 0x3A},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, kNone, kPress, kNothing, 0x45},
      {"a key the PC has not", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, kPress, kNothing, 0},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kNone, kPress, kNothing, 0},
      {"a released", SDL_SCANCODE_A, SDLK_a, kNone, kRelease, kNothing, 0x1E},
      {"Shift a released", SDL_SCANCODE_A, SDLK_a, kShift, kRelease, kNothing, 0x1E},
      {"Ctrl Left released", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, kRelease, kNothing, 0x4B},
      {"Esc released", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, kRelease, kNothing, 0x01},
      {"Space released", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, kRelease, kNothing, 0x39},
      {"keypad plus released", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNone, kRelease, kNothing, 0x4E},
      {"keypad minus released", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum, kRelease, kNothing,
       0x4A},
      {"main plus released", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kShift, kRelease, kNothing, 0x0D},
      {"left Shift released", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kNone, kRelease, kNothing, 0x2A},
      {"F10 released", SDL_SCANCODE_F10, SDLK_F10, kNone, kRelease, kNothing, 0x44},
  });
}

// The window and the terminal must type the same for the same key: the
// decoder's result for what a terminal sends for it is the reference.
TEST(SdlKeysTest, KeysMatchTheTerminalDecoders) {
  // Holds no expected key or code: both come from decoding terminal_bytes, so a change made to one
  // side alone fails here.
  struct Pair {
    const char* terminal_bytes;  // xterm's or kitty's form of the key
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Uint16 modifiers;
  };
  // The modifiers must say the same as the bytes: parameter 5 goes with kCtrl and 2 with kShift.
  // Num Lock is told by the number instead, so keypad 7 has two rows, 57406 with kNum and 57423
  // without. When adding rows, note that a \x escape swallows every hex digit after it: "\x1bx" is
  // two bytes, but "\x1ba" would be a single escape too large for a char.
  const Pair pairs[] = {
      {"a", SDL_SCANCODE_A, SDLK_a, kNone},
      {"!", SDL_SCANCODE_1, SDLK_1, kShift},
      {"+", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kShift},
      {"\x01", SDL_SCANCODE_A, SDLK_a, kCtrl},
      {"\x1bx", SDL_SCANCODE_X, SDLK_x, kAlt},
      {"\r", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone},
      {"\x7f", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone},
      {"\x1b[1;5D", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl},
      {"\x1b[1;5H", SDL_SCANCODE_HOME, SDLK_HOME, kCtrl},
      {"\x1b[5;5~", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl},
      {"\x1b[6;5~", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kCtrl},
      {"\x1b[3~", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone},
      {"\x1bOP", SDL_SCANCODE_F1, SDLK_F1, kNone},
      {"\x1b[1;2P", SDL_SCANCODE_F1, SDLK_F1, kShift},
      {"\x1b[21;5~", SDL_SCANCODE_F10, SDLK_F10, kCtrl},
      {"\x1b[24~", SDL_SCANCODE_F12, SDLK_F12, kNone},
      {"\x1b[57413u", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNone},
      {"\x1b[57412u", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNone},
      {"\x1b[57414u", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone},
      {"\x1b[57406u", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum},
      {"\x1b[57423u", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone},
      {"\x1b[57417;5u", SDL_SCANCODE_KP_4, SDLK_KP_4, kCtrl},
      {"\x1b[57427u", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone},
      {"\x1b[57441u", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift},
  };
  for (const Pair& pair : pairs) {
    const std::string bytes = pair.terminal_bytes;
    // PrintToString escapes the control bytes, so the trace names the row without sending an
    // escape sequence to the terminal that shows it.
    SCOPED_TRACE(testing::PrintToString(bytes));
    // A new decoder for each row, so bytes left pending by one cannot change the next.
    InputDecoder decoder;
    std::vector<DecodedInput> decoded;
    decoder.Feed(bytes, decoded);
    // Flush comes after Feed and adds to the same vector, so the count below covers the output of
    // both calls.
    decoder.Flush(decoded);
    // ASSERT because decoded[0] is read next and must exist. Exactly one event is required, so a
    // sequence split into several keys fails too.
    ASSERT_EQ(decoded.size(), 1u);
    // The direction is taken from the decoder and passed on, so that both sides describe the same
    // kind of event; any kind other than kRelease counts as a press.
    const bool released = decoded[0].kind == KeyEventKind::kRelease;
    const PcKeyEvent event = PcKeyOf(pair.scancode, pair.keycode, pair.modifiers, released);
    // Two empty optionals compare equal, so a key that types nothing, such as keypad 5 without Num
    // Lock, passes only if both sides give no key.
    EXPECT_EQ(event.key, decoded[0].key)
        << Describe(event.key) << ", terminal " << Describe(decoded[0].key);
    EXPECT_EQ(int{event.set1_code}, int{decoded[0].set1_code});
  }
}

}  // namespace
}  // namespace orvane
