// Tests of the scripted keyboard: the order of keys and dumps, machine time
// across waits and holds, scan codes as a step loop sees them, and the ways a
// run ends.
#include "platform/headless/headless_keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/process.h"

namespace orvane {
namespace {

constexpr double kNoLimit = 1e9;
// A power of two, so step times add up exactly.
constexpr int kStepsPerSecond = 1024;
constexpr double kStepSeconds = 1.0 / kStepsPerSecond;

class HeadlessKeyboardTest : public ::testing::Test {
 protected:
  void Start(std::string_view script, double max_time_seconds = kNoLimit) {
    keyboard_.emplace(ParseKeyScript(script), screen_, raw_keys_, clock_, dumps_, max_time_seconds);
  }

  HeadlessKeyboard& keyboard() { return *keyboard_; }

  std::vector<std::string> DumpHeaders() const {
    std::vector<std::string> headers;
    std::istringstream lines(dumps_.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("=== ")) headers.push_back(line);
    }
    return headers;
  }

  // The first screen row of the last dump.
  std::string LastDumpTopRow() const {
    const std::string text = dumps_.str();
    const std::size_t header = text.rfind("=== ");
    const std::size_t row = text.find('\n', header) + 1;
    return text.substr(row, text.find('\n', row) - row);
  }

