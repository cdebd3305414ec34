// Byte-wide I/O ports, as the controller card is reached: the simulated lathe
// and direct port access both stand behind this, and tests use recording
// fakes. Only the motion driver talks to it.
#pragma once

#include <cstdint>

namespace orvane {

class Ports {
 public:
  virtual ~Ports() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

}  // namespace orvane
