// The terminal's modes while the program owns it: raw input (no echo, no
// line editing, no signals from Ctrl-C or Ctrl-Z), the alternate screen, the
// keypad in application mode and, where the terminal offers it, the kitty
// keyboard protocol. Entering saves what was there and asks the terminal
// what it can do (kitty keyboard and graphics, its size in pixels, its
// device attributes); leaving restores it, deleting any image the program
// showed, and so does a fatal signal: the restore is prepared in advance so a
// signal handler can perform it with async-signal-safe calls only.
#pragma once

#include <termios.h>

#include <string_view>

namespace orvane {

// Kitty keyboard protocol flags.
inline constexpr int kKittyDisambiguate = 1;
inline constexpr int kKittyReportEventTypes = 2;
inline constexpr int kKittyReportAllKeys = 8;
// Typing: Esc told apart from sequences. Capture: every press and release.
inline constexpr int kKittyTypingFlags = kKittyDisambiguate;
inline constexpr int kKittyCaptureFlags =
    kKittyDisambiguate | kKittyReportEventTypes | kKittyReportAllKeys;

class TerminalModes {
 public:
  TerminalModes(int input_fd, int output_fd);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Raw input, alternate screen, application keypad; asks whether the
  // terminal speaks the kitty keyboard and graphics protocols, its size in
  // pixels and its device attributes (the replies come as input).
  void Enter();
  // Everything back as it was before Enter; the alternate screen is left.
  void Leave();
  bool entered() const { return entered_; }

  // Once the terminal has confirmed the kitty protocol.
  void EnableKitty();
  void SetKittyFlags(int flags);
  // Focus reports (CSI I / CSI O) on or off; leaving turns them off.
  void SetFocusReports(bool on);
  // Once the terminal has confirmed kitty graphics: leaving, by any way,
  // deletes the program's image first.
  void EnableImageDeletion();

  void Write(std::string_view bytes) const;

  // Restores the terminal from a signal handler.
  static void RestoreFromSignal();

 private:
  int input_fd_;
  int output_fd_;
  termios saved_{};
  bool have_saved_ = false;
  bool entered_ = false;
  bool kitty_ = false;
  bool delete_image_ = false;
};

// Installs handlers that restore the terminal and then let the signal take
// its course (termination, crash), ignore the stop signal while raw, and
// report resizes through the given descriptor (one byte per SIGWINCH).
void InstallTerminalSignalHandlers(int resize_notify_fd);
// Only the handlers of the fatal signals (the emergency stop, then the
// signal's own course), for a run without a terminal of its own. A window
// keeps SIGINT and SIGTERM as the window system's quit requests, which end
// the program through its own way out.
enum class QuitRequests { kFatal, kLeftAlone };
void InstallFatalSignalHandlers(QuitRequests quit_requests = QuitRequests::kFatal);
void RemoveTerminalSignalHandlers();

}  // namespace orvane
