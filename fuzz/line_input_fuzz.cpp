// Fuzzing the line input: the bytes are both a typed line, parsed as a text
// item and as a number item, and a run of keys typed into the line editor
// at a cursor and in a text window the first bytes choose, with a pretyped
// text. The parse must never accept a text a file could not store, nor a
// number that is not the number reader's; the editor must never fail (it
// has no refusal of its own: a bad line is asked again) and must give back
// only typable characters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "model/item_text.h"
#include "platform/failure.h"
#include "platform/input/line_input.h"
#include "platform/keys/key.h"
#include "platform/keys/keyboard.h"
#include "platform/numbers/number_reading.h"
#include "platform/text/text_screen.h"

namespace orvane::fuzz {
namespace {

constexpr std::uint8_t kExtendedPrefix = 0;  // then the scan code, as the PC's buffer holds it
constexpr std::size_t kSetupBytes = 5;
constexpr std::uint8_t kNumberBit = 1;
constexpr std::uint8_t kWindowBit = 2;
constexpr std::string_view kPrompt = "? ";

bool IsControl(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte < kFirstPrintable || byte == kKeyDelete;
}

// Keys from the bytes; once they run out, Enter for ever, which ends any
// line and, as an empty line, any repeated prompt.
class ByteKeys final : public Keyboard {
 public:
  explicit ByteKeys(std::string_view bytes) : bytes_(bytes) {}
  std::optional<Key> TakeKey() override { return WaitKey(); }
  Key WaitKey() override {
    if (position_ >= bytes_.size()) return CharacterKey(kKeyEnter);
    const auto byte = static_cast<std::uint8_t>(bytes_[position_++]);
    if (byte != kExtendedPrefix || position_ >= bytes_.size()) return CharacterKey(byte);
    return ExtendedKey(static_cast<std::uint8_t>(bytes_[position_++]));
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

void CheckParse(std::string_view line) {
  if (const std::optional<std::string> text = ParseTextItem(line)) {
    Require(text->find('"') == std::string::npos, "an accepted text holds no double quote");
    Require(line.find(*text) != std::string_view::npos, "an accepted text is part of the line");
    Require(TextOfItemLine(TextItemLine(*text)) == *text,
            "an accepted text survives its file form");
  }
  if (const std::optional<double> number = ParseNumberItem(line)) {
    Require(std::isfinite(*number), "an accepted number is finite");
    const NumberScan scan = ScanNumber(line);
    Require(*number == 0 || (scan.found && !scan.overflow && scan.value == *number),
            "an accepted number is the number reader's");
  }
}

void CheckEditor(std::string_view bytes) {
  if (bytes.size() < kSetupBytes) return;
  const auto setup = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  TextScreen screen;
  if (setup(0) & kWindowBit) {
    const int top = 1 + setup(3) % kScreenRows;
    screen.SetTextWindow(top, top + setup(4) % (kScreenRows - top + 1));
  }
  screen.Locate(1 + setup(1) % kScreenRows, 1 + setup(2) % kScreenColumns);
  std::string_view rest = bytes.substr(kSetupBytes);
  // One byte gives the pretyped text's length, 0..255: up to a whole line.
  const std::size_t pretyped_length = rest.empty() ? 0 : static_cast<std::uint8_t>(rest.front());
  if (!rest.empty()) rest.remove_prefix(1);
  const std::string_view pretyped = rest.substr(0, std::min(pretyped_length, rest.size()));
  ByteKeys keys(rest.substr(pretyped.size()));
  try {
    if (setup(0) & kNumberBit) {
      Require(std::isfinite(InputNumber(screen, keys, kPrompt, pretyped)), "the number is finite");
    } else {
      const std::string text = InputText(screen, keys, kPrompt, pretyped);
      Require(std::none_of(text.begin(), text.end(), IsControl),
              "a typed text holds no control code");
      Require(text.find('"') == std::string::npos, "a typed text holds no double quote");
      Require(text.size() <= kMaxInputLength, "a typed text fits the line");
    }
  } catch (const Failure&) {
    Require(false, "the line input never fails");
  }
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = orvane::fuzz::BytesOf(data, size);
  orvane::fuzz::CheckParse(bytes);
  orvane::fuzz::CheckEditor(bytes);
  return 0;
}
