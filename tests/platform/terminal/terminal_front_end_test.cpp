// The terminal front-end on a pseudo-terminal: typed keys reach the keyboard
// queue, and while raw capture is on they reach only the scan-code byte, with
// the release inferred when the terminal reports none.
#include "platform/terminal/terminal_front_end.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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
      while (::read(master_, buffer, sizeof buffer) > 0) {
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

 private:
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

}  // namespace
}  // namespace orvane
