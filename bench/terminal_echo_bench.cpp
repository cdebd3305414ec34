// How soon a typed character shows in the terminal: a key written to a
// pseudo-terminal goes through the terminal front-end to the keyboard queue,
// a stand-in for the logic thread takes it and writes a glyph to the text
// screen, and the time until that glyph comes out of the pseudo-terminal is
// measured. Then the bytes the front-end writes: for one typed character
// echoed at the cursor, as line input does, and for a full redraw, every
// cell of the screen changed at once. Last a burst: the screen changes every
// millisecond for a second, and the writes the front-end makes are counted
// against the display rate.
// A plain program: it prints figures and asserts nothing.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/terminal_front_end.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kKeys = 300;
constexpr auto kPauseBetweenKeys = 25ms;  // typing speed: the front-end is idle at each key
constexpr auto kBurstLength = 1s;
constexpr auto kBurstPause = 1ms;
constexpr std::uint8_t kMarkGlyph = 0xDB;  // full block, sent as U+2588
constexpr std::string_view kMarkUtf8 = "\xE2\x96\x88";
constexpr int kMarkRow = 5;
constexpr int kMarkColumns = 60;
constexpr int kReadTimeoutMs = 1000;
constexpr double kPercentile90 = 0.9;
constexpr int kTypedKeys = 50;
constexpr int kTypingRow = kMarkRow + 2;
constexpr int kRedraws = 20;
constexpr int kLetters = 'Z' - 'A' + 1;
// A frame is over when nothing more comes for this long: two display frames.
constexpr int kQuietMs = 2 * TerminalFrontEnd::kFrameMs;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The bytes of the front-end's answer to one change: what comes until the
// output has been quiet for a while.
std::size_t BytesOfOneChange(int master) {
  std::size_t bytes = 0;
  int timeout_ms = kReadTimeoutMs;
  for (;;) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, timeout_ms) <= 0) return bytes;
    char buffer[4096];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) return bytes;
    bytes += static_cast<std::size_t>(count);
    timeout_ms = kQuietMs;
  }
}

