// Start-up to the first menu frame: the program itself started on a
// pseudo-terminal in a folder with the sample settings, as an operator
// starts it, timed from the fork until the menu's prompt has come out of the
// terminal; then it is quit from its menu. The pseudo-terminal answers the
// front-end's queries as a plain terminal does. A plain program: it prints
// figures and asserts nothing.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_front_end.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStarts = 20;
constexpr std::string_view kMenuPrompt = "Option:";  // the last the menu writes
constexpr std::string_view kDeviceQuery = "\x1b[c";
constexpr std::string_view kPlainTerminalAnswer = "\x1b[?62c";
constexpr std::string_view kQuitKeys = "9y";  // menu choice 9, and yes to the question
constexpr int kReadTimeoutMs = 5000;
constexpr int kExitTimeoutMs = 3000;
constexpr int kReadChunk = 4096;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Reads the program's output, answering the device query once, until the
// text shows; false when it never comes.
bool ReadUntil(int master, std::string_view text, std::string& seen, bool& answered) {
  for (;;) {
    if (!answered && seen.find(kDeviceQuery) != std::string::npos) {
      answered = ::write(master, kPlainTerminalAnswer.data(), kPlainTerminalAnswer.size()) > 0;
    }
    if (seen.find(text) != std::string::npos) return true;
    pollfd readable{master, POLLIN, 0};
    if (::poll(&readable, 1, kReadTimeoutMs) <= 0) return false;
    char buffer[kReadChunk];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(count));
  }
}

// Drains the output until the program has ended; ends it when it will not.
int AwaitExit(pid_t child, int master) {
  const Clock::time_point start = Clock::now();
  int status = 0;
  for (;;) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    if (Milliseconds(Clock::now() - start) > kExitTimeoutMs) {
      ::kill(child, SIGTERM);
      ::waitpid(child, &status, 0);
      return status;
    }
    pollfd readable{master, POLLIN, 0};
    char buffer[kReadChunk];
    if (::poll(&readable, 1, TerminalFrontEnd::kFrameMs) > 0 &&
        ::read(master, buffer, sizeof buffer) <= 0) {
      // The terminal is gone: the program has closed it.
      ::waitpid(child, &status, 0);
      return status;
    }
  }
}

int Run() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path folder = pattern;
  std::filesystem::copy_file(std::filesystem::path(ORVANE_SAMPLES) / "orvn.def",
                             folder / "orvn.def");
  std::vector<double> starts;
  std::vector<double> queries;
  int failures = 0;
  for (int i = 0; i < kStarts; ++i) {
    winsize size{};
    size.ws_row = kScreenRows + 1;
    size.ws_col = kScreenColumns;
    int master = -1;
    const Clock::time_point forked = Clock::now();
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
      std::perror("forkpty");
      return 1;
    }
    if (child == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(ORVANE_PROGRAM, "orvane", "-C", folder.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string seen;
    bool answered = false;
    // The front-end's first bytes are its terminal modes and queries.
    const bool entered = ReadUntil(master, kDeviceQuery, seen, answered);
    const double entered_ms = Milliseconds(Clock::now() - forked);
    const bool shown = entered && ReadUntil(master, kMenuPrompt, seen, answered);
    const double ms = Milliseconds(Clock::now() - forked);
    if (shown) {
      starts.push_back(ms);
      queries.push_back(entered_ms);
      [[maybe_unused]] ssize_t ignored = ::write(master, kQuitKeys.data(), kQuitKeys.size());
    } else {
      ++failures;
    }
    const int status = AwaitExit(child, master);
    ::close(master);
    if (shown && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) ++failures;
  }
  std::filesystem::remove_all(folder);
  if (starts.empty()) {
    std::fprintf(stderr, "the menu never showed\n");
    return 1;
  }
  std::sort(starts.begin(), starts.end());
  std::sort(queries.begin(), queries.end());
  std::printf("start-up to the first menu frame on a pty, %zu starts (%d failed):\n", starts.size(),
              failures);
  std::printf("  median %.2f ms, min %.2f ms, max %.2f ms (one display frame is %d ms)\n",
              starts[starts.size() / 2], starts.front(), starts.back(), TerminalFrontEnd::kFrameMs);
  std::printf("  of which to the terminal's modes and queries: median %.2f ms, min %.2f ms\n",
              queries[queries.size() / 2], queries.front());
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace orvane

int main() { return orvane::Run(); }
