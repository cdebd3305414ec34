// The terminal front-end's loop: input, raw capture, hand-over and frames.
#include "platform/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr std::uint8_t kNoticeAttribute = 0x70;  // black on light grey
constexpr std::string_view kPixelSizeQuery = "\x1b[14t\x1b[16t";
constexpr std::string_view kNoticeInferred =
    " This terminal does not report key releases: they are inferred from auto-repeat.";

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void MakeNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// The rows of a snapshot as text, up to the last row that holds any.
std::string ScreenText(const ScreenSnapshot& snapshot) {
  int last_row = 0;
  std::array<std::string, kScreenRows> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    int last_column = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (snapshot.At(row, column).character != kBlank && snapshot.At(row, column).character != 0) {
        last_column = column;
      }
    }
    for (int column = 1; column <= last_column; ++column) {
      line += Cp437ToUtf8(snapshot.At(row, column).character);
    }
    if (last_column > 0) last_row = row;
    rows[static_cast<std::size_t>(row - 1)] = std::move(line);
  }
  std::string text = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 1; row <= last_row; ++row) {
    text += rows[static_cast<std::size_t>(row - 1)];
    text += "\r\n";
  }
  return text;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(TextScreen& screen, Framebuffer& graphics, KeyQueue& keys,
                                   RawKeys& raw_keys, int input_fd, int output_fd)
    : screen_(screen),
      graphics_(graphics),
      keys_(keys),
      raw_keys_(raw_keys),
      input_fd_(input_fd),
      output_fd_(output_fd),
      modes_(input_fd, output_fd) {
  if (::pipe(wake_pipe_) == 0) {
    MakeNonBlocking(wake_pipe_[0]);
    MakeNonBlocking(wake_pipe_[1]);
  }
  screen_.SetChangeListener([this] { OnScreenChanged(); });
  graphics_.SetChangeListener([this] { OnScreenChanged(); });
}

TerminalFrontEnd::~TerminalFrontEnd() {
  screen_.SetChangeListener(nullptr);
  graphics_.SetChangeListener(nullptr);
  Finish();
  for (int fd : wake_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void TerminalFrontEnd::Run() {
  modes_.Enter();
  InstallTerminalSignalHandlers(wake_pipe_[1]);
  start_ms_ = NowMs();
  UpdateTerminalSize();
  for (;;) {
    if (!HandleRequests()) break;
    double now = NowMs();
    std::array<pollfd, 2> fds{{{wake_pipe_[0], POLLIN, 0}, {input_fd_, POLLIN, 0}}};
    int ready = ::poll(fds.data(), fds.size(), PollTimeoutMs(now));
    now = NowMs();
    bool changed = false;
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
      // A request, a resize or a change of the screens: look at all of them.
      changed = DrainWakePipe();
      UpdateTerminalSize();
    }
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadInput(now);
    if (decoder_.HasPending() && now - last_input_ms_ >= InputDecoder::kEscTimeoutMs) {
      std::vector<DecodedInput> inputs;
      decoder_.Flush(inputs);
      for (const DecodedInput& input : inputs) Dispatch(input, now);
    }
    FollowCapture(now);
    // Changes that come faster than the display rate wait for the next frame.
    if (now - last_frame_ms_ >= kFrameMs) {
      // A change under way (the answer to a key just handed on, say) is let
      // finish first: a frame of half of it would hold the rest back a frame.
      if (changed || change_pending_.load()) {
        SettleChanges();
        UpdateTerminalSize();
        now = NowMs();
      }
      DrawFrame(now);
    }
  }
}

void TerminalFrontEnd::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    request_ = Request::kStop;
  }
  Wake();
}

void TerminalFrontEnd::Release() {
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  request_ = Request::kRelease;
  lock.unlock();
  Wake();
  lock.lock();
  done_.wait(lock, [this] { return released_ || stopping_; });
}

void TerminalFrontEnd::Reclaim() {
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  request_ = Request::kReclaim;
  lock.unlock();
  Wake();
  lock.lock();
  done_.wait(lock, [this] { return !released_ || stopping_; });
}

void TerminalFrontEnd::Finish() {
  if (!modes_.entered()) return;
  DrawFrame(NowMs());
  modes_.Leave();
  RemoveTerminalSignalHandlers();
  ShowScreenText();
}

