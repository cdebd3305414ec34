// How soon a typed character shows in the terminal: a key written to a
// pseudo-terminal goes through the terminal front-end to the keyboard queue,
// a stand-in for the logic thread takes it and writes a glyph to the text
// screen, and the time until that glyph comes out of the pseudo-terminal is
// measured. Then a burst: the screen changes every millisecond for a second,
// and the writes the front-end makes are counted against the display rate.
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

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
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
      "a burst of screen changes every %lld ms for %.0f ms: %d reads of front-end output "
      "(%.1f a second; the display rate is %.1f frames a second)\n",
      static_cast<long long>(kBurstPause.count()), burst_ms, reads, reads * 1000.0 / burst_ms,
      1000.0 / TerminalFrontEnd::kFrameMs);
  return 0;
}

}  // namespace
}  // namespace orvane

int main() { return orvane::Run(); }
