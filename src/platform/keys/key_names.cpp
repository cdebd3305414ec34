// Key names and the set-1 codes of the PC's US keyboard layout.
#include "platform/keys/key_names.h"

#include <array>
#include <string>
#include <string_view>

namespace orvane {
namespace {

// Keys of the main keyboard that sit in runs of consecutive set-1 codes: the
// characters typed without Shift, those typed with Shift, and the first code.
struct KeyRun {
  std::string_view plain;
  // Lines up with plain index by index: the same position in both strings is the same physical
  // key, whose code is first_code plus that position.
  std::string_view shifted;
  std::uint8_t first_code;
};

// For example, 'e' and 'E' stand at index 2 of the second run, so both give 0x10 + 2 = 0x12. The
// backslash cannot join the run before it, which ends at 0x29 and would give it 0x2A.
constexpr std::array<KeyRun, 6> kKeyRuns = {{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\", "|", 0x2B},
    {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},
    {" ", " ", 0x39},
}};

struct NamedEntry {
  std::string_view name;
  NamedKey named;
};

// KP+ and KP- type the same characters as keys of the main keyboard, so only the set-1 code tells
// them apart: '+' is 0x4E here, but 0x02 + 11 = 0x0D through the runs above.
constexpr std::array<NamedEntry, 17> kNamedKeys = {{
    {"Enter", {Key{kKeyEnter, 0}, 0x1C}},
    {"Esc", {Key{kKeyEsc, 0}, 0x01}},
    {"Bksp", {Key{kKeyBackspace, 0}, 0x0E}},
    {"Tab", {Key{kKeyTab, 0}, 0x0F}},
    {"Space", {Key{kKeySpace, 0}, 0x39}},
    {"Home", {Key{0, kScanHome}, 0x47}},
    {"Up", {Key{0, kScanUp}, 0x48}},
    {"PgUp", {Key{0, kScanPageUp}, 0x49}},
    {"KP-", {Key{'-', 0}, 0x4A}},
    {"Left", {Key{0, kScanLeft}, 0x4B}},
    {"Right", {Key{0, kScanRight}, 0x4D}},
    {"KP+", {Key{'+', 0}, 0x4E}},
    {"End", {Key{0, kScanEnd}, 0x4F}},
    {"Down", {Key{0, kScanDown}, 0x50}},
    {"PgDn", {Key{0, kScanPageDown}, 0x51}},
    {"Ins", {Key{0, kScanInsert}, 0x52}},
    {"Del", {Key{0, kScanDeleteKey}, 0x53}},
}};

constexpr std::string_view kFunctionPrefix = "F";
constexpr int kFunctionKeyCount = kScanF10 - kScanF1 + 1;
constexpr std::uint8_t kSet1F1 = 0x3B;  // F1..F10 run on from here

constexpr std::string_view kCtrlPrefix = "Ctrl-";
constexpr int kLettersInAlphabet = 26;

std::optional<NamedKey> FunctionKey(std::string_view name) {
  if (!name.starts_with(kFunctionPrefix)) return std::nullopt;
  for (int number = 1; number <= kFunctionKeyCount; ++number) {
    // Comparing with the decimal text instead of parsing a number accepts exactly F1 to F10;
    // "F01", "F11" and a bare "F" all fall through.
    if (name.substr(kFunctionPrefix.size()) == std::to_string(number)) {
      const int offset = number - 1;
      // The scan code and the set-1 code advance together: F10 has offset 9, giving 59 + 9 = 68
      // and 0x3B + 9 = 0x44.
      return NamedKey{Key{0, static_cast<std::uint8_t>(kScanF1 + offset)},
                      static_cast<std::uint8_t>(kSet1F1 + offset)};
    }
  }
  return std::nullopt;
}

std::optional<NamedKey> CtrlKey(std::string_view name) {
  // The exact length refuses names such as "Ctrl-AB" and guarantees that back() below is the one
  // letter after the prefix.
  if (!name.starts_with(kCtrlPrefix) || name.size() != kCtrlPrefix.size() + 1) {
    return std::nullopt;
  }
  const char letter = name.back();
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  // Ctrl with a letter types its position in the alphabet (Ctrl-A is 1).
  const auto character = static_cast<std::uint8_t>(letter - 'A' + 1);
  static_assert('Z' - 'A' + 1 == kLettersInAlphabet);
  // The code is that of the letter's own key, found through the shifted strings. Ctrl-M thus has
  // character 13, like Enter, but code 0x2C + 6 = 0x32.
  return NamedKey{Key{character, 0}, Set1CodeOfCharacter(static_cast<std::uint8_t>(letter))};
}

}  // namespace

std::uint8_t Set1CodeOfCharacter(std::uint8_t character) {
  for (const KeyRun& run : kKeyRuns) {
    for (std::string_view row : {run.plain, run.shifted}) {
      const std::size_t position = row.find(static_cast<char>(character));
      if (position != std::string_view::npos) {
        return static_cast<std::uint8_t>(run.first_code + position);
      }
    }
  }
  return kNoSet1Code;
}

std::uint8_t UsShiftedCharacter(std::uint8_t character) {
  for (const KeyRun& run : kKeyRuns) {
    const std::size_t position = run.plain.find(static_cast<char>(character));
    // Only plain strings are searched, so a character that already needs Shift comes back
    // unchanged. The size test keeps the index valid should a run's two strings differ in length.
    if (position != std::string_view::npos && position < run.shifted.size()) {
      return static_cast<std::uint8_t>(run.shifted[position]);
    }
  }
  return character;
}

std::optional<NamedKey> KeyByName(std::string_view name) {
  for (const NamedEntry& entry : kNamedKeys) {
    if (entry.name == name) return entry.named;
  }
  if (auto key = FunctionKey(name)) return key;
  if (auto key = CtrlKey(name)) return key;
  // A lone "F" is refused by FunctionKey and arrives here as the letter key.
  if (name.size() == 1) {
    const auto character = static_cast<std::uint8_t>(name.front());
    const std::uint8_t code = Set1CodeOfCharacter(character);
    if (code != kNoSet1Code) return NamedKey{Key{character, 0}, code};
  }
  return std::nullopt;
}

}  // namespace orvane
