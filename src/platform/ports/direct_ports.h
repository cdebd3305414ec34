// The real controller card through Linux port I/O. The card's twelve ports
// are opened for the process only, and only once the settings name a base
// address that does not overlap the PC's own system ports; any refusal is a
// clear message, with no port touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ports/ports.h"

namespace orvane {

inline constexpr std::uint16_t kCardPortCount = 12;  // base+0 .. base+11
inline constexpr int kFirstFreePort = 0x100;         // below: DMA, interrupt and timer chips
inline constexpr int kLastPort = 0xFFFF;

// Why a base address cannot be used for the card, if it cannot.
std::optional<std::string> BaseAddressRefusal(int base_address);

class DirectPorts final : public Ports {
 public:
  // Opens the card's ports at the base address; gives the reason when it
  // cannot (a refused address, no permission, no port I/O on this machine).
  std::optional<std::string> Open(int base_address);
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

 private:
  bool InRange(std::uint16_t port) const;
  std::optional<int> base_;
};

}  // namespace orvane
