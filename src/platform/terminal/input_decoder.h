// Turns the bytes a terminal sends into the PC's key events: the character or
// zero + scan code the keyboard buffer would hold, the set-1 code of the
// physical key for raw capture, and, where the terminal speaks the kitty
// keyboard protocol, whether it was a press, a repeat or a release. Also
// picks out the terminal's replies to the front-end's start-up queries (kitty
// keyboard flags, kitty graphics, pixel sizes, device attributes) and its
// focus reports.
//
// Sequences are told apart by their whole form; anything unknown, malformed
// or longer than kMaxSequenceBytes is consumed and dropped, never typed, and
// at most kMaxSequenceBytes stay pending between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key.h"

namespace orvane {

enum class KeyEventKind { kPress, kRepeat, kRelease };

inline constexpr int kDeviceHasSixel = 1;
// The image id of the start-up graphics query, and the value of a reply that
// says the terminal can show such images.
inline constexpr int kGraphicsQueryId = 31;
inline constexpr int kGraphicsSupported = 1;

struct DecodedInput {
  // kFocusIn / kFocusOut: the terminal's window gained or lost the
  // keyboard focus (reported while focus reporting is on).
  // kWindowPixelsReply / kCellPixelsReply: the text area's or one cell's
  // size in pixels (CSI 14 t / CSI 16 t).
  enum class Type {
    kKey,
    kKittyFlagsReply,
    kDeviceAttributesReply,
    kGraphicsReply,
    kWindowPixelsReply,
    kCellPixelsReply,
    kFocusIn,
    kFocusOut
  };
  Type type = Type::kKey;
  KeyEventKind kind = KeyEventKind::kPress;
  std::optional<Key> key;         // the PC key for the ordinary input; empty for keys that give
                                  // none (a lone modifier, a release of one)
  std::uint8_t set1_code = 0;     // set-1 press code of the physical key, 0 when unknown
  bool reports_releases = false;  // came in the kitty protocol form (a release will be reported)
  int value = 0;                  // kKittyFlagsReply: the flags the terminal reports;
                                  // kDeviceAttributesReply: kDeviceHasSixel or 0;
                                  // kGraphicsReply: kGraphicsSupported or 0
  int width = 0;                  // the pixel size replies
  int height = 0;

  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

class InputDecoder {
 public:
  static constexpr int kEscTimeoutMs = 25;  // how long a lone ESC waits for the rest of a sequence
  // The longest escape sequence decoded, introducer and final byte included.
  static constexpr std::size_t kMaxSequenceBytes = 64;

  // Decodes bytes, appending what they complete; an incomplete sequence is
  // kept for the next call.
  void Feed(std::string_view bytes, std::vector<DecodedInput>& out);
  // No byte came for kEscTimeoutMs: a pending lone ESC is the Esc key; other
  // incomplete bytes are dropped. A bracketed paste stays open.
  void Flush(std::vector<DecodedInput>& out);
  bool HasPending() const { return state_ != State::kGround; }

 private:
  enum class State {
    kGround,
    kEscape,         // after ESC
    kCsi,            // after ESC [
    kSs3,            // after ESC O
    kLinuxFunction,  // after ESC [ [ (the Linux console's F1..F5)
    kUtf8,           // inside a multi-byte character
    kDiscard,        // inside a sequence that grew too long
    kApc,            // after ESC _ (the kitty graphics reply), until ESC backslash
    kApcEscape,      // an ESC inside it: the string terminator's first byte
  };

  void Step(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Ground(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Escape(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Csi(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Ss3(std::uint8_t byte, std::vector<DecodedInput>& out);
  void LinuxFunction(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Utf8(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Discard(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Apc(std::uint8_t byte);
  void ApcEscape(std::uint8_t byte, std::vector<DecodedInput>& out);
  void FinishApc(std::vector<DecodedInput>& out);

  void StartUtf8(std::uint8_t lead, bool alt_chord);
  void Collect(std::uint8_t byte);
  void FinishCsi(char final_byte, std::vector<DecodedInput>& out);
  void FinishSs3(char final_byte, std::vector<DecodedInput>& out);
  // Appends an event unless a paste is open and it is anything but text.
  void Emit(const DecodedInput& input, std::vector<DecodedInput>& out) const;

  State state_ = State::kGround;
  std::string sequence_;         // the bytes after the introducer (or of the character)
  std::size_t utf8_length_ = 0;  // the length of the character being collected
  bool drop_character_ = false;  // the character being collected follows ESC (an Alt chord)
  bool in_paste_ = false;
  bool apc_overlong_ = false;  // the string outgrew kMaxSequenceBytes: dropped at its end
};

}  // namespace orvane
