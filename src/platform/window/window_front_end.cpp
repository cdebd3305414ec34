// The window front-end's loop: events, raw capture, and frames.
#include "platform/window/window_front_end.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/sim/lathe_view.h"
#include "platform/window/lathe_panel.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/window_picture.h"

namespace orvane {
namespace {

// Open() builds the SDL window and renderer, and Run() then loops on that thread until the event
// posted by Stop() arrives. Each pass drains the waiting events, follows the logic's capture flag,
// writes scan codes that are due and draws one frame. A key takes one of two paths, chosen by
// capturing_: as set-1 bytes through feed_, or as a PC key into keys_. Closing the window only
// asks the logic to end; the loop keeps drawing until Stop() is called. Open() must have succeeded
// before Run().
constexpr const char* kTitle = "orvane";
constexpr int kStartWidth = 1280;
constexpr int kStartHeight = 720;
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 200;
// The lathe panel takes a quarter of the width, within these bounds.
constexpr int kPanelDivisor = 4;
constexpr int kPanelMinWidth = 240;
constexpr int kPanelMaxWidth = 420;
constexpr std::uint8_t kNoticeAttribute = 0x70;  // black on light grey
constexpr std::uint8_t kAround = 0x10;           // the window around the display: near black
// While the window closes, a move is aborted with Esc and a jog ended with
// Enter, again every so often until the logic has gone.
constexpr double kQuitKeysEveryMs = 200;
// Each press is followed by its release, so neither key is left held between rounds.
constexpr std::array<std::uint8_t, 4> kQuitKeys{kSet1Esc, kSet1Esc | kReleaseBit, kSet1Enter,
                                                kSet1Enter | kReleaseBit};
// SDL's stand-ins that show nothing: a window there would be invisible.
constexpr std::array<std::string_view, 2> kInvisibleDrivers{"offscreen", "dummy"};

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

double NowMs() { return static_cast<double>(SDL_GetTicks64()); }

// The null test must come first, since a string_view cannot be built from a null pointer.
bool Invisible(const char* driver) {
  if (driver == nullptr) return true;
  return std::find(kInvisibleDrivers.begin(), kInvisibleDrivers.end(), std::string_view(driver)) !=
         kInvisibleDrivers.end();
}

}  // namespace

// Reads only the environment, so it can run before SDL is started.
std::optional<std::string> WindowDisplayProblem() {
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    return "there is no display for a window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  return std::nullopt;
}

WindowFrontEnd::WindowFrontEnd(TextScreen& screen, Framebuffer& graphics, KeyQueue& keys,
                               RawKeys& raw_keys, const SimulatedMachine* lathe,
                               const DriverReadout* readout)
    : screen_(screen),
      graphics_(graphics),
      keys_(keys),
      raw_keys_(raw_keys),
      lathe_(lathe),
      readout_(readout) {}

// Textures go before the renderer that made them, the renderer before its window, and SDL itself
// last. The null checks let this clean up after an Open() that stopped halfway.
WindowFrontEnd::~WindowFrontEnd() {
  if (panel_ != nullptr) SDL_DestroyTexture(panel_);
  if (display_ != nullptr) SDL_DestroyTexture(display_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

// On failure, whatever was already created stays in the members for the destructor to free.
std::optional<std::string> WindowFrontEnd::Open() {
  if (std::optional<std::string> problem = WindowDisplayProblem()) return problem;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return std::string("the window system cannot be used: ") + SDL_GetError();
  }
  // Set as soon as SDL_Init succeeds, so that SDL_Quit still runs when a later step fails.
  sdl_started_ = true;
  // Without a display SDL may quietly fall back on a driver that shows
  // nothing; only one asked for by name is taken.
  if (Invisible(SDL_GetCurrentVideoDriver()) && !Set("SDL_VIDEODRIVER")) {
    return "there is no display for a window (only an invisible video driver is available)";
  }
  // SDL applies this hint when a texture is created, so it has to be set before the first
  // Upload().
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixels stay pixels
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                             kStartHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return std::string("the window cannot be opened: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kSmallestWidth, kSmallestHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return std::string("the window cannot be drawn: ") + SDL_GetError();
  // Stop() posts this event type, so Run() can recognise a stop only once this has been set.
  stop_event_ = SDL_RegisterEvents(1);
  return std::nullopt;
}

void WindowFrontEnd::Run() {
  for (;;) {
    SDL_Event event;
    bool stop = false;
    // Sleeps until an event comes or kFrameMs has passed, so frames go on without input. The inner
    // loop then empties the queue, and events queued behind a stop are still handled before Run()
    // returns.
    if (SDL_WaitEventTimeout(&event, kFrameMs) != 0) {
      do {
        if (event.type == stop_event_) {
          stop = true;
        } else {
          HandleEvent(event, NowMs());
        }
      } while (SDL_PollEvent(&event) != 0);
    }
    if (stop) return;
    const double now = NowMs();
    // The flag can change without any key event, so it is followed here too, before the feed
    // writes anything for this pass.
    FollowCapture();
    feed_.WriteDue(now);
    // Sent only during capture. After a round at 1000 ms, the next goes out in the first pass at
    // 1200 ms or later.
    if (closing_ && capturing_ && now - last_quit_keys_ms_ >= kQuitKeysEveryMs) {
      feed_.Deliver(std::vector<std::uint8_t>(kQuitKeys.begin(), kQuitKeys.end()), now);
      last_quit_keys_ms_ = now;
    }
    DrawFrame(now);
  }
}

// SDL_PushEvent may be called from any thread, and it also wakes the wait in Run().
void WindowFrontEnd::Stop() {
  SDL_Event event{};
  event.type = stop_event_;
  SDL_PushEvent(&event);
}

void WindowFrontEnd::SetNotice(std::string text) {
  std::lock_guard lock(notice_mutex_);
  notice_ = std::move(text);
}

void WindowFrontEnd::HandleEvent(const SDL_Event& event, double now_ms) {
  switch (event.type) {
    // Closing the last window can bring both this and SDL_WINDOWEVENT_CLOSE; RequestClose()
    // ignores the second.
    case SDL_QUIT:
      RequestClose(now_ms);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key, now_ms);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          RequestClose(now_ms);
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // Nobody is at the keys now: a jog or a held move must not run on.
          if (capturing_) feed_.ReleaseHeld(now_ms);
          return;
        default:
          return;
      }
    default:
      return;
  }
}

void WindowFrontEnd::HandleKey(const SDL_KeyboardEvent& key, double now_ms) {
  // A key typed just after a move ended belongs to the ordinary input.
  FollowCapture();
  const bool released = key.type == SDL_KEYUP;
  const PcKeyEvent pc = PcKeyOf(key.keysym.scancode, key.keysym.sym, key.keysym.mod, released);
  if (capturing_) {
    // The key is held: its repeats say nothing new.
    if (key.repeat != 0 || pc.set1_code == 0) return;
    // A release is the press code with kReleaseBit added: in set 1, Esc is 0x01 down and 0x81 up.
    feed_.Deliver({static_cast<std::uint8_t>(released ? pc.set1_code | kReleaseBit : pc.set1_code)},
                  now_ms);
    return;
  }
  // Repeats are let through here, unlike during capture, so a held key repeats in the ordinary
  // input.
  if (!released && pc.key) keys_.Put(*pc.key);
}

void WindowFrontEnd::RequestClose(double now_ms) {
  if (closing_) return;
  // As the quit dialog's Y: the logic ends at its next key read, its guard
  // turning the output lines off on the way out.
  closing_ = true;
  keys_.Close(0);
  if (capturing_) feed_.ReleaseHeld(now_ms);
}

void WindowFrontEnd::FollowCapture() {
  // Loaded once, so the value compared is also the value kept. The feed is reset both when capture
  // starts and when it ends.
  const bool capture = raw_keys_.capture_on.load();
  if (capture == capturing_) return;
  capturing_ = capture;
  feed_.Reset();
}

void WindowFrontEnd::DrawFrame(double now_ms) {
  int width = 0;
  int height = 0;
  // The size in pixels, which on a high-DPI display can be larger than the window's own size.
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int panel = std::clamp(width / kPanelDivisor, kPanelMinWidth, kPanelMaxWidth);
  // The panel appears only if the display keeps more than half the width. At 1280 the panel is 320
  // and the display gets 960; at 400 the quarter is raised to 240, and as 400 is not above 480 the
  // panel is left out.
  const int panel_width = width > 2 * panel ? panel : 0;
  SDL_SetRenderDrawColor(renderer_, kAround, kAround, kAround, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  DrawDisplay(SDL_Rect{0, 0, width - panel_width, height}, now_ms);
  if (panel_width > 0) DrawPanel(SDL_Rect{width - panel_width, 0, panel_width, height});
  SDL_RenderPresent(renderer_);
}

void WindowFrontEnd::DrawDisplay(const SDL_Rect& area, double now_ms) {
  ScreenSnapshot text = screen_.Snapshot();
  const GraphicsSnapshot graphics = graphics_.Snapshot();
  {
    std::lock_guard lock(notice_mutex_);
    // The notice is written into the snapshot, not the screen, so clearing it brings the row's own
    // text back. It fills the whole bottom row: short text is padded with blanks, long text cut at
    // kScreenColumns.
    if (!notice_.empty() && text.mode == kTextMode) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const auto offset = static_cast<std::size_t>(column - 1);
        const char c = offset < notice_.size() ? notice_[offset] : ' ';
        text.cells[static_cast<std::size_t>((kScreenRows - 1) * kScreenColumns) + offset] =
            Cell{static_cast<std::uint8_t>(c), kNoticeAttribute};
      }
    }
  }
  // On for 0 to 266 ms, off for 267 to 533, on again from 534.
  const bool phase_on = static_cast<long long>(now_ms / kBlinkHalfMs) % 2 == 0;
  const RgbImage image = PcDisplayImage(text, graphics, phase_on, phase_on);
  if (image.width <= 0 || image.height <= 0) return;
  Upload(display_, display_width_, display_height_, image.width, image.height, image.pixels.data());
  const DisplayRect fit = FitDisplay(image.width, image.height, area.w, area.h);
  // The fit is relative to the area, so the area's corner is added.
  const SDL_Rect target{area.x + fit.x, area.y + fit.y, fit.width, fit.height};
  SDL_RenderCopy(renderer_, display_, nullptr, &target);
}

