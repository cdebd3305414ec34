// The machine log: one text line per motion driver call and per output-line
// change, so a run can be checked against what the machine was told and what
// it did. Each line is the machine time in seconds, the operation, then
// name=value fields, ending with the motors' positions in steps afterwards:
//
//   12.345678 move steps=4000,0,-200 delay=1000 status=0 left=0,0,0 position=10000,0,-2200
//
// Triples are X, third, Z, as the driver takes its counts. The driver calls
// the log after an operation, never inside its step loop. A signal's
// emergency stop (emergency_stop.h) adds its own last line,
//
//   12.500000 emergency-stop signal=TERM from=3 to=0 position=10000,0,-2200
//
// made by EmergencyStopLine without allocating, as a signal handler must.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "model/driver_state.h"
#include "platform/clock/clock.h"
#include "platform/ports/emergency_stop.h"

namespace orvane {

struct StepTriple {
  std::int64_t x = 0;
  std::int64_t third = 0;
  std::int64_t z = 0;
};

// The emergency stop's line, with its line end, in out; returns its length
// (the line is cut to fit). Safe in a signal handler.
std::size_t EmergencyStopLine(double machine_seconds, const EmergencyStopRecord& record,
                              std::span<char> out);

class MachineLog {
 public:
  MachineLog(std::ostream& out, Clock& clock) : out_(out), clock_(clock) {}

  // The motors' positions as "X,THIRD,Z" in steps; empty (or unset) when the
  // machine cannot tell, as a real card cannot: the log then writes "-".
  std::function<std::string()> positions;

  // timer_ran_out: whether the card's first count was seen to run out.
  void Init(std::uint16_t base_address, bool timer_ran_out);
  // The jog keys' set-1 codes as the driver takes them: X+, X-, third-,
  // third+, Z-, Z+.
  void JogKeys(const std::array<std::uint8_t, kJogKeyCount>& codes);
  void OutputLines(int requested, std::uint8_t latch_before, std::uint8_t latch_after);
  // status: the driver's status; none when the move was left by an exception
  // (a timeout, the end of the program), logged as "failed".
  void Move(const StepTriple& steps, std::uint16_t delay, std::optional<std::uint16_t> status,
            const StepTriple& left);
  // before/after: the counts handed in and handed back (steps made added).
  void Jog(const StepTriple& before, std::uint16_t fast_delay, std::uint16_t slow_delay,
           bool ended_by_enter, const StepTriple& after);

 private:
  void Begin(std::string_view operation);
  void End();

  std::ostream& out_;
  Clock& clock_;
};

}  // namespace orvane
