// Releases inferred from the end of auto-repeat.
#include "platform/terminal/release_inference.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Drives ReleaseInference with invented times in milliseconds, so no test waits on a clock. Press
// and Tick append to a vector that the tests never clear, so it holds the whole history: a press
// adds the code, a release the same code with 0x80 set.
constexpr std::uint8_t kUp = 0x48;
constexpr std::uint8_t kLeft = 0x4B;

TEST(ReleaseInferenceTest, AHeldKeyIsReleasedSoonAfterItsRepeatsStop) {
  ReleaseInference inference;
  std::vector<std::uint8_t> codes;
  inference.Press(kUp, 0, codes);
  // A terminal repeating after 500 ms, then every 40 ms.
  for (double t = 500; t <= 1000; t += 40) inference.Press(kUp, t, codes);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{kUp}));
  // The loop's last press is at 980, since 1020 is past its limit, so the release falls due at
  // 1080.
  double last = 980;
  inference.Tick(last + 99, codes);  // 2.5 x 40 ms: still held
  EXPECT_EQ(codes.size(), 1u);
  inference.Tick(last + 101, codes);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{kUp, kUp | 0x80}));
  // The measured 500 ms delay is kept with a margin: 1.25 x 500 = 625.
  EXPECT_DOUBLE_EQ(inference.first_delay_ms(), 625);
}

TEST(ReleaseInferenceTest, ATapIsReleasedAfterTheFirstRepeatDelay) {
  ReleaseInference inference;
  std::vector<std::uint8_t> codes;
  inference.Press(kUp, 0, codes);
  inference.Tick(ReleaseInference::kDefaultFirstDelayMs - 1, codes);
  EXPECT_EQ(codes.size(), 1u);
  inference.Tick(ReleaseInference::kDefaultFirstDelayMs, codes);
  EXPECT_EQ(codes.back(), kUp | 0x80);
  // With no key held there is nothing left to wake up for.
  EXPECT_FALSE(inference.NextDeadlineMs());
}

TEST(ReleaseInferenceTest, AnotherKeyReleasesTheHeldOneFirst) {
  ReleaseInference inference;
  std::vector<std::uint8_t> codes;
  inference.Press(kUp, 0, codes);
  inference.Press(kLeft, 10, codes);
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{kUp, kUp | 0x80, kLeft}));
}

TEST(ReleaseInferenceTest, MeasuredGapsStayWithinTheirBounds) {
  ReleaseInference slow;
  std::vector<std::uint8_t> codes;
  slow.Press(kUp, 0, codes);
  // Gaps of 5000 ms exceed both limits, so each estimate must stop at its maximum.
  slow.Press(kUp, 5000, codes);
  slow.Press(kUp, 10000, codes);
  EXPECT_DOUBLE_EQ(slow.first_delay_ms(), ReleaseInference::kMaxFirstDelayMs);
  EXPECT_DOUBLE_EQ(slow.repeat_gap_ms(), ReleaseInference::kMaxRepeatGapMs);
}

}  // namespace
}  // namespace orvane
