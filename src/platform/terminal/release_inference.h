// Key releases for terminals that report only presses. While a key is held
// the terminal repeats it: first after the repeat delay, then at the repeat
// rate. A key counts as released once its repeats stop: when no repeat came
// within the expected gap. Both gaps are measured on the operator's own
// terminal and kept within bounds, so a held key never drives an axis for
// longer than kMaxRepeatGapMs after it was let go, nor a tap for longer than
// kMaxFirstDelayMs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane {

class ReleaseInference {
 public:
  static constexpr double kDefaultFirstDelayMs = 600;  // before any hold was measured
  static constexpr double kMinFirstDelayMs = 150;
  static constexpr double kMaxFirstDelayMs = 1000;
  static constexpr double kFirstDelayMargin = 1.25;
  static constexpr double kDefaultRepeatGapMs = 120;
  static constexpr double kMinRepeatGapMs = 50;
  static constexpr double kMaxRepeatGapMs = 250;
  static constexpr double kRepeatGapMargin = 2.5;

  // A press of the key with this set-1 code at time now_ms. Appends the
  // codes to deliver: the release of another key still held, then this
  // key's press code; a repeat of the held key delivers nothing.
  void Press(std::uint8_t code, double now_ms, std::vector<std::uint8_t>& out);

  // Appends the release code of a held key whose repeats have stopped.
  void Tick(double now_ms, std::vector<std::uint8_t>& out);

  // Forgets a held key without a release (capture ended).
  void Reset();

  // When Tick next has something to do, if a key is held.
  std::optional<double> NextDeadlineMs() const;

  double first_delay_ms() const { return first_delay_ms_; }
  double repeat_gap_ms() const { return repeat_gap_ms_; }

 private:
  std::optional<std::uint8_t> held_;
  double last_seen_ms_ = 0;
  int repeats_ = 0;
  double first_delay_ms_ = kDefaultFirstDelayMs;
  double repeat_gap_ms_ = kDefaultRepeatGapMs;
};

}  // namespace orvane
