// The terminal front-end: shows the text screen in the operator's terminal
// and turns what the terminal sends into keys. It runs on the main thread
// while the program's logic runs on its own; the two meet only in the text
// screen (copied under its lock), the keyboard queue and the raw scan-code
// byte. While raw capture is on, every press and release goes to that byte
// instead of the queue: from the kitty keyboard protocol where the terminal
// offers it, else with releases inferred from the end of auto-repeat. Keys
// still held count as released when the terminal reports that it lost the
// focus, or goes away.
//
// A change of the text or graphics screen wakes the loop, which draws at
// once when the last frame is older than kFrameMs; faster changes are
// gathered into the next frame, so a burst never sends more than the
// display rate.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/raw_keys.h"
#include "platform/keys/scan_code_feed.h"
#include "platform/status/position_line.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/release_inference.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/text/text_screen.h"

namespace orvane {

class TerminalFrontEnd {
 public:
  static constexpr int kFrameMs = 16;            // display rate, about 60 frames a second
  static constexpr double kNoticeSeconds = 5.0;  // the key release notice on a 25-row terminal
  // A frame drawn at once waits until the screens have been quiet this long
  // (at most kMaxSettleMs): the calls that answer one key come microseconds apart.
  static constexpr long kSettleQuietNs = 200'000;
  static constexpr double kMaxSettleMs = 2.0;

  TerminalFrontEnd(TextScreen& screen, Framebuffer& graphics, KeyQueue& keys, RawKeys& raw_keys,
                   int input_fd, int output_fd);
  ~TerminalFrontEnd();
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  // Takes the terminal and runs the display and input loop until Stop().
  void Run();
  // Ends Run; any thread.
  void Stop();
  // Hands the terminal to another program (the command interpreter) and
  // takes it back; called by the logic thread, each returns once done.
  void Release();
  void Reclaim();
  // Gives the terminal back as it was, with the last screen's text on it.
  void Finish();
  // The position line shown below the screen while the machine moves
  // (empty while nothing does); set before Run.
  void SetPositionLine(std::function<std::string()> line) { position_line_ = std::move(line); }

 private:
  enum class Request { kNone, kRelease, kReclaim, kStop };

  bool HandleRequests();
  void Wake();
  // Empties the wake pipe; true when a change of the screens was among it.
  bool DrainWakePipe();
  // Waits, briefly, for the screens to stop changing.
  void SettleChanges();
  void ReadInput(double now_ms);
  void Dispatch(const DecodedInput& input, double now_ms);
  void DeliverScanCodes(const std::vector<std::uint8_t>& codes, double now_ms);
  // Every key still held counts as released (focus lost, terminal gone).
  void ReleaseHeldKeys(double now_ms);
  void FollowCapture(double now_ms);
  void UpdateTerminalSize();
  void UpdatePixelSize();
  void ChoosePictureKind();
  // Called by the screens after each change, from the thread that made it.
  void OnScreenChanged();
  // Whether something is still to be drawn.
  bool FrameWanted() const;
  void DrawFrame(double now_ms);
  // Draws the graphics screen; false while no graphics mode is on yet.
  bool DrawGraphicsFrame(double now_ms);
  void WriteFrame(const std::string& bytes, double now_ms);
  void ShowScreenText();
  int PollTimeoutMs(double now_ms) const;
  std::string ReleaseModeText() const;
  // Reads the position line again when its time has come; true when it changed.
  bool RefreshPositionLine(double now_ms);
  // The bytes that show the position line on the terminal's last row over
  // a graphics screen, which leaves that row free on a tall terminal.
  std::string GraphicsStatusRow() const;

  TextScreen& screen_;
  Framebuffer& graphics_;
  KeyQueue& keys_;
  RawKeys& raw_keys_;
  int input_fd_;
  int output_fd_;
  int wake_pipe_[2] = {-1, -1};
  TerminalModes modes_;
  InputDecoder decoder_;
  ScreenRenderer renderer_;
  GraphicsRenderer graphics_renderer_;
  bool showing_graphics_ = false;
  std::uint64_t drawn_graphics_generation_ = 0;
  ReleaseInference inference_;
  ScanCodeFeed feed_{raw_keys_};

  std::mutex mutex_;
  std::condition_variable done_;
  Request request_ = Request::kNone;
  bool released_ = false;
  bool stopping_ = false;

  bool kitty_ = false;           // the terminal confirmed the kitty protocol
  bool sixel_ = false;           // the terminal announced sixel graphics
  bool kitty_graphics_ = false;  // the terminal took the graphics query's image
  int terminal_columns_ = kScreenColumns;
  int ioctl_pixel_width_ = 0;  // the text area in pixels, by whichever source told it
  int ioctl_pixel_height_ = 0;
  int window_pixel_width_ = 0;
  int window_pixel_height_ = 0;
  int cell_pixel_width_ = 0;
  int cell_pixel_height_ = 0;
  std::atomic<bool> change_pending_{false};  // a wake for a screen change is in the pipe
  double last_frame_ms_ = -kFrameMs;
  bool modes_known_ = false;  // its answer (or its silence) is in
  bool capturing_ = false;
  double last_input_ms_ = 0;
  double start_ms_ = 0;
  std::uint64_t drawn_generation_ = 0;
  bool frame_due_ = true;
  int terminal_rows_ = kScreenRows;
  std::function<std::string()> position_line_;
  std::string position_text_;
  double position_read_ms_ = -kPositionLineEveryMs;
};

}  // namespace orvane
