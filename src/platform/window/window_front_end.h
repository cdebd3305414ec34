// The window front-end: the PC display pixel for pixel in an SDL window,
// beside it a live view of the simulated lathe, and the keyboard with exact
// key releases. It runs on the main thread (where SDL wants its video) while
// the program's logic runs on its own; the two meet only in the text screen
// and framebuffer (copied under their locks), the keyboard queue and the
// raw scan-code byte, as the terminal front-end does. Nothing it draws ever
// waits on the logic, and the lathe view is read without blocking a step.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/graphics/framebuffer.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/raw_keys.h"
#include "platform/keys/scan_code_feed.h"
#include "platform/ports/driver_readout.h"
#include "platform/sim/simulated_machine.h"
#include "platform/text/text_screen.h"

namespace orvane {

// Why no window can be opened here (no display to open it on), checked
// before anything else is set up; none when one can.
std::optional<std::string> WindowDisplayProblem();

class WindowFrontEnd {
 public:
  static constexpr int kFrameMs = 16;       // about 60 frames a second
  static constexpr int kBlinkHalfMs = 267;  // the PC's blink: about 1.9 times a second

  // lathe: the simulated lathe to show beside the display, or nullptr for
  // the real card: the panel then shows what the driver reports (readout)
  // and says the position is not measured.
  WindowFrontEnd(TextScreen& screen, Framebuffer& graphics, KeyQueue& keys, RawKeys& raw_keys,
                 const SimulatedMachine* lathe, const DriverReadout* readout);
  ~WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // Opens the window; the reason when it cannot.
  std::optional<std::string> Open();
  // Presents and takes input until Stop().
  void Run();
  // Ends Run; any thread.
  void Stop();
  // A line shown over the bottom row of the text screen while it is set
  // (the shell running in another terminal); empty removes it. Any thread.
  void SetNotice(std::string text);

 private:
  void HandleEvent(const SDL_Event& event, double now_ms);
  void HandleKey(const SDL_KeyboardEvent& key, double now_ms);
  void RequestClose(double now_ms);
  void FollowCapture();
  void DrawFrame(double now_ms);
  void DrawDisplay(const SDL_Rect& area, double now_ms);
  void DrawPanel(const SDL_Rect& area);
  // Fills the texture (made anew when the size changed) with the pixels.
  void Upload(SDL_Texture*& texture, int& texture_width, int& texture_height, int width, int height,
              const std::uint32_t* pixels);

  TextScreen& screen_;
  Framebuffer& graphics_;
  KeyQueue& keys_;
  RawKeys& raw_keys_;
  const SimulatedMachine* lathe_;
  const DriverReadout* readout_;
  ScanCodeFeed feed_{raw_keys_};

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* display_ = nullptr;
  int display_width_ = 0;
  int display_height_ = 0;
  SDL_Texture* panel_ = nullptr;
  int panel_width_ = 0;
  int panel_height_ = 0;
  std::uint32_t stop_event_ = 0;
  bool sdl_started_ = false;

  bool capturing_ = false;
  bool closing_ = false;
  double last_quit_keys_ms_ = 0;

  std::mutex notice_mutex_;
  std::string notice_;
};

}  // namespace orvane
