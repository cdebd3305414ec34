// The motion driver, the only code that talks to the controller card: it steps
// the X, Z and (unused) third axes paced by the card's timer, watches the six
// limit inputs, sets the two output lines, and takes the raw key presses while
// a move or a jog runs. It works in steps and timer ticks (0.5 us).
#pragma once

#include <cstdint>

#include "model/driver_state.h"
#include "platform/keys/raw_keys.h"
#include "platform/ports/card_port_map.h"
#include "platform/ports/ports.h"

namespace orvane {

struct Program;

struct MotionDriver {
  DriverState& state;
  Ports& ports;
  RawKeys& raw_keys;
};

MotionDriver DriverOf(Program& program);

// Move status, handed back in place of the delay.
inline constexpr std::uint16_t kStatusDone = 0;
inline constexpr std::uint16_t kStatusSpace = 128;
inline constexpr std::uint16_t kStatusEsc = 64;
// Any other status (1..63) holds the active limit inputs, one bit each.

// Programs the card's timer and waits (boundedly) for its first count to run out.
void InitController(MotionDriver& d, std::int16_t base_address);
void SetJogKeys(MotionDriver& d, std::uint8_t x_plus, std::uint8_t x_minus,
                std::uint8_t third_minus, std::uint8_t third_plus, std::uint8_t z_minus,
                std::uint8_t z_plus);
// Only the low two bits of value reach the output lines.
void SetOutputLines(MotionDriver& d, int value);

// Steps the three axes together, one delay apart, the largest count setting
// the pace. Counts come back as the steps not made, with their signs; delay
// comes back as the status. Fails with kErrDeviceTimeout if the card's timer
// never runs out.
void MoveSteps(MotionDriver& d, std::int32_t& x, std::int32_t& third, std::int32_t& z,
               std::uint16_t& delay);
// Steps an axis for as long as its jog key is held, until Enter; every step
// made is added to the counts. Fails as MoveSteps does.
void JogAxes(MotionDriver& d, std::int32_t& x, std::int32_t& third, std::int32_t& z,
             std::uint16_t fast_delay, std::uint16_t slow_delay);

// Turns the output lines off however the scope that holds it is left, so no
// way out of the program leaves the machine's lines on.
class OutputLinesOffOnExit {
 public:
  explicit OutputLinesOffOnExit(MotionDriver driver) : driver_(driver) {}
  ~OutputLinesOffOnExit();
  OutputLinesOffOnExit(const OutputLinesOffOnExit&) = delete;
  OutputLinesOffOnExit& operator=(const OutputLinesOffOnExit&) = delete;

 private:
  MotionDriver driver_;
};

}  // namespace orvane
