// The terminal front-end on a pseudo-terminal: typed keys reach the keyboard
// queue, and while raw capture is on they reach only the scan-code byte, with
// the release inferred when the terminal reports none.
#include "platform/terminal/terminal_front_end.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Polls until the condition holds or a few seconds have passed (a loaded
// machine may be slow to schedule the front-end's thread).
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

class PseudoTerminal {
 public:
  PseudoTerminal() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    // The front-end's output must be read, or a full buffer would stall it.
    drain_ = std::thread([this] {
      char buffer[4096];
      for (ssize_t count; (count = ::read(master_, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(count));
      }
    });
  }
  ~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
    drain_.join();
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  void Type(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the front-end wrote so far.
  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }

 private:
  std::mutex mutex_;
  std::string output_;
  int master_ = -1;
  int slave_ = -1;
  bool ok_ = false;
  std::thread drain_;
};

TEST(TerminalFrontEndTest, KeysGoToTheQueueOrDuringCaptureToTheScanCodeByteOnly) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  TextScreen screen;
  Framebuffer graphics;
  KeyQueue keys;
  RawKeys raw;
  TerminalFrontEnd front_end(screen, graphics, keys, raw, pty.slave(), pty.slave());
  std::thread loop([&] { front_end.Run(); });
  struct StopAtEnd {
    TerminalFrontEnd& front_end;
    std::thread& loop;
    ~StopAtEnd() {
      front_end.Stop();
      loop.join();
    }
  } stop_at_end{front_end, loop};
  {
    // Input typed before raw mode is on would be flushed with the old mode.
    ASSERT_TRUE(Eventually([&] {
      termios modes{};
      return ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    }));
    pty.Type("5\x1b[A");
    std::optional<Key> key;
    ASSERT_TRUE(Eventually([&] { return (key = keys.TakeKey()).has_value(); }));
    EXPECT_EQ(*key, CharacterKey('5'));
    ASSERT_TRUE(Eventually([&] { return (key = keys.TakeKey()).has_value(); }));
    EXPECT_EQ(*key, ExtendedKey(kScanUp));

    raw.capture_on = true;
    std::this_thread::sleep_for(50ms);  // the front-end follows within a frame
    pty.Type("\x1b[B");
    EXPECT_TRUE(Eventually([&] { return raw.last_scan_code.load() == 0x50; }));
    // No repeat follows: the release is inferred after the first repeat delay.
    EXPECT_TRUE(Eventually([&] { return raw.last_scan_code.load() == (0x50 | kReleaseBit); }));
    EXPECT_FALSE(keys.TakeKey().has_value());

    raw.capture_on = false;
  }
}

// Runs a front-end on the pseudo-terminal until the end of the scope.
struct RunningFrontEnd {
  explicit RunningFrontEnd(PseudoTerminal& pty)
      : front_end(screen, graphics, keys, raw, pty.slave(), pty.slave()),
        loop([this] { front_end.Run(); }) {}
  ~RunningFrontEnd() {
    front_end.Stop();
    loop.join();
  }
  TextScreen screen;
  Framebuffer graphics;
  KeyQueue keys;
  RawKeys raw;
  TerminalFrontEnd front_end;
  std::thread loop;
};

TEST(TerminalFrontEndTest, KittyReleasesEndAHoldAndALostFocusReleasesWhatIsHeld) {
  constexpr std::string_view kFocusOn = "\x1b[?1004h";
  constexpr std::string_view kFocusOff = "\x1b[?1004l";
  constexpr std::uint8_t kUp = 0x48;
  constexpr std::uint8_t kLeft = 0x4B;
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  RunningFrontEnd run(pty);
  ASSERT_TRUE(Eventually([&] {
    termios modes{};
    return ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
  }));
  pty.Type("\x1b[?0u\x1b[?62c");  // a terminal that speaks the kitty protocol
  ASSERT_TRUE(Eventually([&] { return pty.Output().find("\x1b[>1u") != std::string::npos; }));
  EXPECT_EQ(pty.Output().find(kFocusOn), std::string::npos) << "focus reports only while capturing";

  run.raw.capture_on = true;
  ASSERT_TRUE(Eventually([&] { return pty.Output().find(kFocusOn) != std::string::npos; }));
  pty.Type("\x1b[A");
  ASSERT_TRUE(Eventually([&] { return run.raw.last_scan_code.load() == kUp; }));
  // Longer than any inferred release could take: a kitty terminal's key
  // stays held until the terminal reports its release.
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(run.raw.last_scan_code.load(), kUp);
  pty.Type("\x1b[1;1:3A");
  EXPECT_TRUE(Eventually([&] { return run.raw.last_scan_code.load() == (kUp | kReleaseBit); }));

  pty.Type("\x1b[D");
  ASSERT_TRUE(Eventually([&] { return run.raw.last_scan_code.load() == kLeft; }));
  pty.Type("\x1b[O");  // the window lost the focus; the release will never come
  EXPECT_TRUE(Eventually([&] { return run.raw.last_scan_code.load() == (kLeft | kReleaseBit); }));

  run.raw.capture_on = false;
  EXPECT_TRUE(Eventually([&] {
    const std::string output = pty.Output();
    return output.rfind(kFocusOff) != std::string::npos &&
           output.rfind(kFocusOff) > output.rfind(kFocusOn);
  }));
  EXPECT_FALSE(run.keys.TakeKey().has_value());
}

// The scan codes the byte shows, in order, while the bytes are typed.
std::vector<std::uint8_t> CodesSeen(PseudoTerminal& pty, RawKeys& raw, std::string_view bytes,
                                    std::size_t count) {
  std::vector<std::uint8_t> seen;
  std::atomic<bool> sampling = true;
  std::thread sampler([&] {
    while (sampling) {
      const std::uint8_t code = raw.last_scan_code.load();
      if (seen.empty() || seen.back() != code) seen.push_back(code);
      std::this_thread::sleep_for(200us);
    }
  });
  pty.Type(bytes);
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::sleep_for(5ms);
    if (raw.last_scan_code.load() == kSet1Enter) break;
  }
  std::this_thread::sleep_for(50ms);
  sampling = false;
  sampler.join();
  if (seen.size() > count) seen.erase(seen.begin(), seen.end() - static_cast<long>(count));
  return seen;
}

TEST(TerminalFrontEndTest, CodesThatComeTogetherAreEachSeenInTurn) {
  constexpr std::uint8_t kDown = 0x50;
  const std::vector<std::uint8_t> want{kDown, kDown | kReleaseBit, kSet1Enter};
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "releases inferred");
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    RunningFrontEnd run(pty);
    ASSERT_TRUE(Eventually([&] {
      termios modes{};
      return ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    }));
    pty.Type(kitty ? "\x1b[?0u\x1b[?62c" : "\x1b[?62c");
    if (kitty) {
      ASSERT_TRUE(Eventually([&] { return pty.Output().find("\x1b[>1u") != std::string::npos; }));
    }
    run.raw.capture_on = true;
    ASSERT_TRUE(Eventually([&] { return pty.Output().find("\x1b[?1004h") != std::string::npos; }));
    // Down held, then let go and Enter pressed at once: a release lost
    // behind the press would leave a jog running.
    pty.Type("\x1b[B");
    ASSERT_TRUE(Eventually([&] { return run.raw.last_scan_code.load() == kDown; }));
    EXPECT_EQ(CodesSeen(pty, run.raw, kitty ? "\x1b[1;1:3B\x1b[13u" : "\r", want.size()), want);
    run.raw.capture_on = false;
  }
}

}  // namespace
}  // namespace orvane