  // The status the run ends with, or -1 when it does not end.
  static int EndStatus(const std::function<void()>& run) {
    try {
      run();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }

  TextScreen screen_;
  RawKeys raw_keys_;
  VirtualClock clock_;
  std::ostringstream dumps_;
  std::optional<HeadlessKeyboard> keyboard_;
};

TEST_F(HeadlessKeyboardTest, KeysInOrderThenOneLastDumpEndsTheRun) {
  Start("ab\n<Enter><Up>");
  EXPECT_EQ(keyboard().WaitKey(), Key{'a'});
  EXPECT_EQ(keyboard().TakeKey(), Key{'b'});
  EXPECT_EQ(keyboard().WaitKey(), Key{kKeyEnter});
  EXPECT_EQ(keyboard().WaitKey(), ExtendedKey(kScanUp));
  EXPECT_EQ(keyboard().TakeKey(), std::nullopt);  // a poll does not end the run
  EXPECT_TRUE(DumpHeaders().empty());

  screen_.Write("the end");
  EXPECT_EQ(EndStatus([&] { keyboard().WaitKey(); }), HeadlessKeyboard::kScriptDoneStatus);
  EXPECT_EQ(DumpHeaders(), (std::vector<std::string>{"=== screen 1 · text · cursor 1,8 on"}));
  EXPECT_TRUE(LastDumpTopRow().starts_with("the end "));

  // However main() then winds up, the run's last dump stays the only one.
  keyboard().WriteFinalDump();
  EXPECT_EQ(EndStatus([&] { keyboard().WaitKey(); }), HeadlessKeyboard::kScriptDoneStatus);
  clock_.Advance(1.0);
  EXPECT_EQ(DumpHeaders().size(), 1u);
}

TEST_F(HeadlessKeyboardTest, DumpsShowTheScreenOnceTheKeyBeforeThemIsHandled) {
  Start("a<screen>b<attributes><screen>");
  EXPECT_EQ(keyboard().WaitKey(), Key{'a'});
  EXPECT_TRUE(DumpHeaders().empty());
  screen_.Write("after a");
  EXPECT_EQ(keyboard().TakeKey(), Key{'b'});
  ASSERT_EQ(DumpHeaders().size(), 1u);
  EXPECT_TRUE(LastDumpTopRow().starts_with("after a "));

  // Time passing on the way to the next read takes no dumps behind a key,
  // but during a move (raw capture on) it does, numbered across both kinds.
  screen_.SetColour(15, 1);
  clock_.Advance(kStepSeconds);
  EXPECT_EQ(DumpHeaders().size(), 1u);
  raw_keys_.capture_on = true;
  clock_.Advance(kStepSeconds);
  raw_keys_.capture_on = false;
  EXPECT_EQ(DumpHeaders(),
            (std::vector<std::string>{"=== screen 1 · text · cursor 1,8 on", "=== attributes 2",
                                      "=== screen 3 · text · cursor 1,8 on"}));
  keyboard().WriteFinalDump();
  EXPECT_EQ(DumpHeaders().back(), "=== screen 4 · text · cursor 1,8 on");
}

TEST_F(HeadlessKeyboardTest, WaitJumpsVirtualTimeOnlyWhenTheProgramWaitsForAKey) {
  Start("<wait 1>a<wait 2.5>b<wait 4><screen>");
  // Polls let no time pass; the leading wait counts from the start.
  EXPECT_EQ(keyboard().TakeKey(), std::nullopt);
  EXPECT_EQ(clock_.MachineSeconds(), 0.0);
  clock_.Advance(0.75);
  EXPECT_EQ(keyboard().TakeKey(), std::nullopt);
  EXPECT_EQ(keyboard().WaitKey(), Key{'a'});
  EXPECT_EQ(clock_.MachineSeconds(), 1.0);

  // The wait behind a key counts from its read, even when the program's
  // next clock advance is a long one.
  clock_.Advance(2.0);
  clock_.Advance(1.0);
  EXPECT_EQ(keyboard().TakeKey(), Key{'b'});
  EXPECT_EQ(clock_.MachineSeconds(), 4.0);

  EXPECT_EQ(EndStatus([&] { keyboard().WaitKey(); }), HeadlessKeyboard::kScriptDoneStatus);
  EXPECT_EQ(clock_.MachineSeconds(), 8.0);
  EXPECT_EQ(DumpHeaders().size(), 2u);  // the scripted one, then the last
}

TEST_F(HeadlessKeyboardTest, PhysicalKeysDuringAMoveGiveScanCodesAtTheirTimes) {
  Start("<wait 0.25><press Space><hold Up 0.5><screen><press KP+>");
  raw_keys_.capture_on = true;
  std::vector<std::pair<double, int>> events;  // scan codes, and -1 for a dump
  std::size_t dumped = 0;
  // A step loop: each step advances the clock, then takes the last scan code.
  for (int step = 0; step < kStepsPerSecond; ++step) {
    clock_.Advance(kStepSeconds);
    const std::uint8_t code = raw_keys_.last_scan_code.exchange(kNoScanCode);
    if (code != kNoScanCode) events.emplace_back(clock_.MachineSeconds(), code);
    if (dumps_.str().size() != dumped) {
      dumped = dumps_.str().size();
      events.emplace_back(clock_.MachineSeconds(), -1);
    }
  }
  const double press = 0.25;
  const double hold_start = press + 2 * kStepSeconds;
  const double hold_end = hold_start + 0.5;
  EXPECT_EQ(events, (std::vector<std::pair<double, int>>{
                        {press, kSet1Space},
                        {press + kStepSeconds, kSet1Space | kReleaseBit},
                        {hold_start, 0x48},
                        {hold_end, 0x48 | kReleaseBit},
                        {hold_end, -1},
                        {hold_end + kStepSeconds, kSet1KeypadPlus},
                        {hold_end + 2 * kStepSeconds, kSet1KeypadPlus | kReleaseBit},
                    }));
  EXPECT_EQ(keyboard().TakeKey(), std::nullopt);  // nothing reached the ordinary input
}

TEST_F(HeadlessKeyboardTest, PhysicalKeysWithoutCaptureReachTheOrdinaryInput) {
  Start("<press c>x<hold Esc 2>y<wait 1><press Enter>z");
  EXPECT_EQ(keyboard().WaitKey(), Key{'c'});
  EXPECT_EQ(keyboard().WaitKey(), Key{'x'});
  EXPECT_EQ(keyboard().WaitKey(), Key{kKeyEsc});
  EXPECT_EQ(clock_.MachineSeconds(), 0.0);
  EXPECT_EQ(keyboard().WaitKey(), Key{'y'});  // after the hold's time
  EXPECT_EQ(clock_.MachineSeconds(), 2.0);

  // A press while the program runs waits in the buffer, ahead of later keys.
  clock_.Advance(1.0);
  EXPECT_EQ(keyboard().TakeKey(), Key{kKeyEnter});
  EXPECT_EQ(keyboard().TakeKey(), Key{'z'});
  EXPECT_EQ(raw_keys_.last_scan_code.load(), kNoScanCode);
}

TEST_F(HeadlessKeyboardTest, HoldWithCaptureWhileWaitingForAKeyJumpsToItsRelease) {
  Start("<hold Right 0.5>a");
  raw_keys_.capture_on = true;
  EXPECT_EQ(keyboard().WaitKey(), Key{'a'});
  EXPECT_EQ(clock_.MachineSeconds(), 0.5);
  EXPECT_EQ(raw_keys_.last_scan_code.load(), 0x4D | kReleaseBit);
}

TEST_F(HeadlessKeyboardTest, TimeLimitEndsAMoveWithStatus3) {
  Start("<press Esc>", 1.0);
  int status = -1;
  int steps = 0;
  try {
    for (; steps < 10; ++steps) clock_.Advance(0.25);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, HeadlessKeyboard::kTimeLimitStatus);
  EXPECT_EQ(clock_.MachineSeconds(), 1.25);
  EXPECT_EQ(DumpHeaders().size(), 1u);
  // The clock may move on while the program unwinds; nothing more happens.
  clock_.Advance(1.0);
  keyboard().WriteFinalDump();
  EXPECT_EQ(DumpHeaders().size(), 1u);
}

TEST_F(HeadlessKeyboardTest, TimeLimitEndsAWaitForAKey) {
  Start("<wait 60>a", 10.0);
  EXPECT_EQ(EndStatus([&] { keyboard().WaitKey(); }), HeadlessKeyboard::kTimeLimitStatus);
  EXPECT_EQ(DumpHeaders().size(), 1u);
}

TEST_F(HeadlessKeyboardTest, EndlessPollingCountsAsWaitingForAKey) {
  Start("<wait 5>a");
  auto poll = [&] {
    for (int i = 0; i <= HeadlessKeyboard::kIdlePollLimit; ++i) {
      if (auto key = keyboard().TakeKey()) return *key;
    }
    return Key{};
  };
  EXPECT_EQ(poll(), Key{'a'});
  EXPECT_EQ(clock_.MachineSeconds(), 5.0);
  EXPECT_EQ(EndStatus([&] { poll(); }), HeadlessKeyboard::kScriptDoneStatus);
}

TEST_F(HeadlessKeyboardTest, AJogWaitingForAKeySeesEveryCodeOfAPress) {
  // A press is released at once: its code must be seen before the release.
  Start("<press KP-><press Enter>");
  raw_keys_.capture_on = true;
  std::vector<std::uint8_t> seen;
  EndStatus([&] {
    for (;;) {
      keyboard().IdleWhileCapturing();
      const std::uint8_t code = raw_keys_.last_scan_code.load();
      if (seen.empty() || seen.back() != code) seen.push_back(code);
    }
  });
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x4A, 0xCA, 0x1C, 0x9C}));
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST_F(HeadlessKeyboardTest, AJogWaitingForAKeyLetsTheScriptsTimePass) {
  Start("<wait 1><hold Up 0.5>");
  raw_keys_.capture_on = true;
  for (int i = 0; i < 1000 && raw_keys_.last_scan_code.load() != 0x48; ++i) {
    keyboard().IdleWhileCapturing();
  }
  EXPECT_EQ(raw_keys_.last_scan_code.load(), 0x48);
  EXPECT_NEAR(clock_.MachineSeconds(), 1.0, 0.02);
  for (int i = 0; i < 1000 && raw_keys_.last_scan_code.load() != 0xC8; ++i) {
    keyboard().IdleWhileCapturing();
  }
  EXPECT_EQ(raw_keys_.last_scan_code.load(), 0xC8);
  EXPECT_NEAR(clock_.MachineSeconds(), 1.5, 0.02);
  EXPECT_EQ(EndStatus([&] {
              for (;;) keyboard().IdleWhileCapturing();
            }),
            HeadlessKeyboard::kScriptDoneStatus);
}

}  // namespace
}  // namespace orvane
