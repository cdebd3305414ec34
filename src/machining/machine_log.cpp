// Writing the machine log's lines.
#include "machining/machine_log.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <iomanip>
#include <string_view>

namespace orvane {
namespace {

// Microseconds: finer than the shortest step delay (30.5 us) is not needed.
constexpr int kTimeDecimals = 6;
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
// Shared by Move and Jog for an operation that an exception ended.
constexpr const char* kFailedStatus = "failed";
constexpr std::int64_t kDecimalBase = 10;
// At this bound the count is 1e12 * 1e6 = 1e18 microseconds, which still fits an int64 (about
// 9.2e18).
constexpr double kLargestLoggedSeconds = 1e12;
// Enough for any int64 in decimal, with its sign.
constexpr std::size_t kMaxNumberChars = 20;

struct SignalName {
  int number;
  std::string_view name;
};
// The numbers come from the platform's headers; a signal with no entry here is logged by its
// number instead.
constexpr std::array<SignalName, 9> kSignalNames{{
    {SIGTERM, "TERM"},
    {SIGHUP, "HUP"},
    {SIGINT, "INT"},
    {SIGQUIT, "QUIT"},
    {SIGSEGV, "SEGV"},
    {SIGBUS, "BUS"},
    {SIGFPE, "FPE"},
    {SIGILL, "ILL"},
    {SIGABRT, "ABRT"},
}};

// Appends to a fixed buffer, dropping what does not fit; no allocation.
class LineBuffer {
 public:
  explicit LineBuffer(std::span<char> out) : out_(out) {}
  void Text(std::string_view text) {
    for (char c : text) Char(c);
  }
  // The one place that checks the room left, so used_ never passes the buffer's size and an
  // overlong line loses its end.
  void Char(char c) {
    if (used_ < out_.size()) out_[used_++] = c;
  }
  // Digits are taken lowest first and written back in reverse: -205 collects 5, 0, 2 and comes out
  // as "-205". min_digits pads with leading zeros and does not count the sign.
  void Number(std::int64_t value, int min_digits = 1) {
    std::array<char, kMaxNumberChars> digits{};
    std::size_t count = 0;
    // Negated digit by digit, so the lowest int64 needs no positive twin.
    const bool negative = value < 0;
    // The body runs before the test, so that 0 still gives one digit.
    do {
      const std::int64_t digit = value % kDecimalBase;
      digits[count++] = static_cast<char>('0' + (negative ? -digit : digit));
      value /= kDecimalBase;
    } while ((value != 0 || count < static_cast<std::size_t>(min_digits)) && count < digits.size());
    if (negative) Char('-');
    while (count > 0) Char(digits[--count]);
  }
  std::size_t used() const { return used_; }

 private:
  std::span<char> out_;
  std::size_t used_ = 0;
};

// Keeps the log's order X, third, Z, which differs from the driver's own axis order X, Z, third.
std::ostream& operator<<(std::ostream& out, const StepTriple& t) {
  return out << t.x << ',' << t.third << ',' << t.z;
}

}  // namespace

std::size_t EmergencyStopLine(double machine_seconds, const EmergencyStopRecord& record,
                              std::span<char> out) {
  LineBuffer line(out);
  // Machine time is never negative, nor beyond years; a clock that says so
  // is clamped, so the conversion cannot overflow.
  const double seconds = std::clamp(machine_seconds, 0.0, kLargestLoggedSeconds);
  // Rounded to whole microseconds before the split, so a carry reaches the seconds: 1.9999996
  // becomes 2000000 and prints as 2.000000.
  const auto micros = std::llround(seconds * kMicrosecondsPerSecond);
  line.Number(micros / kMicrosecondsPerSecond);
  line.Char('.');
  // Padded to six digits, or 5000 microseconds would read as .5000 instead of .005000.
  line.Number(micros % kMicrosecondsPerSecond, kTimeDecimals);
  line.Text(" emergency-stop signal=");
  std::string_view name;
  for (const SignalName& known : kSignalNames) {
    if (known.number == record.signal_number) name = known.name;
  }
  if (name.empty()) {
    line.Number(record.signal_number);
  } else {
    line.Text(name);
  }
  line.Text(" from=");
  line.Number(record.latch_before);
  line.Text(" to=");
  line.Number(record.latch_after);
  line.Text(" position=");
  if (record.position_known) {
    line.Number(record.x_steps);
    line.Char(',');
    line.Number(record.third_steps);
    line.Char(',');
    line.Number(record.z_steps);
  } else {
    line.Char('-');
  }
  line.Char('\n');
  // A line cut short still ends as a line.
  if (line.used() == out.size() && !out.empty()) out[out.size() - 1] = '\n';
  return line.used();
}

// Leaves the line open for the caller's fields; End must follow to close it. The time is read
// here, so it is when the line is written, after the operation.
void MachineLog::Begin(std::string_view operation) {
  out_ << std::fixed << std::setprecision(kTimeDecimals) << clock_.MachineSeconds() << ' '
       << operation;
}

void MachineLog::End() {
  // Asked for as the line closes, so the position is the one after the operation.
  std::string where = positions ? positions() : std::string();
  out_ << " position=" << (where.empty() ? "-" : where) << '\n';
  // Flushed per line, so a run that is killed still leaves its log.
  out_.flush();
}

void MachineLog::Init(std::uint16_t base_address, bool timer_ran_out) {
  Begin("init");
  out_ << " base=" << base_address << " status=" << (timer_ran_out ? "ready" : "no-timer");
  End();
}

void MachineLog::JogKeys(const std::array<std::uint8_t, kJogKeyCount>& codes) {
  // Must stay in the order of the driver's jog key indexes, since codes are matched to names by
  // position alone.
  constexpr std::array<const char*, kJogKeyCount> kNames{"x+",     "x-", "third-",
                                                         "third+", "z-", "z+"};
  Begin("keys");
  for (std::size_t key = 0; key < codes.size(); ++key) {
    // Without the cast a uint8_t would print as a character.
    out_ << ' ' << kNames[key] << '=' << static_cast<int>(codes[key]);
  }
  End();
}

// The requested value is logged whole though the driver puts only its low two bits in the latch: 7
// on a latch of 0 gives value=7 from=0 to=3.
void MachineLog::OutputLines(int requested, std::uint8_t latch_before, std::uint8_t latch_after) {
  Begin("lines");
  out_ << " value=" << requested << " from=" << static_cast<int>(latch_before)
       << " to=" << static_cast<int>(latch_after);
  End();
}

// left keeps the sign of the request: -200 steps stopped after 50 leave -150.
void MachineLog::Move(const StepTriple& steps, std::uint16_t delay,
                      std::optional<std::uint16_t> status, const StepTriple& left) {
  Begin("move");
  out_ << " steps=" << steps << " delay=" << delay << " status=";
  if (status) {
    out_ << *status;
  } else {
    out_ << kFailedStatus;
  }
  out_ << " left=" << left;
  End();
}

// The steps jogged are counts-after minus counts, axis by axis.
void MachineLog::Jog(const StepTriple& before, std::uint16_t fast_delay, std::uint16_t slow_delay,
                     bool ended_by_enter, const StepTriple& after) {
  Begin("jog");
  out_ << " counts=" << before << " fast=" << fast_delay << " slow=" << slow_delay
       << " status=" << (ended_by_enter ? "enter" : kFailedStatus) << " counts-after=" << after;
  End();
}

}  // namespace orvane
