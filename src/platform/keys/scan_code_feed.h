// How a front-end hands raw key presses and releases to the step loop while
// capture is on. The loop reads the one scan-code byte once a step and a
// newer code replaces an older one, as the PC's keyboard interrupt did; so
// codes that come together (a release and the next press in one read) are
// spaced out, and none is lost: a lost release would leave a jog running.
// The feed also knows which keys are held, so all of them can be let go at
// once when nobody can be at the keys any more (focus lost, terminal gone).
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/keys/raw_keys.h"

namespace orvane {

class ScanCodeFeed {
 public:
  // Longer than the slowest step (65535 timer ticks of 0.5 us), so the step
  // loop sees every code.
  static constexpr double kSpacingMs = 40;

  explicit ScanCodeFeed(RawKeys& raw_keys) : raw_keys_(raw_keys) {}

  // Queues the codes (press, or press | kReleaseBit) and writes the next one
  // whose turn has come.
  void Deliver(const std::vector<std::uint8_t>& codes, double now_ms);
  // Writes the next queued code once its turn has come; call it often.
  void WriteDue(double now_ms);
  // Queues the release of every key held.
  void ReleaseHeld(double now_ms);
  // Forgets the held keys and the queue (capture began or ended).
  void Reset();
  // When WriteDue next has something to write, if anything waits.
  std::optional<double> NextDueMs() const;

 private:
  RawKeys& raw_keys_;
  std::bitset<kReleaseBit> held_;  // set-1 codes pressed and not yet released
  std::deque<std::uint8_t> pending_;
  double last_write_ms_ = -kSpacingMs;
};

}  // namespace orvane
