// SDL keys as PC keys. The keys that type characters are found by their
// position's US character, from which key_names gives the set-1 code; the
// other keys are rows of one table, most of them named by key_names (which
// holds their PC key and set-1 code) and the rest carrying their own.
#include "platform/window/sdl_keys.h"

#include <array>
#include <string_view>

#include "platform/keys/pc_key_codes.h"

namespace orvane {
namespace {

// A control character plus this is the capital letter Ctrl was held with.
constexpr std::uint8_t kControlToLetter = 0x40;
constexpr SDL_Keycode kFirstPrintableKeycode = ' ';
constexpr SDL_Keycode kLastPrintableKeycode = '~';

// The keys of the US main keyboard that type characters, as runs of SDL's
// scan codes (which follow the USB order): each key's character without
// Shift. The ISO keyboard's key beside Enter (SDL's "non-US hash") is the US
// backslash key, hence the second backslash.
struct CharacterKeyRun {
  SDL_Scancode first;
  std::string_view characters;
};
constexpr auto kCharacterKeyRuns = std::to_array<CharacterKeyRun>({
    {SDL_SCANCODE_A, "abcdefghijklmnopqrstuvwxyz"},
    {SDL_SCANCODE_1, "1234567890"},
    {SDL_SCANCODE_SPACE, " -=[]\\\\;'`,./"},
});
static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A == 25 && SDL_SCANCODE_0 - SDL_SCANCODE_1 == 9);
static_assert(SDL_SCANCODE_NONUSHASH - SDL_SCANCODE_SPACE == 6 &&
              SDL_SCANCODE_SLASH - SDL_SCANCODE_SPACE == 12);

// A key that types no character of its own keycode. Named rows take the PC
// key and set-1 code from key_names; the others carry them. A keypad key
// types num_lock_character instead while Num Lock is on.
struct KeyRow {
  SDL_Scancode scancode;
  std::string_view name;
  std::optional<Key> key = std::nullopt;
  std::uint8_t set1_code = kNoSet1Code;
  std::uint8_t num_lock_character = 0;
};

constexpr auto kKeyRows = std::to_array<KeyRow>({
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_BACKSPACE, "Bksp"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PgUp"},
    {SDL_SCANCODE_PAGEDOWN, "PgDn"},
    {SDL_SCANCODE_INSERT, "Ins"},
    {SDL_SCANCODE_DELETE, "Del"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, {}, Key{0, kScanF11}, kSet1F11},
    {SDL_SCANCODE_F12, {}, Key{0, kScanF12}, kSet1F12},
    // The keypad. Set 1 gives its cursor keys the codes of the separate
    // cursor keys (those differ only by a prefix byte), so the names serve.
    {SDL_SCANCODE_KP_PLUS, "KP+"},
    {SDL_SCANCODE_KP_MINUS, "KP-"},
    {SDL_SCANCODE_KP_ENTER, "Enter"},
    {SDL_SCANCODE_KP_MULTIPLY, {}, Key{'*', 0}, kSet1KeypadStar},
    {SDL_SCANCODE_KP_DIVIDE, {}, Key{'/', 0}, kSet1KeypadSlash},
    {SDL_SCANCODE_KP_EQUALS, {}, Key{'=', 0}, kNoSet1Code},      // no such key on the PC
    {SDL_SCANCODE_KP_COMMA, {}, Key{',', 0}, kSet1KeypadPoint},  // some layouts' point
    {SDL_SCANCODE_KP_7, "Home", {}, kNoSet1Code, '7'},
    {SDL_SCANCODE_KP_8, "Up", {}, kNoSet1Code, '8'},
    {SDL_SCANCODE_KP_9, "PgUp", {}, kNoSet1Code, '9'},
    {SDL_SCANCODE_KP_4, "Left", {}, kNoSet1Code, '4'},
    {SDL_SCANCODE_KP_5, {}, {}, kSet1Keypad5, '5'},
    {SDL_SCANCODE_KP_6, "Right", {}, kNoSet1Code, '6'},
    {SDL_SCANCODE_KP_1, "End", {}, kNoSet1Code, '1'},
    {SDL_SCANCODE_KP_2, "Down", {}, kNoSet1Code, '2'},
    {SDL_SCANCODE_KP_3, "PgDn", {}, kNoSet1Code, '3'},
    {SDL_SCANCODE_KP_0, "Ins", {}, kNoSet1Code, '0'},
    {SDL_SCANCODE_KP_PERIOD, "Del", {}, kNoSet1Code, '.'},
    // Modifiers and locks type nothing by themselves.
    {SDL_SCANCODE_LSHIFT, {}, {}, kSet1LeftShift},
    {SDL_SCANCODE_RSHIFT, {}, {}, kSet1RightShift},
    {SDL_SCANCODE_LCTRL, {}, {}, kSet1Ctrl},
    {SDL_SCANCODE_RCTRL, {}, {}, kSet1Ctrl},
    {SDL_SCANCODE_LALT, {}, {}, kSet1Alt},
    {SDL_SCANCODE_RALT, {}, {}, kSet1Alt},
    {SDL_SCANCODE_CAPSLOCK, {}, {}, kSet1CapsLock},
    {SDL_SCANCODE_NUMLOCKCLEAR, {}, {}, kSet1NumLock},
    {SDL_SCANCODE_SCROLLLOCK, {}, {}, kSet1ScrollLock},
});

// The PC's extended codes of the cursor keys with Ctrl; the others stay as
// they are with Ctrl, Shift or Alt, as the PC has no code for them.
struct CtrlVariant {
  std::uint8_t scan;
  std::uint8_t ctrl_scan;
};
constexpr auto kCtrlVariants = std::to_array<CtrlVariant>({
    {kScanLeft, kScanCtrlLeft},
    {kScanRight, kScanCtrlRight},
    {kScanHome, kScanCtrlHome},
    {kScanEnd, kScanCtrlEnd},
    {kScanPageUp, kScanCtrlPageUp},
    {kScanPageDown, kScanCtrlPageDown},
});

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

Modifiers ModifiersOf(Uint16 bits) {
  return {(bits & KMOD_SHIFT) != 0, (bits & KMOD_CTRL) != 0, (bits & KMOD_ALT) != 0,
          (bits & KMOD_CAPS) != 0, (bits & KMOD_NUM) != 0};
}

bool IsLowerLetter(int c) { return c >= 'a' && c <= 'z'; }
std::uint8_t ToUpper(int c) {
  return static_cast<std::uint8_t>(IsLowerLetter(c) ? c - 'a' + 'A' : c);
}

// The US character of a main-keyboard key's position, 0 for other keys.
std::uint8_t UsCharacterAt(SDL_Scancode scancode) {
  for (const CharacterKeyRun& run : kCharacterKeyRuns) {
    const int offset = scancode - run.first;
    if (offset >= 0 && static_cast<std::size_t>(offset) < run.characters.size()) {
      return static_cast<std::uint8_t>(run.characters[static_cast<std::size_t>(offset)]);
    }
  }
  return 0;
}

const KeyRow* RowOf(SDL_Scancode scancode) {
  for (const KeyRow& row : kKeyRows) {
    if (row.scancode == scancode) return &row;
  }
  return nullptr;
}

PcKeyEvent TableKey(const KeyRow& row, const Modifiers& modifiers) {
  PcKeyEvent event{row.key, row.set1_code};
  if (!row.name.empty()) {
    const std::optional<NamedKey> named = KeyByName(row.name);
    if (!named) return {};  // every name of the table is one of key_names'
    event = {named->key, named->set1_code};
  }
  if (row.num_lock_character != 0 && modifiers.num_lock) {
    event.key = CharacterKey(row.num_lock_character);
  }
  if (event.key && event.key->extended() && modifiers.ctrl) {
    for (const CtrlVariant& variant : kCtrlVariants) {
      if (variant.scan == event.key->scan) event.key = ExtendedKey(variant.ctrl_scan);
    }
  }
  return event;
}

// What a character key types. The keycode follows the layout; Ctrl and Alt
// fall back on the position's letter, so they still work on a layout whose
// key there types no letter (as the terminal's decoder does too).
std::optional<Key> TypedCharacter(SDL_Keycode keycode, std::uint8_t position_character,
                                  const Modifiers& modifiers) {
  if (modifiers.ctrl || modifiers.alt) {
    const int letter = IsLowerLetter(keycode)              ? keycode
                       : IsLowerLetter(position_character) ? position_character
                                                           : 0;
    if (letter == 0 || (modifiers.ctrl && modifiers.alt)) return std::nullopt;
    if (modifiers.ctrl) {
      return CharacterKey(static_cast<std::uint8_t>(ToUpper(letter) - kControlToLetter));
    }
    // The PC's Alt with a letter is the extended key of the letter's set-1 code.
    return ExtendedKey(Set1CodeOfCharacter(static_cast<std::uint8_t>(letter)));
  }
  // Text beyond ASCII is not typed through key events.
  if (keycode < kFirstPrintableKeycode || keycode > kLastPrintableKeycode) return std::nullopt;
  const auto character = static_cast<std::uint8_t>(keycode);
  if (IsLowerLetter(keycode)) {
    return CharacterKey(modifiers.shift != modifiers.caps_lock ? ToUpper(keycode) : character);
  }
  return CharacterKey(modifiers.shift ? UsShiftedCharacter(character) : character);
}

}  // namespace

PcKeyEvent PcKeyOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers, bool released) {
  const Modifiers held = ModifiersOf(modifiers);
  PcKeyEvent event;
  if (const KeyRow* row = RowOf(scancode)) {
    event = TableKey(*row, held);
  } else {
    const std::uint8_t position_character = UsCharacterAt(scancode);
    event.set1_code = position_character != 0 ? Set1CodeOfCharacter(position_character)
                      : scancode == SDL_SCANCODE_NONUSBACKSLASH ? kSet1ExtraBackslash
                                                                : kNoSet1Code;
    event.key = TypedCharacter(keycode, position_character, held);
  }
  if (released) {
    event.key.reset();
    event.release = true;
  }
  return event;
}

}  // namespace orvane
