// Writing the machine log's lines.
#include "machining/machine_log.h"

#include <iomanip>

namespace orvane {
namespace {

// Microseconds: finer than the shortest step delay (30.5 us) is not needed.
constexpr int kTimeDecimals = 6;
constexpr const char* kFailedStatus = "failed";

std::ostream& operator<<(std::ostream& out, const StepTriple& t) {
  return out << t.x << ',' << t.third << ',' << t.z;
}

}  // namespace

void MachineLog::Begin(std::string_view operation) {
  out_ << std::fixed << std::setprecision(kTimeDecimals) << clock_.MachineSeconds() << ' '
       << operation;
}

void MachineLog::End() {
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
  constexpr std::array<const char*, kJogKeyCount> kNames{"x+",     "x-", "third-",
                                                         "third+", "z-", "z+"};
  Begin("keys");
  for (std::size_t key = 0; key < codes.size(); ++key) {
    out_ << ' ' << kNames[key] << '=' << static_cast<int>(codes[key]);
  }
  End();
}

void MachineLog::OutputLines(int requested, std::uint8_t latch_before, std::uint8_t latch_after) {
  Begin("lines");
  out_ << " value=" << requested << " from=" << static_cast<int>(latch_before)
       << " to=" << static_cast<int>(latch_after);
  End();
}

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

void MachineLog::Jog(const StepTriple& before, std::uint16_t fast_delay, std::uint16_t slow_delay,
                     bool ended_by_enter, const StepTriple& after) {
  Begin("jog");
  out_ << " counts=" << before << " fast=" << fast_delay << " slow=" << slow_delay
       << " status=" << (ended_by_enter ? "enter" : kFailedStatus) << " counts-after=" << after;
  End();
}

}  // namespace orvane