std::size_t Median(std::vector<std::size_t> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Reads what the front-end wrote until the mark shows; false on a timeout.
bool WaitForMark(int master, std::string& carry) {
  for (;;) {
    if (carry.find(kMarkUtf8) != std::string::npos) {
      carry.clear();
      return true;
    }
    // Keep a partial mark that a read may have cut.
    if (carry.size() > kMarkUtf8.size()) carry.erase(0, carry.size() - kMarkUtf8.size());
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, kReadTimeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    carry.append(buffer, static_cast<std::size_t>(count));
  }
}

int Run() {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = kScreenRows + 1;
  size.ws_col = kScreenColumns;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return 1;
  }
  TextScreen screen;
  Framebuffer graphics;
  KeyQueue keys;
  RawKeys raw;
  TerminalFrontEnd front_end(screen, graphics, keys, raw, slave, slave);
  std::atomic<bool> burst{false};
  std::atomic<bool> typing{false};
  std::atomic<bool> done{false};
  std::thread logic([&] {
    int column = 1;
    while (!done) {
      if (burst) {
        screen.Locate(kMarkRow + 1, column);
        screen.Write("x");
        column = column % kMarkColumns + 1;
        std::this_thread::sleep_for(kBurstPause);
        continue;
      }
      std::optional<Key> key = keys.TakeKey();
      if (!key) {
        std::this_thread::yield();
        continue;
      }
      if (typing) {
        // Line input's echo: the character at the cursor, the cursor on.
        const char typed = static_cast<char>(key->character);
        screen.Write(std::string_view(&typed, 1));
        continue;
      }
      // The glyph moves along the row, the old place blanked, as typing does.
      screen.WriteCell(kMarkRow, column, Cell{kBlank, kDefaultAttribute});
      column = column % kMarkColumns + 1;
      screen.WriteCell(kMarkRow, column, Cell{kMarkGlyph, kDefaultAttribute});
    }
  });
  std::thread loop([&] { front_end.Run(); });

  // Answer as a plain terminal would, then let the first frames pass.
  std::this_thread::sleep_for(200ms);
  const std::string answer = "\x1b[?62c";
  [[maybe_unused]] ssize_t ignored = ::write(master, answer.data(), answer.size());
  std::this_thread::sleep_for(200ms);
  std::string carry;
  {
    char buffer[4096];
    pollfd readable{master, POLLIN, 0};
    while (::poll(&readable, 1, 0) > 0 && ::read(master, buffer, sizeof buffer) > 0) {
    }
  }

  std::vector<double> latencies;
  for (int i = 0; i < kKeys; ++i) {
    const char key = static_cast<char>('a' + i % ('z' - 'a' + 1));
    const Clock::time_point typed = Clock::now();
    if (::write(master, &key, 1) != 1) break;
    if (!WaitForMark(master, carry)) {
      std::fprintf(stderr, "no echo for key %d\n", i);
      break;
    }
    latencies.push_back(Milliseconds(Clock::now() - typed));
    std::this_thread::sleep_for(kPauseBetweenKeys);
  }

  // One typed character at a time, each given the time to come out whole.
  std::vector<std::size_t> typed_bytes;
  screen.Locate(kTypingRow, 1);
  typing = true;
  for (int i = 0; i < kTypedKeys; ++i) {
    const char key = static_cast<char>('a' + i % kLetters);
    if (::write(master, &key, 1) != 1) break;
    typed_bytes.push_back(BytesOfOneChange(master));
  }
  typing = false;

  // Full redraws: every cell a letter other than the one it had. No row is
  // an earlier one moved, or the front-end would scroll instead.
  std::vector<std::size_t> redraw_bytes;
  for (int i = 0; i < kRedraws; ++i) {
    std::string text(kScreenColumns, ' ');
    for (int column = 0; column < kScreenColumns; ++column) {
      text[static_cast<std::size_t>(column)] = static_cast<char>('A' + (column + i) % kLetters);
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      screen.Locate(row, 1);
      screen.Write(text);
    }
    redraw_bytes.push_back(BytesOfOneChange(master));
  }

  // The burst: count the front-end's writes (the reader waits in read, so
  // each write arrives as one read or more; never fewer).
  burst = true;
  int reads = 0;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < kBurstLength) {
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(kReadTimeoutMs)) <= 0) break;
    char buffer[4096];
    if (::read(master, buffer, sizeof buffer) <= 0) break;
    ++reads;
  }
  const double burst_ms = Milliseconds(Clock::now() - start);
  burst = false;
  done = true;
  logic.join();
  front_end.Stop();
  // Keep reading so the restore at the end never blocks on a full buffer.
  std::thread drain([&] {
    char buffer[4096];
    pollfd readable{master, POLLIN, 0};
    while (::poll(&readable, 1, 200) > 0 && ::read(master, buffer, sizeof buffer) > 0) {
    }
  });
  loop.join();
  front_end.Finish();
  drain.join();
  ::close(slave);
  ::close(master);

  if (latencies.empty()) return 1;
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  const double p90 = latencies[static_cast<std::size_t>(latencies.size() * kPercentile90)];
  std::printf("typed character to its echo on a pty, %zu keys %lld ms apart:\n", latencies.size(),
              static_cast<long long>(kPauseBetweenKeys.count()));
  std::printf("  median %.3f ms, 90th percentile %.3f ms, min %.3f ms, max %.3f ms\n", median, p90,
              latencies.front(), latencies.back());
  std::printf(
      "bytes the front-end writes: one typed character %zu (median of %zu), a full "
      "redraw of %d cells %zu (median of %zu)\n",
      Median(typed_bytes), typed_bytes.size(), kScreenRows * kScreenColumns, Median(redraw_bytes),
      redraw_bytes.size());
  std::printf(
      "a burst of screen changes every %lld ms for %.0f ms: %d reads of front-end output "
      "(%.1f a second; the display rate is %.1f frames a second)\n",
      static_cast<long long>(kBurstPause.count()), burst_ms, reads, reads * 1000.0 / burst_ms,
      1000.0 / TerminalFrontEnd::kFrameMs);
  return 0;
}

}  // namespace
}  // namespace orvane

int main() { return orvane::Run(); }
