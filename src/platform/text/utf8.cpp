// UTF-8 encoding.
#include "platform/text/utf8.h"

namespace orvane {
namespace {

// Turns one code point into one to four bytes: the first holds a length marker and the top bits,
// and each continuation byte holds six more bits, highest first.
constexpr char32_t kLastAscii = 0x7F;
constexpr char32_t kTwoByteLimit = 0x800;
constexpr char32_t kThreeByteLimit = 0x10000;
constexpr int kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;
constexpr char32_t kContinuationMarker = 0x80;
constexpr char32_t kTwoByteMarker = 0xC0;
constexpr char32_t kThreeByteMarker = 0xE0;
constexpr char32_t kFourByteMarker = 0xF0;

}  // namespace

std::string EncodeUtf8(char32_t code_point) {
  std::string text;
  // The shift drops the lower bits that later bytes carry, and the mask drops the higher ones
  // already written.
  auto continuation = [&](int shift) {
    text += static_cast<char>(kContinuationMarker | ((code_point >> shift) & kContinuationMask));
  };
  if (code_point <= kLastAscii) {
    text += static_cast<char>(code_point);
  } else if (code_point < kTwoByteLimit) {
    text += static_cast<char>(kTwoByteMarker | (code_point >> kContinuationBits));
    continuation(0);
  } else if (code_point < kThreeByteLimit) {
    // For 0x20AC the top four bits give 0xE2, then shifts of 6 and 0 give 0x82 and 0xAC.
    text += static_cast<char>(kThreeByteMarker | (code_point >> (2 * kContinuationBits)));
    continuation(kContinuationBits);
    continuation(0);
  } else {
    text += static_cast<char>(kFourByteMarker | (code_point >> (3 * kContinuationBits)));
    continuation(2 * kContinuationBits);
    continuation(kContinuationBits);
    continuation(0);
  }
  return text;
}

}  // namespace orvane