bool TerminalFrontEnd::HandleRequests() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Request request = request_;
    request_ = Request::kNone;
    switch (request) {
      case Request::kStop:
        done_.notify_all();
        return false;
      case Request::kRelease:
        DrawFrame(NowMs());
        modes_.Leave();
        ShowScreenText();
        released_ = true;
        done_.notify_all();
        break;
      case Request::kReclaim:
        modes_.Enter();
        renderer_.Invalidate();
        graphics_renderer_.Invalidate();
        frame_due_ = true;
        released_ = false;
        done_.notify_all();
        return true;
      case Request::kNone:
        if (!released_) return true;
        // The terminal belongs to another program: wait for it back.
        lock.unlock();
        {
          pollfd wake{wake_pipe_[0], POLLIN, 0};
          ::poll(&wake, 1, -1);
          std::array<char, 64> drain;
          while (::read(wake_pipe_[0], drain.data(), drain.size()) > 0) {
          }
        }
        lock.lock();
        break;
    }
  }
}

bool TerminalFrontEnd::DrainWakePipe() {
  std::array<char, 64> drain;
  while (::read(wake_pipe_[0], drain.data(), drain.size()) > 0) {
  }
  // The flag only after the bytes: had it gone first, the byte of a change
  // made meanwhile could be drained with the flag left set, and no change
  // would wake the loop again. This way the worst is one wake too many.
  return change_pending_.exchange(false);
}

void TerminalFrontEnd::SettleChanges() {
  // The logic answers a key in a few calls (a cell, the cursor, a line):
  // the frame waits until they stop, briefly, so it shows all of them and
  // the next frame is not held back for the display rate.
  const double until = NowMs() + kMaxSettleMs;
  const timespec quiet{0, kSettleQuietNs};
  for (;;) {
    pollfd wake{wake_pipe_[0], POLLIN, 0};
    if (::ppoll(&wake, 1, &quiet, nullptr) <= 0) return;
    DrainWakePipe();
    if (NowMs() >= until) return;
  }
}

void TerminalFrontEnd::Wake() {
  char byte = 'r';
  [[maybe_unused]] ssize_t ignored = ::write(wake_pipe_[1], &byte, 1);
}

void TerminalFrontEnd::ReadInput(double now_ms) {
  std::array<char, kReadChunk> buffer;
  ssize_t count = ::read(input_fd_, buffer.data(), buffer.size());
  const bool gone =
      count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
  if (gone) {
    // The terminal has gone: nobody is at the keys any more, so nothing
    // stays held; then end as a hang-up does, terminal restored.
    ReleaseHeldKeys(now_ms);
    ::raise(SIGHUP);
    return;
  }
  if (count < 0) return;
  last_input_ms_ = now_ms;
  std::vector<DecodedInput> inputs;
  decoder_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)), inputs);
  for (const DecodedInput& input : inputs) Dispatch(input, now_ms);
}

void TerminalFrontEnd::Dispatch(const DecodedInput& input, double now_ms) {
  switch (input.type) {
    case DecodedInput::Type::kKittyFlagsReply:
      if (!kitty_) {
        kitty_ = true;
        modes_.EnableKitty();
        modes_.SetKittyFlags(capturing_ ? kKittyCaptureFlags : kKittyTypingFlags);
      }
      modes_known_ = true;
      frame_due_ = true;
      return;
    case DecodedInput::Type::kDeviceAttributesReply:
      // Every terminal answers this; one that knows the kitty protocols has
      // answered those queries before it.
      modes_known_ = true;
      sixel_ = input.value == kDeviceHasSixel;
      ChoosePictureKind();
      frame_due_ = true;
      return;
    case DecodedInput::Type::kGraphicsReply:
      if (input.value == kGraphicsSupported && !kitty_graphics_) {
        kitty_graphics_ = true;
        modes_.EnableImageDeletion();
        ChoosePictureKind();
        frame_due_ = true;
      }
      return;
    case DecodedInput::Type::kWindowPixelsReply:
      window_pixel_width_ = input.width;
      window_pixel_height_ = input.height;
      UpdatePixelSize();
      return;
    case DecodedInput::Type::kCellPixelsReply:
      cell_pixel_width_ = input.width;
      cell_pixel_height_ = input.height;
      UpdatePixelSize();
      return;
    case DecodedInput::Type::kFocusOut:
      // A release the terminal will never report (the key let go in another
      // window) must not leave an axis running.
      ReleaseHeldKeys(now_ms);
      return;
    case DecodedInput::Type::kFocusIn:
      return;
    case DecodedInput::Type::kKey:
      break;
  }
  // A key typed just after a move ended belongs to the ordinary input.
  FollowCapture(now_ms);
  if (capturing_) {
    if (input.set1_code == 0) return;
    // A kitty terminal reports the release of every key while capturing,
    // even when the press came in the legacy form (arrows, Home, End).
    if (input.reports_releases || kitty_) {
      if (input.kind == KeyEventKind::kPress) DeliverScanCodes({input.set1_code}, now_ms);
      if (input.kind == KeyEventKind::kRelease) {
        DeliverScanCodes({static_cast<std::uint8_t>(input.set1_code | kReleaseBit)}, now_ms);
      }
      return;
    }
    std::vector<std::uint8_t> codes;
    inference_.Press(input.set1_code, now_ms, codes);
    DeliverScanCodes(codes, now_ms);
    return;
  }
  if (input.kind == KeyEventKind::kRelease || !input.key) return;
  keys_.Put(*input.key);
}