void WindowFrontEnd::DrawPanel(const SDL_Rect& area) {
  LatheView view;
  if (lathe_ != nullptr) {
    view = ReadLatheView(*lathe_);
  } else if (readout_ != nullptr) {
    // The real card tells nothing back: only what the driver told it.
    view.present = true;
    // Three separate loads: the values may come from slightly different moments.
    view.output_lines = readout_->output_lines.load();
    view.x_steps = readout_->x_steps.load();
    view.z_steps = readout_->z_steps.load();
  }
  const PanelImage image = LathePanelImage(view, area.w, area.h, lathe_ == nullptr);
  if (image.width <= 0 || image.height <= 0) return;
  Upload(panel_, panel_width_, panel_height_, image.width, image.height, image.pixels.data());
  // Uses the image's own size, so the panel is copied without scaling.
  const SDL_Rect target{area.x, area.y, image.width, image.height};
  SDL_RenderCopy(renderer_, panel_, nullptr, &target);
}

void WindowFrontEnd::Upload(SDL_Texture*& texture, int& texture_width, int& texture_height,
                            int width, int height, const std::uint32_t* pixels) {
  // The texture is kept between frames and made anew only on the first call, after a size change
  // or after a failed creation.
  if (texture == nullptr || texture_width != width || texture_height != height) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    // This format is 32 bits a pixel with the top byte unused, matching 0x00RRGGBB.
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    texture_width = width;
    texture_height = height;
  }
  if (texture == nullptr) return;
  // The pitch is in bytes: a row 240 pixels wide takes 960.
  SDL_UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(std::uint32_t)));
}

}  // namespace orvane
