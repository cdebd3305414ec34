// Entering and leaving the terminal's raw mode, and restoring it on signals.
#include "platform/terminal/terminal_modes.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ports/emergency_stop.h"
#include "platform/terminal/kitty_image.h"

namespace orvane {
namespace {

constexpr std::string_view kEnterSequences =
    "\x1b[?1049h"  // alternate screen, cursor saved
    "\x1b="        // keypad in application mode
    "\x1b[?7l"     // no automatic wrap: the screen is drawn cell by cell
    "\x1b[?u";     // kitty keyboard protocol: which flags are on?
// After the graphics query: the text area's and a cell's size in pixels, and
// last the primary device attributes, which every terminal answers, so every
// other answer is in when that one comes.
constexpr std::string_view kQueriesAfterGraphics =
    "\x1b[14t"
    "\x1b[16t"
    "\x1b[c";
constexpr std::string_view kLeaveSequences =
    "\x1b[?1004l"  // no focus reports, whether or not a jog had them on
    "\x1b[0m"
    "\x1b[?7h"
    "\x1b>"
    "\x1b[?25h"
    "\x1b[?1049l";
constexpr std::string_view kFocusReportsOn = "\x1b[?1004h";
constexpr std::string_view kFocusReportsOff = "\x1b[?1004l";
constexpr std::string_view kKittyPush = "\x1b[>1u";
constexpr std::string_view kKittyPop = "\x1b[<u";

// What a signal handler needs to restore the terminal; prepared in advance.
struct EmergencyRestore {
  std::atomic<bool> armed{false};
  int output_fd = -1;
  int input_fd = -1;
  termios saved{};
  std::array<char, 128> bytes{};
  std::size_t length = 0;
};
EmergencyRestore g_restore;
int g_resize_fd = -1;

constexpr std::array<int, 9> kFatalSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                           SIGBUS,  SIGFPE, SIGILL, SIGABRT};

void ArmRestore(int input_fd, int output_fd, const termios& saved, bool kitty, bool delete_image) {
  // Not armed while the bytes change: a signal now finds none half written.
  g_restore.armed.store(false);
  std::string bytes;
  if (delete_image) bytes += KittyDeleteImage();
  if (kitty) bytes += kKittyPop;
  bytes += kLeaveSequences;
  g_restore.length = std::min(bytes.size(), g_restore.bytes.size());
  std::memcpy(g_restore.bytes.data(), bytes.data(), g_restore.length);
  g_restore.input_fd = input_fd;
  g_restore.output_fd = output_fd;
  g_restore.saved = saved;
  g_restore.armed.store(true);
}

void OnFatalSignal(int signal_number) {
  EmergencyStopFromSignal(signal_number);
  TerminalModes::RestoreFromSignal();
  // Let the signal do what it would have done: end the program, with a core
  // dump where it makes one.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void OnResize(int) {
  int saved_errno = errno;
  if (g_resize_fd >= 0) {
    char byte = 'w';
    [[maybe_unused]] ssize_t ignored = ::write(g_resize_fd, &byte, 1);
  }
  errno = saved_errno;
}

void SetHandler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

TerminalModes::TerminalModes(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {}

TerminalModes::~TerminalModes() { Leave(); }

void TerminalModes::Enter() {
  if (entered_) return;
  if (!have_saved_) have_saved_ = ::tcgetattr(input_fd_, &saved_) == 0;
  termios raw = saved_;
  // Bytes as typed: no echo, no line editing, no CR/LF translation, no
  // signals from the keyboard (Ctrl-C is a key), no flow control.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (have_saved_) ::tcsetattr(input_fd_, TCSAFLUSH, &raw);
  Write(kEnterSequences);
  Write(KittyGraphicsQuery());
  Write(kQueriesAfterGraphics);
  if (kitty_) Write(kKittyPush);
  entered_ = true;
  ArmRestore(input_fd_, output_fd_, saved_, kitty_, delete_image_);
}

void TerminalModes::Leave() {
  if (!entered_) return;
  g_restore.armed.store(false);
  if (delete_image_) Write(KittyDeleteImage());
  if (kitty_) Write(kKittyPop);
  Write(kLeaveSequences);
  if (have_saved_) ::tcsetattr(input_fd_, TCSAFLUSH, &saved_);
  entered_ = false;
}

void TerminalModes::EnableKitty() {
  if (kitty_ || !entered_) return;
  kitty_ = true;
  Write(kKittyPush);
  ArmRestore(input_fd_, output_fd_, saved_, kitty_, delete_image_);
}

void TerminalModes::EnableImageDeletion() {
  if (delete_image_ || !entered_) return;
  delete_image_ = true;
  ArmRestore(input_fd_, output_fd_, saved_, kitty_, delete_image_);
}

void TerminalModes::SetKittyFlags(int flags) {
  if (!kitty_ || !entered_) return;
  Write("\x1b[=" + std::to_string(flags) + ";1u");
}

void TerminalModes::SetFocusReports(bool on) {
  if (!entered_) return;
  Write(on ? kFocusReportsOn : kFocusReportsOff);
}

void TerminalModes::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t written = ::write(output_fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a terminal that is gone cannot be drawn on
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalModes::RestoreFromSignal() {
  if (!g_restore.armed.exchange(false)) return;
  [[maybe_unused]] ssize_t ignored =
      ::write(g_restore.output_fd, g_restore.bytes.data(), g_restore.length);
  ::tcsetattr(g_restore.input_fd, TCSAFLUSH, &g_restore.saved);
}

void InstallFatalSignalHandlers(QuitRequests quit_requests) {
  for (int signal_number : kFatalSignals) {
    const bool quit_request = signal_number == SIGINT || signal_number == SIGTERM;
    if (quit_request && quit_requests == QuitRequests::kLeftAlone) continue;
    SetHandler(signal_number, OnFatalSignal);
  }
}

void InstallTerminalSignalHandlers(int resize_notify_fd) {
  g_resize_fd = resize_notify_fd;
  InstallFatalSignalHandlers();
  SetHandler(SIGWINCH, OnResize);
  ::signal(SIGTSTP, SIG_IGN);
  ::signal(SIGTTOU, SIG_IGN);
}

void RemoveTerminalSignalHandlers() {
  for (int signal_number : kFatalSignals) ::signal(signal_number, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGTTOU, SIG_DFL);
  g_resize_fd = -1;
}

}  // namespace orvane
