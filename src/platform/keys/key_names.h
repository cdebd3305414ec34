// The names by which key scripts (and the terminal front-end) speak of keys:
// each name gives the key as the ordinary keyboard input delivers it and the
// set-1 press code of the physical key that produces it (US layout), so a
// scripted press can feed either raw capture or the ordinary input.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keys/key.h"

namespace orvane {

// Set-1 code 0 is the keyboard's overrun code, never a key's press code, so it
// marks a character that no key of the main keyboard types.
inline constexpr std::uint8_t kNoSet1Code = 0;

struct NamedKey {
  Key key;
  std::uint8_t set1_code;
  friend bool operator==(const NamedKey&, const NamedKey&) = default;
};

// Enter Esc Bksp Tab Up Down Left Right PgUp PgDn Home End Ins Del F1..F10
// KP+ KP- Ctrl-A..Ctrl-Z Space (case-sensitive), or one printable character
// of the main keyboard (letters in either case; shifted characters give the
// code of the key they are on: "+" is the "=" key, not keypad plus).
std::optional<NamedKey> KeyByName(std::string_view name);

// The set-1 press code of the main-keyboard key that types a printable
// character, with or without Shift; kNoSet1Code for any other byte.
std::uint8_t Set1CodeOfCharacter(std::uint8_t character);

// What the main-keyboard key that types a character without Shift types with
// Shift on the US layout ('a' gives 'A', '1' '!', '=' '+'); any other byte
// comes back as it is.
std::uint8_t UsShiftedCharacter(std::uint8_t character);

}  // namespace orvane
