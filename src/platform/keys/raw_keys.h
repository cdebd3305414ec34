// Raw keyboard capture. While capture is on (only while a move or a jog runs),
// the front-end turns every press and release into a set-1 scan code and
// leaves it in one byte; the step loop reads and clears it with one atomic
// operation, without a lock. Nothing reaches the ordinary keyboard meanwhile.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane {

inline constexpr std::uint8_t kNoScanCode = 0xFF;  // nothing pending
inline constexpr std::uint8_t kReleaseBit = 0x80;  // release = press | 0x80

// Set-1 press codes of the keys the program reacts to during capture.
inline constexpr std::uint8_t kSet1Esc = 0x01;
inline constexpr std::uint8_t kSet1Enter = 0x1C;
inline constexpr std::uint8_t kSet1Space = 0x39;
inline constexpr std::uint8_t kSet1KeypadMinus = 0x4A;
inline constexpr std::uint8_t kSet1KeypadPlus = 0x4E;
// The main keyboard's "-" key and its "=" key ("+" with Shift): they pick the
// jog speed as the keypad's minus and plus do, for keyboards without a keypad.
inline constexpr std::uint8_t kSet1Minus = 0x0C;
inline constexpr std::uint8_t kSet1Equals = 0x0D;

struct RawKeys {
  std::atomic<std::uint8_t> last_scan_code{kNoScanCode};
  std::atomic<bool> capture_on{false};
};

}  // namespace orvane
