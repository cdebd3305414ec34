// Fuzzing the terminal key decoder: any bytes as what a terminal sends. The
// events must not depend on how the bytes were split into reads (whole or
// byte by byte give the same), only the kitty form may report repeats and
// releases, the reply values are the ones the decoder knows, and whatever
// state the bytes leave, the timeout, the end of a paste and one letter
// bring the decoder back to typing that letter. A third pass splits the
// bytes at points the first byte chooses and lets the timeout pass between
// some reads, for the paths only a timeout reaches.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/keys/key.h"
#include "platform/terminal/input_decoder.h"

namespace orvane::fuzz {
namespace {

constexpr std::uint8_t kLetter = 'a';
constexpr std::string_view kPasteEnd = "\033[201~";

std::vector<DecodedInput> Whole(std::string_view bytes, InputDecoder& decoder) {
  std::vector<DecodedInput> out;
  decoder.Feed(bytes, out);
  return out;
}

std::vector<DecodedInput> ByteByByte(std::string_view bytes, InputDecoder& decoder) {
  std::vector<DecodedInput> out;
  for (char byte : bytes) decoder.Feed(std::string_view(&byte, 1), out);
  return out;
}

void CheckEvents(const std::vector<DecodedInput>& events) {
  for (const DecodedInput& input : events) {
    if (!input.reports_releases)
      Require(input.kind == KeyEventKind::kPress, "only kitty reports repeats");
    if (input.type == DecodedInput::Type::kDeviceAttributesReply) {
      Require(input.value == 0 || input.value == kDeviceHasSixel, "attributes are sixel or none");
    }
    if (input.type == DecodedInput::Type::kGraphicsReply) {
      Require(input.value == 0 || input.value == kGraphicsSupported,
              "graphics are supported or not");
    }
    if (input.type != DecodedInput::Type::kKey) Require(!input.key, "a reply types no key");
  }
}

void CheckRecovers(InputDecoder& decoder) {
  std::vector<DecodedInput> out;
  decoder.Flush(out);
  decoder.Feed(kPasteEnd, out);
  out.clear();
  const char letter = static_cast<char>(kLetter);
  decoder.Feed(std::string_view(&letter, 1), out);
  Require(out.size() == 1 && out.front().key == CharacterKey(kLetter), "the decoder comes back");
  Require(!decoder.HasPending(), "nothing stays pending after a letter");
}

// Reads of 1..16 bytes, a timeout after every read whose length is odd.
void SplitWithTimeouts(std::string_view bytes) {
  if (bytes.empty()) return;
  std::uint32_t state = static_cast<std::uint8_t>(bytes.front()) | 1u;
  constexpr std::uint32_t kMultiplier = 1103515245u;
  constexpr std::uint32_t kIncrement = 12345u;
  constexpr std::uint32_t kMaxRead = 16;
  InputDecoder decoder;
  std::vector<DecodedInput> out;
  std::size_t position = 1;
  while (position < bytes.size()) {
    state = state * kMultiplier + kIncrement;
    const std::size_t length = 1 + (state >> 16) % kMaxRead;
    decoder.Feed(bytes.substr(position, length), out);
    if (length % 2 == 1) decoder.Flush(out);
    position += length;
  }
  CheckEvents(out);
  CheckRecovers(decoder);
}

}  // namespace
}  // namespace orvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvane;
  using namespace orvane::fuzz;
  const std::string_view bytes = BytesOf(data, size);
  InputDecoder whole_decoder;
  InputDecoder byte_decoder;
  const std::vector<DecodedInput> whole = Whole(bytes, whole_decoder);
  const std::vector<DecodedInput> byte_by_byte = ByteByByte(bytes, byte_decoder);
  Require(whole == byte_by_byte, "the events do not depend on how the bytes were read");
  Require(whole_decoder.HasPending() == byte_decoder.HasPending(), "nor what stays pending");
  std::vector<DecodedInput> whole_flushed;
  std::vector<DecodedInput> byte_flushed;
  whole_decoder.Flush(whole_flushed);
  byte_decoder.Flush(byte_flushed);
  Require(whole_flushed == byte_flushed, "nor what the timeout gives");
  CheckEvents(whole);
  CheckEvents(whole_flushed);
  CheckRecovers(whole_decoder);
  SplitWithTimeouts(bytes);
  return 0;
}
