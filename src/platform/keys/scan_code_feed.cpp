// The spaced hand-over of scan codes to the step loop.
#include "platform/keys/scan_code_feed.h"

namespace orvane {

void ScanCodeFeed::Deliver(const std::vector<std::uint8_t>& codes, double now_ms) {
  for (std::uint8_t code : codes) {
    pending_.push_back(code);
    // The low seven bits pick the key's slot, so a release clears what its press set: 0x1D sets
    // slot 29, 0x9D clears it.
    held_.set(code & ~kReleaseBit, (code & kReleaseBit) == 0);
  }
  WriteDue(now_ms);
}

void ScanCodeFeed::WriteDue(double now_ms) {
  // At most one code leaves per call, oldest first.
  if (pending_.empty() || now_ms - last_write_ms_ < kSpacingMs) return;
  raw_keys_.last_scan_code.store(pending_.front());
  pending_.pop_front();
  last_write_ms_ = now_ms;
}

// Deliver clears each held bit as it queues the release, so a repeated call adds nothing.
void ScanCodeFeed::ReleaseHeld(double now_ms) {
  std::vector<std::uint8_t> releases;
  for (std::size_t code = 0; code < held_.size(); ++code) {
    if (held_.test(code)) releases.push_back(static_cast<std::uint8_t>(code | kReleaseBit));
  }
  Deliver(releases, now_ms);
}

void ScanCodeFeed::Reset() {
  held_.reset();
  pending_.clear();
}

std::optional<double> ScanCodeFeed::NextDueMs() const {
  if (pending_.empty()) return std::nullopt;
  return last_write_ms_ + kSpacingMs;
}

}  // namespace orvane
