// The scripted keyboard. All script progress happens in RunDueItems, called
// from reads and from the clock's listener, so a read and a move see the same
// order of events.
#include "platform/headless/headless_keyboard.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/headless/screen_dump.h"
#include "platform/process/process.h"

namespace orvane {
namespace {

// Step times summed on the virtual clock drift by rounding; a wait is over
// when the clock is this close to its end, so it does not run one step long.
constexpr double kTimeTolerance = 1e-9;

bool IsPhysical(const ScriptItem& item) {
  return item.kind == ScriptItemKind::kPress || item.kind == ScriptItemKind::kHold;
}

}  // namespace

HeadlessKeyboard::HeadlessKeyboard(std::vector<ScriptItem> items, TextScreen& screen,
                                   RawKeys& raw_keys, VirtualClock& clock, std::ostream& screens,
                                   double max_time_seconds)
    : items_(std::move(items)),
      screen_(screen),
      raw_keys_(raw_keys),
      clock_(clock),
      screens_(screens),
      max_time_seconds_(max_time_seconds) {
  // A leading wait counts from the start of the run.
  StartWaitIfNext();
  clock_.SetAdvanceListener([this](double) { OnAdvance(); });
}

HeadlessKeyboard::~HeadlessKeyboard() { clock_.SetAdvanceListener({}); }

std::optional<Key> HeadlessKeyboard::TakeKey() {
  if (finished_) return std::nullopt;
  RunDueItems();
  if (auto key = TakeReadyKey()) {
    idle_polls_ = 0;
    return key;
  }
  if (++idle_polls_ >= kIdlePollLimit) {
    idle_polls_ = 0;
    if (Held()) {
      LetTimePass();
    } else if (next_ >= items_.size()) {
      Finish(kScriptDoneStatus);
    }
  }
  return std::nullopt;
}

Key HeadlessKeyboard::WaitKey() {
  if (finished_) throw ProgramEnd{end_status_};
  CheckTimeLimit();
  for (;;) {
    RunDueItems();
    if (auto key = TakeReadyKey()) return *key;
    if (!Held()) Finish(kScriptDoneStatus);
    LetTimePass();
  }
}

void HeadlessKeyboard::IdleWhileCapturing() {
  if (finished_) throw ProgramEnd{end_status_};
  CheckTimeLimit();
  const std::uint64_t codes_before = codes_written_;
  RunDueItems();
  // A code just written must be seen before time moves on: a pressed key's
  // release is due at once and would otherwise replace it unseen.
  if (codes_written_ != codes_before) return;
  if (Held()) {
    LetTimePass();
    return;
  }
  if (next_ >= items_.size()) Finish(kScriptDoneStatus);
  clock_.Advance(kCaptureIdleSeconds);
}

void HeadlessKeyboard::WriteFinalDump() {
  if (finished_) return;
  finished_ = true;
  WriteScreenDump();
}

void HeadlessKeyboard::OnAdvance() {
  // Once the run has ended the clock may still move while the program
  // unwinds; nothing may be written or thrown then.
  if (finished_) return;
  ++advances_;
  idle_polls_ = 0;
  CheckTimeLimit();
  // Releases before items: a press made in this advance is released at a
  // later one, so the step loop sees the press.
  DeliverDueRelease();
  // Items right behind a key wait for the program's next read, so a dump
  // shows the screen after the key was handled (the program may let time
  // pass on its way there, as the card's timer does when the menu is drawn).
  // Items behind a wait, and everything during raw capture, happen as time
  // passes.
  if (hold_until_ || release_ || raw_keys_.capture_on.load()) RunDueItems();
}

void HeadlessKeyboard::RunDueItems() {
  for (;;) {
    if (hold_until_) {
      if (!Due(*hold_until_)) return;
      hold_until_.reset();
    }
    if (release_ || next_ >= items_.size()) return;
    const ScriptItem& item = items_[next_];
    switch (item.kind) {
      case ScriptItemKind::kKey:
        return;  // only a read takes it
      case ScriptItemKind::kWait:
        hold_until_ = Now() + item.seconds;
        break;
      case ScriptItemKind::kScreen:
        WriteScreenDump();
        break;
      case ScriptItemKind::kAttributes:
        WriteAttributeDump();
        break;
      case ScriptItemKind::kGraphics:
        WriteGraphics(item.file);
        break;
      case ScriptItemKind::kStock:
        WriteStock(item.file);
        break;
      case ScriptItemKind::kStatus:
        WriteStatus();
        break;
      case ScriptItemKind::kPress:
      case ScriptItemKind::kHold: {
        const double held_seconds = item.kind == ScriptItemKind::kHold ? item.seconds : 0.0;
        if (raw_keys_.capture_on.load()) {
          if (ScanCodeSlotTaken()) return;
          WriteScanCode(item.set1_code);
          release_ = PendingRelease{static_cast<std::uint8_t>(item.set1_code | kReleaseBit),
                                    Now() + held_seconds};
        } else {
          typed_.push_back(item.key);
          if (held_seconds > 0.0) hold_until_ = Now() + held_seconds;
        }
        break;
      }
    }
    ++next_;
  }
}

std::optional<Key> HeadlessKeyboard::TakeReadyKey() {
  if (!typed_.empty()) {
    const Key key = typed_.front();
    typed_.pop_front();
    return key;
  }
  if (hold_until_ || release_ || next_ >= items_.size() ||
      items_[next_].kind != ScriptItemKind::kKey) {
    return std::nullopt;
  }
  const Key key = items_[next_].key;
  ++next_;
  // The key is done when it is read, so a wait behind it counts from now,
  // however long the program then runs before the clock next moves.
  StartWaitIfNext();
  return key;
}

void HeadlessKeyboard::StartWaitIfNext() {
  if (next_ < items_.size() && items_[next_].kind == ScriptItemKind::kWait) {
    hold_until_ = Now() + items_[next_].seconds;
    ++next_;
  }
}

bool HeadlessKeyboard::Held() const {
  return (hold_until_ && !Due(*hold_until_)) || release_ || ScanCodeSlotTaken();
}

// A step loop reads the last scan code once per step; a second code written
// in the same advance would hide the first.
bool HeadlessKeyboard::ScanCodeSlotTaken() const {
  return next_ < items_.size() && IsPhysical(items_[next_]) && raw_keys_.capture_on.load() &&
         last_code_advance_ == advances_;
}

void HeadlessKeyboard::LetTimePass() {
  double resume = Now();
  if (hold_until_) resume = std::max(resume, *hold_until_);
  if (release_) resume = std::max(resume, release_->due_seconds);
  const std::uint64_t advances_before = advances_;
  clock_.Advance(resume - Now());
  if (advances_ == advances_before) {
    throw std::logic_error("the virtual clock no longer reports to the headless keyboard");
  }
  // The clock now stands at the end of the hold, whatever its rounding.
  if (hold_until_ && *hold_until_ <= resume) hold_until_.reset();
}

void HeadlessKeyboard::DeliverDueRelease() {
  if (!release_ || !Due(release_->due_seconds)) return;
  // With capture off the hook is gone and a PC's keyboard buffer ignores
  // releases, so nothing is delivered.
  if (raw_keys_.capture_on.load()) WriteScanCode(release_->code);
  release_.reset();
}

void HeadlessKeyboard::WriteScanCode(std::uint8_t code) {
  raw_keys_.last_scan_code.store(code);
  last_code_advance_ = advances_;
  ++codes_written_;
}

void HeadlessKeyboard::CheckTimeLimit() {
  if (Now() > max_time_seconds_) Finish(kTimeLimitStatus);
}

void HeadlessKeyboard::Finish(int status) {
  if (!finished_) {
    finished_ = true;
    end_status_ = status;
    WriteScreenDump();
  }
  throw ProgramEnd{end_status_};
}

void HeadlessKeyboard::WriteStatus() {
  const std::string line = status_writer_ ? status_writer_() : std::string();
  screens_ << "=== status " << ++dumps_;
  if (!line.empty()) screens_ << " · " << line;
  screens_ << '\n' << std::flush;
}

void HeadlessKeyboard::WriteScreenDump() {
  screens_ << ScreenDumpText(screen_.Snapshot(), ++dumps_) << std::flush;
}

void HeadlessKeyboard::WriteAttributeDump() {
  screens_ << AttributeDumpText(screen_.Snapshot(), ++dumps_) << std::flush;
}

void HeadlessKeyboard::WriteGraphics(const std::string& file) {
  std::string problem = graphics_writer_ ? graphics_writer_(file) : "no graphics screen";
  screens_ << "=== graphics " << ++dumps_ << " · " << file;
  if (!problem.empty()) screens_ << " · not written: " << problem;
  screens_ << "\n" << std::flush;
}

void HeadlessKeyboard::WriteStock(const std::string& file) {
  const StockDump dump = stock_writer_ ? stock_writer_(file) : StockDump{{}, "no stock"};
  screens_ << "=== stock " << ++dumps_ << " · " << file;
  if (!dump.problem.empty()) screens_ << " · not written: " << dump.problem;
  screens_ << "\n" << dump.report << std::flush;
}

bool HeadlessKeyboard::Due(double seconds) const { return Now() + kTimeTolerance >= seconds; }

}  // namespace orvane
