// Key values as the PC keyboard buffer holds them: an ordinary key is one
// character; an extended key is a zero character followed by its scan code.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;
inline constexpr std::uint8_t kKeySpace = 32;
inline constexpr std::uint8_t kKeyDelete = 127;
inline constexpr std::uint8_t kKeyCtrlP = 16;
inline constexpr std::uint8_t kKeyCtrlT = 20;
inline constexpr std::uint8_t kFirstPrintable = 32;

// Scan codes that follow the zero of an extended key.
inline constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDeleteKey = 83;

struct Key {
  std::uint8_t character = 0;  // 0 marks an extended key
  std::uint8_t scan = 0;       // the scan code of an extended key, else 0

  bool extended() const { return character == 0; }
  friend bool operator==(const Key&, const Key&) = default;
};

inline Key CharacterKey(std::uint8_t character) { return Key{character, 0}; }
inline Key ExtendedKey(std::uint8_t scan) { return Key{0, scan}; }

// The key as the program's text of one or two characters.
inline std::string KeyText(const Key& key) {
  if (key.extended()) return std::string{'\0', static_cast<char>(key.scan)};
  return std::string(1, static_cast<char>(key.character));
}

}  // namespace orvane
