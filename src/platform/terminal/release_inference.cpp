// Inferring key releases from the end of auto-repeat.
#include "platform/terminal/release_inference.h"

#include <algorithm>

#include "platform/keys/raw_keys.h"

namespace orvane {

// Tracks one key at a time: a repeat only measures a gap and moves the deadline at which Tick
// sends the release.
void ReleaseInference::Press(std::uint8_t code, double now_ms, std::vector<std::uint8_t>& out) {
  if (held_ == code) {
    double gap = now_ms - last_seen_ms_;
    if (repeats_ == 0) {
      // A first repeat after 400 ms sets 500 ms, which serves the next hold; this one now waits by
      // repeat_gap_ms_.
      first_delay_ms_ = std::clamp(gap * kFirstDelayMargin, kMinFirstDelayMs, kMaxFirstDelayMs);
    } else {
      repeat_gap_ms_ = std::clamp(gap * kRepeatGapMargin, kMinRepeatGapMs, kMaxRepeatGapMs);
    }
    ++repeats_;
    last_seen_ms_ = now_ms;
    return;
  }
  if (held_) out.push_back(static_cast<std::uint8_t>(*held_ | kReleaseBit));
  held_ = code;
  repeats_ = 0;
  last_seen_ms_ = now_ms;
  out.push_back(code);
}

void ReleaseInference::Tick(double now_ms, std::vector<std::uint8_t>& out) {
  std::optional<double> deadline = NextDeadlineMs();
  if (!deadline || now_ms < *deadline) return;
  // A deadline exists only while a key is held, so held_ has a value here.
  out.push_back(static_cast<std::uint8_t>(*held_ | kReleaseBit));
  held_.reset();
}

// The measured gaps stay for the next hold.
void ReleaseInference::Reset() { held_.reset(); }

std::optional<double> ReleaseInference::NextDeadlineMs() const {
  if (!held_) return std::nullopt;
  return last_seen_ms_ + (repeats_ == 0 ? first_delay_ms_ : repeat_gap_ms_);
}

}  // namespace orvane
