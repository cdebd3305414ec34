// The terminal front-end on a pseudo-terminal: typed keys reach the keyboard
// queue, and while raw capture is on they reach only the scan-code byte, with
// the release inferred when the terminal reports none; the terminal's answers
// choose how the drawing is shown, and a kitty image never outlives the
// graphics screen.
#include "platform/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/terminal/kitty_image.h"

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
  explicit PseudoTerminal(int rows = kScreenRows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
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
  explicit RunningFrontEnd(PseudoTerminal& pty, std::function<std::string()> position_line = {})
      : front_end(screen, graphics, keys, raw, pty.slave(), pty.slave()),
        loop([this, position_line] {
          if (position_line) front_end.SetPositionLine(position_line);
          front_end.Run();
        }) {}
  ~RunningFrontEnd() { Finish(); }
  // Ends the loop and restores the terminal, as RunInTerminal does at the end.
  void Finish() {
    if (!loop.joinable()) return;
    front_end.Stop();
    loop.join();
    front_end.Finish();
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

bool RawModeOn(const PseudoTerminal& pty) {
  termios modes{};
  return ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
}

void ShowADrawing(RunningFrontEnd& run) {
  run.graphics.SetMode(12);
  run.screen.SetMode(12);
  run.graphics.Line(0, 0, 639, 479);
}

bool HasBraille(std::string_view output) {
  for (std::string_view lead : {"\xE2\xA0", "\xE2\xA1", "\xE2\xA2", "\xE2\xA3"}) {
    if (output.find(lead) != std::string_view::npos) return true;
  }
  return false;
}

// Kitty graphics where the terminal took the query's image, else sixel where
// it announces it, else braille; the sixel image sized to the pixels the
// terminal reported.
TEST(TerminalFrontEndTest, TheTerminalsAnswersChooseHowTheDrawingIsShown) {
  struct AnswerCase {
    const char* name;
    std::string answer;
    std::string shown;      // found in the output once the drawing is up
    std::string not_shown;  // never found
  };
  const AnswerCase cases[] = {
      {"kitty graphics and sixel", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", "\x1b_Ga=T,f=100,i=1,",
       "\x1bPq"},
      {"graphics refused, sixel", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[4;480;800t\x1b[?62;4c",
       "\x1bPq\"1;1;608;456", "\x1b_Ga=T"},
      {"sixel with its cell size", "\x1b[6;20;10t\x1b[?62;4c", "\x1bPq\"1;1;640;480", "\x1b_Ga=T"},
      {"neither", "\x1b[?62c", "", "\x1bPq"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    RunningFrontEnd run(pty);
    ASSERT_TRUE(Eventually([&] { return RawModeOn(pty); }));
    // The questions follow the switch to raw mode; a loaded machine may not
    // have written them yet.
    constexpr std::string_view kAttributesAsked = "\x1b[14t\x1b[16t\x1b[c";
    ASSERT_TRUE(
        Eventually([&] { return pty.Output().find(kAttributesAsked) != std::string::npos; }));
    const std::string asked = pty.Output();
    const std::size_t query = asked.find(KittyGraphicsQuery());
    ASSERT_NE(query, std::string::npos);
    EXPECT_LT(query, asked.find(kAttributesAsked)) << "the attributes are asked last";
    pty.Type(c.answer);
    ASSERT_TRUE(Eventually(
        [&] { return pty.Output().find("does not report key releases") != std::string::npos; }));
    ShowADrawing(run);
    if (c.shown.empty()) {
      EXPECT_TRUE(Eventually([&] { return HasBraille(pty.Output()); }));
    } else {
      EXPECT_TRUE(Eventually([&] { return pty.Output().find(c.shown) != std::string::npos; }));
    }
    std::this_thread::sleep_for(50ms);  // a later frame must not switch
    EXPECT_EQ(pty.Output().find(c.not_shown), std::string::npos);
  }
}

// The image goes when the graphics screen does, when the terminal is handed
// to another program, and when the program ends.
TEST(TerminalFrontEndTest, AKittyImageIsDeletedOnLeavingTheGraphicsScreenAndOnEveryWayOut) {
  const std::string kDelete = KittyDeleteImage();
  const std::string kShow = "\x1b_Ga=T,";
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  RunningFrontEnd run(pty);
  ASSERT_TRUE(Eventually([&] { return RawModeOn(pty); }));
  pty.Type("\x1b_Gi=31;OK\x1b\\\x1b[?62c");
  ASSERT_TRUE(Eventually(
      [&] { return pty.Output().find("does not report key releases") != std::string::npos; }));
  // Deleted after the last image was shown, and before the given marker.
  auto deleted_since_shown = [&](std::string_view after) {
    const std::string output = pty.Output();
    const std::size_t shown = output.rfind(kShow);
    const std::size_t deleted = output.rfind(kDelete);
    return shown != std::string::npos && deleted != std::string::npos && deleted > shown &&
           (after.empty() || output.find(after, deleted) != std::string::npos);
  };

  ShowADrawing(run);
  ASSERT_TRUE(Eventually([&] { return pty.Output().find(kShow) != std::string::npos; }));
  run.graphics.SetTextMode();
  run.screen.SetMode(kTextMode);
  run.screen.Write("menu");
  EXPECT_TRUE(Eventually([&] { return deleted_since_shown("menu"); }));

  ShowADrawing(run);
  ASSERT_TRUE(Eventually([&] { return !deleted_since_shown(""); }));
  run.front_end.Release();
  EXPECT_TRUE(Eventually([&] { return deleted_since_shown("\x1b[?1049l"); }));
  run.front_end.Reclaim();
  ASSERT_TRUE(Eventually([&] { return !deleted_since_shown(""); })) << "shown again";
  run.Finish();
  EXPECT_TRUE(Eventually([&] { return deleted_since_shown("\x1b[?1049l"); }));
}

// A fatal signal restores the terminal from the prepared bytes, the image's
// deletion among them.
TEST(TerminalFrontEndTest, AFatalSignalDeletesTheImageToo) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalModes modes(slave, slave);
    modes.Enter();
    modes.EnableImageDeletion();
    InstallTerminalSignalHandlers(-1);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string output;
  char buffer[4096];
  for (ssize_t count; (count = ::read(master, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(count));
  }
  const std::size_t entered = output.find("\x1b[?1049h");
  const std::size_t deleted = output.find(KittyDeleteImage());
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_GT(deleted, entered);
  EXPECT_GT(output.find("\x1b[?1049l", deleted), deleted);
  ::close(slave);
  ::close(master);
}

TEST(TerminalFrontEndTest, ThePositionLineShowsBelowTheScreenWhileTheMachineMoves) {
  constexpr std::string_view kLine = " X    1.2345 in  Z   -0.5000 in     400 steps/s  lines 3";
  for (const int rows : {kScreenRows + 1, kScreenRows}) {
    SCOPED_TRACE(rows);
    std::atomic<bool> moving = false;
    PseudoTerminal pty(rows);
    ASSERT_TRUE(pty.ok());
    RunningFrontEnd run(pty,
                        [&moving, kLine] { return moving ? std::string(kLine) : std::string(); });
    ASSERT_TRUE(Eventually([&] {
      termios modes{};
      return ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    }));
    pty.Type("\x1b[?62c");
    moving = true;
    run.raw.capture_on = true;
    if (rows > kScreenRows) {
      EXPECT_TRUE(Eventually([&] {
        return pty.Output().find("\x1b[26;1H\x1b[0m" + std::string(kLine)) != std::string::npos;
      }));
      moving = false;
      run.raw.capture_on = false;
      // Cleared when the motion ends: the release mode is shown again.
      EXPECT_TRUE(Eventually([&] {
        const std::string output = pty.Output();
        const std::size_t release_mode = output.rfind("Key releases:");
        return release_mode != std::string::npos &&
               release_mode > output.rfind(std::string(kLine));
      }));
    } else {
      std::this_thread::sleep_for(300ms);  // several refreshes of the line
      EXPECT_EQ(pty.Output().find(std::string(kLine)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace orvane
