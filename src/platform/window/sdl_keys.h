// The window's keyboard as the PC's: an SDL key event turned into the key the
// PC's keyboard buffer would hold and the set-1 code of the physical key for
// raw capture, giving the same keys as the terminal front-end gives for the
// same key on a US keyboard. A table only; no window is needed.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <SDL2/SDL_stdinc.h>

#include <cstdint>
#include <optional>

#include "platform/keys/key.h"
#include "platform/keys/key_names.h"

namespace orvane {

struct PcKeyEvent {
  // The ordinary keyboard input, for presses only; none for releases, lone
  // modifiers and keys the PC types nothing for.
  std::optional<Key> key;
  // The set-1 press code of the physical key (a release adds kReleaseBit
  // when it goes to raw capture); kNoSet1Code for a key the PC has not.
  std::uint8_t set1_code = kNoSet1Code;
  bool release = false;
};

// From an SDL_KEYDOWN or SDL_KEYUP event's keysym (scancode, keycode and
// modifiers). The set-1 code follows the scancode, the key's position on a
// US keyboard. A printable ASCII keycode types its character with Shift and
// Caps Lock applied as on a US keyboard; Ctrl with a letter types 1..26 and
// Alt with a letter the PC's Alt key (an extended key, the letter's set-1
// code); other chords with Ctrl or Alt type nothing. The other keys type the
// PC's key of their position (Enter 13, Esc 27, Backspace 8, Tab 9, cursor
// and function keys extended, Ctrl giving the PC's Ctrl variants of the
// cursor keys); the keypad's digits and point type characters with Num Lock
// on and are the cursor keys without. A repeat is handled like a press.
PcKeyEvent PcKeyOf(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers, bool released);

}  // namespace orvane
