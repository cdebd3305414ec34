// Key codes of the PC that more than one front-end needs beyond those
// key.h and raw_keys.h name: the extended codes the keyboard buffer holds
// for keys with Ctrl and for F11/F12, and set-1 press codes of the physical
// keys (modifiers, locks, the keypad, the editing block).
#pragma once

#include <cstdint>

namespace orvane {

// Extended codes of the PC keyboard buffer.
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPageDown = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanCtrlPageUp = 132;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;

// Set-1 press codes beyond those the raw capture names.
inline constexpr std::uint8_t kSet1Backspace = 0x0E;
inline constexpr std::uint8_t kSet1Tab = 0x0F;
inline constexpr std::uint8_t kSet1Ctrl = 0x1D;
inline constexpr std::uint8_t kSet1LeftShift = 0x2A;
inline constexpr std::uint8_t kSet1KeypadSlash = 0x35;
inline constexpr std::uint8_t kSet1RightShift = 0x36;
inline constexpr std::uint8_t kSet1KeypadStar = 0x37;
inline constexpr std::uint8_t kSet1Alt = 0x38;
inline constexpr std::uint8_t kSet1CapsLock = 0x3A;
inline constexpr std::uint8_t kSet1F1 = 0x3B;  // F1..F10 run on from here
inline constexpr std::uint8_t kSet1NumLock = 0x45;
inline constexpr std::uint8_t kSet1ScrollLock = 0x46;
inline constexpr std::uint8_t kSet1Home = 0x47;
inline constexpr std::uint8_t kSet1Up = 0x48;
inline constexpr std::uint8_t kSet1PageUp = 0x49;
inline constexpr std::uint8_t kSet1Left = 0x4B;
inline constexpr std::uint8_t kSet1Begin = 0x4C;  // keypad 5
inline constexpr std::uint8_t kSet1Right = 0x4D;
inline constexpr std::uint8_t kSet1End = 0x4F;
inline constexpr std::uint8_t kSet1Down = 0x50;
inline constexpr std::uint8_t kSet1PageDown = 0x51;
inline constexpr std::uint8_t kSet1Insert = 0x52;
inline constexpr std::uint8_t kSet1Delete = 0x53;  // also keypad '.'
inline constexpr std::uint8_t kSet1F11 = 0x57;
inline constexpr std::uint8_t kSet1F12 = 0x58;
inline constexpr std::uint8_t kSet1Keypad5 = kSet1Begin;
inline constexpr std::uint8_t kSet1KeypadPoint = kSet1Delete;  // shared with Del, as on the PC
inline constexpr std::uint8_t kSet1ExtraBackslash = 0x56;      // the 102nd key, left of Z

}  // namespace orvane
