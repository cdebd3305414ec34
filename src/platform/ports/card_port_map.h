// The controller card's port map, named once: the ports relative to the
// base address and the meaning of every bit, as the motion driver writes
// them and the simulated card answers them.
#pragma once

#include <cstdint>

namespace orvane {

inline constexpr double kTimerHz = 2'000'000.0;

// Card ports, relative to the base address.
inline constexpr std::uint16_t kLinesPortOffset = 0;        // step/direction out, inputs in
inline constexpr std::uint16_t kOutputLatchPortOffset = 2;  // the two output lines
inline constexpr std::uint16_t kCounter0PortOffset = 8;     // timer counter 0 count
inline constexpr std::uint16_t kTimerControlPortOffset = 11;
// Every byte read where the card does not drive the bus.
inline constexpr std::uint8_t kOpenBusByte = 0xFF;

// Lines port, written. A step happens on the rising edge of a step bit and
// goes the way the direction bit says in that same byte.
inline constexpr std::uint8_t kXDirectionBit = 0x01;      // 1 = X moves negative
inline constexpr std::uint8_t kXStepBit = 0x02;           // X steps
inline constexpr std::uint8_t kZDirectionBit = 0x04;      // 1 = Z moves negative
inline constexpr std::uint8_t kZStepBit = 0x08;           // Z steps
inline constexpr std::uint8_t kThirdDirectionBit = 0x10;  // 1 = third axis moves negative
inline constexpr std::uint8_t kThirdStepBit = 0x20;       // third axis steps

// Lines port, read. The limit inputs are active low: 0 = switch made.
inline constexpr std::uint8_t kXNegativeLimitBit = 0x01;      // X- end of travel
inline constexpr std::uint8_t kXPositiveLimitBit = 0x02;      // X+ home switch
inline constexpr std::uint8_t kZNegativeLimitBit = 0x04;      // Z- home switch
inline constexpr std::uint8_t kZPositiveLimitBit = 0x08;      // Z+ end of travel
inline constexpr std::uint8_t kThirdNegativeLimitBit = 0x10;  // third axis -
inline constexpr std::uint8_t kThirdPositiveLimitBit = 0x20;  // third axis +
inline constexpr std::uint8_t kUnusedInputBit = 0x40;         // pulled up, reads 1
inline constexpr std::uint8_t kTimerOutputBit = 0x80;         // 1 = the count has run out
inline constexpr std::uint8_t kLimitInputsMask = 0x3F;

// Output latch: bits 0 and 1 are the two output lines, the rest is not wired.
inline constexpr std::uint8_t kOutputLinesMask = 0x03;

}  // namespace orvane