void TerminalFrontEnd::DeliverScanCodes(const std::vector<std::uint8_t>& codes, double now_ms) {
  feed_.Deliver(codes, now_ms);
}

void TerminalFrontEnd::ReleaseHeldKeys(double now_ms) {
  if (!capturing_) return;
  inference_.Reset();
  feed_.ReleaseHeld(now_ms);
}

void TerminalFrontEnd::FollowCapture(double now_ms) {
  bool capture = raw_keys_.capture_on.load();
  if (capture != capturing_) {
    capturing_ = capture;
    inference_.Reset();
    feed_.Reset();
    modes_.SetKittyFlags(capture ? kKittyCaptureFlags : kKittyTypingFlags);
    // Only while something can move: focus reports would otherwise arrive
    // as input the program has no use for.
    modes_.SetFocusReports(capture);
  }
  if (capturing_) {
    std::vector<std::uint8_t> codes;
    inference_.Tick(now_ms, codes);
    DeliverScanCodes(codes, now_ms);
  }
}

void TerminalFrontEnd::UpdateTerminalSize() {
  winsize size{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  const bool changed = size.ws_row != terminal_rows_ || size.ws_col != terminal_columns_ ||
                       size.ws_xpixel != ioctl_pixel_width_ ||
                       size.ws_ypixel != ioctl_pixel_height_;
  if (!changed) return;
  if (size.ws_row != terminal_rows_ || size.ws_col != terminal_columns_) {
    // The window's pixels changed with it: ask again (the answer comes as input).
    window_pixel_width_ = 0;
    window_pixel_height_ = 0;
    if (modes_.entered() && modes_known_) modes_.Write(kPixelSizeQuery);
  }
  terminal_rows_ = size.ws_row;
  terminal_columns_ = size.ws_col;
  ioctl_pixel_width_ = size.ws_xpixel;
  ioctl_pixel_height_ = size.ws_ypixel;
  renderer_.SetTerminalSize(size.ws_row, size.ws_col);
  // A tall terminal keeps its last row for the position line.
  graphics_renderer_.SetTerminalSize(size.ws_row > kScreenRows ? size.ws_row - 1 : size.ws_row,
                                     size.ws_col);
  UpdatePixelSize();
  frame_due_ = true;
}

void TerminalFrontEnd::UpdatePixelSize() {
  // The terminal's own answer first, then its cell size times the cells,
  // then what the kernel was told (often nothing).
  int width = ioctl_pixel_width_;
  int height = ioctl_pixel_height_;
  if (cell_pixel_width_ > 0 && cell_pixel_height_ > 0) {
    width = cell_pixel_width_ * terminal_columns_;
    height = cell_pixel_height_ * terminal_rows_;
  }
  if (window_pixel_width_ > 0 && window_pixel_height_ > 0) {
    width = window_pixel_width_;
    height = window_pixel_height_;
  }
  graphics_renderer_.SetPixelSize(width, height);
  frame_due_ = true;
}

void TerminalFrontEnd::ChoosePictureKind() {
  PictureKind kind = PictureKind::kBraille;
  if (sixel_) kind = PictureKind::kSixel;
  if (kitty_graphics_) kind = PictureKind::kKitty;
  graphics_renderer_.SetPictureKind(kind);
}

void TerminalFrontEnd::OnScreenChanged() {
  // One byte in the pipe is enough however many changes follow it.
  if (!change_pending_.exchange(true)) Wake();
}

bool TerminalFrontEnd::FrameWanted() const {
  if (frame_due_ || screen_.Generation() != drawn_generation_) return true;
  return showing_graphics_ && graphics_.Generation() != drawn_graphics_generation_;
}

void TerminalFrontEnd::WriteFrame(const std::string& bytes, double now_ms) {
  if (bytes.empty()) return;
  modes_.Write(bytes);
  last_frame_ms_ = now_ms;
}

void TerminalFrontEnd::DrawFrame(double now_ms) {
  if (screen_.Mode() != kTextMode && DrawGraphicsFrame(now_ms)) return;
  if (showing_graphics_) {
    showing_graphics_ = false;
    // An image would stay over the text until deleted.
    modes_.Write(graphics_renderer_.Leave());
    renderer_.Invalidate();
    frame_due_ = true;
  }
  std::uint64_t generation = screen_.Generation();
  bool notice = modes_known_ && !kitty_ && terminal_rows_ == kScreenRows &&
                now_ms - start_ms_ < kNoticeSeconds * 1000.0;
  const bool position_changed = RefreshPositionLine(now_ms);
  if (!frame_due_ && generation == drawn_generation_ && !notice && !position_changed) return;
  ScreenSnapshot snapshot = screen_.Snapshot();
  if (notice) {
    // Over the bottom row for a few seconds; the screen's own row comes back.
    for (int column = 1; column <= kScreenColumns; ++column) {
      std::size_t offset = static_cast<std::size_t>(column - 1);
      char c = offset < kNoticeInferred.size() ? kNoticeInferred[offset] : ' ';
      snapshot.cells[static_cast<std::size_t>((kScreenRows - 1) * kScreenColumns) + offset] =
          Cell{static_cast<std::uint8_t>(c), kNoticeAttribute};
    }
  }
  if (!position_text_.empty()) {
    renderer_.SetStatusLine(position_text_);
  } else if (modes_known_) {
    renderer_.SetStatusLine(ReleaseModeText());
  }
  WriteFrame(renderer_.Render(snapshot), now_ms);
  // The first frame, drawn as soon as the terminal is ours, shows a screen
  // the program has not written yet: it must not hold the menu that comes
  // a moment later back for the display rate.
  if (snapshot.generation == 0) last_frame_ms_ = -kFrameMs;
  drawn_generation_ = snapshot.generation;
  frame_due_ = false;
}

bool TerminalFrontEnd::DrawGraphicsFrame(double now_ms) {
  GraphicsSnapshot graphics = graphics_.Snapshot();
  if (graphics.mode == 0) return false;  // the switch is half done: show the text for now
  std::uint64_t generation = screen_.Generation();
  if (!showing_graphics_) {
    showing_graphics_ = true;
    graphics_renderer_.Invalidate();
    frame_due_ = true;
  }
  const bool position_changed = RefreshPositionLine(now_ms);
  if (!frame_due_ && generation == drawn_generation_ &&
      graphics.generation == drawn_graphics_generation_) {
    if (position_changed) modes_.Write(GraphicsStatusRow());
    return true;
  }
  ScreenSnapshot text = screen_.Snapshot();
  int cell_height = GraphicsModeInfoOf(graphics.mode)
                        ? GraphicsModeInfoOf(graphics.mode)->cell_height
                        : kCellWidth;
  WriteFrame(graphics_renderer_.Render(graphics, text, cell_height) + GraphicsStatusRow(), now_ms);
  drawn_generation_ = text.generation;
  drawn_graphics_generation_ = graphics.generation;
  frame_due_ = false;
  return true;
}

void TerminalFrontEnd::ShowScreenText() { modes_.Write(ScreenText(screen_.Snapshot())); }

int TerminalFrontEnd::PollTimeoutMs(double now_ms) const {
  // Idle, the loop still looks round once a frame (the capture flag, the
  // notice); a change held back for the display rate is drawn on time.
  double timeout = kFrameMs;
  if (FrameWanted()) timeout = std::min(timeout, last_frame_ms_ + kFrameMs - now_ms);
  if (decoder_.HasPending()) {
    timeout = std::min(timeout, last_input_ms_ + InputDecoder::kEscTimeoutMs - now_ms);
  }
  if (capturing_) {
    if (auto deadline = inference_.NextDeadlineMs()) {
      timeout = std::min(timeout, *deadline - now_ms);
    }
    if (auto due = feed_.NextDueMs()) timeout = std::min(timeout, *due - now_ms);
  }
  return std::max(0, static_cast<int>(std::ceil(timeout)));
}

bool TerminalFrontEnd::RefreshPositionLine(double now_ms) {
  if (!position_line_ || now_ms - position_read_ms_ < kPositionLineEveryMs) return false;
  // Read while the machine moves, and once more after, to clear it.
  if (!capturing_ && position_text_.empty()) return false;
  position_read_ms_ = now_ms;
  std::string text = position_line_();
  if (text == position_text_) return false;
  position_text_ = std::move(text);
  return true;
}

std::string TerminalFrontEnd::GraphicsStatusRow() const {
  if (terminal_rows_ <= kScreenRows) return {};
  std::string text =
      position_text_.substr(0, static_cast<std::size_t>(std::max(0, terminal_columns_)));
  // In the PC's grey on black, as the cells around a picture are.
  return "\x1b[" + std::to_string(terminal_rows_) + ";1H" + AttributeSgr(kDefaultAttribute) + text +
         "\x1b[K";
}

std::string TerminalFrontEnd::ReleaseModeText() const {
  if (kitty_) return " Key releases: reported by the terminal.";
  return " Key releases: inferred from auto-repeat; a held key stops at most " +
         std::to_string(static_cast<int>(ReleaseInference::kMaxRepeatGapMs)) +
         " ms after it is let go.";
}

}  // namespace orvane
