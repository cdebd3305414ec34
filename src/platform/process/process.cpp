// Starting the user's command interpreter and waiting for it.
#include "platform/process/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/failure.h"
#include "platform/files/os_error.h"

extern char** environ;

namespace orvane {
namespace {

constexpr const char* kDefaultInterpreter = "/bin/sh";
constexpr const char* kNullDevice = "/dev/null";
// The system's chosen terminal emulator (Debian's alternative), then xterm.
constexpr std::array<const char*, 2> kTerminalEmulators{"x-terminal-emulator", "xterm"};
constexpr const char* kRunOption = "-e";  // both take the program to run after it

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Ignores the terminal's interrupt keys while the interpreter owns them, as a
// shell does for the commands it waits for; restored on every way out.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

class SpawnSettings {
 public:
  explicit SpawnSettings(SystemProcess::Console console) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
    if (console == SystemProcess::Console::kDetached) {
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, kNullDevice, O_WRONLY, 0);
    }
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Runs after release_, and calls reclaim_ however the run ends.
class HandOver {
 public:
  HandOver(const std::function<void()>& release, const std::function<void()>& reclaim)
      : reclaim_(reclaim) {
    if (release) release();
  }
  ~HandOver() {
    if (reclaim_) reclaim_();
  }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

 private:
  const std::function<void()>& reclaim_;
};

// The program's path when a folder of PATH holds it as an executable file.
std::optional<std::string> FindOnPath(const std::string& name) {
  const std::string path = EnvironmentValue("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = end > start ? path.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> TerminalEmulator() {
  for (const char* name : kTerminalEmulators) {
    if (std::optional<std::string> found = FindOnPath(name)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::string CommandInterpreterPath() {
  std::string path = EnvironmentValue("COMSPEC");
  if (path.empty()) path = EnvironmentValue("SHELL");
  if (path.empty()) path = kDefaultInterpreter;
  return path;
}

void SystemProcess::RunCommandInterpreter() {
  // The variable names a program to start, never a command line to parse:
  // it is run directly, with no shell in between.
  std::string path = CommandInterpreterPath();
  std::vector<char*> argv{path.data(), nullptr};
  std::string emulator;
  std::string run_option = kRunOption;
  if (console_ == Console::kTerminalEmulator) {
    std::optional<std::string> found = TerminalEmulator();
    if (!found) Fail(kErrFileNotFound);
    emulator = *found;
    argv = {emulator.data(), run_option.data(), path.data(), nullptr};
  }
  SpawnSettings settings(console_);
  HandOver hand_over(release_, reclaim_);
  InterruptsIgnored interrupts;

  pid_t child = 0;
  int spawn_error = posix_spawnp(&child, argv[0], settings.actions(), settings.attributes(),
                                 argv.data(), environ);
  if (spawn_error != 0) FailForErrno(spawn_error);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace orvane
